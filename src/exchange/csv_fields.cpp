/*
 * Turns single text fields of a result list into draw numbers, winning digits, dates and payouts,
 * or into a Japanese message saying why the field cannot be used. The functions that return a
 * problem give an empty optional on success; the draw number and the payout come back through a
 * reference parameter, while the winning digits are only checked. Messages quote the field through
 * shown, which keeps them short and valid UTF-8. The date reader gives no message, just an empty
 * optional. payoutOfText and dateOfText at the end offer the payout and date readers without the
 * message and without the csv namespace.
 */
#include "exchange/csv_fields.h"

#include <algorithm>

#include "exchange/csv_header_table.h"
#include "exchange/text_decoder.h"
#include "store/draw_calendar.h"
#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora {

namespace csv {

// Only ASCII spaces and tabs at the two ends go; a full-width space stays. The result is a view
// into the caller's text, so it must not outlive it.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Empty text counts as not being digits, so callers may convert the text right after this check
// without a separate test for empty.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A field as it can be shown in a message.
std::string shown(std::string_view field) {
    constexpr std::size_t kLongest = 20;
    std::string text(field);
    // Bytes that are not UTF-8 would spoil the whole message, so the field is replaced by a single
    // question mark. The cut below also relies on valid UTF-8.
    if (!isUtf8(text)) {
        text.assign(1, '?');
    }
    // The limit counts bytes, so the cut can fall inside a character. Seven kanji take 21 bytes;
    // after the cut to 20, the seventh has its lead byte and one continuation byte left. The loop
    // drops the continuation byte, the next test drops the lead, and six whole kanji (18 bytes)
    // remain before the ellipsis.
    if (text.size() > kLongest) {
        text.resize(kLongest);
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
            text.pop_back();
        }
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) {
            text.pop_back();
        }
        text += "…";
    }
    return "「" + text + "」";
}

namespace {

// Result lists write the drawing as "第1234回", and some as "第1234" or "1234回"; the number is
// what counts.
std::string_view withoutOrdinal(std::string_view text) {
    constexpr std::string_view kPrefix = "第";
    constexpr std::string_view kSuffix = "回";
    std::string_view number = text;
    if (number.starts_with(kPrefix)) {
        number.remove_prefix(kPrefix.size());
    }
    if (number.ends_with(kSuffix)) {
        number.remove_suffix(kSuffix.size());
    }
    // When nothing is left between the two marks, the text comes back whole, and the caller's
    // digit check then refuses it.
    return number.empty() ? text : number;
}

// Reads the leading decimal number of text at pos, of 1 to maxDigits digits.
std::optional<int> number(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    int value = 0;
    std::size_t digits = 0;
    // Stopping at maxDigits keeps the value within int for the short lengths used here. Further
    // digits stay unread at pos, where the caller's test for a separator meets them.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? std::nullopt : std::optional<int>(value);
}

// Moves pos past what only when it stands exactly there; otherwise pos is unchanged.
bool skip(std::string_view text, std::size_t& pos, std::string_view what) {
    if (text.substr(pos).starts_with(what)) {
        pos += what.size();
        return true;
    }
    return false;
}

}  // namespace

// drawNo is written only on success. Blanks are not trimmed here, so a field with a space around
// the number is refused as not being digits.
std::optional<std::string> drawNoProblem(std::string_view field, int& drawNo) {
    if (field.empty()) {
        return "抽選回数がありません。";
    }
    const std::string_view text = withoutOrdinal(field);
    if (!allDigits(text)) {
        return "抽選回数" + shown(field) + "が数字ではありません。";
    }
    // Leading zeros do not count toward the length: "0001234" is read as 1234. For "000" the
    // search finds nothing, min turns that into the text's length, and the empty rest gives the
    // value 0.
    const std::string_view significant =
        text.substr(std::min(text.find_first_not_of('0'), text.size()));
    long long value = 0;
    if (significant.size() <= 5) {
        for (char c : significant) {
            value = value * 10 + (c - '0');
        }
    } else {
        // A longer number is not converted, since it could overflow; one past the maximum stands
        // in for it and lets the range check below refuse it.
        value = kMaxDrawNo + 1;
    }
    if (!isDrawNoInRange(value)) {
        return "抽選回数" + shown(field) + "が1〜10000の範囲にありません。";
    }
    drawNo = static_cast<int>(value);
    return std::nullopt;
}

// The text must have exactly the game's length, because leading zeros are part of the winning
// digits. Any column other than N4 is held to three digits.
std::optional<std::string> digitsProblem(std::string_view text, CsvColumn game) {
    const std::size_t length = game == CsvColumn::N4 ? 4 : 3;
    if (text.size() == length && allDigits(text)) {
        return std::nullopt;
    }
    if (text.empty()) {
        return std::string(gameName(game)) + "の当選数字がありません。";
    }
    std::string reason = std::string(gameName(game)) + "の当選数字" + shown(text) + "が" +
                         decimalText(static_cast<long long>(length)) + "桁の数字ではありません。";
    // The hint about lost leading zeros is added only when digits are too few, as when "012" has
    // become "12"; for "0123" in a three-digit column it would make no sense.
    if (allDigits(text) && text.size() < length) {
        reason += "先頭の0が落ちていないか確かめて下さい。";
    }
    return reason;
}

// YYYY-MM-DD, YYYY/MM/DD (month and day of one or two digits) or YYYY年M月D日, as YYYYMMDD.
std::optional<int> dateValue(std::string_view text) {
    // The usual form, YYYY-MM-DD, read at once.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        int value = 0;
        bool digits = true;
        for (const std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
            digits = digits && text[at] >= '0' && text[at] <= '9';
            value = value * 10 + (text[at] - '0');
        }
        // With a non-digit in one of the eight places, value is meaningless and the general reader
        // below decides instead.
        if (digits) {
            return isCalendarDate(value) ? std::optional<int>(value) : std::nullopt;
        }
    }
    std::size_t pos = 0;
    const std::optional<int> year = number(text, pos, 4);
    // The year needs exactly four digits from the very start of the text, so "24-1-5" and text
    // with a leading blank are refused.
    if (!year || pos != 4) {
        return std::nullopt;
    }
    const bool kanji = text.substr(pos).starts_with("年");
    // Without kanji, the character after the year is also the one required after the month:
    // "2024/1/5" is read, "2024/1-5" is not.
    const std::string_view separators[] = {kanji ? "年" : text.substr(pos, 1),
                                           kanji ? "月" : text.substr(pos, 1)};
    if (!kanji && separators[0] != "-" && separators[0] != "/") {
        return std::nullopt;
    }
    skip(text, pos, separators[0]);
    const std::optional<int> month = number(text, pos, 2);
    if (!month || !skip(text, pos, separators[1])) {
        return std::nullopt;
    }
    const std::optional<int> day = number(text, pos, 2);
    if (!day || (kanji && !skip(text, pos, "日"))) {
        return std::nullopt;
    }
    // A day of the week may follow, as result tables give it: "(金)" or "（金）".
    const std::string_view rest = trimmed(text.substr(pos));
    // What stands between the brackets is not checked, only the length in bytes: "（金）" takes 9 and
    // passes, while "（金曜日）" takes 15 and is refused.
    const bool bracketed = (rest.starts_with("(") && rest.ends_with(")")) ||
                           (rest.starts_with("（") && rest.ends_with("）"));
    const bool weekday = rest.empty() || (bracketed && rest.size() <= 12);
    if (!weekday) {
        return std::nullopt;
    }
    // Month and day can be as high as 99 here, so the calendar check has to follow. The fifth of
    // January 2024 becomes 20240105.
    const int date = *year * 10000 + *month * 100 + *day;
    if (!isCalendarDate(date)) {
        return std::nullopt;
    }
    return date;
}

// A payout as result files write it: "119,800円", "１１９，８００", "¥119800"; "該当なし", "-" and
// an empty field are unknown. The text is ASCII after the width of digits and signs is undone.
std::optional<std::string> payoutProblem(std::string_view field, CsvColumn column,
                                         std::optional<long long>& value) {
    // Most fields are empty or plain digits, which need none of the steps below.
    if (field.empty()) {
        value.reset();
        return std::nullopt;
    }
    if (field.size() <= 10 && allDigits(field)) {
        long long yen = 0;
        for (const char c : field) {
            yen = yen * 10 + (c - '0');
        }
        // A larger amount falls through to the general steps, which build the message for it.
        if (yen <= kLargestPayout) {
            value = yen;
            return std::nullopt;
        }
    }
    std::string text;
    std::size_t i = 0;
    while (i < field.size()) {
        const auto b0 = static_cast<unsigned char>(field[i]);
        // Full-width forms are three bytes starting with 0xEF in UTF-8. Subtracting 0xFEE0 maps
        // U+FF01 to U+FF5E onto ASCII: "１" is U+FF11 and becomes 0x31, "1". Bytes of other
        // characters are copied one at a time, unchanged.
        if (b0 == 0xEF && i + 2 < field.size()) {
            const auto b1 = static_cast<unsigned char>(field[i + 1]);
            const auto b2 = static_cast<unsigned char>(field[i + 2]);
            const char32_t c = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            if (c >= 0xFF01 && c <= 0xFF5E) {
                text.push_back(static_cast<char>(c - 0xFEE0));
                i += 3;
                continue;
            }
            if (c == 0xFFE5) {  // the full-width yen sign
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
        ++i;
    }
    std::string digits;
    for (const char c : trimmed(text)) {
        // The backslash goes too, because its code, 0x5C, is displayed as a yen sign in Japanese
        // encodings.
        if (c != ',' && c != '\\') {
            digits.push_back(c);
        }
    }
    // Each sign is tried at both ends, so "¥119800円" loses both. Blanks left inside, as in "119800
    // 円", are trimmed by the later steps.
    for (std::string_view sign : {"円", "¥"}) {
        if (std::string_view(digits).ends_with(sign)) {
            digits.erase(digits.size() - sign.size());
        }
        if (std::string_view(digits).starts_with(sign)) {
            digits.erase(0, sign.size());
        }
    }
    // From here on, value is empty both for an unknown payout and for a refused one; only the
    // returned message tells them apart.
    value.reset();
    for (std::string_view none : {"", "-", "該当なし", "なし", "―", "ー", "−"}) {
        if (trimmed(digits) == none) {
            return std::nullopt;
        }
    }
    const std::string_view amount = trimmed(digits);
    // A lone minus sign was already taken as unknown above; one followed by digits gets its own
    // message.
    if (amount.size() > 1 && (amount.front() == '-' || amount.starts_with("−")) &&
        allDigits(amount.substr(amount.front() == '-' ? 1 : std::string_view("−").size()))) {
        return std::string(columnTitle(column)) + shown(field) + "が負の金額です。";
    }
    if (!allDigits(amount)) {
        return std::string(columnTitle(column)) + shown(field) + "が金額ではありません。";
    }
    // Ten digits at most keep the conversion below far within long long.
    if (amount.size() > 10) {
        return std::string(columnTitle(column)) + shown(field) + "が大きすぎます。";
    }
    long long yen = 0;
    for (const char c : amount) {
        yen = yen * 10 + (c - '0');
    }
    if (yen > kLargestPayout) {
        return std::string(columnTitle(column)) + shown(field) + "が大きすぎます。";
    }
    value = yen;
    return std::nullopt;
}

// Expects YYYYMMDD: 20240105 gives month 1 and day 5, each padded with a zero, hence "2024-01-05".
std::string dateText(int date) {
    const std::string month = decimalText(date / 100 % 100);
    const std::string day = decimalText(date % 100);
    return decimalText(date / 10000) + "-" + (month.size() < 2 ? "0" : "") + month + "-" +
           (day.size() < 2 ? "0" : "") + day;
}

}  // namespace csv

// The outer optional is empty when the text is no acceptable payout, the inner one when the payout
// is unknown, so callers must test both. The column passed on only names the title in the message,
// which is dropped here.
std::optional<std::optional<long long>> payoutOfText(std::string_view text) {
    std::optional<long long> value;
    if (csv::payoutProblem(text, CsvColumn::N3Straight, value)) {
        return std::nullopt;
    }
    return value;
}

// The trim is needed because dateValue expects the year at the very first byte.
std::optional<int> dateOfText(std::string_view text) {
    return csv::dateValue(csv::trimmed(text));
}

}  // namespace tevora
