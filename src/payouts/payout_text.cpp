#include "payouts/payout_text.h"

#include "record/payouts.h"  // chanceText, likewise
#include "store/numbers.h"
#include "tickets/balance.h"  // prizeLabel, until the prize names move into store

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
        text += static_cast<char>('0' + d[static_cast<std::size_t>(p)]);
    }
    return text;
}

std::string candidatePayoutText(const PayoutModel& model, Game game,
                                std::span<const Digits> numbers, const RecentNumbers& recent) {
    if (numbers.empty()) {
        return {};
    }
    std::string text = "ストレートで" + sameChanceLine(game);
    for (const Digits& d : numbers) {
        text += "\n" + numberText(game, d) + " " +
                payoutLine(model.estimate(game, TicketKind::Straight, d, recent));
    }
    return text;
}

std::vector<std::string> validationLines(const PayoutModel& model, Game game, TicketKind kind) {
    const PayoutValidation* check = model.validation(game, kind);
    if (check == nullptr) {
        return {"配当の分かる回が足りないため、確かめられません。"};
    }
    std::string fifths;
    for (std::size_t f = 0; f < check->fifthMedians.size(); ++f) {
        fifths += (f == 0 ? "" : " / ") + ratioText(check->fifthMedians[f]);
    }
    return {"最初の" + decimalText(check->fitDrawings) + "回で当てはめ、残り" +
                decimalText(check->heldOutDrawings) + "回で確かめました。",
            "順位相関 " + formatted("%.3f", check->rankCorrelation) +
                "、見込みの低い順に5等分した実際の配当の比（中央値）: " + fifths,
            check->found
                ? "見込みの高い数字ほど、後の回でも実際の配当が高くなりました。"
                : "後の回では見込みと実際の配当に関係が見られないため、見込みは示しません。"};
}

std::string payoutModelNote() {
    return "配当は当たった口数で分けるため、買う人の少ない数字ほど当たったときの配当が高くなり"
           "ます。見込みは過去の回の買い方から推した平均で、約束ではありません。どの数字も当せん"
           "の確率は同じで、見込みが確率を変えることはありません。";
}

}  // namespace tevora
