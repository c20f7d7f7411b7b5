/*
 * Checks what the prediction window shows when it opens and when it is browsed, with history and
 * prediction files written to a temporary folder. openPredictionView comes first and sets the
 * state's record count; browsePredictions then takes the typed text and a step, loads the target's
 * stored candidates into the state and returns the texts to show. A forward step past the next
 * drawing wraps to 51, and a backward step that ends below 51 wraps to the next drawing.
 */
#include "prediction/prediction_browse.h"

#include <gtest/gtest.h>

#include <memory>

#include "store/data_files.h"
#include "support/data_file_writer.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// The constructor writes the history file, so a test can open the view at once. drawings keeps the
// same texts as "NNN NNNN", from which n3 and n4 cut the expected labels; outside the history they
// give zeros.
struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::vector<std::string> drawings;

    explicit Fixture(int recordCount) : drawings(test::sampleDrawings(recordCount)) {
        state->dataFolder = folder.path();
        test::writeHistory(folder.path(), test::historyFrom(drawings));
    }
    // What lbln3 / lbln4 show for drawing n when its record is read.
    bool registered(int n) const { return n >= 1 && n <= static_cast<int>(drawings.size()); }
    std::string n3(int n) const { return registered(n) ? drawings[n - 1].substr(0, 3) : "000"; }
    std::string n4(int n) const { return registered(n) ? drawings[n - 1].substr(4) : "0000"; }
};

// stars means that the target counts as not yet drawn, so the labels show asterisks instead of the
// digits or zeros of a record.
struct BrowseCase {
    const char* name;
    const char* from;
    BrowseStep step;
    const char* to;
    bool stars;
};

void checkBrowsing(int recordCount, std::initializer_list<BrowseCase> cases) {
    Fixture f(recordCount);
    const PredictionView opened = openPredictionView(*f.state);
    EXPECT_EQ(f.state->recordCount, recordCount);
    EXPECT_EQ(opened.txtkai, std::to_string(recordCount + 1));
    EXPECT_EQ(opened.lbln3, "***");
    EXPECT_EQ(opened.lbln4, "****");
    // Each case hands over its start as text, so no case depends on where the one before ended.
    for (const BrowseCase& c : cases) {
        const PredictionView view = browsePredictions(*f.state, c.from, c.step);
        EXPECT_EQ(view.txtkai, c.to) << c.name;
        const int to = std::stoi(c.to);
        EXPECT_EQ(view.lbln3, c.stars ? "***" : f.n3(to)) << c.name;
        EXPECT_EQ(view.lbln4, c.stars ? "****" : f.n4(to)) << c.name;
        EXPECT_FALSE(view.notice) << c.name;
    }
}

// The edges follow from the sums: 60 - 10 = 50 lies below 51 and wraps, 61 - 10 = 51 does not; 191
// + 10 = 201 is the next drawing, 192 + 10 = 202 is past it. 201 shows asterisks when reached by a
// wrap or a forward step, but zeros when reached backwards from 202.
TEST(PredictionBrowse, With200Drawings) {
    checkBrowsing(
        200,
        {
            {"< at 51 wraps to the next drawing", "51", BrowseStep::Back, "201", true},
            {"<< at 60 wraps", "60", BrowseStep::FastBack, "201", true},
            {"<< at 61 reaches 51", "61", BrowseStep::FastBack, "51", false},
            {"> at 201 wraps to 51", "201", BrowseStep::Forward, "51", false},
            {">> at 191 lands on the next drawing", "191", BrowseStep::FastForward, "201", true},
            {">> at 192 wraps to 51", "192", BrowseStep::FastForward, "51", false},
            {"< at 201 shows 200", "201", BrowseStep::Back, "200", false},
            {"> at 199 shows 200", "199", BrowseStep::Forward, "200", false},
            {"< at 202 lands on 201 without a wrap", "202", BrowseStep::Back, "201", false},
            {"<< at 300 goes beyond the history", "300", BrowseStep::FastBack, "290", false},
            {"typed 5 then >", "5", BrowseStep::Forward, "6", false},
            {"typed 0 then >", "0", BrowseStep::Forward, "1", false},
            {"typed -20 then > has no lower bound", "-20", BrowseStep::Forward, "-19", false},
            {"text without a number then >", "abc", BrowseStep::Forward, "1", false},
            {"beyond 16 bits forward", "99999", BrowseStep::Forward, "51", false},
            {"beyond 16 bits backward", "99999", BrowseStep::Back, "201", true},
        });
}

// With 30 drawings 51 lies beyond the next drawing, 31. From 51 a forward step gives 52, past 31,
// and wraps to 51 again; a backward step gives 50 and wraps to 31.
TEST(PredictionBrowse, With30Drawings) {
    checkBrowsing(
        30, {
                {"> at 31 wraps to 51 beyond the history", "31", BrowseStep::Forward, "51", false},
                {"> at 51 stays at 51", "51", BrowseStep::Forward, "51", false},
                {"< at 51 goes back to 31", "51", BrowseStep::Back, "31", true},
                {">> at 21 lands on 31", "21", BrowseStep::FastForward, "31", true},
            });
}

TEST(PredictionBrowse, FollowsAHistoryExtendedWhileTheWindowIsOpen) {
    Fixture f(30);
    EXPECT_EQ(openPredictionView(*f.state).txtkai, "31");
    // drawings must change along with the file, since n3(41) cuts the expected digits from it.
    f.drawings = test::sampleDrawings(60);
    test::writeHistory(f.folder.path(), test::historyFrom(f.drawings));
    // ">" from 40 shows drawing 41, now registered, instead of wrapping as 30 drawings would.
    const PredictionView view = browsePredictions(*f.state, "40", BrowseStep::Forward);
    EXPECT_EQ(view.txtkai, "41");
    EXPECT_EQ(view.lbln3, f.n3(41));
    EXPECT_EQ(f.state->recordCount, 60);
}

TEST(PredictionBrowse, ShowsTheStoredPredictionsOfTheTarget) {
    Fixture f(200);
    {
        test::PredictionWriter file(f.folder.path());
        PredictionRecord stored;
        stored.drawNo = drawNoText("200");
        for (std::size_t i = 0; i < stored.candidates.size(); ++i) {
            // The digit tells the position, so a shifted block would show in the labels. Label 4
            // has 0 1 2 as first and 3 4 5 as second candidates: 012, then 015, 042 and 312 with
            // one place swapped at a time.
            stored.candidates[i] = static_cast<char>('0' + i % 10);
        }
        file.write(200, stored);
        file.write(201, resetPredictionRecord(201));
    }
    const PredictionView reset = openPredictionView(*f.state);
    for (const std::string& label : reset.labels) {
        EXPECT_EQ(label.find_first_not_of(" -"), std::string::npos) << label;
    }
    EXPECT_EQ(reset.labels[0], "---- ---- ---- ----");

    const PredictionView shown = browsePredictions(*f.state, "201", BrowseStep::Back);
    EXPECT_EQ(f.state->predictionSet[27], '7');
    for (int label = 0; label < kResultLabelCount; ++label) {
        EXPECT_EQ(shown.labels[label], combinationText(f.state->predictionSet, label)) << label;
    }
    EXPECT_EQ(shown.labels[4], " 012  015  042  312");

    // Drawing 199 was never written: zero characters, which look empty.
    const PredictionView unwritten = browsePredictions(*f.state, "200", BrowseStep::Back);
    // The zeros must also replace the set of drawing 200 that the step before left in the state.
    EXPECT_EQ(f.state->predictionSet, PredictionSet{});
    for (const std::string& label : unwritten.labels) {
        EXPECT_EQ(visibleText(label).find_first_not_of(' '), std::string::npos);
    }
}

}  // namespace
}  // namespace tevora
