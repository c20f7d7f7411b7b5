/*
 * Compares the straight payout each drawing really paid with its theoretical payout, grouped by
 * the kind of winning number. popularity() first collects one ratio for each drawing with a known
 * payout and readable digits, then passes over those ratios once per kind, with ofKind deciding
 * which belong. Each group becomes a row holding its median, the interval whose ranks
 * medianIntervalRanks picks, and separate medians for the earlier and later drawings.
 * popularityTable runs this for both games and turns the rows into text. Nothing is kept between
 * calls, and a drawing's number comes from its position in history, so history must start at
 * drawing 1.
 */
#include "analysis/popularity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "payouts/payout_model.h"
#include "store/numbers.h"
#include "store/payout_rule.h"

namespace tevora {

namespace {

// The caption of RecentlyDrawn spells out this 10 as text, so the two must change together.
constexpr int kRecentDrawings = 10;

// Reads only the digits the game uses, so the spare fourth entry of N3 has no effect. Leading
// zeros vanish (0, 1, 2 gives 12), which is harmless because values are compared only within one
// game.
int valueOf(Game game, const Digits& d) {
    int value = 0;
    for (int p = 0; p < digitCount(game); ++p) {
        value = value * 10 + d[static_cast<std::size_t>(p)];
    }
    return value;
}

// The kinds overlap: 1234 counts as AllDifferent, Sequence and SmallDigits as well as Any. Only
// AllDifferent, Repeated and AllEqual divide the drawings between them without overlap.
bool ofKind(NumberKind kind, Game game, const Digits& d, std::span<const DrawRecord> before) {
    const int orders = distinctOrders(game, d);
    // The number of orders when all digits differ, 3! or 4!. It has to follow the game: 1122 in N4
    // also has 6 orders, yet it is a repeated number there.
    const int all = game == Game::N3 ? 6 : 24;
    switch (kind) {
        case NumberKind::Any:
            return true;
        case NumberKind::AllDifferent:
            return orders == all;
        case NumberKind::Repeated:
            return orders != all && orders != 1;
        case NumberKind::AllEqual:
            return orders == 1;
        case NumberKind::DateLike:
            return dateLikeNumber(game, d);
        case NumberKind::Sequence:
            return runOfDigits(game, d);
        case NumberKind::SmallDigits:
            return std::all_of(d.begin(), d.begin() + digitCount(game),
                               [](int16_t x) { return x <= 4; });
        case NumberKind::RecentlyDrawn:
            for (const DrawRecord& r : before) {
                // A record without a readable winning number matches nothing, but it still takes
                // up one of the ten places.
                const std::optional<Digits> e = winningDigits(game, r);
                if (e && valueOf(game, *e) == valueOf(game, d)) {
                    return true;
                }
            }
            return false;
    }
    return false;
}

const char* captionOf(NumberKind kind) {
    switch (kind) {
        case NumberKind::Any:
            return "すべての回";
        case NumberKind::AllDifferent:
            return "数字がすべて違う";
        case NumberKind::Repeated:
            return "同じ数字を含む（ゾロ目を除く）";
        case NumberKind::AllEqual:
            return "ゾロ目（すべて同じ数字）";
        case NumberKind::DateLike:
            return "日付に見える（月日）";
        case NumberKind::Sequence:
            return "連番（123、4321 など）";
        case NumberKind::RecentlyDrawn:
            return "直前10回に出た数字";
        case NumberKind::SmallDigits:
            return "小さい数字（0〜4）だけ";
    }
    return "";
}

}  // namespace

std::optional<MedianRanks> medianIntervalRanks(int n) {
    // Below the j-th of n values lie j - 1 or fewer with chance P(B <= j - 1), B ~ Binomial(n,
    // 1/2), whatever the values' distribution; the interval misses the median when B < j or
    // B >= n + 1 - j. Summed in logarithms, as 2^-n leaves a double's range for long series.
    if (n <= 0) {
        return std::nullopt;
    }
    const double logHalf = static_cast<double>(n) * std::log(0.5);
    double below = 0.0;  // P(B <= j - 1)
    int ranks = 0;
    // For n = 10 the running sum is 1/1024, then 11/1024, then 56/1024. Doubled, the second is
    // about 0.021 and still fits in the 5 % allowed to miss, the third is about 0.109 and does
    // not, so the ranks are 2 and 9.
    for (int i = 0; i < n / 2; ++i) {
        // The logarithm of C(n, i), as lgamma(x + 1) is log x!.
        const double logChoose =
            std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0);
        below += std::exp(logChoose + logHalf);
        // Doubled because both ends miss equally often. Leaving before ranks is raised keeps the
        // last rank that still met the coverage.
        if (2.0 * below > 1.0 - kMedianCoverage) {
            break;
        }
        ranks = i + 1;
    }
    // Even the lowest and highest values together cover too little: at n = 5 they miss with chance
    // 2/32, or 6.25 %, while at n = 6 it is 2/64, about 3.1 %.
    if (ranks == 0) {
        return std::nullopt;
    }
    return MedianRanks{ranks, n + 1 - ranks};
}

namespace {

// The interval of the order statistics medianIntervalRanks gives; none when too few values.
void medianInterval(std::vector<double> values, PopularityRow& row) {
    // values is the function's own copy, so sorting it leaves the caller's list in drawing order.
    // Without ranks, low and high stay 0 and only hasInterval tells that they mean nothing.
    const std::optional<MedianRanks> ranks = medianIntervalRanks(static_cast<int>(values.size()));
    row.hasInterval = ranks.has_value();
    if (!ranks) {
        return;
    }
    std::sort(values.begin(), values.end());
    // Ranks count from 1, indexes from 0.
    row.low = values[static_cast<std::size_t>(ranks->low) - 1];
    row.high = values[static_cast<std::size_t>(ranks->high) - 1];
}

}  // namespace

std::vector<PopularityRow> popularity(Game game, std::span<const DrawRecord> history,
                                      const DrawFacts& facts) {
    struct Known {
        int drawNo;
        Digits digits;
        double ratio;
    };
    std::vector<Known> known;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const int drawNo = static_cast<int>(i) + 1;
        const std::optional<long long> paid = drawPayout(facts, drawNo, game, TicketKind::Straight);
        const std::optional<Digits> digits = winningDigits(game, history[i]);
        // Both are needed: the payout for the ratio and the digits for the theoretical payout and
        // the kind.
        if (!paid || !digits) {
            continue;
        }
        const std::optional<long long> theory =
            theoreticalPayout(game, TicketKind::Straight, *digits);
        known.push_back(
            {drawNo, *digits, static_cast<double>(*paid) / static_cast<double>(*theory)});
    }
    // Rounded down, so 7 known drawings split into 4 and 3. The split is taken over all known
    // drawings and not within a kind, so every kind is divided at the same drawing and its two
    // parts need not be 60 % and 40 %.
    const std::size_t split = known.size() * 6 / 10;
    std::vector<PopularityRow> rows;
    for (const NumberKind kind : {NumberKind::Any, NumberKind::AllDifferent, NumberKind::Repeated,
                                  NumberKind::AllEqual, NumberKind::DateLike, NumberKind::Sequence,
                                  NumberKind::RecentlyDrawn, NumberKind::SmallDigits}) {
        std::vector<double> all;
        std::vector<double> early;
        std::vector<double> late;
        for (std::size_t k = 0; k < known.size(); ++k) {
            const int drawNo = known[k].drawNo;
            // The window ends just before the drawing itself, so a number never matches its own
            // drawing. Drawing 25 looks at indexes 14 to 23, which are drawings 15 to 24; drawing
            // 5 has only four before it, and drawing 1 gets an empty span. It is cut from history
            // and not from known, so drawings without a payout count too.
            const std::size_t from =
                static_cast<std::size_t>(std::max(0, drawNo - 1 - kRecentDrawings));
            const std::span<const DrawRecord> before =
                history.subspan(from, static_cast<std::size_t>(drawNo - 1) - from);
            if (!ofKind(kind, game, known[k].digits, before)) {
                continue;
            }
            all.push_back(known[k].ratio);
            (k < split ? early : late).push_back(known[k].ratio);
        }
        PopularityRow row;
        row.kind = kind;
        row.caption = captionOf(kind);
        row.drawings = static_cast<int>(all.size());
        row.median = medianOf(all);
        medianInterval(all, row);
        row.earlyDrawings = static_cast<int>(early.size());
        row.earlyMedian = medianOf(early);
        row.lateDrawings = static_cast<int>(late.size());
        row.lateMedian = medianOf(late);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The text repeats the 95 %, the limit of five drawings and the 60/40 split as words, so a change
// to kMedianCoverage or to the split in popularity() has to be made here as well.
std::string popularityNote() {
    return "配当は当たった口数で分けるため、買う人の少ない数字ほど当たったときの配当が高くなります"
           "。"
           "比は実際のストレート配当を理論配当で割った値で、中央値・その95%区間（中央値を95%以上の"
           "確率で含む区間。5回以下では出せません）・回数を示し、"
           "最初の60%の回で測った値を残り40%の回と並べます。どの種類の数字も当たりやすくは"
           "ありません。当たったときの配当が高い種類があるのは、買う人が少ないからです。";
}

PopularityTable popularityTable(std::span<const DrawRecord> history, const DrawFacts& facts) {
    const auto ratio = [](double r) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", r);
        return std::string(text);
    };
    PopularityTable table;
    table.header = {"ゲーム",  "数字の種類", "回数",   "配当の比（中央値）",
                    "95%区間", "最初の60%",  "残り40%"};
    for (const Game game : {Game::N3, Game::N4}) {
        for (const PopularityRow& row : popularity(game, history, facts)) {
            const bool any = row.drawings > 0;
            // The cells follow the order of the header. A dash means no drawings in that group,
            // while a kind with one to five drawings shows its median and the too-few text in
            // place of an interval. The early and late parts are tested separately, as one can be
            // empty when the other is not.
            table.rows.push_back(
                {game == Game::N3 ? "ﾅﾝﾊﾞｰｽﾞ3" : "ﾅﾝﾊﾞｰｽﾞ4", row.caption, decimalText(row.drawings),
                 any ? ratio(row.median) : "-",
                 !any              ? "-"
                 : row.hasInterval ? ratio(row.low) + "〜" + ratio(row.high)
                                   : kTooFewForInterval,
                 row.earlyDrawings > 0
                     ? ratio(row.earlyMedian) + "（" + decimalText(row.earlyDrawings) + "回）"
                     : "-",
                 row.lateDrawings > 0
                     ? ratio(row.lateMedian) + "（" + decimalText(row.lateDrawings) + "回）"
                     : "-"});
        }
    }
    return table;
}

}  // namespace tevora
