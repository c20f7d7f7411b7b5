/*
 * Reads the bytes of one file once per possible encoding and keeps the best result. For each
 * reading, splitRecords gets a TableReader as its sink, which fills a fresh FileTable. The reader
 * holds back the first lines until it knows the columns, from a header or from the contents, and
 * from then on checks each line and adds it as a row or a problem. A fault in a line lets the
 * reading go on, while a stop ends it. What needs the whole file, such as the game of a 当選数字
 * column or the order of dates, is not decided here.
 */
#include "exchange/history_csv_reader.h"

#include <algorithm>
#include <span>
#include <utility>

#include "exchange/csv_content_columns.h"
#include "exchange/csv_fields.h"
#include "exchange/csv_header_table.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/text_decoder.h"
#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora::csv {

namespace {

// Takes the records of one file: finds the header among its first lines, then checks each line.
class TableReader final : public RecordSink {
  public:
    explicit TableReader(FileTable& table) : table_(table) {}

    bool stopped() const override { return table_.stop.has_value(); }

    // The first stop wins; a later one would hide the cause.
    void fail(int line, std::string reason) override {
        if (!stopped()) {
            table_.stop = CsvProblem{line, std::move(reason), table_.path};
        }
    }

    // Lines come in order, so the first problems kept are the first by line; the rest are
    // only counted.
    void problem(int line, std::string reason) override {
        if (table_.problems.size() < kKeptCsvProblems) {
            table_.problems.push_back({line, std::move(reason), table_.path});
        } else {
            ++table_.dropped;
        }
    }

    // Until columns_ is set, lines go to the header search; afterwards they are data. Blank lines
    // count for neither.
    void record(CsvRecord&& record) override {
        if (isBlankRecord(record)) {
            return;
        }
        if (!columns_) {
            findHeader(std::move(record));
            return;
        }
        // Counts before comparing, so line kMaxCsvDataLines is still taken and the one after it
        // stops the reading. Lines with problems count as well.
        if (++dataLines_ > kMaxCsvDataLines) {
            fail(record.line, "データの行が" + decimalText(kMaxCsvDataLines) +
                                  "行を超えています。当選数字の履歴は第10000回までです。");
            return;
        }
        takeLine(record);
    }

    // Settles a file that ended while lines were still held back, having fewer than kHeaderSearch
    // lines that are not blank.
    void finish() override {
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
        // With a limit of 5, four lines without the drawing column are held back and the fifth
        // decides: it is either the header itself or the end of the search.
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
        // Lines above a real header are titles and are dropped without a problem or a note.
        waiting_.clear();
        useHeader(record);
    }

    // None of the first lines names the drawing column. When none names any column at all, the
    // columns are taken by what they hold; otherwise the first line is meant as the header.
    void useFirstLines(const std::vector<CsvRecord>& lines) {
        // A single known name is enough to rule out guessing: a file headed only by N3 and N4
        // names is told that its drawing column is missing.
        const bool namesAny = std::any_of(lines.begin(), lines.end(), [](const CsvRecord& r) {
            return std::any_of(r.fields.begin(), r.fields.end(), [](const std::string& f) {
                return headerEntry(headerKey(f)) != nullptr;
            });
        });
        if (namesAny || !recognize(lines)) {
            // This line does not name the drawing column, so useHeader reports it and marks the
            // table broken. That is why the other held lines need not be read again.
            useHeader(lines.front());
        }
    }

    // Columns by content among lines: a column of consecutive drawing numbers, a column of dates,
    // a column of 3-digit and one of 4-digit numbers (leading zeros kept). The lines above the
    // first that fits are titles or a header of unknown names.
    bool recognize(const std::vector<CsvRecord>& lines) {
        // At least two lines must remain to be judged. With five lines the start runs from 0 to 3,
        // and a single line is never recognized.
        for (std::size_t start = 0; start + 2 <= lines.size(); ++start) {
            const std::span<const CsvRecord> data =
                std::span<const CsvRecord>(lines).subspan(start);
            const std::optional<ColumnPlaces> found = columnsByContent(data);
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
            // Must come before the lines are fed back: with columns_ set, record treats them as
            // data and counts them, and does not search them for a header again.
            useColumns(*found);
            for (const CsvRecord& line : data) {
                record(CsvRecord(line));
            }
            return true;
        }
        return false;
    }

    static bool namesDrawColumn(const CsvRecord& record) {
        return std::any_of(record.fields.begin(), record.fields.end(), [](const std::string& f) {
            const HeaderEntry* entry = headerEntry(headerKey(f));
            return entry != nullptr && entry->name.column == CsvColumn::Draw;
        });
    }

    void useHeader(const CsvRecord& header) {
        ColumnPlaces found{};
        std::array<bool, kColumns> weak{};
        // The checks go on after a fault, so that one run tells everything wrong with the header.
        bool ok = true;
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            const HeaderEntry* entry = headerEntry(headerKey(header.fields[i]));
            if (entry == nullptr) {
                continue;
            }
            const auto c = static_cast<std::size_t>(entry->name.column);
            // A strong name beats a weak one for the same column, whichever comes first. With a
            // weak name at index 0 and a strong one at 3, index 3 is used and no problem is
            // reported; only two names of equal strength clash.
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
        // Gives the optional and not the index, so a column at index 0 counts as present.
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
        // Relies on the order of CsvColumn: payouts named by kind alone come first, then those
        // that name their game, up to the end.
        for (std::size_t c = kFirstKind; c < kColumns; ++c) {
            (c < kFirstGamePayout ? kinds : gamePayouts) |= found[c].has_value();
        }
        const bool numbers = has(CsvColumn::N3) || has(CsvColumn::N4) || has(CsvColumn::Number);
        // A payout without a game is clear only when the file has numbers of one game. Without
        // numbers, or with both N3 and N4, it could belong to either.
        if (kinds && (!numbers || (has(CsvColumn::N3) && has(CsvColumn::N4)))) {
            problem(header.line,
                    "見出しの金額の列がどちらのゲームのものか分かりません。両方のゲームの列がある"
                    "ファイルでは " +
                        std::string(payoutFieldNames()[0]) +
                        " のようにゲームを付けた見出しに"
                        "して下さい。");
            ok = false;
        }
        // Payout columns that name their game can do without numbers; such a file only adds
        // payouts to stored drawings.
        if (!numbers && !gamePayouts) {
            problem(header.line, "見出しに当選数字の列がありません。" +
                                     columnWithNames(CsvColumn::N3) + "と" +
                                     columnWithNames(CsvColumn::N4) + "の列か、一つのゲームの" +
                                     columnWithNames(CsvColumn::Number) + "の列が要ります。");
            ok = false;
        }
        if (!ok) {
            // The lines below a header that failed are not checked.
            columns_ = ColumnPlaces{};
            broken_ = true;
            return;
        }
        useColumns(found);
    }

    // Both ways of finding columns end here, and the flags set now steer takeLine and later the
    // joining.
    void useColumns(const ColumnPlaces& found) {
        const auto has = [&](CsvColumn c) { return found[static_cast<std::size_t>(c)]; };
        const bool numbers = has(CsvColumn::N3) || has(CsvColumn::N4) || has(CsvColumn::Number);
        columns_ = found;
        if (!numbers) {
            table_.factsOnly = true;
            // Keeps the table from counting as open. Left at Number, each row would add an empty
            // 当選数字 that is checked later.
            table_.game = CsvColumn::N3;
        } else if (has(CsvColumn::N3) && has(CsvColumn::N4)) {
            table_.game = CsvColumn::N3;
            table_.both = true;
        } else if (has(CsvColumn::N3) || has(CsvColumn::N4)) {
            // A column naming the game goes before a 当選数字 column, which is then not read.
            table_.game = has(CsvColumn::N3) ? CsvColumn::N3 : CsvColumn::N4;
        } else {
            table_.game = CsvColumn::Number;
        }
        // A row may end before its payouts, as tables of results without them do.
        for (std::size_t c = 0; c < kFirstKind; ++c) {
            if (found[c]) {
                // One more than the highest index of the columns before the payouts: with the
                // drawing at 0, the date at 1 and N3 at 3, a row needs 4 fields.
                needed_ = std::max(needed_, *found[c] + 1);
            }
        }
        payoutColumns_.clear();
        for (std::size_t c = kFirstKind; c < kColumns; ++c) {
            if (found[c]) {
                payoutColumns_.push_back(c);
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
        // Empty for a column the file lacks and for a payout beyond the end of a short row. The
        // views point into record, so what is kept must be copied.
        const auto field = [&](CsvColumn c) -> std::string_view {
            const auto& at = (*columns_)[static_cast<std::size_t>(c)];
            return at && *at < record.fields.size() ? trimmed(record.fields[*at])
                                                    : std::string_view();
        };
        CsvDrawing drawing;
        drawing.line = record.line;
        // Each check runs only while there is no reason yet, so a line gives at most one problem,
        // its first.
        std::optional<std::string> reason = drawNoProblem(field(CsvColumn::Draw), drawing.drawNo);
        // The digits of an open file are not checked here, because their right width is known only
        // after the last row.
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
        // Indexed by the place of the column among the kinds, and read back later by the value of
        // TicketKind, so the two orders must agree.
        std::array<std::optional<long long>, 5> byKind{};
        for (const std::size_t c : payoutColumns_) {
            if (reason) {
                break;
            }
            const auto column = static_cast<CsvColumn>(c);
            // Picks where the amount goes: a kind alone waits in byKind until the game is known,
            // and a column with a game goes straight to its payout field. The order of these
            // columns must match that of the fields.
            std::optional<long long>& value = c < kFirstGamePayout
                                                  ? byKind[c - kFirstKind]
                                                  : drawing.payouts[c - kFirstGamePayout];
            reason = payoutProblem(field(column), column, value);
        }
        if (!reason) {
            // Only a line that passed the checks above claims its number, so a faulty line does
            // not turn a later good one into a duplicate. The index is in range because the
            // drawing number was accepted first.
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
        // The number of a game without a column stays empty here. In an open file both are empty
        // until the game is decided.
        drawing.n3 = std::string(field(CsvColumn::N3));
        drawing.n4 = std::string(field(CsvColumn::N4));
        // Nothing may return between here and the last push: numbers, kinds and rows are matched
        // by index later, so a row must enter all that apply or none.
        if (openGame) {
            table_.numbers.emplace_back(field(CsvColumn::Number));
        }
        if (!table_.both) {
            table_.kinds.push_back(byKind);  // a file of both games names every payout's game
        }
        table_.rows.push_back(std::move(drawing));
    }

    FileTable& table_;
    // Empty while the header is still being searched for.
    std::optional<ColumnPlaces> columns_;
    bool broken_ = false;
    bool guessedHeader_ = false;  // no line named the drawing column: the first stands for it
    // The least number of fields a row must have.
    std::size_t needed_ = 0;
    std::vector<std::size_t>
        payoutColumns_;  // the payout columns the file has; the rest stay empty
    int dataLines_ = 0;
    std::vector<CsvRecord> waiting_;
    // By drawing number, the line that first gave it; 0 means not seen, as lines count from 1.
    std::vector<int> lineOfDrawing_ = std::vector<int>(kMaxDrawNo + 1, 0);
};

void readReading(std::string_view bytes, const DecodedText& reading, FileTable& table) {
    // A row a line: the list is made once, not moved as it grows.
    table.rows.reserve(std::min<std::size_t>(
        static_cast<std::size_t>(std::count(reading.text.begin(), reading.text.end(), '\n')) + 1,
        kMaxCsvDataLines));
    TableReader reader(table);
    // A reading that could not be decoded still becomes a candidate, with no rows and one stop, so
    // its reason can be told when nothing better is found.
    if (reading.failure) {
        reader.fail(0, *reading.failure);
        return;
    }
    // The line length is measured on the bytes of the file and not on the decoded text: 200 kanji
    // take 400 bytes in CP932, within the limit of 512, but 600 in UTF-8.
    splitRecords(
        reading.text,
        {{firstLineLongerThan(bytes.substr(reading.bomBytes), reading.encoding, kMaxCsvLineBytes),
          "1行が" + decimalText(static_cast<long long>(kMaxCsvLineBytes)) +
              "バイトを超えています。当選数字の CSV ではないようです。"},
         {reading.badLine,
          "UTF-8 としても Shift_JIS（CP932）としても読めない文字があります。"
          "文字コードを確かめて下さい。"}},
        reader);
}

// Dropped problems count too; otherwise readings with 30 and 500 bad lines would both show 20 and
// look equally good.
int problemsOf(const FileTable& table) {
    return static_cast<int>(table.problems.size()) + table.dropped + (table.stop ? 1 : 0);
}

}  // namespace

void readBytes(std::string_view bytes, FileTable& table) {
    // Noted before the cut below, which bounds the work of decoding and hides the real size.
    const bool tooLong = bytes.size() > kMaxCsvBytes;
    bytes = bytes.substr(0, kMaxCsvBytes);
    const std::vector<DecodedText> readings = decodeText(bytes);
    std::optional<FileTable> best;
    for (const DecodedText& reading : readings) {
        FileTable candidate;
        candidate.path = table.path;
        readReading(bytes, reading, candidate);
        // Rows come first: 100 rows with 3 problems beat 90 rows with none. On a full tie the
        // earlier reading stays, so the order given by decodeText matters.
        if (!best || candidate.rows.size() > best->rows.size() ||
            (candidate.rows.size() == best->rows.size() &&
             problemsOf(candidate) < problemsOf(*best))) {
            best = std::move(candidate);
        }
    }
    // Needs at least one reading from decodeText. The whole table is replaced, so the path was
    // copied into each candidate.
    table = std::move(*best);
    // A stop already found names a nearer cause and is kept. Without this fallback, a file cut at
    // the limit could pass as complete.
    if (tooLong && !table.stop) {
        table.stop =
            CsvProblem{0, "ファイルが大きすぎます。当選数字の CSV ではないようです。", table.path};
    }
}

}  // namespace tevora::csv
