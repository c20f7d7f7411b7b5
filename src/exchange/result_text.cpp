/*
 * Reads drawing results out of pasted text and gathers them into a HistoryCsv. parseResultText
 * decodes the text, splits it into lines and fields, and reads a line either as a table row, with
 * columns known from a header or found by content, or as free text. Both ways give a LineReading,
 * which Reader merges into what earlier lines said of the same drawing. Lines depend on those
 * before them through the table, the game block and the current drawing, so they must be read in
 * order. Reader::finish comes last, since a drawing's two numbers may stand on different lines.
 */
#include "exchange/result_text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "exchange/csv_content_columns.h"
#include "exchange/csv_fields.h"
#include "exchange/csv_header_table.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/text_decoder.h"
#include "store/numbers.h"

namespace tevora {

namespace {

using csv::ColumnPlaces;
using csv::CsvRecord;

// The fields of a line: between tabs when it has any, else between commas when it has no space
// (a CSV line), else between runs of spaces, a comma ending a field dropped.
std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> fields;
    const bool tabs = line.find('\t') != std::string_view::npos;
    const bool commas = !tabs && line.find(' ') == std::string_view::npos;
    const char stop = tabs ? '\t' : commas ? ',' : ' ';
    std::size_t start = 0;
    // With <= a separator at the very end still yields a last empty field. An empty line yields
    // one empty field, which the trimming below removes, so a blank line comes back as no fields
    // at all.
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(stop, start), line.size());
        std::string_view field = csv::trimmed(line.substr(start, end - start));
        if (!tabs && !commas && field.ends_with(',')) {
            field.remove_suffix(1);
        }
        // A quoted empty cell counts as empty. In a line split at spaces empty fields are dropped,
        // so a run of spaces acts as one separator; with tabs or commas they are kept.
        if (!field.empty() && field != "\"\"") {
            if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
                field = field.substr(1, field.size() - 2);
            }
            fields.emplace_back(field);
        } else if (tabs || commas) {
            fields.emplace_back();  // an empty cell keeps the columns in place
        }
        start = end + 1;
    }
    while (!fields.empty() && fields.back().empty()) {
        fields.pop_back();
    }
    return fields;
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isOrdinal(std::string_view field) {
    int n = 0;
    return field.starts_with("第") && !csv::drawNoProblem(field, n);
}

// A drawing, a date or a number: what a line is read for. Headings and payouts ("90,000円",
// "10口") carry none.
bool isFigure(std::string_view field) {
    return csv::allDigits(field) || isOrdinal(field) || csv::dateValue(field).has_value();
}

// Looks the field up in the header table, so a game is recognised by the same spellings here as in
// a column heading.
std::optional<CsvColumn> gameOfName(std::string_view field) {
    const csv::HeaderEntry* entry = csv::headerEntry(csv::headerKey(field));
    if (entry != nullptr &&
        (entry->name.column == CsvColumn::N3 || entry->name.column == CsvColumn::N4)) {
        return entry->name.column;
    }
    return std::nullopt;
}

// The game a heading line names ("ナンバーズ3", "ナンバーズ4 当せん番号"): the line names a game
// and has no figure beside it.
std::optional<CsvColumn> blockHeading(const std::vector<std::string>& fields) {
    std::optional<CsvColumn> game;
    for (const std::string& f : fields) {
        // The name is tried before the digit test because a game's name holds a digit itself:
        // "ナンバーズ3" must not disqualify its own line.
        if (const std::optional<CsvColumn> named = gameOfName(f)) {
            game = named;
        } else if (hasDigit(f)) {
            return std::nullopt;
        }
    }
    return game;
}

// The header a line is, when it names the drawing and a game's digits.
std::optional<ColumnPlaces> headerOf(const std::vector<std::string>& fields) {
    ColumnPlaces places{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (const csv::HeaderEntry* entry = csv::headerEntry(csv::headerKey(fields[i]))) {
            auto& place = places[static_cast<std::size_t>(entry->name.column)];
            // Of two columns with the same meaning the first keeps the place.
            if (!place) {
                place = i;
            }
        }
    }
    const auto has = [&](CsvColumn c) { return places[static_cast<std::size_t>(c)].has_value(); };
    if (has(CsvColumn::Draw) &&
        (has(CsvColumn::N3) || has(CsvColumn::N4) || has(CsvColumn::Number))) {
        return places;
    }
    return std::nullopt;
}

// What one line says of one drawing.
struct LineReading {
    // Unset when the line names no drawing; Reader::take then counts it towards the current one.
    std::optional<int> drawNo;
    // 0 when the line gives no date.
    int date = 0;
    std::optional<std::string> n3;
    std::optional<std::string> n4;
    // Once set, Reader::take reports the line and uses nothing else from it.
    std::optional<std::string> problem;
    bool figures = false;  // the line carries a figure at all
};

// Expects game to be settled as N3 or N4, since anything but N4 lands in n3. The same digits twice
// on a line are accepted; 123 and then 124 for one game are a problem, and the first value stays.
void putDigits(LineReading& r, CsvColumn game, std::string_view digits) {
    std::optional<std::string>& slot = game == CsvColumn::N4 ? r.n4 : r.n3;
    if (const std::optional<std::string> why = csv::digitsProblem(digits, game)) {
        r.problem = *why;
    } else if (slot && *slot != digits) {
        r.problem = std::string(csv::gameName(game)) + "の当選数字が1行に2つあります。";
    } else {
        slot = std::string(digits);
    }
}

// A row of a table whose columns are known.
LineReading tableRow(const std::vector<std::string>& fields, const ColumnPlaces& places,
                     CsvColumn block) {
    LineReading r;
    r.figures =
        std::any_of(fields.begin(), fields.end(), [](const std::string& f) { return isFigure(f); });
    const auto field = [&](CsvColumn c) -> std::optional<std::string_view> {
        const auto& place = places[static_cast<std::size_t>(c)];
        // fieldsOf drops empty cells at the end of a line, so a row may be shorter than its
        // header; such a column counts as not given.
        if (!place || *place >= fields.size()) {
            return std::nullopt;
        }
        return csv::trimmed(fields[*place]);
    };
    if (const auto draw = field(CsvColumn::Draw)) {
        int n = 0;
        if (const auto why = csv::drawNoProblem(*draw, n)) {
            r.problem = *why;
            return r;
        }
        r.drawNo = n;
    }
    // An empty date cell leaves the date unknown, while one that holds something unreadable
    // refuses the row.
    if (const auto date = field(CsvColumn::Date); date && !date->empty()) {
        if (const std::optional<int> d = csv::dateValue(*date)) {
            r.date = *d;
        } else {
            r.problem = "抽選日" + csv::shown(*date) + "が日付ではありません。";
            return r;
        }
    }
    for (const CsvColumn game : {CsvColumn::N3, CsvColumn::N4}) {
        if (const auto digits = field(game)) {
            putDigits(r, game, *digits);
        }
    }
    if (const auto digits = field(CsvColumn::Number)) {
        // A column that names no game takes the block's game, and without a block the length
        // decides: 4567 goes to N4, 123 to N3. Other lengths go to N3 as well and are left to
        // digitsProblem.
        const CsvColumn game = block != CsvColumn::Number ? block
                               : digits->size() == 4      ? CsvColumn::N4
                                                          : CsvColumn::N3;
        putDigits(r, game, *digits);
    }
    return r;
}

// "第7106回(2026/11/03)": the drawing and its date in one field, taken as two.
std::vector<std::string> ordinalsApart(const std::vector<std::string>& line) {
    constexpr std::string_view kDraw = "回";
    std::vector<std::string> fields;
    for (const std::string& f : line) {
        // Sizes here are bytes: in "第7106回(2026/11/03)" the "回" starts at byte 7 and takes three,
        // so the rest starts at 10 and loses its brackets. A field that ends with "回" is kept
        // whole.
        const std::size_t end = f.find(kDraw);
        if (!f.starts_with("第") || end == std::string::npos || end + kDraw.size() == f.size()) {
            fields.push_back(f);
            continue;
        }
        std::string_view rest = std::string_view(f).substr(end + kDraw.size());
        if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') {
            rest = rest.substr(1, rest.size() - 2);
        }
        fields.push_back(f.substr(0, end + kDraw.size()));
        fields.emplace_back(rest);
    }
    return fields;
}

// A line as a results page writes it: the drawing as "第N回" (or a leading number), a date, and
// the digits by their length or by the game named before them.
LineReading freeLine(const std::vector<std::string>& line, CsvColumn block) {
    const std::vector<std::string> fields = ordinalsApart(line);
    LineReading r;
    CsvColumn named = CsvColumn::Number;  // a game named before its digits, Number for none
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view f = fields[i];
        r.figures = r.figures || isFigure(f);
        int n = 0;
        // A leading number, or "1234回", is the drawing only where more follows it: "合計 2回" is a
        // note.
        const bool leading = i == 0 && fields.size() > 1 && !csv::drawNoProblem(f, n) &&
                             ((csv::allDigits(f) && f.size() != 3) || f.ends_with("回"));
        // A bare leading number of three digits is not taken as the drawing, because it may be
        // winning digits: "123 4567" gives both numbers, "7106 123 4567" a drawing and both
        // numbers.
        if (isOrdinal(f) || leading) {
            // The second call to drawNoProblem is there to fill n, which isOrdinal keeps to
            // itself.
            if (r.drawNo || csv::drawNoProblem(f, n)) {
                r.problem = "回" + csv::shown(f) + "が1行に2つあります。";
                return r;
            }
            r.drawNo = n;
        } else if (const std::optional<int> date = csv::dateValue(f)) {
            r.date = *date;
        } else if (const std::optional<CsvColumn> game = gameOfName(f)) {
            named = *game;
        } else if (csv::allDigits(f) && (f.size() == 3 || f.size() == 4)) {
            // The nearest hint wins: a name just before the digits, then the block's game, then
            // the length.
            const CsvColumn game = named != CsvColumn::Number   ? named
                                   : block != CsvColumn::Number ? block
                                   : f.size() == 4              ? CsvColumn::N4
                                                                : CsvColumn::N3;
            putDigits(r, game, f);
            // A name holds for one number only. In "ナンバーズ3 123 4567" the name claims 123, and 4567
            // then goes by block or length.
            named = CsvColumn::Number;
            if (r.problem) {
                return r;
            }
        } else if (csv::allDigits(f)) {
            // Plain digits of another length refuse the line, whereas text such as "90,000円"
            // matches no branch and is passed over.
            r.problem = "数字" + csv::shown(f) + "が当選数字の桁数ではありません。";
            return r;
        }
    }
    return r;
}

// The line as the player sees it, cut short where it is long.
std::string quotedLine(const std::vector<std::string>& fields) {
    constexpr std::size_t kLongest = 60;
    std::string text;
    for (const std::string& f : fields) {
        text += (text.empty() ? "" : " ") + f;
    }
    // This comes before the cut, which relies on valid UTF-8. A line shortened at kMaxCsvLineBytes
    // can end in the middle of a character.
    if (!isUtf8(text)) {
        return "「?」";
    }
    if (text.size() > kLongest) {
        std::size_t cut = kLongest;
        // The limit is in bytes, so the cut steps back over continuation bytes to the start of a
        // character. After one ASCII digit, three-byte characters start at 1, 4 and so on up to
        // 58; byte 60 is inside the last of these and the cut moves to 58.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text = text.substr(0, cut) + "…";
    }
    return "「" + text + "」";
}

// What the lines read so far say of one drawing, kept until finish decides whether it is complete.
struct Partial {
    // The first line that told of the drawing, 0 while the entry is new; finish reports missing
    // digits there.
    int line = 0;
    bool contradicted = false;  // named already, and taken in no part
    int date = 0;
    std::optional<std::string> n3;
    std::optional<std::string> n4;
};

// Collects the readings of all lines. Call take for the lines in order and finish once after the
// last; out.drawings stays empty until then.
struct Reader {
    // Keyed by drawing number, so finish puts out each drawing once and in ascending order,
    // whatever the order of the pasted lines.
    std::map<int, Partial> drawings;
    HistoryCsv out;
    std::optional<int> current;  // the drawing the lines after its own go on telling of

    // Problems beyond kKeptCsvProblems are counted but their text is not kept, so problemCount can
    // exceed problems.size().
    void problem(int line, std::string reason) {
        ++out.problemCount;
        if (out.problems.size() < kKeptCsvProblems) {
            out.problems.push_back({line, std::move(reason)});
        }
    }

    void take(int line, const std::vector<std::string>& fields, LineReading r) {
        // Headings, notes and payout lines end here without a report.
        if (!r.figures && !r.problem) {
            return;
        }
        if (!r.problem && !r.drawNo && !current) {
            r.problem = "どの回か分かりません。";
        }
        // A line with nothing but a drawing number passes, since it sets current for the lines
        // below it. One without a number must at least bring digits or a date.
        if (!r.problem && !r.drawNo && !r.n3 && !r.n4 && r.date == 0) {
            r.problem = "当選数字も抽選日も読み取れません。";
        }
        if (r.problem) {
            problem(line, quotedLine(fields) + "を読めません。" + *r.problem);
            return;
        }
        // One of the two is set here, because a line with neither became a problem above.
        const int n = r.drawNo ? *r.drawNo : *current;
        current = n;
        Partial& p = drawings[n];
        if (p.line == 0) {
            p.line = line;
        }
        // Fills an empty slot and accepts a repeated value. A different value is reported and
        // marks the drawing: 123 on one line and 124 on a later one for the same game keep the
        // whole drawing out of the result.
        const auto merge = [&](auto& slot, const auto& value, const char* what) {
            if (slot && value && *slot != *value) {
                problem(line, "第" + decimalText(n) + "回の" + what + "が前の行と違います。");
                p.contradicted = true;
                return;
            }
            if (value) {
                slot = value;
            }
        };
        merge(p.n3, r.n3, csv::gameName(CsvColumn::N3));
        merge(p.n4, r.n4, csv::gameName(CsvColumn::N4));
        // Partial stores an unknown date as 0 but merge needs an empty optional for it, so the
        // date goes through a local copy and is written back afterwards.
        std::optional<int> date = p.date == 0 ? std::nullopt : std::optional<int>(p.date);
        merge(date, r.date == 0 ? std::nullopt : std::optional<int>(r.date), "抽選日");
        p.date = date.value_or(0);
    }

    void finish() {
        for (const auto& [n, p] : drawings) {
            // The contradiction was reported when it was found, so nothing more is said of the
            // drawing.
            if (p.contradicted) {
                continue;
            }
            // A drawing needs both games. With both missing, a single problem is reported and it
            // names N3.
            if (!p.n3 || !p.n4) {
                problem(p.line, "第" + decimalText(n) + "回の" +
                                    csv::gameName(p.n3 ? CsvColumn::N4 : CsvColumn::N3) +
                                    "の当選数字がありません。");
                continue;
            }
            out.drawings.push_back({p.line, n, *p.n3, *p.n4, p.date, {}});
        }
        // Problems found by finish carry the drawing's first line but are appended after those of
        // take, hence the sort. Being stable, it keeps problems of one line in the order they were
        // found.
        std::stable_sort(out.problems.begin(), out.problems.end(),
                         [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
    }
};

// Takes the decoder's first reading. When there is none or it failed, valid UTF-8 is used as it
// stands and other bytes are decoded as CP932, so a text is not refused for its encoding.
std::string utf8Of(std::string_view bytes) {
    const std::vector<DecodedText> readings = decodeText(bytes);
    if (readings.empty() || readings.front().failure) {
        return isUtf8(bytes) ? std::string(bytes) : decodeCp932(bytes);
    }
    return readings.front().text;
}

}  // namespace

HistoryCsv parseResultText(std::string_view bytes) {
    Reader reader;
    if (bytes.size() > kMaxResultTextBytes) {
        reader.problem(0, "貼り付けた文字が長すぎます。");
        return reader.out;
    }
    // "第７１０６回" reads as "第7106回".
    const std::string text = csv::narrowedWidth(utf8Of(bytes));
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    while (start <= text.size() && static_cast<int>(lines.size()) < kMaxCsvLines) {
        std::size_t end = text.find_first_of("\r\n", start);
        end = end == std::string::npos ? text.size() : end;
        const std::string_view line(text.data() + start, end - start);
        // An overlong line is cut and kept as a single field instead of being split. It still
        // takes its place in lines, so the numbers of later lines stay right.
        lines.push_back(line.size() > kMaxCsvLineBytes ? std::vector<std::string>{std::string(
                                                             line.substr(0, kMaxCsvLineBytes))}
                                                       : fieldsOf(line));
        // "\r\n" counts as one line break, a lone "\r" or "\n" as one each. After the last line
        // start passes text.size(), which ends the loop.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }

    std::optional<ColumnPlaces> table;
    CsvColumn block = CsvColumn::Number;  // the game of the block, Number for both
    std::size_t notByContent = 0;         // lines before this were found to be no table
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::vector<std::string>& fields = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        if (fields.empty()) {
            // A blank line ends the table, but the block's game and the reader's current drawing
            // carry on past it.
            table.reset();
            ++i;
            continue;
        }
        // Tested before the block heading, because a header that names a game and has no other
        // digits would pass for one.
        if (const std::optional<ColumnPlaces> header = headerOf(fields)) {
            table = header;
            ++i;
            continue;
        }
        if (const std::optional<CsvColumn> game = blockHeading(fields)) {
            block = *game;
            // The columns belonged to the table above the heading; rows below it need a header of
            // their own or are read by content or freely.
            table.reset();
            ++i;
            continue;
        }
        if (!table && i >= notByContent && !std::any_of(fields.begin(), fields.end(), isOrdinal)) {
            // A run of rows alike without a header: columns by content, as the CSV import finds
            // them.
            std::vector<CsvRecord> run;
            for (std::size_t k = i; k < lines.size() && lines[k].size() == fields.size() &&
                                    fields.size() >= 2 && !headerOf(lines[k]);
                 ++k) {
                run.push_back({static_cast<int>(k) + 1, lines[k]});
            }
            // One row alone is not taken as a table.
            if (run.size() >= 2) {
                if (const std::optional<ColumnPlaces> found = csv::columnsByContent(run)) {
                    for (const CsvRecord& row : run) {
                        reader.take(row.line, row.fields, tableRow(row.fields, *found, block));
                    }
                    i += run.size();
                    continue;
                }
            }
            // Its lines are no table: each is read on its own, and no later one tries again.
            notByContent = i + std::max<std::size_t>(run.size(), 1);
        }
        // A single field under a table is read as free text, so a note there is not taken for a
        // broken row.
        if (table && lines[i].size() >= 2) {
            reader.take(lineNo, fields, tableRow(fields, *table, block));
        } else {
            reader.take(lineNo, fields, freeLine(fields, block));
        }
        ++i;
    }
    // Text is left over only when the line limit stopped the split. The lines before the limit
    // have been read all the same.
    if (start <= text.size()) {
        reader.problem(kMaxCsvLines, "行が多すぎます。");
    }
    reader.finish();
    return reader.out;
}

std::string pastedProblemText(const CsvProblem& problem) {
    return problem.line == 0 ? problem.reason
                             : decimalText(problem.line) + "行目: " + problem.reason;
}

}  // namespace tevora
