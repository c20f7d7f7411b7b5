#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "analysis/analyses.h"
#include "analysis/analysis_view.h"
#include "store/app_state.h"
#include "ui/data_file_watcher.h"
#include "ui/ui_services.h"

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace tevora::ui {

class HistoryNotices;

// frmanalysis: each figure of a range of drawings beside what a fair drawing gives, a tab per
// analysis with a chart and a sortable table. Opens on the whole history of N4.
class AnalysisWindow : public QWidget, public FollowsDataFiles {
    Q_OBJECT
  public:
    AnalysisWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Analyses the chosen range anew; a range that ended at the last drawing moves with it.
    void dataFilesChanged() override;

  private:
    struct TabControls {
        AnalysisTab tab = AnalysisTab::Frequency;
        QComboBox* column = nullptr;
        QChartView* chart = nullptr;
        QTableWidget* table = nullptr;
        QLabel* note = nullptr;
        bool stale = true;  // filled from an older analysis, or never
    };

    QWidget* buildRangeLine();
    QWidget* buildTab(TabControls& controls);
    // Reads and analyses the chosen drawings; a refused range is told only when the user chose it.
    void refresh(bool told);
    void showTab(TabControls& controls);
    // Fills the tab on screen when the analysis changed since it was last filled.
    void showCurrentTab();
    void showChart(TabControls& controls);
    void print();
    // The 配当 tab: filled when first shown, as its figures read the whole history.
    QWidget* buildPayoutTab();
    void fillPayoutTab();

    AppState& state_;
    UiServices& services_;

    QComboBox* cmbgame_ = nullptr;
    QRadioButton* optrange_ = nullptr;
    QRadioButton* optlatest_ = nullptr;
    QSpinBox* txtfrom_ = nullptr;
    QSpinBox* txtto_ = nullptr;
    QSpinBox* txtlatest_ = nullptr;
    QPushButton* cmdanalyse_ = nullptr;
    QPushButton* cmdprt_ = nullptr;
    QLabel* lblsummary_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<TabControls, std::size(kAnalysisTabs)> tabControls_{};

    std::optional<Analysis> analysis_;
    QString shownSummary_;  // the range the tables show
    int recordCount_ = 0;   // the history's drawings when the window last read it
    QTableWidget* tblpayout_ = nullptr;
    bool payoutFilled_ = false;
    HistoryNotices* historyNotices_ = nullptr;
};

}  // namespace tevora::ui
