#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "store/draw_record.h"
#include "store/platform.h"
#include "store/prediction_record.h"

namespace tevora {

// Records by drawing number, slots 0..10000. A number without a slot is never stored or read.
// The slots take memory once one is written: a state that only computes (a backtest worker's)
// carries none.
template <class Record>
class Slots {
  public:
    Record* slot(long long n) {
        if (n < 0 || n > kMaxDrawNo) {
            return nullptr;
        }
        if (items_.empty()) {
            items_.resize(kMaxDrawNo + 1);
        }
        return &items_[static_cast<std::size_t>(n)];
    }
    const Record* slot(long long n) const {
        static const Record kUnwritten{};
        if (n < 0 || n > kMaxDrawNo) {
            return nullptr;
        }
        return items_.empty() ? &kUnwritten : &items_[static_cast<std::size_t>(n)];
    }
    // Keeps the record in slot n when n has one.
    void keep(long long n, const Record& record) {
        if (Record* s = slot(n)) {
            *s = record;
        }
    }

  private:
    std::vector<Record> items_;
};

// The result of one approximate-search column search.
struct ColumnSearchResult {
    int16_t candidateTrans1 = 0;
    int16_t candidateTrans2 = 0;
    int16_t scaledTransition = 0;
};

// Index of a column in approxSearchResults.
enum ApproxColumn : int {
    kApproxN4Thousands = 0,
    kApproxN4Hundreds,
    kApproxN4Tens,
    kApproxN4Ones,
    kApproxN3Hundreds,
    kApproxN3Tens,
    kApproxN3Ones,
};

// Counter columns are numbered 1..7 (N4 ones, tens, hundreds, thousands, N3 ones, tens,
// hundreds) and lags 1..3; index 0 of those dimensions is unused so the numbers index directly.
// [lag][source column][source digit][target column][slot 0..9, 10 = sum]
using DigitTransCount =
    std::array<std::array<std::array<std::array<std::array<int16_t, 11>, 8>, 10>, 8>, 4>;
// [lag][source column][source digit][target column][target digit], percent.
using DigitTransRate =
    std::array<std::array<std::array<std::array<std::array<float, 10>, 8>, 10>, 8>, 4>;

using DigitRates = std::array<float, 10>;
using DigitPoints = std::array<double, 10>;
using ColumnPoints = std::array<double, 11>;  // slots 0..9 per digit, 10 the mean
using RankOrder = std::array<int16_t, 10>;

// The program-wide state shared by every window and operation. Lives as long as the program;
// never saved.
struct AppState {
    // Folder of TEVORA.dat and TEVEXP.dat.
    std::filesystem::path dataFolder;

    // Where every window and operation gets the time (seconds since 1970 UTC): the system's clock,
    // which only a test replaces.
    std::function<long long()> clock = systemTimeSeconds;
    long long now() const { return clock ? clock() : systemTimeSeconds(); }

    int recordCount = 0;
    Slots<DrawRecord> drawHistory;

    int predictionCount = 0;
    Slots<PredictionRecord> predictionTable;
    PredictionSet predictionSet{};

    // Digits of the registration window's entry boxes at their last change.
    std::array<int16_t, 3> entryN3Digit{};
    std::array<int16_t, 4> entryN4Digit{};

    // N4 thousands, hundreds, tens, ones, N3 hundreds, tens, ones.
    std::array<ColumnSearchResult, 7> approxSearchResults{};

    // Accumulation analysis working arrays.
    DigitTransCount digitTransCount{};
    DigitTransRate digitTransRate{};

    DigitRates lag1Rate1000{}, lag1Rate100{}, lag1Rate10{}, lag1Rate1{};
    DigitRates lag2Rate1000{}, lag2Rate100{}, lag2Rate10{}, lag2Rate1{};
    DigitRates lag3Rate1000{}, lag3Rate100{}, lag3Rate10{}, lag3Rate1{};

    DigitPoints lag1Points1000{}, lag1Points100{}, lag1Points10{}, lag1Points1{};
    DigitPoints lag2Points1000{}, lag2Points100{}, lag2Points10{}, lag2Points1{};
    DigitPoints lag3Points1000{}, lag3Points100{}, lag3Points10{}, lag3Points1{};

    ColumnPoints points1000{}, points100{}, points10{}, points1{}, pointsTotal{};

    RankOrder rankOrder1000{}, rankOrder100{}, rankOrder10{}, rankOrder1{}, rankOrderTotal{};

    // The seven scaled transitions in the order the prediction record stores them.
    std::array<int16_t, 7> scaledTransitions() const {
        std::array<int16_t, 7> values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = approxSearchResults[i].scaledTransition;
        }
        return values;
    }
};

}  // namespace tevora
