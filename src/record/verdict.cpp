/*
 * Turns the figures of a record report into the Japanese sentences shown to the reader, and
 * adjusts its p-values for the number of comparisons. The evidence texts share the helpers below,
 * so the long and the short line print a value alike and reach the same conclusion. The p-values
 * go another way: they are laid in one flat list, adjusted together and dealt back by walking the
 * methods in the same order.
 */
#include "record/verdict.h"

#include <cmath>
#include <vector>

#include "record/multiple_tests.h"
#include "store/numbers.h"

namespace tevora {

namespace {

std::string rateText(double rate) {
    return formatted("%.3f", rate);
}

// Four decimals would print 0.00003 as 0.0000, so values below 0.0001 change to exponent form,
// here 3.0e-05.
std::string smallPText(double p) {
    return p < 0.0001 ? formatted("%.1e", p) : formatted("%.4f", p);
}

std::string startText(const Evidence& evidence) {
    return evidence.start > 0 ? decimalText(evidence.start) : "なし";
}

std::string conclusionText(const Evidence& evidence) {
    return evidence.beyondChance() ? "偶然では説明しにくい結果です" : "偶然と区別できません";
}

}  // namespace

std::string evidenceValueText(double value) {
    if (value >= 1000.0) {
        return "1000 超";
    }
    if (value >= 100.0) {
        return formatted("%.0f", std::floor(value));  // never "1000" below 1000
    }
    if (value >= 10.0) {
        return formatted("%.1f", value);
    }
    // Tested before the two-decimal format, which would print 0.004 as 0.00 and read as no
    // evidence at all.
    if (value < 0.01) {
        return "0.01 未満";
    }
    return formatted("%.2f", value);
}

// The conclusion comes from beyondChance(), not from the printed number, so the 20 written in this
// text has to agree with the threshold used there.
std::string evidenceLine(const Evidence& evidence) {
    return "偶然と比べた証拠の強さ " + evidenceValueText(evidence.value) + "（出発点 " +
           startText(evidence) +
           "、20 以上で偶然では説明しにくい。毎回見ても誤る確率は 5% 以下）：" +
           conclusionText(evidence);
}

std::string evidenceShortLine(const Evidence& evidence) {
    return "偶然と比べた証拠の強さ " + evidenceValueText(evidence.value) + "（出発点 " +
           startText(evidence) + "）：" + conclusionText(evidence);
}

// The closing sentence asks 80 of a single method because four are looked at: 20 times 4, or an
// error of 1/80 each, which adds up to 5%.
std::string evidenceMethodsText(const Evidence& evidence) {
    static const char* const kKindNames[] = {"ストレート", "ボックス", "桁"};
    std::string text;
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        text +=
            runHeading(kContinuousOrder[m]) + " " + evidenceValueText(evidence.methods[m]) + "（";
        for (std::size_t k = 0; k < kEvidenceKinds.size(); ++k) {
            // The streams lie method by method, so with three kinds the second kind of the third
            // method is at 2 * 3 + 1 = 7.
            const EvidenceStream& s = evidence.streams[m * kEvidenceKinds.size() + k];
            text +=
                std::string(k > 0 ? "、" : "") + kKindNames[k] + " " + evidenceValueText(s.value);
        }
        text += std::string("）") +
                (evidence.methodBeyondChance(m) ? "：偶然では説明しにくい" : "") + "\n";
    }
    text +=
        "一つの予想方法だけを取り出すときは、三つの平均が 80 以上で偶然では説明しにくいとします"
        "（四つの方法のどれかで誤る確率を 5% 以下に保つため）";
    return text;
}

// until is the last drawing of the early period: 245 there gives "up to 245" and "from 246".
// pValue is printed as it comes; no correction is applied here.
std::string earlyPeriodText(const EarlyPeriod& early) {
    if (!early.found) {
        return {};
    }
    return "初期の抽選：四つの予想方法の桁の的中率は第" + decimalText(early.until) + "回まで " +
           rateText(early.rateBefore) + "、第" + decimalText(early.until + 1) + "回から " +
           rateText(early.rateAfter) + "（偶然なら 0.2。変わり目は的中の記録から探したもので、" +
           "的中率がずっと同じだとしてこの差が出る確率の上限は、探した変わり目の数を掛けた" +
           "ボンフェローニの上限で " + smallPText(early.pValue) +
           "）。予想方法がこの期間に合わせて作られた可能性があるため、判定は第" +
           decimalText(early.until + 1) + "回から数えます";
}

std::string liveStartText(const Evidence& evidence) {
    if (evidence.start == 0) {
        return "実績は、抽選の前に保存された予想の回から数えます（まだありません）";
    }
    return "実績は、抽選の前に保存された最初の予想の回（第" + decimalText(evidence.start) +
           "回）から数えます";
}

std::string includesEarlyText(const RecordReport& report) {
    if (!report.includesEarly()) {
        return {};
    }
    return "この範囲は初期の期間（第" + decimalText(report.early.until) +
           "回まで）を含みます。その回の的中は公正な検証になりません";
}

// Both loops must skip the same methods and take straight, box and columns in the same order,
// since only the position ties an adjusted value to its source. With methods of 3 and 4 columns
// the list holds 5 + 6 = 11 values, and the second method starts at index 5.
TableAdjustment holmOfReport(const RecordReport& report) {
    TableAdjustment adjustment;
    std::vector<double> pValues;
    for (const MethodRecord& r : report.methods) {
        const MethodSummary& m = r.summary;
        // A method without targets was never tested; counting it would raise the number of
        // comparisons. Its adjusted values stay at the default 1.0.
        if (m.targets == 0) {
            continue;
        }
        pValues.push_back(m.straightPValue);
        pValues.push_back(m.boxPValue);
        for (int c = 0; c < m.columns; ++c) {
            pValues.push_back(m.columnPValue[static_cast<std::size_t>(c)]);
        }
    }
    const std::vector<double> adjusted = holmAdjusted(pValues);
    adjustment.comparisons = static_cast<int>(pValues.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < report.methods.size(); ++i) {
        const MethodSummary& m = report.methods[i].summary;
        if (m.targets == 0) {
            continue;
        }
        AdjustedPValues& a = adjustment.methods[i];
        a.straight = adjusted[next++];
        a.box = adjusted[next++];
        for (int c = 0; c < m.columns; ++c) {
            a.column[static_cast<std::size_t>(c)] = adjusted[next++];
        }
    }
    return adjustment;
}

std::string pValueNote(int comparisons) {
    return "p値（片側）: ランダムな当選数字で同じか多く当たる確率。比べた数 " +
           decimalText(comparisons) +
           "、Holm 補正はそのどれかが偶然で小さくなる分を補った値。どちらも前もって決めた範囲を"
           "一度だけ見るときに限って成り立ちます（毎回見るなら証拠の強さを見て下さい）";
}

}  // namespace tevora
