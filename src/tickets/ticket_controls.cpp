/*
 * Builds the game and play kind boxes and turns the chosen row back into a PlayKind.
 */
#include "tickets/ticket_controls.h"

#include <QComboBox>
#include <algorithm>
#include <iterator>

#include "ui/controls.h"

namespace tevora::ui {

namespace {

// The row order of the kind box: playKindBox fills from it and chosenPlayKind indexes it, so both
// follow a change here.
constexpr PlayKind kKinds[] = {PlayKind::Straight, PlayKind::Box, PlayKind::Set, PlayKind::Mini};

}  // namespace

QComboBox* gameBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName("cmbgame");
    box->addItems({qtText("ナンバーズ３"), qtText("ナンバーズ４")});
    return box;
}

QComboBox* playKindBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName("cmbkind");
    for (PlayKind kind : kKinds) {
        box->addItem(qtText(playKindLabel(kind)));
    }
    return box;
}

PlayKind chosenPlayKind(const QComboBox* box) {
    // Without a selection currentIndex() is -1, which the clamp turns into row 0.
    return kKinds[std::clamp(box->currentIndex(), 0, static_cast<int>(std::size(kKinds)) - 1)];
}

}  // namespace tevora::ui
