// The windows that count over the history tell of its missing drawings once, as of damage.
#include <QAction>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "analysis/analysis_window.h"
#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "record/record_window.h"
#include "store/history_report.h"
#include "support/history_builder.h"
#include "ui/look.h"

using namespace tevora;

// Opens windows on a history with two gaps and counts the notices that name them. The bed records
// the notices, and missingNotices() picks out those about the gaps, so other messages do not
// disturb the count.
class HistoryNoticesTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    ui::MainWindow* main_ = nullptr;

    long missingNotices() const {
        return std::count_if(
            bed_->messages.notices.begin(), bed_->messages.notices.end(), [](const Notice& n) {
                // Matches the wording for this history's gaps: drawing 12 is the first of the 2
                // missing.
                return n.text.find("第12回など 2 回が未登録です") != std::string::npos;
            });
    }

  private Q_SLOTS:
    void initTestCase() {
        ui::installFontSubstitutions();
        ui::installLook();
    }

    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        // Drawings 12 and 41 missing, each next one stored as a registration after a gap stores it.
        const std::vector<std::string> drawings = test::sampleDrawings(60);
        std::vector<DrawRecord> records = test::historyFrom(drawings);
        // Indexes start at 0, so 11 and 40 are drawings 12 and 41. Each following record is built
        // as the successor of an all-zero drawing, so that it agrees with the gap before it and is
        // not reported as damaged.
        for (std::size_t gap : {11u, 40u}) {
            records[gap] = DrawRecord{};
            records[gap + 1] = test::historyFrom({"000 0000", drawings[gap + 1]})[1];
        }
        test::writeHistory(bed_->folder.path(), records);
        main_ = bed_->open<ui::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }

    void cleanup() { bed_.reset(); }

    void analysisAndRecordNameMissingDrawingsOnce() {
        main_->findChild<QAction*>("mnuanalysis")->trigger();
        auto* analysis = static_cast<ui::AnalysisWindow*>(main_->childWindow("frmanalysis"));
        // Retried, since the notice may come after the trigger has returned.
        QTRY_COMPARE(missingNotices(), 1L);
        QCOMPARE(bed_->messages.notices.back().title, std::string("注意"));
        // Reading the files again finds the same gaps, and they must not be announced a second
        // time.
        analysis->dataFilesChanged();
        QCOMPARE(missingNotices(), 1L);

        main_->findChild<QAction*>("mnurecord")->trigger();
        auto* record = static_cast<ui::RecordWindow*>(main_->childWindow("frmrecord"));
        QVERIFY(record != nullptr);
        // The record window gives a notice of its own, even though the analysis window has already
        // given one.
        QTRY_COMPARE(missingNotices(), 2L);
        // The spy is attached before running() is asked, so the end of a run still under way is
        // caught. The count is checked again after the run, to show that finishing adds no notice.
        QSignalSpy done(record, &ui::RecordWindow::runFinished);
        if (record->running()) {
            QVERIFY(done.wait(30000));
        }
        QCOMPARE(missingNotices(), 2L);
    }

    void theRegistrationWindowStaysQuietOfThem() {
        main_->findChild<QAction*>("mnu1")->trigger();
        // The window says what it has to say as it shows, within the trigger.
        const QWidget* registration = main_->childWindow("frmregist");
        QVERIFY(registration != nullptr && registration->isVisible());
        QCOMPARE(missingNotices(), 0L);
    }
};

QTEST_MAIN(HistoryNoticesTest)
#include "history_notices_test.moc"
