#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/help_viewer.h"
#include "store/app_state.h"
#include "ui/data_file_watcher.h"
#include "ui/ui_services.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace tevora {
struct BacktestMemory;
class WinWatch;
}  // namespace tevora

namespace tevora::ui {

// MDITevora: the frame that holds every child window; its menu bar is the way to open them.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* mdiArea() const { return area_; }
    // The open child window of that objectName, or nullptr.
    QWidget* childWindow(const QString& name) const;

    void openRegistration();
    void openPrediction();
    void openStatistics();
    void openAnalysis();
    void openRecord();
    void openTickets();
    void openPlanner();
    void openVersion();
    void cascade();
    void tileVertically();
    void openHelp();
    void quitWithFarewell();
    void importHistory();
    void exportHistory();
    // まとめて登録 over the main window, on the drawings due now.
    void openCatchUp();
    // The status line anew: the next drawing and the drawings due, by the clock.
    void showDrawingsDue();

  Q_SIGNALS:
    // The history file changed under the open windows (an import from the menu).
    void historyChanged();

  private:
    using Factory = std::function<QWidget*()>;
    // Opens the named child window, creating (and so loading) it only when it is not open.
    // Scrolls the client area, or where it cannot scroll so far moves frame, until frame shows.
    void bringIntoView(QMdiSubWindow* frame);
    QWidget* openChild(const QString& name, const Factory& create, std::optional<QPoint> at,
                       bool resizable = false);
    // Opens a window that reads the history; an empty history first gets the start offer.
    QWidget* openHistoryWindow(const QString& name, std::optional<QPoint> at);
    Factory factoryOf(const QString& name);
    // Tells every open window that shows the data files that they changed.
    void refreshDataWindows();
    // The wins already registered count as told; a drawing registered later tells its own once.
    void primeTicketWins();
    void tellTicketWins();

    AppState& state_;
    UiServices& services_;
    QMdiArea* area_;
    QLabel* lbldue_;
    QPointer<HelpViewer> help_;
    DataFileWatcher* watcher_;
    bool startOffered_ = false;  // the start offer comes once per run
    std::unique_ptr<WinWatch> winWatch_;
    // 成績's backtest of the whole history, kept while the program runs so that opening the
    // window again over the same history predicts nothing again.
    std::shared_ptr<BacktestMemory> recordMemory_;
};

}  // namespace tevora::ui
