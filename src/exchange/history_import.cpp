#include "exchange/history_import.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "store/data_files.h"
#include "store/numbers.h"
#include "store/record_file.h"

namespace tevora {

namespace {

// A record that no registration wrote: the zeros before a drawing registered beyond the end.
bool neverRegistered(const DrawRecord& record) {
    return record == DrawRecord{};
}

// Only a file that is plainly not there counts as missing; anything else in its place (a link
// that loops, a folder we may not look into) is opened, and its failure told.
bool historyExists(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::status(resolveDataFile(folder, kHistoryFileName), ec).type() !=
           std::filesystem::file_type::not_found;
}

// The stored drawings 1..min(recordCount, 10000); a missing file is an empty history and is not
// created by looking.
std::optional<Notice> readStored(AppState& state, std::vector<DrawRecord>& stored) {
    stored.clear();
    if (!historyExists(state.dataFolder)) {
        state.recordCount = 0;
        return std::nullopt;
    }
    HistoryFile history(state.dataFolder, OpenMode::Read);
    if (!history.isOpen()) {
        return fileOpenFailure(history.path());
    }
    state.recordCount = history.recordCount();
    if (historyTooLong(state.recordCount)) {
        return historyTooLongNotice(history.path());
    }
    const int last = state.recordCount;
    stored.resize(static_cast<std::size_t>(last));
    for (int n = 1; n <= last; ++n) {
        if (!history.read(n, stored[static_cast<std::size_t>(n - 1)])) {
            return fileReadFailure(history.path());
        }
    }
    return std::nullopt;
}

std::string digitsOf(const DrawRecord& record) {
    return n3DigitText(record) + " " + n4DigitText(record);
}

enum class Action { Add, Skip, Replace };

struct Step {
    const CsvDrawing* drawing;
    Action action;
};

// Decides every drawing against the stored history; problems leave the steps unused.
std::vector<Step> plan(const std::vector<DrawRecord>& stored, int recordCount,
                       const HistoryCsv& csv, bool replace, std::vector<CsvProblem>& problems) {
    std::vector<const CsvDrawing*> order;
    for (const CsvDrawing& d : csv.drawings) {
        order.push_back(&d);
    }
    std::sort(order.begin(), order.end(),
              [](const CsvDrawing* a, const CsvDrawing* b) { return a->drawNo < b->drawNo; });

    std::vector<Step> steps;
    int expected = recordCount + 1;  // the drawing after the last, as far as the file goes
    for (const CsvDrawing* d : order) {
        const int k = d->drawNo;
        if (k <= recordCount) {
            const DrawRecord& old = stored[static_cast<std::size_t>(k - 1)];
            if (neverRegistered(old)) {
                steps.push_back({d, Action::Add});
            } else if (n3DigitText(old) == d->n3 && n4DigitText(old) == d->n4) {
                steps.push_back({d, Action::Skip});
            } else if (replace) {
                steps.push_back({d, Action::Replace});
            } else {
                problems.push_back({d->line, "抽選回数" + decimalText(k) + "は別の当選数字（" +
                                                 digitsOf(old) +
                                                 "）で登録されています。置き換えるには "
                                                 "--replace を付けて下さい。"});
            }
            continue;
        }
        if (k != expected) {
            // Registering past a gap would leave all-zero records that read as drawings 000 0000.
            const std::string missing = expected == k - 1
                                            ? decimalText(expected)
                                            : decimalText(expected) + "〜" + decimalText(k - 1);
            problems.push_back({d->line, "抽選回数" + decimalText(k) + "の前の第" + missing +
                                             "回が登録されておらず、ファイルにもありません。"});
        }
        expected = k + 1;
        steps.push_back({d, Action::Add});
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
    return steps;
}

// Enters the drawing as a user would: drawing box, both entry boxes (their Change rule runs),
// then "登録".
RegistrationOutcome enter(AppState& state, const CsvDrawing& d) {
    RegistrationInput input;
    input.kaiText = decimalText(d.drawNo);
    input.n4Text = d.n4;
    input.n4CodeTexts = changeN4Entry(state, d.n4);
    input.n3Text = d.n3;
    input.n3CodeTexts = changeN3Entry(state, d.n3);
    return registerDrawing(state, input);
}

}  // namespace

ImportOutcome importHistory(AppState& state, const HistoryCsv& csv, bool replace) {
    ImportOutcome outcome;
    if (!csv.problems.empty()) {
        outcome.problems = csv.problems;
        return outcome;
    }
    std::vector<DrawRecord> stored;
    if (std::optional<Notice> failure = readStored(state, stored)) {
        outcome.failure = std::move(failure);
        return outcome;
    }
    const std::vector<Step> steps = plan(stored, state.recordCount, csv, replace, outcome.problems);
    if (!outcome.problems.empty()) {
        return outcome;
    }
    for (const Step& step : steps) {
        if (step.action == Action::Skip) {
            ++outcome.counts.skipped;
            continue;
        }
        const RegistrationOutcome registered = enter(state, *step.drawing);
        if (!registered.stored) {
            outcome.failure = registered.notice;
            outcome.failedDrawNo = step.drawing->drawNo;
            return outcome;
        }
        ++(step.action == Action::Add ? outcome.counts.added : outcome.counts.replaced);
    }
    return outcome;
}

ExportOutcome exportHistory(AppState& state) {
    ExportOutcome outcome;
    outcome.csv = "draw,n3,n4\n";
    std::vector<DrawRecord> stored;
    if (std::optional<Notice> failure = readStored(state, stored)) {
        outcome.failure = std::move(failure);
        return outcome;
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!neverRegistered(stored[i])) {
            outcome.csv += decimalText(static_cast<long long>(i + 1)) + "," +
                           n3DigitText(stored[i]) + "," + n4DigitText(stored[i]) + "\n";
        }
    }
    return outcome;
}

}  // namespace tevora
