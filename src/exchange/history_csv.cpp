#include "exchange/history_csv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <new>
#include <utility>

#include "exchange/text_decoder.h"
#include "store/draw_calendar.h"
#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// The one table of header names: the parser, its messages and the help all read it. A weak name
// gives way to another name of its column in the same header (a running "No" beside "回号").
struct HeaderEntry {
    CsvHeaderName name;
    bool weak = false;
};

constexpr HeaderEntry kHeaderTable[] = {
    {{CsvColumn::Draw, "draw"}},
    {{CsvColumn::Draw, "回号"}},
    {{CsvColumn::Draw, "回別"}},
    {{CsvColumn::Draw, "抽選回"}},
    {{CsvColumn::Draw, "抽せん回"}},
    {{CsvColumn::Draw, "抽選回数"}},
    {{CsvColumn::Draw, "開催回"}},
    {{CsvColumn::Draw, "draw no"}},
    {{CsvColumn::Draw, "drawing"}},
    {{CsvColumn::Draw, "round"}},
    {{CsvColumn::Draw, "no"}, true},
    {{CsvColumn::Draw, "no."}, true},
    {{CsvColumn::Date, "date"}},
    {{CsvColumn::Date, "抽選日"}},
    {{CsvColumn::Date, "抽せん日"}},
    {{CsvColumn::Date, "日付"}},
    {{CsvColumn::Date, "開催日"}},
    {{CsvColumn::Date, "年月日"}},
    {{CsvColumn::Date, "draw date"}},
    {{CsvColumn::N3, "n3"}},
    {{CsvColumn::N3, "ナンバーズ3"}},
    {{CsvColumn::N3, "ﾅﾝﾊﾞｰｽﾞ3"}},
    {{CsvColumn::N3, "numbers3"}},
    {{CsvColumn::N4, "n4"}},
    {{CsvColumn::N4, "ナンバーズ4"}},
    {{CsvColumn::N4, "ﾅﾝﾊﾞｰｽﾞ4"}},
    {{CsvColumn::N4, "numbers4"}},
    {{CsvColumn::Number, "当選数字"}},
    {{CsvColumn::Number, "当せん数字"}},
    {{CsvColumn::Number, "当選番号"}},
    {{CsvColumn::Number, "当せん番号"}},
    {{CsvColumn::Number, "number"}},
    {{CsvColumn::Number, "winning"}},
    {{CsvColumn::Number, "winning number"}},
    {{CsvColumn::Number, "result"}},
    {{CsvColumn::Straight, "ストレート当せん金額"}},
    {{CsvColumn::Straight, "ストレート当選金額"}},
    {{CsvColumn::Straight, "ストレート金額"}},
    {{CsvColumn::Straight, "straight"}},
    {{CsvColumn::Straight, "straight payout"}},
    {{CsvColumn::Straight, "straight prize"}},
    {{CsvColumn::Box, "ボックス当せん金額"}},
    {{CsvColumn::Box, "ボックス当選金額"}},
    {{CsvColumn::Box, "ボックス金額"}},
    {{CsvColumn::Box, "box"}},
    {{CsvColumn::Box, "box payout"}},
    {{CsvColumn::Box, "box prize"}},
    {{CsvColumn::SetStraight, "セット(ストレート)当せん金額"}},
    {{CsvColumn::SetStraight, "セット(ストレート)当選金額"}},
    {{CsvColumn::SetStraight, "セット(ストレート)金額"}},
    {{CsvColumn::SetStraight, "set straight"}},
    {{CsvColumn::SetStraight, "set straight payout"}},
    {{CsvColumn::SetStraight, "set straight prize"}},
    {{CsvColumn::SetBox, "セット(ボックス)当せん金額"}},
    {{CsvColumn::SetBox, "セット(ボックス)当選金額"}},
    {{CsvColumn::SetBox, "セット(ボックス)金額"}},
    {{CsvColumn::SetBox, "set box"}},
    {{CsvColumn::SetBox, "set box payout"}},
    {{CsvColumn::SetBox, "set box prize"}},
    {{CsvColumn::Mini, "ミニ当せん金額"}},
    {{CsvColumn::Mini, "ミニ当選金額"}},
    {{CsvColumn::Mini, "ミニ金額"}},
    {{CsvColumn::Mini, "mini"}},
    {{CsvColumn::Mini, "mini payout"}},
    {{CsvColumn::Mini, "mini prize"}},
    {{CsvColumn::N3Straight, "n3_straight"}},
    {{CsvColumn::N3Box, "n3_box"}},
    {{CsvColumn::N3SetStraight, "n3_set_straight"}},
    {{CsvColumn::N3SetBox, "n3_set_box"}},
    {{CsvColumn::N3Mini, "n3_mini"}},
    {{CsvColumn::N4Straight, "n4_straight"}},
    {{CsvColumn::N4Box, "n4_box"}},
    {{CsvColumn::N4SetStraight, "n4_set_straight"}},
    {{CsvColumn::N4SetBox, "n4_set_box"}},
};

constexpr std::size_t kColumns = 19;
constexpr std::size_t kFirstKind = static_cast<std::size_t>(CsvColumn::Straight);
constexpr std::size_t kFirstGamePayout = static_cast<std::size_t>(CsvColumn::N3Straight);

const char* columnTitle(CsvColumn column) {
    static constexpr const char* kTitles[kColumns] = {
        "回号",
        "抽選日",
        "ナンバーズ３",
        "ナンバーズ４",
        "当選数字",
        "ストレート当せん金額",
        "ボックス当せん金額",
        "セット（ストレート）当せん金額",
        "セット（ボックス）当せん金額",
        "ミニ当せん金額",
        "ナンバーズ３ストレート当せん金額",
        "ナンバーズ３ボックス当せん金額",
        "ナンバーズ３セット（ストレート）当せん金額",
        "ナンバーズ３セット（ボックス）当せん金額",
        "ナンバーズ３ミニ当せん金額",
        "ナンバーズ４ストレート当せん金額",
        "ナンバーズ４ボックス当せん金額",
        "ナンバーズ４セット（ストレート）当せん金額",
        "ナンバーズ４セット（ボックス）当せん金額",
    };
    return kTitles[static_cast<std::size_t>(column)];
}

std::string columnWithNames(CsvColumn column) {
    return std::string(columnTitle(column)) + "（" + csvHeaderNameList(column) + "）";
}

const char* gameName(CsvColumn game) {
    return game == CsvColumn::N4 ? "ナンバーズ４" : "ナンバーズ３";
}

// Header names compare as people write them: without ASCII case, spaces, underscores or hyphens,
// and without the width of letters, digits and signs (U+FF01..U+FF5E are the full-width forms of
// ASCII, U+3000 the full-width space).
std::string headerKey(std::string_view utf8) {
    std::string key;
    const auto put = [&key](char c) {
        if (c == ' ' || c == '\t' || c == '_' || c == '-') {
            return;
        }
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if ((b0 == 0xEF || b0 == 0xE3) && i + 2 < utf8.size()) {
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
            const char32_t c = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 &&
                ((c >= 0xFF01 && c <= 0xFF5E) || c == 0x3000)) {
                put(c == 0x3000 ? ' ' : static_cast<char>(c - 0xFEE0));
                i += 3;
                continue;
            }
        }
        put(utf8[i]);
        ++i;
    }
    return key;
}

const HeaderEntry* headerEntry(std::string_view key) {
    for (const HeaderEntry& entry : kHeaderTable) {
        if (headerKey(entry.name.name) == key) {
            return &entry;
        }
    }
    return nullptr;
}

struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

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

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isBlankRecord(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& f) { return trimmed(f).empty(); });
}

// A field as it can be shown in a message.
std::string shown(std::string_view field) {
    constexpr std::size_t kLongest = 20;
    std::string text(field);
    if (!isUtf8(text)) {
        text.assign(1, '?');
    }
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

// Result lists write the drawing as "第1234回"; the number is what counts.
std::string_view withoutOrdinal(std::string_view text) {
    constexpr std::string_view kPrefix = "第";
    constexpr std::string_view kSuffix = "回";
    if (text.size() > kPrefix.size() + kSuffix.size() && text.starts_with(kPrefix) &&
        text.ends_with(kSuffix)) {
        return text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
    }
    return text;
}

std::optional<std::string> drawNoProblem(std::string_view field, int& drawNo) {
    if (field.empty()) {
        return "抽選回数がありません。";
    }
    const std::string_view text = withoutOrdinal(field);
    if (!allDigits(text)) {
        return "抽選回数" + shown(field) + "が数字ではありません。";
    }
    const std::string_view significant =
        text.substr(std::min(text.find_first_not_of('0'), text.size()));
    long long value = 0;
    if (significant.size() <= 5) {
        for (char c : significant) {
            value = value * 10 + (c - '0');
        }
    } else {
        value = kMaxDrawNo + 1;
    }
    if (!isDrawNoInRange(value)) {
        return "抽選回数" + shown(field) + "が1〜10000の範囲にありません。";
    }
    drawNo = static_cast<int>(value);
    return std::nullopt;
}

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
    if (allDigits(text) && text.size() < length) {
        reason += "先頭の0が落ちていないか確かめて下さい。";
    }
    return reason;
}

// Reads the leading decimal number of text at pos, of 1 to maxDigits digits.
std::optional<int> number(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    int value = 0;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? std::nullopt : std::optional<int>(value);
}

bool skip(std::string_view text, std::size_t& pos, std::string_view what) {
    if (text.substr(pos).starts_with(what)) {
        pos += what.size();
        return true;
    }
    return false;
}

// YYYY-MM-DD, YYYY/MM/DD (month and day of one or two digits) or YYYY年M月D日, as YYYYMMDD.
std::optional<int> dateValue(std::string_view text) {
    std::size_t pos = 0;
    const std::optional<int> year = number(text, pos, 4);
    if (!year || pos != 4) {
        return std::nullopt;
    }
    const bool kanji = text.substr(pos).starts_with("年");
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
    const bool bracketed = (rest.starts_with("(") && rest.ends_with(")")) ||
                           (rest.starts_with("（") && rest.ends_with("）"));
    const bool weekday = rest.empty() || (bracketed && rest.size() <= 12);
    if (!weekday) {
        return std::nullopt;
    }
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
    std::string text;
    std::size_t i = 0;
    while (i < field.size()) {
        const auto b0 = static_cast<unsigned char>(field[i]);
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
        if (c != ',' && c != '\\') {
            digits.push_back(c);
        }
    }
    for (std::string_view sign : {"円", "¥"}) {
        if (std::string_view(digits).ends_with(sign)) {
            digits.erase(digits.size() - sign.size());
        }
        if (std::string_view(digits).starts_with(sign)) {
            digits.erase(0, sign.size());
        }
    }
    value.reset();
    for (std::string_view none : {"", "-", "該当なし", "なし", "―", "ー", "−"}) {
        if (trimmed(digits) == none) {
            return std::nullopt;
        }
    }
    const std::string_view amount = trimmed(digits);
    if (!allDigits(amount) || amount.size() > 10) {
        return std::string(columnTitle(column)) + shown(field) + "が金額ではありません。";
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

std::string dateText(int date) {
    const std::string month = decimalText(date / 100 % 100);
    const std::string day = decimalText(date % 100);
    return decimalText(date / 10000) + "-" + (month.size() < 2 ? "0" : "") + month + "-" +
           (day.size() < 2 ? "0" : "") + day;
}

// The drawings of one file as read, with the problems of its lines.
struct FileTable {
    std::string path;
    // Both for a file of both games; N3 or N4 for one game; Number until the widths decide.
    CsvColumn game = CsvColumn::Number;
    std::vector<CsvDrawing> rows;
    std::vector<std::string> numbers;  // the 当選数字 of each row while the game is open
    std::vector<CsvProblem> problems;
    int dropped = 0;                 // problems counted but not kept
    std::optional<CsvProblem> stop;  // what ended the reading early
    bool both = false;
    bool factsOnly = false;  // drawing numbers and payouts of both games, no digits
    // The payouts of each row by kind while the game of a one-game file is open.
    std::vector<std::array<std::optional<long long>, 5>> kinds;
    std::vector<std::string> notes;
};

// Takes the records of one file: finds the header among its first lines, then checks each line.
class TableReader {
  public:
    explicit TableReader(FileTable& table) : table_(table) {}

    bool stopped() const { return table_.stop.has_value(); }

    void fail(int line, std::string reason) {
        if (!stopped()) {
            table_.stop = CsvProblem{line, std::move(reason), table_.path};
        }
    }

    // Lines come in order, so the first problems kept are the first by line; the rest are
    // only counted.
    void problem(int line, std::string reason) {
        if (table_.problems.size() < kKeptCsvProblems) {
            table_.problems.push_back({line, std::move(reason), table_.path});
        } else {
            ++table_.dropped;
        }
    }

    void record(CsvRecord&& record) {
        if (isBlankRecord(record)) {
            return;
        }
        if (!columns_) {
            findHeader(std::move(record));
            return;
        }
        if (++dataLines_ > kMaxCsvDataLines) {
            fail(record.line, "データの行が" + decimalText(kMaxCsvDataLines) +
                                  "行を超えています。当選数字の履歴は第10000回までです。");
            return;
        }
        takeLine(record);
    }

    void finish() {
        if (!columns_ && !stopped()) {
            if (waiting_.empty()) {
                problem(1, "見出し行がありません。");
            } else {
                // None of the first lines names the drawing column: the first is meant as header.
                std::vector<CsvRecord> lines = std::move(waiting_);
                waiting_.clear();
                guessedHeader_ = true;
                useFirstLines(lines);
            }
        }
    }

  private:
    static constexpr std::size_t kHeaderSearch = 5;  // lines a title may take above the header

    void findHeader(CsvRecord&& record) {
        if (!namesDrawColumn(record) && waiting_.size() + 1 < kHeaderSearch) {
            waiting_.push_back(std::move(record));
            return;
        }
        if (!namesDrawColumn(record)) {
            waiting_.push_back(std::move(record));
            std::vector<CsvRecord> lines = std::move(waiting_);
            waiting_.clear();
            guessedHeader_ = true;
            useFirstLines(lines);
            return;
        }
        waiting_.clear();
        useHeader(record);
    }

    // None of the first lines names the drawing column. When none names any column at all, the
    // columns are taken by what they hold; otherwise the first line is meant as the header.
    void useFirstLines(const std::vector<CsvRecord>& lines) {
        const bool namesAny = std::any_of(lines.begin(), lines.end(), [](const CsvRecord& r) {
            return std::any_of(r.fields.begin(), r.fields.end(), [](const std::string& f) {
                return headerEntry(headerKey(f)) != nullptr;
            });
        });
        if (namesAny || !recognize(lines)) {
            useHeader(lines.front());
        }
    }

    // Columns by content among lines: a column of consecutive drawing numbers, a column of dates,
    // a column of 3-digit and one of 4-digit numbers (leading zeros kept). The lines above the
    // first that fits are titles or a header of unknown names.
    bool recognize(const std::vector<CsvRecord>& lines) {
        for (std::size_t start = 0; start + 2 <= lines.size(); ++start) {
            const std::span<const CsvRecord> data =
                std::span<const CsvRecord>(lines).subspan(start);
            const std::optional<std::array<std::optional<std::size_t>, kColumns>> found =
                columnsByContent(data);
            if (!found) {
                continue;
            }
            std::string taken;
            for (const CsvColumn c :
                 {CsvColumn::Draw, CsvColumn::Date, CsvColumn::N3, CsvColumn::N4}) {
                if (const auto& at = (*found)[static_cast<std::size_t>(c)]) {
                    taken += (taken.empty() ? "" : "、") +
                             decimalText(static_cast<long long>(*at + 1)) + "列目を" +
                             columnTitle(c);
                }
            }
            table_.notes.push_back("見出しに分かる列の名前が無いため、中身から " + taken +
                                   " としました" +
                                   (start > 0 ? "（" + decimalText(static_cast<long long>(start)) +
                                                    "行目までは見出しとして読みません）"
                                              : "") +
                                   "。");
            useColumns(*found);
            for (const CsvRecord& line : data) {
                record(CsvRecord(line));
            }
            return true;
        }
        return false;
    }

    static std::optional<std::array<std::optional<std::size_t>, kColumns>> columnsByContent(
        std::span<const CsvRecord> data) {
        std::size_t width = data.front().fields.size();
        for (const CsvRecord& r : data) {
            width = std::min(width, r.fields.size());
        }
        const auto every = [&](std::size_t c, auto&& test) {
            return std::all_of(data.begin(), data.end(),
                               [&](const CsvRecord& r) { return test(trimmed(r.fields[c])); });
        };
        std::array<std::optional<std::size_t>, kColumns> found{};
        auto& draw = found[static_cast<std::size_t>(CsvColumn::Draw)];
        for (std::size_t c = 0; c < width && !draw; ++c) {
            std::vector<int> numbers;
            if (!every(c, [&](std::string_view v) {
                    int n = 0;
                    numbers.push_back(n);
                    return !drawNoProblem(v, numbers.back());
                })) {
                continue;
            }
            int step = numbers[1] - numbers[0];
            bool consecutive = step == 1 || step == -1;
            for (std::size_t i = 1; i < numbers.size(); ++i) {
                consecutive = consecutive && numbers[i] - numbers[i - 1] == step;
            }
            if (consecutive) {
                draw = c;
            }
        }
        if (!draw) {
            return std::nullopt;
        }
        for (std::size_t c = 0; c < width; ++c) {
            if (c == *draw) {
                continue;
            }
            auto& date = found[static_cast<std::size_t>(CsvColumn::Date)];
            auto& n3 = found[static_cast<std::size_t>(CsvColumn::N3)];
            auto& n4 = found[static_cast<std::size_t>(CsvColumn::N4)];
            if (!date && every(c, [](std::string_view v) { return dateValue(v).has_value(); })) {
                date = c;
            } else if (!n3 &&
                       every(c, [](std::string_view v) { return v.size() == 3 && allDigits(v); })) {
                n3 = c;
            } else if (!n4 &&
                       every(c, [](std::string_view v) { return v.size() == 4 && allDigits(v); })) {
                n4 = c;
            }
        }
        if (!found[static_cast<std::size_t>(CsvColumn::N3)] &&
            !found[static_cast<std::size_t>(CsvColumn::N4)]) {
            return std::nullopt;
        }
        return found;
    }

    static bool namesDrawColumn(const CsvRecord& record) {
        return std::any_of(record.fields.begin(), record.fields.end(), [](const std::string& f) {
            const HeaderEntry* entry = headerEntry(headerKey(f));
            return entry != nullptr && entry->name.column == CsvColumn::Draw;
        });
    }

    void useHeader(const CsvRecord& header) {
        std::array<std::optional<std::size_t>, kColumns> found{};
        std::array<bool, kColumns> weak{};
        bool ok = true;
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            const HeaderEntry* entry = headerEntry(headerKey(header.fields[i]));
            if (entry == nullptr) {
                continue;
            }
            const auto c = static_cast<std::size_t>(entry->name.column);
            if (found[c] && weak[c] != entry->weak) {
                if (weak[c]) {
                    found[c] = i;
                    weak[c] = false;
                }
                continue;
            }
            if (found[c]) {
                problem(header.line,
                        "見出しに" + columnWithNames(entry->name.column) + "の列が2つあります。");
                ok = false;
            }
            found[c] = i;
            weak[c] = entry->weak;
        }
        const auto has = [&](CsvColumn c) { return found[static_cast<std::size_t>(c)]; };
        if (!has(CsvColumn::Draw)) {
            problem(header.line,
                    "見出しに" + columnWithNames(CsvColumn::Draw) + "の列がありません。" +
                        (guessedHeader_ ? "見出し行は先頭の" +
                                              decimalText(static_cast<long long>(kHeaderSearch)) +
                                              "行（空の行を除く）から探します。"
                                        : ""));
            ok = false;
        }
        bool kinds = false;
        bool gamePayouts = false;
        for (std::size_t c = kFirstKind; c < kColumns; ++c) {
            (c < kFirstGamePayout ? kinds : gamePayouts) |= found[c].has_value();
        }
        const bool numbers = has(CsvColumn::N3) || has(CsvColumn::N4) || has(CsvColumn::Number);
        if (kinds && (!numbers || (has(CsvColumn::N3) && has(CsvColumn::N4)))) {
            problem(header.line,
                    "見出しの金額の列がどちらのゲームのものか分かりません。両方のゲームの列がある"
                    "ファイルでは " +
                        std::string(payoutFieldNames()[0]) +
                        " のようにゲームを付けた見出しに"
                        "して下さい。");
            ok = false;
        }
        if (!numbers && !gamePayouts) {
            problem(header.line, "見出しに当選数字の列がありません。" +
                                     columnWithNames(CsvColumn::N3) + "と" +
                                     columnWithNames(CsvColumn::N4) + "の列か、一つのゲームの" +
                                     columnWithNames(CsvColumn::Number) + "の列が要ります。");
            ok = false;
        }
        if (!ok) {
            // The lines below a header that failed are not checked.
            columns_ = std::array<std::optional<std::size_t>, kColumns>{};
            broken_ = true;
            return;
        }
        useColumns(found);
    }

    void useColumns(const std::array<std::optional<std::size_t>, kColumns>& found) {
        const auto has = [&](CsvColumn c) { return found[static_cast<std::size_t>(c)]; };
        const bool numbers = has(CsvColumn::N3) || has(CsvColumn::N4) || has(CsvColumn::Number);
        columns_ = found;
        if (!numbers) {
            table_.factsOnly = true;
            table_.game = CsvColumn::N3;
        } else if (has(CsvColumn::N3) && has(CsvColumn::N4)) {
            table_.game = CsvColumn::N3;
            table_.both = true;
        } else if (has(CsvColumn::N3) || has(CsvColumn::N4)) {
            table_.game = has(CsvColumn::N3) ? CsvColumn::N3 : CsvColumn::N4;
        } else {
            table_.game = CsvColumn::Number;
        }
        // A row may end before its payouts, as tables of results without them do.
        for (std::size_t c = 0; c < kFirstKind; ++c) {
            if (found[c]) {
                needed_ = std::max(needed_, *found[c] + 1);
            }
        }
    }

    void takeLine(const CsvRecord& record) {
        if (broken_) {
            return;
        }
        if (record.fields.size() < needed_) {
            problem(record.line, "欄の数が見出しより少なくなっています。");
            return;
        }
        const auto field = [&](CsvColumn c) -> std::string_view {
            const auto& at = (*columns_)[static_cast<std::size_t>(c)];
            return at && *at < record.fields.size() ? trimmed(record.fields[*at])
                                                    : std::string_view();
        };
        CsvDrawing drawing;
        drawing.line = record.line;
        std::optional<std::string> reason = drawNoProblem(field(CsvColumn::Draw), drawing.drawNo);
        const bool openGame = table_.game == CsvColumn::Number;
        if (!reason && !table_.factsOnly && (table_.both || table_.game == CsvColumn::N3)) {
            reason = digitsProblem(field(CsvColumn::N3), CsvColumn::N3);
        }
        if (!reason && !table_.factsOnly && (table_.both || table_.game == CsvColumn::N4)) {
            reason = digitsProblem(field(CsvColumn::N4), CsvColumn::N4);
        }
        const std::string_view date = field(CsvColumn::Date);
        if (!reason && !date.empty()) {
            if (const std::optional<int> value = dateValue(date)) {
                drawing.date = *value;
            } else {
                reason = "抽選日" + shown(date) +
                         "が日付（YYYY-MM-DD、YYYY/MM/DD、YYYY年M月D日）ではありません。";
            }
        }
        std::array<std::optional<long long>, 5> byKind{};
        for (std::size_t c = kFirstKind; c < kColumns && !reason; ++c) {
            const auto column = static_cast<CsvColumn>(c);
            std::optional<long long>& value = c < kFirstGamePayout
                                                  ? byKind[c - kFirstKind]
                                                  : drawing.payouts[c - kFirstGamePayout];
            reason = payoutProblem(field(column), column, value);
        }
        if (!reason) {
            int& firstLine = lineOfDrawing_[static_cast<std::size_t>(drawing.drawNo)];
            if (firstLine != 0) {
                reason = "抽選回数" + decimalText(drawing.drawNo) + "は" + decimalText(firstLine) +
                         "行目にもあります。";
            } else {
                firstLine = drawing.line;
            }
        }
        if (reason) {
            problem(record.line, *reason);
            return;
        }
        drawing.n3 = std::string(field(CsvColumn::N3));
        drawing.n4 = std::string(field(CsvColumn::N4));
        if (openGame) {
            table_.numbers.emplace_back(field(CsvColumn::Number));
        }
        table_.kinds.push_back(byKind);
        table_.rows.push_back(std::move(drawing));
    }

    FileTable& table_;
    std::optional<std::array<std::optional<std::size_t>, kColumns>> columns_;
    bool broken_ = false;
    bool guessedHeader_ = false;  // no line named the drawing column: the first stands for it
    std::size_t needed_ = 0;
    int dataLines_ = 0;
    std::vector<CsvRecord> waiting_;
    std::vector<int> lineOfDrawing_ = std::vector<int>(kMaxDrawNo + 1, 0);
};

// Splits UTF-8 text into records. Commas, quotes and line ends are ASCII, so the split works on
// bytes.
class RecordSplitter {
  public:
    explicit RecordSplitter(TableReader& reader) : reader_(reader) {}

    // The reading stops with reason when it reaches line, unless it stopped before.
    void stopAt(int line, std::string reason) {
        if (line != 0 && (stopLine_ == 0 || line < stopLine_)) {
            stopLine_ = line;
            stopReason_ = std::move(reason);
        }
    }

    void feed(std::string_view text) {
        for (const char c : text) {
            if (reader_.stopped()) {
                return;
            }
            put(c);
        }
    }

    void finish() {
        if (reader_.stopped()) {
            return;
        }
        if (state_ == State::Quoted) {
            reader_.problem(record_.line, "引用符が閉じていません。");
        } else if (state_ != State::SkipLine && (bytes_ > 0 || !record_.fields.empty())) {
            endRecord();
        }
        if (stopLine_ != 0) {
            reader_.fail(stopLine_, stopReason_);
        }
        reader_.finish();
    }

  private:
    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted, AfterQuote, SkipLine };

    void put(char c) {
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (c == '\n') {
                return;
            }
        }
        if (stopLine_ != 0 && line_ >= stopLine_) {
            reader_.fail(stopLine_, stopReason_);
            return;
        }
        ++bytes_;
        switch (state_) {
            case State::Quoted:
                if (c == '"') {
                    state_ = State::QuoteInQuoted;
                } else {
                    if (c == '\r' || (c == '\n' && !crInQuote_)) {
                        lineEnd('\n');
                    }
                    crInQuote_ = c == '\r';
                    field_.push_back(c);
                }
                return;
            case State::QuoteInQuoted:
                if (c == '"') {
                    field_.push_back('"');
                    state_ = State::Quoted;
                    return;
                }
                state_ = State::AfterQuote;
                break;
            case State::SkipLine:
                if (c == '\r' || c == '\n') {
                    lineEnd(c);
                    record_ = CsvRecord{line_, {}};
                    bytes_ = 0;
                    state_ = State::FieldStart;
                }
                return;
            default:
                break;
        }
        if (c == ',') {
            record_.fields.push_back(std::move(field_));
            field_.clear();
            state_ = State::FieldStart;
        } else if (c == '\r' || c == '\n') {
            lineEnd(c);
            endRecord();
        } else if (state_ == State::AfterQuote) {
            if (c != ' ' && c != '\t') {
                reader_.problem(record_.line, "引用符で囲んだ欄の後に余分な文字があります。");
                state_ = State::SkipLine;
            }
        } else if (c == '"' && state_ == State::FieldStart) {
            state_ = State::Quoted;
            crInQuote_ = false;
        } else {
            field_.push_back(c);
            state_ = State::Plain;
        }
    }

    void lineEnd(char c) {
        ++line_;
        skipLineFeed_ = c == '\r';
        if (line_ > kMaxCsvLines) {
            reader_.fail(line_, "行の数が" + decimalText(kMaxCsvLines) +
                                    "行を超えています。当選数字の CSV ではないようです。");
        }
    }

    void endRecord() {
        record_.fields.push_back(std::move(field_));
        field_.clear();
        reader_.record(std::move(record_));
        record_ = CsvRecord{line_, {}};
        bytes_ = 0;
        state_ = State::FieldStart;
    }

    TableReader& reader_;
    CsvRecord record_{1, {}};
    std::string field_;
    State state_ = State::FieldStart;
    std::size_t bytes_ = 0;
    int line_ = 1;
    bool skipLineFeed_ = false;
    bool crInQuote_ = false;
    int stopLine_ = 0;
    std::string stopReason_;
};

// Every line within the limits of at most kMaxCsvLines lines of kMaxCsvLineBytes bytes, each with
// its line end, fits in this; a longer input breaks a limit before its end.
constexpr std::size_t kMaxCsvBytes = (kMaxCsvLines + 1) * (kMaxCsvLineBytes + 4) + 3;

void readReading(std::string_view bytes, const DecodedText& reading, FileTable& table) {
    TableReader reader(table);
    if (reading.failure) {
        reader.fail(0, *reading.failure);
        return;
    }
    RecordSplitter splitter(reader);
    splitter.stopAt(
        firstLineLongerThan(bytes.substr(reading.bomBytes), reading.encoding, kMaxCsvLineBytes),
        "1行が" + decimalText(static_cast<long long>(kMaxCsvLineBytes)) +
            "バイトを超えています。当選数字の CSV ではないようです。");
    splitter.stopAt(reading.badLine,
                    "UTF-8 としても Shift_JIS（CP932）としても読めない文字があります。"
                    "文字コードを確かめて下さい。");
    splitter.feed(reading.text);
    splitter.finish();
}

int problemsOf(const FileTable& table) {
    return static_cast<int>(table.problems.size()) + table.dropped + (table.stop ? 1 : 0);
}

// Reads the whole input in each encoding that may be meant and keeps the reading that takes the
// most drawings, then the one with the fewest problems: a header or a date that only one encoding
// makes sense of decides, wherever it stands.
void readBytes(std::string_view bytes, FileTable& table) {
    const bool tooLong = bytes.size() > kMaxCsvBytes;
    bytes = bytes.substr(0, kMaxCsvBytes);
    const std::vector<DecodedText> readings = decodeText(bytes);
    std::optional<FileTable> best;
    for (const DecodedText& reading : readings) {
        FileTable candidate;
        candidate.path = table.path;
        readReading(bytes, reading, candidate);
        if (!best || candidate.rows.size() > best->rows.size() ||
            (candidate.rows.size() == best->rows.size() &&
             problemsOf(candidate) < problemsOf(*best))) {
            best = std::move(candidate);
        }
    }
    table = std::move(*best);
    if (tooLong && !table.stop) {
        table.stop =
            CsvProblem{0, "ファイルが大きすぎます。当選数字の CSV ではないようです。", table.path};
    }
}

std::string openFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return "ファイルがありません。";
        case EACCES:
        case EPERM:
            return "ファイルを読む権限がありません。";
        default:
            return "ファイルを開くことができません。";
    }
}

// Only a regular file is read; a folder, a device or a pipe is refused before any byte is read,
// and opening does not wait for a pipe's writer.
void readPath(const std::string& path, FileTable& table) {
    const auto refuse = [&](std::string reason) {
        table.stop = CsvProblem{0, std::move(reason), table.path};
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        refuse(openFailure(errno));
        return;
    }
    struct stat info {};
    std::string bytes;
    bool read = false;
    if (::fstat(fd, &info) != 0) {
        refuse(openFailure(errno));
    } else if (S_ISDIR(info.st_mode)) {
        refuse("フォルダーです。CSV ファイルを指定して下さい。");
    } else if (!S_ISREG(info.st_mode)) {
        refuse(
            "通常のファイルではありません（装置や名前付きパイプは読みません）。"
            "CSV ファイルを指定して下さい。");
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1) {
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
        // One byte past the bound is enough to know the input breaks it.
        constexpr std::size_t kPiece = 64 * 1024;
        read = true;
        while (bytes.size() <= kMaxCsvBytes) {
            const std::size_t at = bytes.size();
            bytes.resize(at + kPiece);
            const ssize_t got = ::read(fd, bytes.data() + at, kPiece);
            const int error = errno;
            bytes.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
            if (got < 0 && error == EINTR) {
                continue;
            }
            if (got < 0) {
                refuse("ファイルの読み込みに失敗しました。");
                read = false;
                break;
            }
            if (got == 0) {
                break;
            }
        }
    }
    ::close(fd);
    if (read) {
        readBytes(bytes, table);
    }
}

// Decides the game of a file of 当選数字 by its widths, checks the digits and that the dates do
// not go back; the rows that failed leave.
void finishTable(FileTable& table) {
    const bool openGame = table.game == CsvColumn::Number;
    if (openGame) {
        const bool anyFour = std::any_of(table.numbers.begin(), table.numbers.end(),
                                         [](const std::string& n) { return n.size() == 4; });
        table.game = anyFour ? CsvColumn::N4 : CsvColumn::N3;
    }
    // Payouts named by kind alone are the file's game's; N4 has no ミニ.
    const Game game = table.game == CsvColumn::N4 ? Game::N4 : Game::N3;
    for (std::size_t i = 0; i < table.kinds.size() && !table.both; ++i) {
        for (const TicketKind kind :
             {TicketKind::Straight, TicketKind::Box, TicketKind::SetStraight, TicketKind::SetBox,
              TicketKind::Mini}) {
            const std::optional<std::size_t> slot = payoutField(game, kind);
            const std::optional<long long>& value = table.kinds[i][static_cast<std::size_t>(kind)];
            if (slot && value) {
                table.rows[i].payouts[*slot] = value;
            }
        }
    }
    table.kinds.clear();
    if (openGame) {
        std::vector<CsvDrawing> kept;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            CsvDrawing& row = table.rows[i];
            if (const std::optional<std::string> reason =
                    digitsProblem(table.numbers[i], table.game)) {
                table.problems.push_back({row.line, *reason, table.path});
                continue;
            }
            (table.game == CsvColumn::N4 ? row.n4 : row.n3) = table.numbers[i];
            kept.push_back(std::move(row));
        }
        table.rows = std::move(kept);
        table.numbers.clear();
    }
    std::sort(table.rows.begin(), table.rows.end(),
              [](const CsvDrawing& a, const CsvDrawing& b) { return a.drawNo < b.drawNo; });
    const CsvDrawing* lastDated = nullptr;
    for (const CsvDrawing& row : table.rows) {
        if (row.date == 0) {
            continue;
        }
        if (lastDated != nullptr && row.date < lastDated->date) {
            table.problems.push_back({row.line,
                                      "抽選日 " + dateText(row.date) + " が第" +
                                          decimalText(lastDated->drawNo) + "回の抽選日 " +
                                          dateText(lastDated->date) + " より前になっています。",
                                      table.path});
        }
        lastDated = &row;
    }
    std::stable_sort(table.problems.begin(), table.problems.end(),
                     [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
}

void keep(HistoryCsv& csv, std::vector<CsvProblem> problems, std::optional<CsvProblem> stop,
          int dropped) {
    csv.problemCount += static_cast<int>(problems.size()) + (stop ? 1 : 0) + dropped;
    for (CsvProblem& p : problems) {
        if (csv.problems.size() < kKeptCsvProblems) {
            csv.problems.push_back(std::move(p));
        }
    }
    if (stop) {
        csv.problems.push_back(std::move(*stop));
    }
}

// The drawings of an N3 and an N4 file, joined by drawing number.
void join(HistoryCsv& csv, FileTable& n3, FileTable& n4) {
    std::map<int, const CsvDrawing*> byDraw;
    for (const CsvDrawing& row : n4.rows) {
        byDraw.emplace(row.drawNo, &row);
    }
    std::vector<CsvProblem> problems3;
    std::vector<CsvProblem> problems4;
    for (const CsvDrawing& row : n3.rows) {
        const auto it = byDraw.find(row.drawNo);
        if (it == byDraw.end()) {
            problems3.push_back(
                {row.line,
                 "第" + decimalText(row.drawNo) + "回がナンバーズ４のファイルにありません。",
                 n3.path});
            continue;
        }
        const CsvDrawing& other = *it->second;
        byDraw.erase(it);
        if (row.date != 0 && other.date != 0 && row.date != other.date) {
            problems4.push_back({other.line,
                                 "第" + decimalText(row.drawNo) + "回の抽選日 " +
                                     dateText(other.date) + " がナンバーズ３のファイル（" +
                                     dateText(row.date) + "）と違います。",
                                 n4.path});
            continue;
        }
        CsvDrawing drawing = row;
        drawing.n4 = other.n4;
        for (std::size_t i = *payoutField(Game::N4, TicketKind::Straight); i < kPayoutFields; ++i) {
            drawing.payouts[i] = other.payouts[i];
        }
        drawing.date = row.date != 0 ? row.date : other.date;
        csv.drawings.push_back(std::move(drawing));
    }
    for (const auto& [drawNo, row] : byDraw) {
        problems4.push_back(
            {row->line, "第" + decimalText(drawNo) + "回がナンバーズ３のファイルにありません。",
             n4.path});
    }
    std::stable_sort(problems4.begin(), problems4.end(),
                     [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
    keep(csv, std::move(problems3), std::nullopt, 0);
    keep(csv, std::move(problems4), std::nullopt, 0);
    if (csv.problemCount > 0) {
        csv.drawings.clear();
    }
}

constexpr const char* kNoMemory = "ファイルを読み込むためのメモリーが足りません。";

// A refusal of the input as a whole.
HistoryCsv refused(std::string reason) {
    HistoryCsv csv;
    csv.problems.push_back({0, std::move(reason), ""});
    csv.problemCount = 1;
    return csv;
}

HistoryCsv combine(std::vector<FileTable>& tables) {
    HistoryCsv csv;
    for (FileTable& table : tables) {
        if (!table.stop) {
            finishTable(table);
        }
        keep(csv, std::move(table.problems), std::move(table.stop), table.dropped);
        for (std::string& note : table.notes) {
            csv.notes.push_back((table.path.empty() ? "" : table.path + ": ") + std::move(note));
        }
    }
    if (csv.problemCount > 0) {
        return csv;
    }
    if (tables.size() == 1) {
        FileTable& table = tables.front();
        csv.primaryFile = table.path;
        if (table.factsOnly) {
            csv.factsOnly = true;
            csv.drawings = std::move(table.rows);
            return csv;
        }
        if (!table.both) {
            const CsvColumn other = table.game == CsvColumn::N3 ? CsvColumn::N4 : CsvColumn::N3;
            csv.problems.push_back({0,
                                    std::string(gameName(table.game)) +
                                        "だけのファイルです。同じ回の" + gameName(other) +
                                        "のファイルも一緒に指定して下さい。",
                                    table.path});
            csv.problemCount = 1;
            return csv;
        }
        csv.drawings = std::move(table.rows);
        return csv;
    }
    if (tables.size() != 2 || tables[0].both || tables[1].both || tables[0].factsOnly ||
        tables[1].factsOnly || tables[0].game == tables[1].game) {
        return refused(
            "2つのファイルを取り込むときは、ナンバーズ３のファイルとナンバーズ４のファイルを1つずつ"
            "指定して下さい。");
    }
    FileTable& n3 = tables[0].game == CsvColumn::N3 ? tables[0] : tables[1];
    FileTable& n4 = tables[0].game == CsvColumn::N3 ? tables[1] : tables[0];
    csv.primaryFile = n3.path;
    join(csv, n3, n4);
    return csv;
}

}  // namespace

std::optional<std::optional<long long>> payoutOfText(std::string_view text) {
    std::optional<long long> value;
    if (payoutProblem(text, CsvColumn::N3Straight, value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> dateOfText(std::string_view text) {
    return dateValue(trimmed(text));
}

std::string problemText(const CsvProblem& problem, const std::string& primaryFile) {
    const std::string& file = problem.file.empty() ? primaryFile : problem.file;
    std::string text = file;
    if (problem.line > 0) {
        text += (file.empty() ? "" : ":") + decimalText(problem.line);
    }
    return (text.empty() ? "" : text + ": ") + problem.reason;
}

std::span<const CsvHeaderName> csvHeaderNames() {
    static const std::vector<CsvHeaderName> names = [] {
        std::vector<CsvHeaderName> all;
        for (const HeaderEntry& entry : kHeaderTable) {
            all.push_back(entry.name);
        }
        return all;
    }();
    return names;
}

std::string csvHeaderNameList(CsvColumn column) {
    std::string list;
    for (const HeaderEntry& entry : kHeaderTable) {
        if (entry.name.column == column) {
            list += (list.empty() ? "" : "、") + std::string(entry.name.name);
        }
    }
    return list;
}

std::string csvFormatHelp() {
    std::string help =
        "見出し行で列を探します（英字の大小・全角半角・空白・「_」「-」は区別しません）:\n";
    for (std::size_t c = 0; c < kColumns; ++c) {
        help += "  " + columnWithNames(static_cast<CsvColumn>(c)) + "\n";
    }
    help +=
        "両方のゲームの列があるファイルは一つで、一つのゲームだけのファイル（当選数字の列の桁数で\n"
        "ナンバーズ３か４かを見ます）はナンバーズ３とナンバーズ４の二つを一緒に指定し、回号で\n"
        "つなぎます。ゲームを付けない金額の列は、一つのゲームだけのファイルのそのゲームの金額です。"
        "\n"
        "金額は「119,800円」のようにカンマ・円・全角数字でもよく、「該当なし」「-"
        "」は不明とします。\n"
        "回号と金額の列だけのファイルは、登録済みの回に配当を取り込みます。ほかの列（口数など）は\n"
        "読みません。抽選日は YYYY-MM-DD、YYYY/MM/DD、YYYY年M月D日 "
        "で、回の順に遡っていないかだけを\n"
        "確かめます。分かる見出しが無いファイルは、続けて増える回号・日付・3桁と4桁の数字の列を\n"
        "中身から探し、どの列を何としたかを示します。\n"
        "文字コードは中身から判断します: UTF-8（BOM の有無は問いません）、UTF-16（BOM 付き）、\n"
        "Shift_JIS（CP932）。データは " +
        decimalText(kMaxCsvDataLines) + " 行（空の行も含めて " + decimalText(kMaxCsvLines) +
        " 行）、1行は " + decimalText(static_cast<long long>(kMaxCsvLineBytes)) +
        " バイトまでです。\n";
    return help;
}

HistoryCsv parseHistoryCsv(std::string_view bytes) {
    try {
        std::vector<FileTable> tables(1);
        readBytes(bytes, tables.front());
        return combine(tables);
    } catch (const std::bad_alloc&) {
        return refused(kNoMemory);
    }
}

HistoryCsv readHistoryFiles(const std::vector<std::string>& paths) {
    try {
        if (paths.empty() || paths.size() > 2) {
            return refused(
                "取り込む CSV ファイルを1つ（両方のゲーム）か2つ（ナンバーズ３と４）指定して"
                "下さい。");
        }
        std::vector<FileTable> tables(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            tables[i].path = paths[i];
            readPath(paths[i], tables[i]);
        }
        return combine(tables);
    } catch (const std::bad_alloc&) {
        return refused(kNoMemory);
    }
}

}  // namespace tevora
