/*
 * Judges whether each stored record agrees with its own digits and with the record before it, and
 * rebuilds the derived columns from the digits. An all-zero record is set apart before the column
 * rules are applied. checkHistory runs a quick yes-or-no test on the others and words a reason
 * only for those that fail it. Both tests and the rebuild follow the same column rules, so a
 * change to one has to be made in all three. Transitions are measured from the previous record's
 * codes as passed in, so mending one record can change what the next one's transitions must be.
 */
#include "store/history_check.h"

#include <array>

#include "store/column_code.h"

namespace tevora {

namespace {

bool isDigit(int16_t value) {
    return value >= 0 && value <= 9;
}

// The order of the loops decides which fault is named: all digits are tested before any code or
// flag, and transitions come last. A bad digit is thus reported as such and not as a code that
// fails to match it. An empty string means that no fault was found.
template <std::size_t N>
std::string columnFault(const std::array<int16_t, N>& digit, const std::array<int16_t, N>& code,
                        const std::array<int16_t, N>& trans, const std::array<int16_t, N>& odd,
                        const std::array<int16_t, N>& high,
                        const std::array<int16_t, N>& previousCode, const Place (&places)[N],
                        const char* game, bool first) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!isDigit(digit[i])) {
            return std::string(game) + "の数字が 0〜9 ではありません";
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (code[i] != columnCode(places[i], digit[i])) {
            return std::string(game) + "の桁コードが数字と合いません";
        }
        if (odd[i] != oddFlag(digit[i]) || high[i] != largeFlag(digit[i])) {
            return std::string(game) + "の奇数・大小の印が数字と合いません";
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        // Drawing 1 has nothing to change from, so its transitions must be 0 and previousCode is
        // not read.
        const int16_t expected = first ? int16_t{0} : transition(code[i], previousCode[i]);
        if (trans[i] != expected) {
            return std::string(game) + "の遷移が前回からの桁コードの変化と合いません";
        }
    }
    return {};
}

// The same tests as columnFault without building a reason: most records pass them all, and a
// history is checked record by record on every load.
template <std::size_t N>
bool columnWhole(const std::array<int16_t, N>& digit, const std::array<int16_t, N>& code,
                 const std::array<int16_t, N>& trans, const std::array<int16_t, N>& odd,
                 const std::array<int16_t, N>& high, const std::array<int16_t, N>& previousCode,
                 const Place (&places)[N], bool first) {
    // What each digit must carry, by place, worked out once by the column rules themselves.
    struct Marks {
        // The first index is the numeric value of a Place, so every place passed in must have a
        // value in 0..3.
        int16_t code[4][10];
        int16_t odd[10];
        int16_t high[10];
    };
    // The table is built at compile time, which requires columnCode, oddFlag and largeFlag to stay
    // usable in constant expressions.
    static constexpr Marks kMarks = [] {
        Marks m{};
        for (int16_t d = 0; d < 10; ++d) {
            for (int p = 0; p < 4; ++p) {
                m.code[p][d] = columnCode(static_cast<Place>(p), d);
            }
            m.odd[d] = oddFlag(d);
            m.high[d] = largeFlag(d);
        }
        return m;
    }();
    bool whole = true;
    for (std::size_t i = 0; i < N; ++i) {
        const int16_t d = digit[i];
        // isDigit has to stand before the table lookups: a stored digit such as -1 or 12 would
        // index outside the table, and && stops before that. After the first mismatch the
        // remaining places are not looked up either.
        whole = whole && isDigit(d) && code[i] == kMarks.code[static_cast<int>(places[i])][d] &&
                odd[i] == kMarks.odd[d] && high[i] == kMarks.high[d] &&
                trans[i] == (first ? int16_t{0} : transition(code[i], previousCode[i]));
    }
    return whole;
}

bool recordWhole(const DrawRecord& record, const DrawRecord& previous, long long drawNo) {
    const bool first = drawNo <= 1;
    return columnWhole(record.n3Digit, record.n3Code, record.n3Trans, record.n3Odd, record.n3High,
                       previous.n3Code, kN3Places, first) &&
           columnWhole(record.n4Digit, record.n4Code, record.n4Trans, record.n4Odd, record.n4High,
                       previous.n4Code, kN4Places, first);
}

// The digits must already be known to lie in 0..9; repairedRecord checks that before it calls
// this.
template <std::size_t N>
void recompute(const std::array<int16_t, N>& digit, std::array<int16_t, N>& code,
               std::array<int16_t, N>& trans, std::array<int16_t, N>& odd,
               std::array<int16_t, N>& high, const std::array<int16_t, N>& previousCode,
               const Place (&places)[N], bool first) {
    for (std::size_t i = 0; i < N; ++i) {
        code[i] = columnCode(places[i], digit[i]);
        odd[i] = oddFlag(digit[i]);
        high[i] = largeFlag(digit[i]);
        // Uses the code written just above, not the stored one, so the transition matches the
        // mended code.
        trans[i] = first ? int16_t{0} : transition(code[i], previousCode[i]);
    }
}

}  // namespace

std::string damageReason(const DrawRecord& record, const DrawRecord& previous, long long drawNo) {
    // An empty reason therefore covers a missing record as well as a whole one; drawingState tells
    // them apart.
    if (record == DrawRecord{}) {
        return {};
    }
    const bool first = drawNo <= 1;
    std::string reason =
        columnFault(record.n3Digit, record.n3Code, record.n3Trans, record.n3Odd, record.n3High,
                    previous.n3Code, kN3Places, "ナンバーズ３", first);
    // N4 is examined only when N3 shows no fault, so a record damaged in both games is reported
    // for N3 alone.
    if (reason.empty()) {
        reason = columnFault(record.n4Digit, record.n4Code, record.n4Trans, record.n4Odd,
                             record.n4High, previous.n4Code, kN4Places, "ナンバーズ４", first);
    }
    return reason;
}

DrawingState drawingState(const DrawRecord& record, const DrawRecord& previous, long long drawNo) {
    // Zeros are valid digits, so an empty record has to be recognised before the column tests see
    // it.
    if (record == DrawRecord{}) {
        return DrawingState::Missing;
    }
    return recordWhole(record, previous, drawNo) ? DrawingState::Whole : DrawingState::Damaged;
}

HistoryCheck checkHistory(std::span<const DrawRecord> records) {
    HistoryCheck check;
    const DrawRecord none{};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int drawNo = static_cast<int>(i) + 1;
        // The neighbour is taken as stored, even when it is missing or damaged: after an all-zero
        // drawing 5, the transitions of drawing 6 are compared with those from codes of 0.
        const DrawRecord& previous = i == 0 ? none : records[i - 1];
        if (records[i] == DrawRecord{}) {
            check.faults.push_back({drawNo, DrawingState::Missing, "未登録です"});
            ++check.missing;
            continue;
        }
        if (recordWhole(records[i], previous, drawNo)) {
            continue;
        }
        std::string reason = damageReason(records[i], previous, drawNo);
        if (!reason.empty()) {
            check.faults.push_back({drawNo, DrawingState::Damaged, std::move(reason)});
            ++check.damaged;
            // Drawing numbers start at 1, so 0 can mean none yet; with drawings 3 and 7 damaged,
            // this keeps 3.
            if (check.firstDamaged == 0) {
                check.firstDamaged = drawNo;
            }
        }
    }
    return check;
}

std::optional<DrawRecord> repairedRecord(const DrawRecord& record, const DrawRecord& previous,
                                         long long drawNo) {
    // Returned untouched, since recomputing its columns could turn a gap into what looks like a
    // drawing of 000/0000.
    if (record == DrawRecord{}) {
        return record;
    }
    for (const int16_t d : record.n3Digit) {
        if (!isDigit(d)) {
            return std::nullopt;
        }
    }
    // Both games are checked before anything is recomputed, so one bad N4 digit refuses the whole
    // record even if its N3 part could be mended.
    for (const int16_t d : record.n4Digit) {
        if (!isDigit(d)) {
            return std::nullopt;
        }
    }
    DrawRecord mended = record;
    const bool first = drawNo <= 1;
    // To mend a run of records, go in drawing order and pass the mended predecessor; otherwise the
    // transitions follow from its old codes.
    recompute(mended.n3Digit, mended.n3Code, mended.n3Trans, mended.n3Odd, mended.n3High,
              previous.n3Code, kN3Places, first);
    recompute(mended.n4Digit, mended.n4Code, mended.n4Trans, mended.n4Odd, mended.n4High,
              previous.n4Code, kN4Places, first);
    return mended;
}

}  // namespace tevora
