/*
 * Exercises opening the registration window and stepping through drawings with its four buttons,
 * against a history file in a temporary folder. A step works from the text of the drawing box: it
 * recounts the file, turns the text into a number, adds or subtracts the step size, and returns an
 * outcome holding a view or a notice. The place just after the last drawing is a stop of its own,
 * shown with stars, and stepping forward past it wraps to drawing 1.
 */
#include "registration/browse.h"

#include <gtest/gtest.h>

#include <memory>

#include "store/history_lock.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// Keeps the written records as the expected values. Nothing is loaded here, so a test that browses
// at once also shows that a step needs no earlier load.
struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::vector<DrawRecord> records;

    explicit Fixture(int drawings) {
        state->dataFolder = folder.path();
        records = test::historyFrom(test::sampleDrawings(drawings));
        test::writeHistory(folder.path(), records);
    }

    // The view of registered drawing n.
    RegistrationView shown(int n) const {
        // Drawing numbers start at 1 and the vector at 0. The view takes the N4 digits before the
        // N3 digits.
        const DrawRecord& r = records[static_cast<std::size_t>(n - 1)];
        return {std::to_string(n), n4DigitText(r), n3DigitText(r)};
    }
};

RegistrationView unregistered(const std::string& kai) {
    return {kai, "****", "***"};
}

TEST(Browse, LoadOpensOnTheLastRegisteredDrawing) {
    Fixture f(100);
    const BrowseOutcome outcome = loadRegistration(*f.state);
    ASSERT_TRUE(outcome.view);
    EXPECT_EQ(*outcome.view, f.shown(100));
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(f.state->recordCount, 100);
    EXPECT_EQ(*f.state->drawHistory.slot(100), f.records[99]);
}

TEST(Browse, StepsAndWrapsWithAHundredDrawings) {
    Fixture f(100);
    struct Case {
        const char* name;
        const char* box;
        BrowseStep step;
        RegistrationView expected;
    };
    // Steps are 1 and 10, and text without a usable number counts as 0. With 100 drawings, 91 + 10
    // = 101 is the starred place, 95 + 10 = 105 wraps to 1, and 5 - 10 falls below 1 and lands on
    // 101. Going back from beyond that place only subtracts, so 102 gives 101 with the zeros of
    // its empty slot, not stars. 1e10 is read whole and is too large for the slots, so it gives 0
    // + 10 = 10, where a leading 1 would give 11.
    const Case cases[] = {
        {"> at the last", "100", BrowseStep::Forward, unregistered("101")},
        {"> after the last wraps to 1", "101", BrowseStep::Forward, f.shown(1)},
        {"< at 1 lands after the last", "1", BrowseStep::Back, unregistered("101")},
        {"<< at 5 lands after the last", "5", BrowseStep::FastBack, unregistered("101")},
        {"<< after the last", "101", BrowseStep::FastBack, f.shown(91)},
        {">> at 91 lands after the last", "91", BrowseStep::FastForward, unregistered("101")},
        {">> at 95 wraps to 1", "95", BrowseStep::FastForward, f.shown(1)},
        {"< at 50", "50", BrowseStep::Back, f.shown(49)},
        {">> at 7", "7", BrowseStep::FastForward, f.shown(17)},
        {"< beyond the end shows zeros", "200", BrowseStep::Back, {"199", "0000", "000"}},
        {"< after the last shows zeros", "102", BrowseStep::Back, {"101", "0000", "000"}},
        {"> beyond the end wraps to 1", "150", BrowseStep::Forward, f.shown(1)},
        {"empty box <", "", BrowseStep::Back, unregistered("101")},
        {"empty box >", "", BrowseStep::Forward, f.shown(1)},
        {"empty box >>", "", BrowseStep::FastForward, f.shown(10)},
        {"text without a number <<", "abc", BrowseStep::FastBack, unregistered("101")},
        {"leading number with a tail", "12abc", BrowseStep::Forward, f.shown(13)},
        {"fraction rounds halves to even", "5.5", BrowseStep::Forward, f.shown(7)},
        {"last slot <", "10000", BrowseStep::Back, {"9999", "0000", "000"}},
        {"beyond the slots counts as empty <", "10001", BrowseStep::Back, unregistered("101")},
        {"beyond the slots counts as empty >", "20000", BrowseStep::Forward, f.shown(1)},
        {"beyond 16 bits counts as empty <", "99999", BrowseStep::Back, unregistered("101")},
        {"beyond 16 bits counts as empty >>", "1e10", BrowseStep::FastForward, f.shown(10)},
        {"negative counts as empty >", "-5", BrowseStep::Forward, f.shown(1)},
        {"negative counts as empty <", "-32768", BrowseStep::Back, unregistered("101")},
    };
    // One state serves the whole table, so a result must not depend on the step before it.
    for (const Case& c : cases) {
        const BrowseOutcome outcome = browseDrawings(*f.state, c.box, c.step);
        ASSERT_TRUE(outcome.view) << c.name;
        EXPECT_EQ(*outcome.view, c.expected) << c.name;
        EXPECT_FALSE(outcome.notice) << c.name;
    }
}

// With no drawings the place after the last is 1, so steps in both directions end there: 0 + 10
// passes it and wraps to 1, and 0 - 1 falls back to it. Loading gives neither a view nor a notice.
TEST(Browse, EmptyFileOpensEmptyAndLandsOnDrawingOneUnregistered) {
    Fixture f(0);
    const BrowseOutcome load = loadRegistration(*f.state);
    EXPECT_FALSE(load.view);
    EXPECT_FALSE(load.notice);
    for (BrowseStep step :
         {BrowseStep::Forward, BrowseStep::Back, BrowseStep::FastForward, BrowseStep::FastBack}) {
        const BrowseOutcome outcome = browseDrawings(*f.state, "", step);
        ASSERT_TRUE(outcome.view) << stepSize(step);
        EXPECT_EQ(*outcome.view, unregistered("1")) << stepSize(step);
    }
}

TEST(Browse, CountsTheFileAfreshOnEveryButton) {
    Fixture f(100);
    loadRegistration(*f.state);
    // The file grows without the state being told. With the old count of 100, a step from 100
    // would show 101 as unregistered.
    f.records = test::historyFrom(test::sampleDrawings(105));
    test::writeHistory(f.folder.path(), f.records);
    const BrowseOutcome outcome = browseDrawings(*f.state, "100", BrowseStep::Forward);
    EXPECT_EQ(f.state->recordCount, 105);
    ASSERT_TRUE(outcome.view);
    EXPECT_EQ(*outcome.view, f.shown(101));
    EXPECT_EQ(*f.state->drawHistory.slot(101), f.records[100]);
}

TEST(Browse, HistoryFileThatCannotBeOpenedIsNamedAndChangesNothing) {
    test::TempFolder folder;
    // A folder under the file's name makes opening fail, which must be told apart from an empty
    // history: that one gives no notice.
    std::filesystem::create_directory(folder.file("TEVORA.dat"));
    auto state = std::make_unique<AppState>();
    state->dataFolder = folder.path();
    const BrowseOutcome outcomes[] = {loadRegistration(*state),
                                      browseDrawings(*state, "5", BrowseStep::Forward)};
    for (const BrowseOutcome& outcome : outcomes) {
        EXPECT_FALSE(outcome.view);
        ASSERT_TRUE(outcome.notice);
        EXPECT_EQ(outcome.notice->title, "注意");
        EXPECT_EQ(outcome.notice->icon, NoticeIcon::Exclamation);
        EXPECT_NE(outcome.notice->text.find("TEVORA.dat"), std::string::npos);
    }
}

// A window that waited for the lock hands it over; one another holder kept shows nothing.
TEST(Browse, UnderTheCallersLockAsWithoutAndNothingWithoutIt) {
    Fixture f(100);
    {
        // The inner block ends the shared lock before the exclusive one below is asked for.
        const HistoryLock lock = HistoryLock::take(f.folder.path(), LockMode::Shared);
        const BrowseOutcome load = loadRegistration(*f.state, lock);
        ASSERT_TRUE(load.view);
        EXPECT_EQ(*load.view, f.shown(100));
        const BrowseOutcome step = browseDrawings(*f.state, "50", BrowseStep::Back, lock);
        ASSERT_TRUE(step.view);
        EXPECT_EQ(*step.view, f.shown(49));
        EXPECT_FALSE(step.notice);
    }
    const HistoryLock other = HistoryLock::take(f.folder.path(), LockMode::Exclusive);
    // A wait of 0 ms makes the shared lock give up at once while the exclusive one is held. Both
    // calls then get the unheld lock and must answer with the busy notice and no view.
    const HistoryLock busy =
        HistoryLock::take(f.folder.path(), LockMode::Shared, std::chrono::milliseconds{0});
    ASSERT_FALSE(busy.held());
    for (const BrowseOutcome& outcome : {loadRegistration(*f.state, busy),
                                         browseDrawings(*f.state, "50", BrowseStep::Back, busy)}) {
        EXPECT_FALSE(outcome.view);
        EXPECT_EQ(outcome.notice, lockBusyNotice());
    }
}

}  // namespace
}  // namespace tevora
