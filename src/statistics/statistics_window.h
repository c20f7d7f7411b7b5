#pragma once

#include <QWidget>
#include <array>

#include "app/ui_services.h"
#include "statistics/range_tally.h"
#include "store/app_state.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tevora::ui {

// frmstatistics: digit appearances and even/odd, small/large changes over a range of drawings.
// Opens on the N4 tally of the last 30 drawings.
class StatisticsWindow : public QWidget {
    Q_OBJECT
  public:
    StatisticsWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildRangeLine();
    void buildGameLine();
    void buildColumnGrid();
    void buildKindGrid();
    void buildExplanation();
    void buildRankGrid();

    void tally(Game game);
    void writeCells(const StatisticsCells& cells);

    AppState& state_;
    UiServices& services_;

    QLineEdit* txtkai0_ = nullptr;
    QLineEdit* txtkai1_ = nullptr;
    QPushButton* cmdn4_ = nullptr;
    QPushButton* cmdn3_ = nullptr;
    QPushButton* cmdprt_ = nullptr;
    QLabel* label11_ = nullptr;

    // Columns thousands, hundreds, tens, ones: lbl4 .. lbl1, lblg4 .. lblg1, lbld4 .. lbld1.
    std::array<std::array<QLabel*, 10>, kTallyColumns> lbl_{};
    std::array<QLabel*, 10> lbltotal_{};
    std::array<std::array<QLabel*, 4>, kTallyColumns> lblg_{};
    std::array<std::array<QLabel*, 4>, kTallyColumns> lbld_{};
};

}  // namespace tevora::ui
