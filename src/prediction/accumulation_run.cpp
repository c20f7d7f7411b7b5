/*
 * Turns counted transitions into two candidate digits for each column of a game and stores them in
 * the record of the target drawing. The steps hand their data on through the shared AppState, so
 * their order matters: transitions are counted first, prediction data, points and rank orders
 * follow, and the candidates, labels and stored record come last. The full run and
 * predictFromTransitions, which works from drawings in memory, meet in pickAccumulationCandidates.
 */
#include "prediction/accumulation_run.h"

#include "prediction/accumulation_common.h"
#include "prediction/combination_text.h"
#include "prediction/point_ranking.h"
#include "prediction/prediction_data.h"
#include "prediction/prediction_refusal.h"
#include "prediction/prediction_runs.h"
#include "prediction/transition_counters.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// Rank positions (0 = rank 1) of the first and second candidate, by place.
struct CandidatePositions {
    int first;
    int second;
};
// The entries must stand in the order of gamePlaces, because one index p reads both. {3, 6} gives
// the N3 hundreds column the digits ranked 4th and 7th.
constexpr CandidatePositions kN3Positions[] = {{3, 6}, {0, 2}, {0, 1}};          // 100, 10, 1
constexpr CandidatePositions kN4Positions[] = {{0, 6}, {0, 1}, {0, 1}, {3, 7}};  // 1000 .. 1

char digitChar(int16_t digit) {
    return static_cast<char>('0' + digit);
}

// Reads the current predictionSet, so it has to run after the candidates are placed or the set is
// cleared; called earlier, it returns the previous texts.
std::vector<LabelText> labelTexts(const AppState& state, Game game) {
    std::vector<LabelText> labels;
    for (int label : runInfo(runOf(PredictionMethod::Accumulation, game)).labels) {
        labels.push_back({label, combinationText(state.predictionSet, label)});
    }
    return labels;
}

}  // namespace

void pickAccumulationCandidates(AppState& state, Game game) {
    const auto places = gamePlaces(game);
    for (Place place : places) {
        rankColumn(columnPoints(state, place), rankOrder(state, place));
    }
    // No candidate comes from this order; sortRanks shows it as row 0 of the rank grid.
    rankColumn(state.pointsTotal, state.rankOrderTotal);

    const int block = runInfo(runOf(PredictionMethod::Accumulation, game)).block;
    const std::span<const CandidatePositions> positions =
        game == Game::N3 ? std::span<const CandidatePositions>(kN3Positions)
                         : std::span<const CandidatePositions>(kN4Positions);
    const std::size_t columns = places.size();
    for (std::size_t p = 0; p < columns; ++p) {
        const RankOrder& order = rankOrder(state, places[p]);
        // The block holds all first candidates, then all second ones: for N3 offsets 0 to 2 and 3
        // to 5, for N4 offsets 0 to 3 and 4 to 7.
        state.predictionSet[block + p] = digitChar(order[positions[p].first]);
        state.predictionSet[block + columns + p] = digitChar(order[positions[p].second]);
    }
}

RankSortOutcome sortRanksAndPredict(AppState& state, Game game, int target) {
    // Ranking comes first because the store writes what the set then holds. The labels are
    // composed before the write, so they are returned even when it fails.
    RankSortOutcome outcome = sortRanks(state, game);
    outcome.write = storePredictions(state, target);
    return outcome;
}

RankSortOutcome sortRanksAndPredict(AppState& state, Game game, int target,
                                    const HistoryLock& lock) {
    RankSortOutcome outcome = sortRanks(state, game);
    outcome.write = storePredictionsLocked(state, target, lock);
    return outcome;
}

RankSortOutcome sortRanks(AppState& state, Game game) {
    pickAccumulationCandidates(state, game);

    RankSortOutcome outcome;
    for (int k = 0; k <= 9; ++k) {
        // N3 has no thousands column, so its row is filled with "*" instead of a rank order left
        // in the state.
        outcome.rankGrid.rows[4][k] =
            game == Game::N4 ? decimalText(state.rankOrder1000[k]) : std::string("*");
        outcome.rankGrid.rows[3][k] = decimalText(state.rankOrder100[k]);
        outcome.rankGrid.rows[2][k] = decimalText(state.rankOrder10[k]);
        outcome.rankGrid.rows[1][k] = decimalText(state.rankOrder1[k]);
        outcome.rankGrid.rows[0][k] = decimalText(state.rankOrderTotal[k]);
    }

    outcome.labels = labelTexts(state, game);
    return outcome;
}

// Uses scorePoints where the full run uses tallyPoints, as no points grid is wanted here.
void predictFromTransitions(AppState& state, Game game, std::span<const DrawRecord> drawings) {
    generatePredictionDataIn(state, game, drawings);
    scorePoints(state, game);
    pointRankingStep(state, game);
    pickAccumulationCandidates(state, game);
}

std::optional<Notice> accumulationRefusal(const AppState& state, std::string_view txtkai) {
    return accumulationTarget(state.recordCount, txtkai).refusal;
}

namespace {

// Without a lock the store takes the writer lock itself, for its write alone.
AccumulationOutcome accumulationRun(AppState& state, Game game, std::string_view txtkai,
                                    const HistoryLock* lock) {
    AccumulationOutcome outcome;
    const AccumulationTarget target = accumulationTarget(state.recordCount, txtkai);
    if (target.refusal) {
        outcome.notice = target.refusal;
        // Clearing comes before labelTexts, so the labels collected below show the reset set.
        clearRefusedHalf(state, PredictionMethod::Accumulation);
        for (Game shown : {Game::N3, Game::N4}) {
            const std::vector<LabelText> texts = labelTexts(state, shown);
            outcome.labels.insert(outcome.labels.end(), texts.begin(), texts.end());
        }
        return outcome;
    }

    std::optional<Notice> failure = countTransitions(state, game, target.target);
    // Runs only after a successful count, so the first failure is the one reported.
    if (!failure) {
        failure = generatePredictionData(state, game, target.target);
    }
    if (failure) {
        outcome.labels = labelTexts(state, game);
        outcome.notice = failure;
        return outcome;
    }
    outcome.pointsGrid = tallyPoints(state, game);
    pointRankingStep(state, game);
    RankSortOutcome sorted = lock ? sortRanksAndPredict(state, game, target.target, *lock)
                                  : sortRanksAndPredict(state, game, target.target);
    outcome.rankGrid = std::move(sorted.rankGrid);
    outcome.labels = std::move(sorted.labels);
    // A failed write does not undo the prediction: the set and the labels keep the new candidates,
    // while stored and notice tell that the record was not written.
    outcome.stored = sorted.write.written;
    outcome.notice = sorted.write.failure;
    return outcome;
}

}  // namespace

AccumulationOutcome runAccumulation(AppState& state, Game game, std::string_view txtkai) {
    return accumulationRun(state, game, txtkai, nullptr);
}

AccumulationOutcome runAccumulation(AppState& state, Game game, std::string_view txtkai,
                                    const HistoryLock& lock) {
    return accumulationRun(state, game, txtkai, &lock);
}

}  // namespace tevora
