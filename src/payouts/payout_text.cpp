/*
 * Words payout estimates, chances and digits as the Japanese text shown to the player, keeping no
 * state. candidatePayoutText builds on the smaller functions: one chance line, then a line for
 * each number with the model's straight estimate.
 */
#include "payouts/payout_text.h"

#include "store/numbers.h"
#include "store/payout_rule.h"

namespace tevora {

std::string ratioText(double ratio) {
    return formatted("%.2f", ratio);
}

std::string payoutLine(const std::optional<PayoutEstimate>& estimate) {
    if (!estimate) {
        return "当せんしたときの配当の見込み：過去の配当からは平均との違いが言えません";
    }
    return "当せんしたときの配当の見込み：平均の " + ratioText(estimate->ratio) + " 倍（" +
           ratioText(estimate->low) + "〜" + ratioText(estimate->high) + "）";
}

std::string sameChanceLine(Game game) {
    return "当せんの確率：" + chanceText(1, numberCount(game)) + "、どの数字でも同じ";
}

std::string numberText(Game game, const Digits& d) {
    std::string text;
    for (int p = 0; p < digitCount(game); ++p) {
        // A digit is held as a value, so '0' is added to get its character; leading zeros stay,
        // and 0, 1, 2, 3 gives "0123".
        text += static_cast<char>('0' + d[static_cast<std::size_t>(p)]);
    }
    return text;
}

std::string candidatePayoutText(const PayoutModel& model, Game game,
                                std::span<const Digits> numbers, const RecentNumbers& recent) {
    if (numbers.empty()) {
        // Without numbers the chance line is left out too, so the result is wholly empty.
        return {};
    }
    std::string text = "ストレートで" + sameChanceLine(game);
    for (const Digits& d : numbers) {
        text += "\n" + numberText(game, d) + " " +
                payoutLine(model.estimate(game, TicketKind::Straight, d, recent));
    }
    return text;
}

std::string payoutModelNote() {
    return "配当は当たった口数で分けるため、買う人の少ない数字ほど当たったときの配当が高くなり"
           "ます。見込みは過去の回の買い方から推した平均で、約束ではありません。どの数字も当せん"
           "の確率は同じで、見込みが確率を変えることはありません。";
}

}  // namespace tevora
