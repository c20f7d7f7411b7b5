/*
 * Predicts a game by searching each column's past transitions for a similar stretch and applying
 * the transitions found to the drawing before the target. A run settles the target, loads all
 * earlier drawings into memory, and lets predictApprox fill approxSearchResults, from which
 * placeApproxCandidates writes digits into predictionSet. Labels and the stored record are both
 * taken from that set, so they follow the search. A refused target or a failed read ends the run
 * before any search.
 */
#include "prediction/approx_run.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "prediction/approx_search.h"
#include "prediction/combination_text.h"
#include "prediction/prediction_refusal.h"
#include "prediction/prediction_runs.h"
#include "store/data_files.h"
#include "store/numbers.h"
#include "store/prediction_store.h"

namespace tevora {

namespace {

// Subtracting the game's first column turns the column number, which runs across both games, into
// an index within that game's own code array.
int16_t codeOf(const DrawRecord& record, ApproxColumn column) {
    if (approxColumnGame(column) == Game::N3) {
        return record.n3Code[static_cast<std::size_t>(column - kApproxN3Hundreds)];
    }
    return record.n4Code[static_cast<std::size_t>(column - kApproxN4Thousands)];
}

// Keyed by label index, so a refused run can merge the texts of both games into one map.
std::map<int, std::string> labelTexts(const AppState& state, Game game) {
    std::map<int, std::string> labels;
    for (int label : runInfo(runOf(PredictionMethod::Approx, game)).labels) {
        labels[label] = combinationText(state.predictionSet, label);
    }
    return labels;
}

}  // namespace

// With 100 drawings recorded, a typed 1 becomes 101, 101 stays as it is, and 102 wraps to 51.
ApproxTarget approxRunTarget(const AppState& state, std::string_view txtkai) {
    ApproxTarget result{0, std::string(txtkai), std::nullopt};
    const long long next = static_cast<long long>(state.recordCount) + 1;
    long long target = typedTarget(txtkai);
    if (target > kMaxDrawNo || target < std::numeric_limits<int16_t>::min()) {
        // Beyond the slots or 16 bits: refused as typed, before the wrap could hide it.
        result.notice = predictionTargetRefusal(state.recordCount, target);
        return result;
    }
    if (target < 2) {
        target = next;
        result.txtkai = decimalText(target);
    } else if (target >= next + 1) {
        target = kWrapTarget;
        result.txtkai = decimalText(target);
    }
    // The replaced target needs the check as well: with 20 drawings recorded, a typed 22 becomes
    // 51, far past the next drawing, 21.
    result.notice = predictionTargetRefusal(state.recordCount, target);
    if (result.notice) {
        return result;
    }
    // Set even when the notice below follows, so callers must test notice rather than a nonzero
    // target.
    result.target = static_cast<int>(target);
    if (target < kFirstSearchableTarget) {
        result.notice =
            caution("近似検索型予想には、予想する抽選回より前に" +
                    decimalText(kFirstSearchableTarget - 1) + "回以上の抽選結果の登録が必要です。");
    }
    return result;
}

void placeApproxCandidates(AppState& state, Game game, const DrawRecord& before) {
    const int block = runInfo(runOf(PredictionMethod::Approx, game)).block;
    const std::span<const ApproxColumn> columns = approxColumnsOf(game);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ApproxColumn column = columns[c];
        const ColumnSearchResult& result =
            state.approxSearchResults[static_cast<std::size_t>(column)];
        const std::array<int16_t, 2> trans = {result.candidateTrans1, result.candidateTrans2};
        for (std::size_t k = 0; k < trans.size(); ++k) {
            // Code and transition are at most 9 each, so one subtraction is enough to wrap the
            // sum: code 7 with transition 5 gives 12, which becomes 2.
            int code = codeOf(before, column) + trans[k];
            if (code > 9) {
                code -= 10;
            }
            // Only a damaged code in the history file gets here; the candidate stays as it is.
            if (code < 0 || code > 9) {
                continue;
            }
            // The sum is still a column code; it has to pass through columnDigit for its place
            // before it can be shown as a digit.
            const int16_t digit =
                columnDigit(approxColumnPlace(column), static_cast<int16_t>(code));
            // k selects the candidate row and c the column. For N3 the first candidates fill
            // offsets 0 to 2 of the block and the second ones 3 to 5.
            state.predictionSet[static_cast<std::size_t>(block) + k * columns.size() + c] =
                static_cast<char>('0' + digit);
        }
    }
}

void predictApprox(AppState& state, Game game, int target, std::span<const DrawRecord> records) {
    const int base = target - 1;
    // Testing the target first keeps base positive, so the cast cannot turn a negative number into
    // a huge size, and records is not empty when back() is called below.
    if (target < kFirstSearchableTarget || records.size() < static_cast<std::size_t>(base)) {
        return;
    }
    // Later drawings are cut off, so the searches see only what precedes the target.
    records = records.first(static_cast<std::size_t>(base));
    for (ApproxColumn column : approxColumnsOf(game)) {
        // Indexed by drawing number, with element 0 unused, whereas records holds drawing d at d -
        // 1.
        const std::vector<int16_t> byDraw = columnTransitions(records, column, base);
        // The target is at least 14 here, so the search always has a best stretch.
        state.approxSearchResults[static_cast<std::size_t>(column)] =
            searchColumn(column, target, byDraw).value_or(ColumnSearchResult{});
    }
    // After the cut, the last record is drawing target - 1, even if the caller passed later ones.
    placeApproxCandidates(state, game, records.back());
}

namespace {

// Without a lock the store takes the writer lock itself, for its write alone.
ApproxRunOutcome approxRun(AppState& state, Game game, std::string_view txtkai,
                           const HistoryLock* lock) {
    ApproxRunOutcome outcome;
    const ApproxTarget target = approxRunTarget(state, txtkai);
    // Copied before the notice is tested, so the window gets the adjusted text on a refusal too.
    outcome.txtkai = target.txtkai;
    if (target.notice) {
        outcome.notice = target.notice;
        clearRefusedHalf(state, PredictionMethod::Approx);
        for (Game shown : {Game::N3, Game::N4}) {
            outcome.labels.merge(labelTexts(state, shown));
        }
        return outcome;
    }
    // At least 13, since a lower target came with a notice; the index base - 1 below is therefore
    // valid.
    const int base = target.target - 1;

    // Every drawing before the target once; the searches then run in memory.
    std::vector<DrawRecord> records(static_cast<std::size_t>(base));
    {
        // The inner scope ends the file object's life before the searches and the store run.
        HistoryFile file(state.dataFolder, OpenMode::Read);
        if (!file.isOpen()) {
            outcome.notice = fileOpenFailure(file.path());
            outcome.labels = labelTexts(state, game);
            return outcome;
        }
        // The file's own count may be lower than the one in the state; reading stops at the
        // smaller, and records beyond it keep their default values.
        const int stored = std::min(base, file.recordCount());
        for (int d = 1; d <= stored; ++d) {
            if (!file.read(d, records[static_cast<std::size_t>(d - 1)])) {
                outcome.notice = fileReadFailure(file.path());
                outcome.labels = labelTexts(state, game);
                return outcome;
            }
        }
    }

    state.drawHistory.keep(base, records[static_cast<std::size_t>(base - 1)]);
    // The set first changes here, after all reads have succeeded, so an earlier file failure
    // leaves the previous candidates in place.
    predictApprox(state, game, target.target, records);
    outcome.labels = labelTexts(state, game);

    // The labels are already composed, so a failed write adds its notice but still returns the new
    // texts.
    const PredictionWrite write = lock ? storePredictionsLocked(state, target.target, *lock)
                                       : storePredictions(state, target.target);
    if (write.failure) {
        outcome.notice = write.failure;
    }
    return outcome;
}

}  // namespace

ApproxRunOutcome runApproxPrediction(AppState& state, Game game, std::string_view txtkai) {
    return approxRun(state, game, txtkai, nullptr);
}

ApproxRunOutcome runApproxPrediction(AppState& state, Game game, std::string_view txtkai,
                                     const HistoryLock& lock) {
    return approxRun(state, game, txtkai, &lock);
}

}  // namespace tevora
