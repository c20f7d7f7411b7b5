#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>

#include "registration/register_drawing.h"
#include "store/app_state.h"
#include "store/browse_step.h"
#include "store/draw_facts.h"
#include "store/notice.h"
#include "ui/data_file_watcher.h"
#include "ui/follows_clock.h"
#include "ui/ui_services.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tevora {
struct RegistrationView;
}

namespace tevora::ui {

class WriterLockWait;

// frmregist: browses the registered drawings and registers the winning numbers of a drawing.
class RegistrationWindow : public QWidget, public FollowsDataFiles, public FollowsClock {
    Q_OBJECT
  public:
    RegistrationWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);

    // Shows the last drawing anew unless the user has browsed or typed since the window did.
    void dataFilesChanged() override;
    void minutePassed() override;
  Q_SIGNALS:
    // A registration was tried, whether it went through or not: a listener reads the history.
    void historyWritten();
    // まとめて登録 was pressed.
    void catchUpRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void showDate();
    void showDue();
    void browse(BrowseStep step);
    void refreshBrowsed();
    void showDrawing(const RegistrationView& view);
    void changeN3();
    void changeN4();
    void registerEntry();
    void showLoad(bool opening);
    void showRegistration(const RegistrationOutcome& outcome);
    QLineEdit* boxOf(RegistrationBox box) const;

    AppState& state_;
    UiServices& services_;
    std::optional<Notice> loadNotice_;  // shown once the window is on screen
    std::optional<Notice> lastLoadNotice_;
    // The boxes show what the window loaded (the last drawing, shownLast_ in txtkai), not what
    // the user chose.
    bool followsLast_ = true;
    QString shownLast_;
    QStringList browsed_;  // txtkai, txtn3 and txtn4 as a browse showed them
    WriterLockWait* lockWait_ = nullptr;

    QLineEdit* txtkai_;
    QLineEdit* txtn3_;
    QLineEdit* txtn4_;
    QLabel* label1_;
    QLabel* label2_;
    // The shown drawing's date, in the title row of the drawing frame where no control stands.
    QLabel* lbldate_;
    // The drawings drawn but not registered, under the title of the numbers' frame.
    QLabel* lbldue_;
    DrawFacts facts_;
    std::array<QLineEdit*, 3> txth3_;  // txth33, txth32, txth31
    std::array<QLineEdit*, 4> txth4_;  // txth44, txth43, txth42, txth41
};

}  // namespace tevora::ui
