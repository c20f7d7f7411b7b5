#pragma once

#include <QWidget>

namespace tevora::ui {

// Layouts are given in twips; 15 twips make one logical pixel.
constexpr int px(int twips) {
    return (twips * 2 + 15) / 30;
}

inline void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

}  // namespace tevora::ui
