/*
 * Guards the prediction runs against targets they cannot compute. Typed text becomes a number in
 * typedTarget, predictionTargetRefusal judges it against the registered history, and
 * clearRefusedHalf resets one method's candidates.
 */
#include "prediction/prediction_refusal.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "store/data_files.h"
#include "store/numbers.h"

namespace tevora {

std::optional<Notice> predictionTargetRefusal(int recordCount, long long target) {
    if (historyTooLong(recordCount)) {
        return historyTooLongNotice(std::string(kHistoryFileName));
    }
    if (target > kMaxDrawNo || target > std::numeric_limits<int16_t>::max() ||
        target < std::numeric_limits<int16_t>::min()) {
        return caution("予想できる抽選回は" + decimalText(kMaxDrawNo) + "回までです。");
    }
    // With 100 registered drawings, 101 passes and 102 is refused with a request to register 101
    // first. The sum is made in long long so that it cannot overflow int.
    const long long next = static_cast<long long>(recordCount) + 1;
    if (target > next) {
        return caution("第" + decimalText(target) + "回を予想するには、その前の回がすべて" +
                       "登録されている必要があります。先に第" + decimalText(next) +
                       "回の当選数字を登録して下さい。");
    }
    return std::nullopt;
}

long long typedTarget(std::string_view txtkai) {
    if (const std::optional<int16_t> value = numberBoxValue(txtkai)) {
        return *value;
    }
    constexpr long long kBeyond16Bits = 1LL << 20;
    // Either result, 1048576 or its negative, fails the 16-bit check above.
    return leadingNumber(txtkai) > 0 ? kBeyond16Bits : -kBeyond16Bits;
}

void clearRefusedHalf(AppState& state, PredictionMethod method) {
    const PredictionRunInfo& n3 = runInfo(runOf(method, Game::N3));
    const PredictionRunInfo& n4 = runInfo(runOf(method, Game::N4));
    // The N4 block follows the N3 block of the same method.
    std::fill(state.predictionSet.begin() + n3.block,
              state.predictionSet.begin() + n4.block + 2 * n4.columns, kResetCandidate);
}

}  // namespace tevora
