#include "exchange/history_import.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <system_error>

#include "exchange/facts_import.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/platform.h"
#include "store/prediction_record.h"
#include "store/record_file.h"
#include "store/registration_writes.h"
#include "store/store_marks.h"

namespace tevora {

namespace {

// A record that no registration wrote: the zeros before a drawing registered beyond the end.
bool neverRegistered(const DrawRecord& record) {
    return record == DrawRecord{};
}

// Only a file that is plainly not there counts as missing; anything else in its place (a link
// to nowhere or that loops, a folder we may not look into) is opened, and its failure told.
bool historyExists(const std::filesystem::path& folder) {
    return dataFileKind(resolveDataFile(folder, kHistoryFileName)) != DataFileKind::Missing;
}

// Takes the lock, opens the history (for writing under an exclusive lock) and reads the stored
// drawings 1..min(recordCount, 10000); why not, when one of them fails.
std::optional<Notice> readStored(AppState& state, LockMode mode, HistoryLock& lock,
                                 std::optional<HistoryFile>& history,
                                 std::vector<DrawRecord>& stored) {
    lock = HistoryLock::take(state.dataFolder, mode);
    if (!lock.held()) {
        return lock.failure();
    }
    if (mode == LockMode::Exclusive) {
        history.emplace(state.dataFolder, lock);
    } else {
        history.emplace(state.dataFolder, OpenMode::Read);
    }
    if (!history->isOpen()) {
        return fileOpenFailure(history->path(), mode == LockMode::Exclusive);
    }
    state.recordCount = history->recordCount();
    if (historyTooLong(state.recordCount)) {
        return historyTooLongNotice(history->path());
    }
    const int last = state.recordCount;
    stored.assign(static_cast<std::size_t>(last), DrawRecord{});
    for (int n = 1; n <= last; ++n) {
        if (!history->read(n, stored[static_cast<std::size_t>(n - 1)])) {
            return fileReadFailure(history->path());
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
    order.reserve(csv.drawings.size());
    for (const CsvDrawing& d : csv.drawings) {
        order.push_back(&d);
    }
    // Strictly rising already, as the reader leaves a file: the sort would keep it as it is.
    if (std::adjacent_find(order.begin(), order.end(),
                           [](const CsvDrawing* a, const CsvDrawing* b) {
                               return a->drawNo >= b->drawNo;
                           }) != order.end()) {
        std::sort(order.begin(), order.end(),
                  [](const CsvDrawing* a, const CsvDrawing* b) { return a->drawNo < b->drawNo; });
    }

    std::vector<Step> steps;
    steps.reserve(order.size());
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
                                                 digitsOf(old) + "）で登録されています。"});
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

// The two files after the planned registrations, as far as they change: drawings and prediction
// records from their first changed record to their last.
class ImportImage {
  public:
    // lastDrawing: the highest drawing the import registers.
    ImportImage(std::vector<DrawRecord> stored, int recordCount, int predictionCount,
                int lastDrawing)
        : history_(std::move(stored)),
          recordCount_(recordCount),
          predictionCount_(predictionCount),
          resets_(static_cast<std::size_t>(kMaxDrawNo) + 1, false) {
        history_.reserve(static_cast<std::size_t>(std::min(lastDrawing + 1, kMaxDrawNo)));
    }

    // Drawing k as "登録" registers it against the records as they now stand.
    void enter(const CsvDrawing& d) {
        const int k = d.drawNo;
        const DrawRecord previous = k > 1 ? stored(k - 1) : DrawRecord{};
        std::optional<DrawRecord> successor;
        if (k < recordCount_ && isDrawNoInRange(k + 1)) {
            successor = stored(k + 1);
        }
        const RegistrationWrites writes = registrationWrites(
            k, typedEntry(d.n3, d.n4), recordCount_, predictionCount_, previous, successor);
        const int last = k + static_cast<int>(writes.count) - 1;
        if (history_.size() < static_cast<std::size_t>(last)) {
            history_.resize(static_cast<std::size_t>(last));  // a gap comes into being as zeros
        }
        for (std::size_t i = 0; i < writes.count; ++i) {
            history_[static_cast<std::size_t>(k - 1) + i] = writes.records[i];
        }
        recordCount_ = std::max(recordCount_, k);
        historyRange_.add(k, last);
        if (writes.resetsNext) {
            resets_[static_cast<std::size_t>(k + 1)] = true;
            predictionCount_ = std::max(predictionCount_, k + 1);
            predictionRange_.add(k + 1, k + 1);
        }
    }

    int recordCount() const { return recordCount_; }
    int predictionCount() const { return predictionCount_; }
    bool historyChanged() const { return !historyRange_.empty(); }
    bool predictionsChanged() const { return !predictionRange_.empty(); }
    int firstDrawing() const { return historyRange_.first; }
    int firstPrediction() const { return predictionRange_.first; }
    std::vector<int> resetDrawings() const {
        std::vector<int> out;
        for (int n = predictionRange_.first; n <= predictionRange_.last; ++n) {
            if (resets_[static_cast<std::size_t>(n)]) {
                out.push_back(n);
            }
        }
        return out;
    }

    std::span<const DrawRecord> changedDrawings() const {
        return std::span<const DrawRecord>(history_).subspan(
            static_cast<std::size_t>(historyRange_.first - 1),
            static_cast<std::size_t>(historyRange_.last - historyRange_.first + 1));
    }

    // The changed range of the prediction file: reset records, and between them the records as
    // the file holds them (zeros beyond its end).
    std::optional<Notice> changedPredictions(PredictionFile& file,
                                             std::vector<PredictionRecord>& out) const {
        const int oldCount = file.recordCount();
        out.assign(static_cast<std::size_t>(predictionRange_.last - predictionRange_.first + 1),
                   PredictionRecord{});
        for (int n = predictionRange_.first; n <= predictionRange_.last; ++n) {
            PredictionRecord& record = out[static_cast<std::size_t>(n - predictionRange_.first)];
            if (resets_[static_cast<std::size_t>(n)]) {
                record = resetPredictionRecord(n);
            } else if (n <= oldCount && !file.read(n, record)) {
                return fileReadFailure(file.path());
            }
        }
        return std::nullopt;
    }

  private:
    struct Range {
        int first = 0;
        int last = -1;
        bool empty() const { return last < first; }
        void add(int from, int to) {
            first = empty() ? from : std::min(first, from);
            last = std::max(last, to);
        }
    };

    DrawRecord stored(int n) const {
        return static_cast<std::size_t>(n) <= history_.size()
                   ? history_[static_cast<std::size_t>(n - 1)]
                   : DrawRecord{};
    }

    std::vector<DrawRecord> history_;
    int recordCount_;
    int predictionCount_;
    std::vector<bool> resets_;
    Range historyRange_;
    Range predictionRange_;
};

// How often the planning tells its progress.
constexpr int kProgressStep = 256;

// Writes the changed ranges, the prediction file first: a kill between the two leaves the
// drawings unregistered, and the import run again writes the same bytes, resets included.
std::optional<Notice> writeImage(const ImportImage& image, HistoryFile& history,
                                 PredictionFile& predictions) {
    WriteUndo predictionUndo;
    if (image.predictionsChanged()) {
        std::vector<PredictionRecord> records;
        if (std::optional<Notice> failure = image.changedPredictions(predictions, records)) {
            return failure;
        }
        if (!predictions.write(image.firstPrediction(), records, &predictionUndo)) {
            return fileWriteFailure(predictions.path());
        }
        if (!predictions.sync()) {
            static_cast<void>(predictions.putBack(predictionUndo));
            return fileWriteFailure(predictions.path());
        }
    }
    if (image.historyChanged()) {
        WriteUndo historyUndo;
        const bool written =
            history.write(image.firstDrawing(), image.changedDrawings(), &historyUndo);
        if (!written || !history.sync()) {
            if (written) {
                static_cast<void>(history.putBack(historyUndo));
            }
            static_cast<void>(predictions.putBack(predictionUndo));
            return fileWriteFailure(history.path());
        }
    }
    return std::nullopt;
}

}  // namespace

ImportOutcome importHistory(AppState& state, const HistoryCsv& csv, bool replace,
                            const ImportProgress& progress, bool confirmed) {
    ImportOutcome outcome;
    if (!csv.problems.empty()) {
        outcome.problems = csv.problems;
        return outcome;
    }
    if (csv.factsOnly && !historyExists(state.dataFolder)) {
        outcome.problems.push_back(
            {0, "当選数字が登録されていないため、配当を取り込む回がありません。"});
        return outcome;
    }
    // Refused against a folder without a history, the import creates no file.
    if (!historyExists(state.dataFolder)) {
        plan({}, 0, csv, replace, outcome.problems);
        if (!outcome.problems.empty()) {
            return outcome;
        }
    }

    HistoryLock lock;
    std::optional<HistoryFile> history;
    std::vector<DrawRecord> stored;
    if (std::optional<Notice> failure =
            readStored(state, LockMode::Exclusive, lock, history, stored)) {
        outcome.failure = std::move(failure);
        return outcome;
    }
    if (csv.factsOnly) {
        const FactsImport facts = importDrawFacts(state.dataFolder, lock, csv, stored, confirmed);
        outcome.failure = facts.failure;
        outcome.factsChanged = facts.changed;
        outcome.problems = facts.problems;
        outcome.doubtful = facts.onlyDoubts;
        return outcome;
    }
    const std::vector<Step> steps = plan(stored, state.recordCount, csv, replace, outcome.problems);
    if (!outcome.problems.empty()) {
        return outcome;
    }
    // The import changes the facts and the marks too: one that cannot be read whole refuses it
    // before any file is touched.
    if ((outcome.failure =
             factsUnreadable(state.dataFolder, readDrawFacts(state.dataFolder, lock))) ||
        (outcome.failure = marksUnreadable(state.dataFolder, readStoreMarks(state.dataFolder)))) {
        return outcome;
    }
    // Both files must take writes before either is touched.
    PredictionFile predictions(state.dataFolder, lock);
    if (!predictions.isOpen()) {
        outcome.failure = fileOpenFailure(predictions.path(), true);
        return outcome;
    }

    // Every file the import changes becomes the folder's together.
    FolderWrite unit(lock);
    FactsImport facts;
    const int total = static_cast<int>(steps.size());
    ImportImage image(std::move(stored), state.recordCount, predictions.recordCount(),
                      steps.empty() ? 0 : steps.back().drawing->drawNo);
    ImportCounts counts;
    std::optional<Notice> failure;
    const std::function<void()> enterAll = [&] {
        for (int done = 0; done < total; ++done) {
            const Step& step = steps[static_cast<std::size_t>(done)];
            if (progress && done % kProgressStep == 0) {
                progress(done, total);
            }
            if (step.action == Action::Skip) {
                ++counts.skipped;
                continue;
            }
            image.enter(*step.drawing);
            ++(step.action == Action::Add ? counts.added : counts.replaced);
        }
        failure = writeImage(image, *history, predictions);
        if (FolderCommit* commit = lock.collecting(); commit != nullptr && !failure) {
            commit->syncAhead();  // the records reach the disk while the facts are being made
        }
    };
    const std::function<void()> importFacts = [&] {
        facts = importDrawFacts(state.dataFolder, lock, csv, {}, confirmed);
    };
    // The drawings' records and the dates and payouts need nothing of each other: one is made
    // beside the other, and the one that tells the progress on the caller's thread.
    if (progress) {
        runBeside(importFacts, enterAll);
    } else {
        runBeside(enterAll, importFacts);
    }
    if (failure) {
        outcome.failure = std::move(failure);
        return outcome;
    }
    static_cast<void>(dropStoreMarks(state.dataFolder, lock, image.resetDrawings()));
    if (!facts.problems.empty()) {
        outcome.problems = facts.problems;
        outcome.doubtful = facts.onlyDoubts;
        return outcome;
    }
    if (!unit.commit()) {
        outcome.failure = fileWriteFailure(history->path());
        return outcome;
    }
    state.recordCount = image.recordCount();
    state.predictionCount = image.predictionCount();
    outcome.counts = counts;
    outcome.factsChanged = facts.changed;
    outcome.factsFailure = facts.failure;
    if (progress) {
        progress(total, total);
    }
    return outcome;
}

ExportOutcome exportHistory(AppState& state, bool withPayouts) {
    ExportOutcome outcome;
    outcome.csv = "draw,date,n3,n4";
    if (withPayouts) {
        for (const std::string_view name : payoutFieldNames()) {
            outcome.csv += "," + std::string(name);
        }
    }
    outcome.csv += "\n";
    // A missing file is an empty history and is not created by looking.
    if (!historyExists(state.dataFolder)) {
        state.recordCount = 0;
        return outcome;
    }
    HistoryLock lock;
    std::optional<HistoryFile> history;
    std::vector<DrawRecord> stored;
    if (std::optional<Notice> failure =
            readStored(state, LockMode::Shared, lock, history, stored)) {
        outcome.failure = std::move(failure);
        return outcome;
    }
    const HistoryCheck check = checkHistory(stored);
    for (const DrawingFault& fault : check.faults) {
        if (fault.state == DrawingState::Damaged) {
            outcome.historyPath = history->path();
            outcome.failure = damagedHistoryNotice(outcome.historyPath, fault);
            outcome.failure->kind = NoticeKind::FileFailure;
            outcome.damaged = fault;
            return outcome;
        }
    }
    const DrawFactsReading reading = readDrawFacts(state.dataFolder, lock);
    // Payouts asked for and not read would come out as unknown ones.
    if (withPayouts && (outcome.failure = factsUnreadable(state.dataFolder, reading))) {
        outcome.failure->kind = NoticeKind::FileFailure;
        return outcome;
    }
    const DrawFact none;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (neverRegistered(stored[i])) {
            continue;
        }
        const int drawNo = static_cast<int>(i) + 1;
        const std::string n3 = n3DigitText(stored[i]);
        const std::string n4 = n4DigitText(stored[i]);
        // Facts of other digits are of a drawing since replaced.
        const DrawFact& fact = i < reading.facts.drawings.size() ? reading.facts.drawings[i] : none;
        const bool agrees =
            (fact.n3.empty() || fact.n3 == n3) && (fact.n4.empty() || fact.n4 == n4);
        outcome.csv +=
            decimalText(drawNo) + "," + (agrees ? isoDate(fact.date) : "") + "," + n3 + "," + n4;
        for (std::size_t f = 0; withPayouts && f < kPayoutFields; ++f) {
            outcome.csv += ",";
            if (agrees && fact.payouts[f]) {
                outcome.csv += decimalText(*fact.payouts[f]);
            }
        }
        outcome.csv += "\n";
    }
    return outcome;
}

}  // namespace tevora
