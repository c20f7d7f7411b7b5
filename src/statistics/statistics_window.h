#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "statistics/range_tally.h"
#include "store/app_state.h"
#include "store/draw_facts.h"
#include "ui/data_file_watcher.h"
#include "ui/ui_services.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tevora::ui {

// frmstatistics: digit appearances and even/odd, small/large changes over a range of drawings.
// Opens on the N4 tally of the last 30 drawings.
class StatisticsWindow : public QWidget, public FollowsDataFiles {
    Q_OBJECT
  public:
    StatisticsWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);

    // Tallies the latest drawings anew while the range is the one the window chose itself.
    void dataFilesChanged() override;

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
    // The range of the latest drawings, tallied for game; notices only when opening or new.
    void showLatest(Game game, bool opening);
    void writeCells(const StatisticsCells& cells);

    AppState& state_;
    UiServices& services_;

    QLineEdit* txtkai0_ = nullptr;
    QLineEdit* txtkai1_ = nullptr;
    QPushButton* cmdn4_ = nullptr;
    QPushButton* cmdn3_ = nullptr;
    QPushButton* cmdprt_ = nullptr;
    QLabel* label11_ = nullptr;
    // The range boxes hold what the window put there, not a range the user typed.
    bool followsLatest_ = true;
    DrawFacts facts_;  // the drawings' dates, for the range boxes' tips
    void showRangeDates();
    Game shownGame_ = Game::N4;
    std::optional<Notice> lastNotice_;

    // Columns thousands, hundreds, tens, ones: lbl4 .. lbl1, lblg4 .. lblg1, lbld4 .. lbld1.
    std::array<std::array<QLabel*, 10>, kTallyColumns> lbl_{};
    std::array<QLabel*, 10> lbltotal_{};
    std::array<std::array<QLabel*, 4>, kTallyColumns> lblg_{};
    std::array<std::array<QLabel*, 4>, kTallyColumns> lbld_{};
};

}  // namespace tevora::ui
