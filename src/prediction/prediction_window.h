#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "payouts/payout_model.h"
#include "prediction/continuous_prediction.h"
#include "prediction/prediction_browse.h"
#include "store/app_state.h"
#include "store/column_code.h"
#include "store/draw_facts.h"
#include "ui/data_file_watcher.h"
#include "ui/follows_clock.h"
#include "ui/ui_services.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tevora::ui {

class WriterLockWait;

// frmexp: the target drawing, its winning numbers, the four predictions stored for it and the
// buttons that browse, run the predictions and print.
class PredictionWindow : public QWidget,
                         public FollowsDataFiles,
                         public FollowsClock,
                         private PredictionRunObserver {
    Q_OBJECT
  public:
    PredictionWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);

    // Moves to the new next drawing unless the user has typed or browsed to a target since the
    // window showed the next one.
    void dataFilesChanged() override;
    void minutePassed() override;

  private:
    void buildVisibleControls();
    void buildHiddenControls();
    QLabel* addResultLabel(QWidget* parent, int index, int top);

    void load(bool opening = true);
    bool followsNext() const;
    void showDate();
    void browse(BrowseStep step);
    void showView(const PredictionView& view, bool repeatNotice = true);
    // The live record's evidence against chance as the window's tooltip.
    void showEvidence();
    bool targetDrawn_ = false;  // the shown drawing is registered: its odds are not the next's
    void emptyLabels(std::span<const int> labels);
    void setLabel(int index, const std::string& text);

    void runAll();
    void runOne(PredictionRun run);
    QPushButton* runButton(PredictionRun run) const;
    void beforeRun(PredictionRun run, bool accepted) override;
    void afterRun(PredictionRun run, const PredictionRunOutcome& outcome) override;
    // The prediction sheet (cmdprt) of the current set and the target typed in txtkai.
    void printSheet();

    AppState& state_;
    UiServices& services_;
    WriterLockWait* lockWait_ = nullptr;
    // The next drawing as the window put it into txtkai; empty once the user browsed. While
    // txtkai still shows it, the window follows the next drawing.
    QString shownNext_;
    QString browsed_;  // the drawing a browse showed, while txtkai still holds it
    std::optional<Notice> lastNotice_;

    QLineEdit* txtkai_ = nullptr;
    // The target's date, beside the run buttons where no control stands.
    QLabel* lbldate_ = nullptr;
    DrawFacts facts_;
    PayoutModelCache payoutModels_;  // for the tooltips of the result labels
    QPushButton* cmdfdwn_ = nullptr;
    QPushButton* cmddwn_ = nullptr;
    QPushButton* cmdup_ = nullptr;
    QPushButton* cmdfup_ = nullptr;
    QPushButton* cmdexp_ = nullptr;
    QPushButton* cmdprt_ = nullptr;
    std::array<QPushButton*, 4> cmdy_{};  // cmdy31, cmdy41, cmdy32, cmdy42, as PredictionRun
    QLabel* lbln3_ = nullptr;
    QLabel* lbln4_ = nullptr;
    std::array<QLabel*, kResultLabelCount> lbly_{};

    // Work displays outside the visible area, filled by the accumulation analysis.
    std::array<std::array<QLineEdit*, 11>, 5> txtpr_{};  // txtpr0..txtpr4, elements 0..10
    std::array<std::array<QLineEdit*, 10>, 5> txtj_{};   // txtj0..txtj4, elements 0..9
};

}  // namespace tevora::ui
