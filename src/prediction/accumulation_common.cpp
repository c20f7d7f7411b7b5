/*
 * Shared groundwork for the accumulation predictions: it finds the digit, counter column or
 * working array that belongs to a place, checks the typed target and loads the drawings. The
 * lookups all rest on Place numbering thousands, hundreds, tens and ones as 0 to 3; changing that
 * order would silently mix up columns. Loaded drawings go both to the caller's vector and to the
 * history kept in the state.
 */
#include "prediction/accumulation_common.h"

#include "prediction/prediction_refusal.h"
#include "store/data_files.h"
#include "store/numbers.h"

namespace tevora {

namespace {

int placeIndex(Place place) {
    return static_cast<int>(place);
}

}  // namespace

int counterColumn(Game game, Place place) {
    // Ones is the lowest counter column of each block.
    const int fromOnes = placeIndex(Place::Ones) - placeIndex(place);
    // N4 thousands lie 3 from ones and give 1 + 3 = 4; N3 hundreds lie 2 from ones and give 5 + 2
    // = 7.
    return game == Game::N4 ? 1 + fromOnes : 5 + fromOnes;
}

// For N3 the index is shifted down by one, so thousands must be answered beforehand or it would
// read index -1. That 0 is a filler and looks like a drawn zero, so callers should go through the
// game's own places.
int16_t recordDigit(const DrawRecord& record, Game game, Place place) {
    if (game == Game::N4) {
        return record.n4Digit[placeIndex(place)];
    }
    // N3 has no thousands column; its digits start at hundreds.
    return place == Place::Thousands ? int16_t{0} : record.n3Digit[placeIndex(place) - 1];
}

// The lag is not checked and must be 1 to 3. The pointer table lives only for the call, but the
// reference points into state and stays good as long as state does.
DigitRates& lagRates(AppState& state, int lag, Place place) {
    DigitRates* rows[kLagCount][4] = {
        {&state.lag1Rate1000, &state.lag1Rate100, &state.lag1Rate10, &state.lag1Rate1},
        {&state.lag2Rate1000, &state.lag2Rate100, &state.lag2Rate10, &state.lag2Rate1},
        {&state.lag3Rate1000, &state.lag3Rate100, &state.lag3Rate10, &state.lag3Rate1},
    };
    return *rows[lag - 1][placeIndex(place)];
}

DigitPoints& lagPoints(AppState& state, int lag, Place place) {
    DigitPoints* rows[kLagCount][4] = {
        {&state.lag1Points1000, &state.lag1Points100, &state.lag1Points10, &state.lag1Points1},
        {&state.lag2Points1000, &state.lag2Points100, &state.lag2Points10, &state.lag2Points1},
        {&state.lag3Points1000, &state.lag3Points100, &state.lag3Points10, &state.lag3Points1},
    };
    return *rows[lag - 1][placeIndex(place)];
}

ColumnPoints& columnPoints(AppState& state, Place place) {
    ColumnPoints* columns[4] = {&state.points1000, &state.points100, &state.points10,
                                &state.points1};
    return *columns[placeIndex(place)];
}

RankOrder& rankOrder(AppState& state, Place place) {
    RankOrder* columns[4] = {&state.rankOrder1000, &state.rankOrder100, &state.rankOrder10,
                             &state.rankOrder1};
    return *columns[placeIndex(place)];
}

Notice tooFewDrawingsNotice() {
    return caution("蓄積分析型予想には、予想する抽選回の前に" +
                   decimalText(kFirstAccumulationTarget - 1) +
                   "回以上の当選数字の登録が必要です。");
}

// The checks run from general to special: unreadable text yields target 0, then come the common
// refusals, then the minimum. A target of 3 that passes the common check is still refused, and 4
// is the first accepted. A refused number is still returned in target, so test refusal first.
AccumulationTarget accumulationTarget(int recordCount, std::string_view txtkai) {
    const std::optional<int16_t> value = numberBoxValue(txtkai);
    if (!value) {
        return {0, predictionTargetRefusal(recordCount, typedTarget(txtkai))};
    }
    if (std::optional<Notice> refusal = predictionTargetRefusal(recordCount, *value)) {
        return {*value, std::move(refusal)};
    }
    if (*value < kFirstAccumulationTarget) {
        return {*value, tooFewDrawingsNotice()};
    }
    return {*value, std::nullopt};
}

// No notice means success, which includes the empty range. Drawings 5 to 7 fill out[0] to out[2],
// so drawing n sits at n - first.
std::optional<Notice> readDrawings(AppState& state, int first, int last,
                                   std::vector<DrawRecord>& out) {
    out.clear();
    if (first < 1 || last < first) {
        return std::nullopt;
    }
    HistoryFile file(state.dataFolder, OpenMode::Read);
    if (!file.isOpen()) {
        return fileOpenFailure(file.path());
    }
    out.reserve(static_cast<std::size_t>(last - first + 1));
    for (int n = first; n <= last; ++n) {
        DrawRecord record;
        // A failed read empties out, so the caller never sees part of a range; drawings read
        // before it stay in drawHistory.
        if (!file.read(n, record)) {
            out.clear();
            return fileReadFailure(file.path());
        }
        state.drawHistory.keep(n, record);
        out.push_back(record);
    }
    return std::nullopt;
}

}  // namespace tevora
