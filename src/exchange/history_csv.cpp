#include "exchange/history_csv.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The double-byte characters of the header names (and the full-width space and digits around
// them); the other columns are never decoded, so nothing more is needed.
constexpr std::array<std::pair<uint16_t, char32_t>, 9> kCp932Known{{
    {0x8140, U'\u3000'},  // full-width space
    {0x815B, U'ー'},
    {0x8359, U'ズ'},
    {0x8369, U'ナ'},
    {0x836F, U'バ'},
    {0x8393, U'ン'},
    {0x89F1, U'回'},
    {0x8D86, U'号'},
    {0x95CA, U'別'},
}};

bool isCp932Lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isCp932Trail(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

char32_t cp932DoubleByte(uint16_t code) {
    if (code >= 0x824F && code <= 0x8258) {
        return static_cast<char32_t>(U'０' + (code - 0x824F));
    }
    for (const auto& [known, c] : kCp932Known) {
        if (known == code) {
            return c;
        }
    }
    return U'\uFFFD';
}

// Header names compare without surrounding spaces, ASCII case or full-width digits.
std::string headerKey(std::string_view utf8) {
    std::string key;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (utf8.substr(i).starts_with("\xEF\xBC") && i + 2 < utf8.size()) {
            const auto third = static_cast<unsigned char>(utf8[i + 2]);
            if (third >= 0x90 && third <= 0x99) {  // ０..９
                key.push_back(static_cast<char>('0' + (third - 0x90)));
                i += 3;
                continue;
            }
        }
        const char c = utf8[i];
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        ++i;
    }
    auto isBlank = [&](std::size_t at) { return key[at] == ' ' || key[at] == '\t'; };
    while (!key.empty() && isBlank(0)) {
        key.erase(0, 1);
    }
    while (!key.empty() && isBlank(key.size() - 1)) {
        key.pop_back();
    }
    constexpr std::string_view kWideSpace = "\xE3\x80\x80";
    while (key.starts_with(kWideSpace)) {
        key.erase(0, kWideSpace.size());
    }
    while (key.ends_with(kWideSpace)) {
        key.erase(key.size() - kWideSpace.size());
    }
    return key;
}

enum class Column { Draw, N3, N4 };

std::optional<Column> columnOf(std::string_view key) {
    static const std::map<std::string, Column, std::less<>> kNames = {
        {"draw", Column::Draw}, {"回号", Column::Draw},      {"回別", Column::Draw},
        {"n3", Column::N3},     {"ナンバーズ3", Column::N3}, {"ﾅﾝﾊﾞｰｽﾞ3", Column::N3},
        {"n4", Column::N4},     {"ナンバーズ4", Column::N4}, {"ﾅﾝﾊﾞｰｽﾞ4", Column::N4},
    };
    const auto it = kNames.find(key);
    return it == kNames.end() ? std::nullopt : std::optional<Column>(it->second);
}

constexpr std::array<const char*, 3> kColumnNames = {"回号（draw、回号、回別）",
                                                     "ナンバーズ３（n3、ナンバーズ3）",
                                                     "ナンバーズ４（n4、ナンバーズ4）"};

struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// Splits the bytes into records. Commas, quotes and line ends are ASCII, and neither UTF-8 nor
// CP932 uses those bytes inside a character, so the split works on bytes for both.
class CsvReader {
  public:
    explicit CsvReader(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }

    // The next record; a quote left open fails the rest of the file.
    std::optional<CsvRecord> next(std::optional<CsvProblem>& problem) {
        CsvRecord record;
        record.line = line_;
        std::string field;
        bool quoted = false;
        bool afterQuote = false;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (quoted) {
                if (c == '"') {
                    if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
                        field.push_back('"');
                        ++pos_;
                    } else {
                        quoted = false;
                        afterQuote = true;
                    }
                } else {
                    if (c == '\n' || (c == '\r' && !nextIs('\n'))) {
                        ++line_;
                    }
                    field.push_back(c);
                }
            } else if (c == ',') {
                record.fields.push_back(std::move(field));
                field.clear();
                afterQuote = false;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && nextIs('\n')) {
                    ++pos_;
                }
                ++line_;
                record.fields.push_back(std::move(field));
                return record;
            } else if (c == '"' && field.empty() && !afterQuote) {
                quoted = true;
            } else if (afterQuote) {
                if (c != ' ' && c != '\t') {
                    problem =
                        CsvProblem{record.line, "引用符で囲んだ欄の後に余分な文字があります。"};
                    skipLine();
                    return std::nullopt;
                }
            } else {
                field.push_back(c);
            }
        }
        if (quoted) {
            problem = CsvProblem{record.line, "引用符が閉じていません。"};
            return std::nullopt;
        }
        record.fields.push_back(std::move(field));
        return record;
    }

  private:
    bool nextIs(char c) const { return pos_ < bytes_.size() && bytes_[pos_] == c; }

    void skipLine() {
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (c == '\n' || c == '\r') {
                if (c == '\r' && nextIs('\n')) {
                    ++pos_;
                }
                ++line_;
                return;
            }
        }
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_ = 1;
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

// A field as it can be shown in a message, whatever its encoding.
std::string shown(std::string_view field, bool cp932) {
    constexpr std::size_t kLongest = 20;
    std::string text = cp932 ? decodeCp932(field) : std::string(field);
    if (!cp932 && !isUtf8(text)) {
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

struct ColumnIndex {
    std::array<std::size_t, 3> at{};
    std::size_t needed = 0;  // fields a line must have
};

std::optional<ColumnIndex> findColumns(const CsvRecord& header, bool cp932,
                                       std::vector<CsvProblem>& problems) {
    std::array<std::optional<std::size_t>, 3> found{};
    bool ok = true;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string text = cp932 ? decodeCp932(header.fields[i]) : header.fields[i];
        const std::optional<Column> column = columnOf(headerKey(text));
        if (!column) {
            continue;
        }
        const auto c = static_cast<std::size_t>(*column);
        if (found[c]) {
            problems.push_back(
                {header.line, std::string("見出しに") + kColumnNames[c] + "の列が2つあります。"});
            ok = false;
        }
        found[c] = i;
    }
    ColumnIndex index;
    for (std::size_t c = 0; c < found.size(); ++c) {
        if (!found[c]) {
            problems.push_back(
                {header.line, std::string("見出しに") + kColumnNames[c] + "の列がありません。"});
            ok = false;
        } else {
            index.at[c] = *found[c];
            index.needed = std::max(index.needed, *found[c] + 1);
        }
    }
    return ok ? std::optional<ColumnIndex>(index) : std::nullopt;
}

std::optional<std::string> drawNoProblem(std::string_view text, bool cp932, int& drawNo) {
    if (text.empty()) {
        return "抽選回数がありません。";
    }
    if (!allDigits(text)) {
        return "抽選回数" + shown(text, cp932) + "が数字ではありません。";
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
        return "抽選回数" + shown(text, cp932) + "が1〜10000の範囲にありません。";
    }
    drawNo = static_cast<int>(value);
    return std::nullopt;
}

std::optional<std::string> digitsProblem(std::string_view text, std::size_t length,
                                         const char* game, bool cp932) {
    if (text.size() == length && allDigits(text)) {
        return std::nullopt;
    }
    if (text.empty()) {
        return std::string(game) + "の当選数字がありません。";
    }
    std::string reason = std::string(game) + "の当選数字" + shown(text, cp932) + "が" +
                         decimalText(static_cast<long long>(length)) + "桁の数字ではありません。";
    if (allDigits(text) && text.size() < length) {
        reason += "先頭の0が落ちていないか確かめて下さい。";
    }
    return reason;
}

}  // namespace

bool isUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t j = 1; j < length; ++j) {
            const auto b = static_cast<unsigned char>(bytes[i + j]);
            if (b < (j == 1 ? low : 0x80) || b > (j == 1 ? high : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string decodeCp932(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
        } else if (b >= 0xA1 && b <= 0xDF) {
            appendUtf8(out, static_cast<char32_t>(0xFF61 + (b - 0xA1)));
            ++i;
        } else if (isCp932Lead(b) && i + 1 < bytes.size() &&
                   isCp932Trail(static_cast<unsigned char>(bytes[i + 1]))) {
            const auto code =
                static_cast<uint16_t>((b << 8) | static_cast<unsigned char>(bytes[i + 1]));
            appendUtf8(out, cp932DoubleByte(code));
            i += 2;
        } else {
            appendUtf8(out, U'\uFFFD');
            ++i;
        }
    }
    return out;
}

HistoryCsv parseHistoryCsv(std::string_view bytes) {
    HistoryCsv csv;
    if (bytes.starts_with(kBom)) {
        bytes.remove_prefix(kBom.size());
    }
    CsvReader reader(bytes);
    std::optional<CsvRecord> header;
    std::optional<CsvProblem> problem;
    while (!reader.atEnd() && !header) {
        header = reader.next(problem);
        if (problem) {
            csv.problems.push_back(*problem);
            return csv;
        }
        if (header && isBlankRecord(*header)) {
            header.reset();
        }
    }
    if (!header) {
        csv.problems.push_back({1, "見出し行がありません。"});
        return csv;
    }
    // A header that is not UTF-8 comes from a Japanese spreadsheet: CP932.
    std::string headerBytes;
    for (const std::string& f : header->fields) {
        headerBytes += f;
    }
    const bool cp932 = !isUtf8(headerBytes);
    const std::optional<ColumnIndex> columns = findColumns(*header, cp932, csv.problems);
    if (!columns) {
        return csv;
    }

    std::map<int, int> lineOfDrawing;
    while (!reader.atEnd()) {
        problem.reset();
        const std::optional<CsvRecord> record = reader.next(problem);
        if (problem) {
            csv.problems.push_back(*problem);
            continue;
        }
        if (!record || isBlankRecord(*record)) {
            continue;
        }
        if (record->fields.size() < columns->needed) {
            csv.problems.push_back({record->line, "欄の数が見出しより少なくなっています。"});
            continue;
        }
        const auto field = [&](Column c) {
            return trimmed(record->fields[columns->at[static_cast<std::size_t>(c)]]);
        };
        CsvDrawing drawing;
        drawing.line = record->line;
        std::optional<std::string> reason =
            drawNoProblem(field(Column::Draw), cp932, drawing.drawNo);
        if (!reason) {
            reason = digitsProblem(field(Column::N3), 3, "ナンバーズ３", cp932);
        }
        if (!reason) {
            reason = digitsProblem(field(Column::N4), 4, "ナンバーズ４", cp932);
        }
        if (!reason) {
            const auto [it, fresh] = lineOfDrawing.emplace(drawing.drawNo, drawing.line);
            if (!fresh) {
                reason = "抽選回数" + decimalText(drawing.drawNo) + "は" + decimalText(it->second) +
                         "行目にもあります。";
            }
        }
        if (reason) {
            csv.problems.push_back({record->line, *reason});
            continue;
        }
        drawing.n3 = std::string(field(Column::N3));
        drawing.n4 = std::string(field(Column::N4));
        csv.drawings.push_back(std::move(drawing));
    }
    return csv;
}

}  // namespace tevora
