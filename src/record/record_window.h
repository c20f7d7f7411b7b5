#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "record/record_page.h"
#include "record/record_view.h"
#include "store/app_state.h"
#include "ui/data_file_watcher.h"
#include "ui/ui_services.h"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

namespace tevora::ui {

class HistoryNotices;

// What a run of the record computes, on a worker thread: recordView unless a test hands the
// window another, to decide when progress comes and when the run ends.
using RecordRunner =
    std::function<RecordView(const std::filesystem::path& folder, std::optional<int> from,
                             std::optional<int> to, const RecordRunOptions& options)>;

// One run of the record in a worker thread: its range, its cancel flag, and what it found, which
// the window reads once the thread has finished.
struct RecordJob {
    std::filesystem::path folder;
    std::optional<int> from;
    std::optional<int> to;
    std::atomic<bool> cancel{false};
    // The window's memory when the run starts, and as the run leaves it.
    BacktestMemory memory;
    RecordView view;
};

// frmrecord: how each method did, in the backtest of a range and in the predictions stored
// before their drawings, beside what chance gives, in hits and in yen at theoretical payouts.
// Opens on the backtest of the last 1000 drawings, run in a worker thread.
class RecordWindow : public QWidget, public FollowsDataFiles {
    Q_OBJECT
  public:
    // memory, when given, keeps the whole-history backtest beyond the window's life.
    RecordWindow(AppState& state, UiServices& services, QWidget* parent = nullptr,
                 RecordRunner runner = recordView, std::shared_ptr<BacktestMemory> memory = {});
    ~RecordWindow() override;

    // Runs again on the files as they are now (once the run going on has ended); a range the
    // window chose itself (the latest drawings) moves with the history.
    void dataFilesChanged() override;

    // Whether a run is going on, as far as the window is concerned (a cancelled one is not).
    bool running() const { return job_ != nullptr; }

  Q_SIGNALS:
    // A run ended and the window shows its result, or it was cancelled.
    void runFinished();

  private:
    QWidget* buildBacktestTab();
    QWidget* buildChartTab();
    QWidget* buildLiveTab();
    QWidget* buildNextTab();

    void start();
    void cancel();
    void finished(const std::shared_ptr<RecordJob>& job, QThread* thread);
    void showProgress(const std::shared_ptr<RecordJob>& job, int done, int total);
    // Leaves the backtest's tabs as they are when the view's backtest is the one shown.
    void showView(const RecordView& view, bool sameBacktest);
    void showChart();
    // The series the chart shows now: the chosen method and kind.
    const std::vector<ExcessPoint>& chosenChart() const;
    void print();
    RecordPageContent pageContent() const;

    AppState& state_;
    UiServices& services_;

    QLineEdit* txtkai0_ = nullptr;
    QLineEdit* txtkai1_ = nullptr;
    QPushButton* cmdrun_ = nullptr;
    QPushButton* cmdcancel_ = nullptr;
    QPushButton* cmdprt_ = nullptr;
    QProgressBar* prgrun_ = nullptr;
    QLabel* lblverdict_ = nullptr;  // the live record's evidence, its methods in the tooltip
    QLabel* lblstatus_ = nullptr;
    QLabel* lblearly_ = nullptr;
    QLabel* lblbtverdict_ = nullptr;
    QLabel* lblpvalues_ = nullptr;
    QLabel* lbllivepvalues_ = nullptr;
    QTableWidget* tblhits_ = nullptr;
    QTableWidget* tblmoney_ = nullptr;
    QTableWidget* tblrealmoney_ = nullptr;
    QTableWidget* tblliverealmoney_ = nullptr;
    QComboBox* cmbmethod_ = nullptr;
    QComboBox* cmbkind_ = nullptr;
    QChartView* chtexcess_ = nullptr;
    QLabel* lbllive_ = nullptr;
    QTableWidget* tbllive_ = nullptr;
    QTableWidget* tbllivemoney_ = nullptr;
    QLabel* lblnext_ = nullptr;
    QTableWidget* tblodds_ = nullptr;
    RecordRunner runner_;

    std::shared_ptr<RecordJob> job_;
    // Every worker still running, a cancelled one included, so none outlives the window.
    std::vector<std::pair<QThread*, std::shared_ptr<RecordJob>>> workers_;
    RecordView shown_;
    // The backtest of the whole history last run, so that a change of the other files reruns none.
    std::shared_ptr<BacktestMemory> memory_;
    bool defaultRange_ = true;  // the range boxes hold what the window put there
    bool runAgain_ = false;     // the files changed during the run going on
    HistoryNotices* historyNotices_ = nullptr;
};

}  // namespace tevora::ui
