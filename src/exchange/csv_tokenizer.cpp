#include "exchange/csv_tokenizer.h"

#include <algorithm>
#include <cstddef>

#include "exchange/csv_fields.h"
#include "exchange/history_csv.h"
#include "store/numbers.h"

namespace tevora::csv {

// An empty line reaches the sink as a record of one empty field, and this is how it can be told; a
// record without fields is blank too.
bool isBlankRecord(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& f) { return trimmed(f).empty(); });
}

namespace {

// Splits UTF-8 text into records. Commas, quotes and line ends are ASCII, so the split works on
// bytes.
class RecordSplitter {
  public:
    explicit RecordSplitter(RecordSink& reader) : reader_(reader) {}

    // The reading stops with reason when it reaches line, unless it stopped before.
    void stopAt(int line, std::string reason) {
        // The earliest line wins in whatever order the stops come.
        if (line != 0 && (stopLine_ == 0 || line < stopLine_)) {
            stopLine_ = line;
            stopReason_ = std::move(reason);
        }
    }

    void feed(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (reader_.stopped()) {
                return;
            }
            // Bytes that are neither a separator, a quote nor a line end only join the field:
            // taken as one run, they ask nothing of the reader.
            const std::size_t run = plainRun(text.substr(i));
            if (run > 0) {
                field_.append(text.substr(i, run));
                bytes_ += run;
                if (state_ == State::Quoted) {
                    crInQuote_ = false;
                } else {
                    state_ = State::Plain;
                }
                i += run;
                continue;
            }
            put(text[i++]);
        }
    }

    void finish() {
        if (reader_.stopped()) {
            return;
        }
        if (state_ == State::Quoted) {
            reader_.problem(record_.line, "引用符が閉じていません。");
        } else if (state_ != State::SkipLine && (bytes_ > 0 || !record_.fields.empty())) {
            // Text after the last line end is still a record. bytes_ tells it from nothing at all:
            // after "a" and a line feed it is 0, while a last line of just two quotes has 2 and
            // gives one empty field.
            endRecord();
        }
        if (stopLine_ != 0) {
            // A stop beyond the end of the text is reported here, as no byte of its line came to
            // set it off in put.
            reader_.fail(stopLine_, stopReason_);
        }
        reader_.finish();
    }

  private:
    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted, AfterQuote, SkipLine };

    // How many of the first bytes of text put would only add to the field, one by one.
    std::size_t plainRun(std::string_view text) const {
        if (skipLineFeed_ || (stopLine_ != 0 && line_ >= stopLine_)) {
            return 0;
        }
        std::size_t n = 0;
        switch (state_) {
            case State::FieldStart:
                if (text.front() == '"') {
                    return 0;
                }
                [[fallthrough]];
            case State::Plain:
                while (n < text.size() && text[n] != ',' && text[n] != '\r' && text[n] != '\n') {
                    ++n;
                }
                return n;
            case State::Quoted:
                // A line end inside quotes counts a line; crInQuote_ follows the last byte.
                while (n < text.size() && text[n] != '"' && text[n] != '\r' && text[n] != '\n') {
                    ++n;
                }
                return n;
            default:
                return 0;
        }
    }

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
        // A line is one too many only once it holds a character: a file may end in a line end.
        if (line_ > kMaxCsvLines) {
            reader_.fail(line_, "行の数が" + decimalText(kMaxCsvLines) +
                                    "行を超えています。当選数字の CSV ではないようです。");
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
    }

    void endRecord() {
        record_.fields.push_back(std::move(field_));
        field_.clear();
        reader_.record(std::move(record_));
        // A reader that kept nothing leaves the list and its room for the next record.
        record_.line = line_;
        record_.fields.clear();
        bytes_ = 0;
        state_ = State::FieldStart;
    }

    RecordSink& reader_;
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

}  // namespace

void splitRecords(std::string_view text, const std::vector<LineStop>& stops, RecordSink& sink) {
    RecordSplitter splitter(sink);
    for (const LineStop& stop : stops) {
        splitter.stopAt(stop.line, stop.reason);
    }
    splitter.feed(text);
    splitter.finish();
}

}  // namespace tevora::csv
