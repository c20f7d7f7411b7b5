#include "store/draw_facts.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "store/data_files.h"
#include "store/draw_calendar.h"
#include "store/file_replacement.h"
#include "store/folder_commit.h"
#include "store/numbers.h"
#include "store/record_file.h"

namespace tevora {

namespace {

// payoutField returns indexes into this order: five N3 fields, then four N4 fields. The payout
// columns of kHeader follow it too.
constexpr std::array<std::string_view, kPayoutFields> kFieldNames{
    "n3_straight", "n3_box", "n3_set_straight", "n3_set_box", "n3_mini",
    "n4_straight", "n4_box", "n4_set_straight", "n4_set_box",
};

// The header is the format's version: another header is another format, not ours to read.
constexpr std::string_view kHeader =
    "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,n4_straight,n4_box,"
    "n4_set_straight,n4_set_box";
constexpr std::size_t kFields = 4 + kPayoutFields;
// A whole file of 10000 drawings is under 1 MB; a larger one is not this file.
constexpr std::uintmax_t kLargestFile = 4 * 1024 * 1024;
// A line for each drawing, the header and as many blank lines again.
constexpr int kMaxFactLines = 2 * (kMaxDrawNo + 1);
constexpr int kKeptFaults = 20;

std::optional<long long> wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The drawing number that leads the text's last line: the lines ascend, so the list is that
// long (0 when it does not read as one).
std::size_t lastDrawNoOf(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    const std::size_t newline = text.rfind('\n');
    std::string_view line = newline == std::string_view::npos ? text : text.substr(newline + 1);
    const std::optional<long long> n = wholeNumber(line.substr(0, line.find(',')));
    return n && isDrawNoInRange(*n) ? static_cast<std::size_t>(*n) : 0;
}

// "YYYY-MM-DD" as YYYYMMDD.
std::optional<int> isoDateValue(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    int date = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            continue;
        }
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        date = date * 10 + (text[i] - '0');  // YYYYMMDD, the dashes skipped
    }
    return isCalendarDate(date) ? std::optional<int>(date) : std::nullopt;
}

std::string twoDigits(int value) {
    return (value < 10 ? "0" : "") + decimalText(value);
}

std::string dateWith(int date, const char* separator) {
    if (date == 0) {
        return {};
    }
    // For 20261103 the parts are 2026, 202611 % 100 = 11 and 3, the last padded to "03".
    return decimalText(date / 10000) + separator + twoDigits(date / 100 % 100) + separator +
           twoDigits(date % 100);
}

// One field of a line as a single look at its bytes gives it: where it is, whether it is all digits
// (and from its second byte on, for a minus sign), and its value when it is a number of at most
// ten digits.
// Left without initialisers: a line's fields are made anew for each line, and only those it has
// are read.
struct Field {
    std::string_view text;
    bool digits;       // non-empty and every byte a digit
    bool digitsAfter;  // every byte after the first a digit
    long long value;

    bool number() const { return digits && text.size() <= 10; }
};

// The field that starts at from, up to the next comma or end.
Field fieldAt(const char* from, const char* end) {
    Field field;
    const char* c = from;
    bool digits = c != end;
    std::uint64_t value = 0;  // wraps past ten digits, where it is not read
    if (c != end && *c != ',') {
        const auto digit = static_cast<unsigned>(*c - '0');
        digits = digit < 10;
        value = digit;
        ++c;
    }
    bool after = true;
    for (; c != end && *c != ','; ++c) {
        const auto digit = static_cast<unsigned>(*c - '0');
        after = after && digit < 10;
        value = value * 10 + digit;  // only read for at most ten digits
    }
    field.text = std::string_view(from, static_cast<std::size_t>(c - from));
    field.digits = digits && after && !field.text.empty();
    field.digitsAfter = after;
    field.value = static_cast<long long>(value);
    return field;
}

// Why a line cannot be a drawing's facts; empty when it can, and then drawNo is set and the facts
// are in factOf(drawNo), which is asked for once the number is read and holds nothing yet (on a
// fault it may hold some of them). One pass over the bytes; the faults are told in the order of the
// checks: the number of fields, then the fields from the left.
template <class FactOf>
std::string lineFault(std::string_view line, int& drawNo, const FactOf& factOf) {
    std::array<Field, kFields> fields;
    const char* at = line.data();
    const char* const end = at + line.size();
    std::size_t count = 0;
    while (true) {
        if (count == kFields) {
            return "欄の数が " + decimalText(static_cast<long long>(kFields)) + " ではありません";
        }
        fields[count] = fieldAt(at, end);
        at += fields[count].text.size();
        ++count;
        if (at == end) {
            break;
        }
        ++at;  // the comma
    }
    if (count != kFields) {
        return "欄の数が " + decimalText(static_cast<long long>(kFields)) + " ではありません";
    }
    if (!fields[0].number() || !isDrawNoInRange(fields[0].value)) {
        return "回号が 1〜10000 ではありません";
    }
    drawNo = static_cast<int>(fields[0].value);
    DrawFact& fact = factOf(drawNo);
    if (!fields[1].text.empty()) {
        const std::optional<int> date = isoDateValue(fields[1].text);
        if (!date) {
            return "抽選日が YYYY-MM-DD の日付ではありません";
        }
        fact.date = *date;
    }
    const auto numbers = [](const Field& f, std::size_t width) {
        return f.text.empty() || (f.text.size() == width && f.digits);
    };
    if (!numbers(fields[2], 3) || !numbers(fields[3], 4)) {
        return "当選数字が 3 桁・4 桁の数字ではありません";
    }
    fact.n3.assign(fields[2].text);
    fact.n4.assign(fields[3].text);
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        const Field& f = fields[4 + i];
        if (f.text.empty()) {
            continue;
        }
        if (f.text.size() > 1 && f.text.front() == '-' && f.digitsAfter) {
            return std::string(kFieldNames[i]) + " が負の金額です";
        }
        if (!f.number() || f.value > kLargestPayout) {
            return std::string(kFieldNames[i]) + " が金額ではありません";
        }
        fact.payouts[i] = f.value;
    }
    return {};
}

// The first fault of one drawing's facts against its stored record.
std::string factFault(const DrawFact& fact, const DrawRecord& record) {
    const bool stored = !(record == DrawRecord{});
    if (!stored) {
        return "履歴に登録されていない回の抽選日・配当があります";
    }
    if ((!fact.n3.empty() && fact.n3 != n3DigitText(record)) ||
        (!fact.n4.empty() && fact.n4 != n4DigitText(record))) {
        return "抽選日・配当の当選数字（" + fact.n3 + " " + fact.n4 + "）が履歴（" +
               n3DigitText(record) + " " + n4DigitText(record) + "）と合いません";
    }
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        if (fact.payouts[i] && *fact.payouts[i] < 0) {
            return std::string("配当 ") + std::string(kFieldNames[i]) + " が負の金額です";
        }
    }
    const std::string n3 = n3DigitText(record);
    const std::string n4 = n4DigitText(record);
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        if (fact.payouts[i] && !payoutCanExist(i, n3, n4)) {
            return "すべて同じ数字（" + (payoutFieldKind(i).first == Game::N3 ? n3 : n4) +
                   "）には無い配当 " + std::string(kFieldNames[i]) + " があります";
        }
    }
    return {};
}

}  // namespace

std::span<const std::string_view> payoutFieldNames() {
    return kFieldNames;
}

std::optional<std::size_t> payoutField(Game game, TicketKind kind) {
    // N4 starts after the five N3 fields, so its SetBox is 5 + 3 = 8, the last field.
    const std::size_t base = game == Game::N3 ? 0 : 5;
    switch (kind) {
        case TicketKind::Straight:
            return base;
        case TicketKind::Box:
            return base + 1;
        case TicketKind::SetStraight:
            return base + 2;
        case TicketKind::SetBox:
            return base + 3;
        case TicketKind::Mini:
            return game == Game::N3 ? std::optional<std::size_t>(4) : std::nullopt;
    }
    return std::nullopt;
}

std::pair<Game, TicketKind> payoutFieldKind(std::size_t field) {
    for (const Game game : {Game::N3, Game::N4}) {
        for (const TicketKind kind : kTicketKinds) {
            if (payoutField(game, kind) == field) {
                return {game, kind};
            }
        }
    }
    return {Game::N4, TicketKind::SetBox};  // beyond the last field
}

bool payoutCanExist(std::size_t field, std::string_view n3, std::string_view n4) {
    const auto [game, kind] = payoutFieldKind(field);
    return prizeExists(game, kind, game == Game::N3 ? n3 : n4);
}

// The numbers n3 and n4 alone do not make a fact known. drawFactsText leaves such an entry out,
// and checkDrawFacts skips it.
bool DrawFact::known() const {
    if (date != 0) {
        return true;
    }
    for (const auto& payout : payouts) {
        if (payout) {
            return true;
        }
    }
    return false;
}

// The returned reference is good only until a later call grows the vector, which may move its
// elements.
DrawFact& DrawFacts::at(int drawNo) {
    if (drawings.size() < static_cast<std::size_t>(drawNo)) {
        drawings.resize(static_cast<std::size_t>(drawNo));
    }
    return drawings[static_cast<std::size_t>(drawNo - 1)];
}

int drawDate(const DrawFacts& facts, int drawNo) {
    // Lookups outside the list answer unknown and do not grow it, unlike DrawFacts::at.
    if (drawNo < 1 || static_cast<std::size_t>(drawNo) > facts.drawings.size()) {
        return 0;
    }
    return facts.drawings[static_cast<std::size_t>(drawNo - 1)].date;
}

std::optional<long long> drawPayout(const DrawFacts& facts, int drawNo, Game game,
                                    TicketKind kind) {
    const std::optional<std::size_t> field = payoutField(game, kind);
    if (!field || drawNo < 1 || static_cast<std::size_t>(drawNo) > facts.drawings.size()) {
        return std::nullopt;
    }
    return facts.drawings[static_cast<std::size_t>(drawNo - 1)].payouts[*field];
}

std::string isoDate(int date) {
    return dateWith(date, "-");
}

std::string shownDate(int date) {
    return dateWith(date, "/");
}

std::string drawFactsText(const DrawFacts& facts) {
    // One buffer for the whole file: a line's pieces are appended in place, never built apart.
    std::string text;
    text.reserve(kHeader.size() + 1 + facts.drawings.size() * 64);
    text += kHeader;
    text += '\n';
    const auto appendDecimal = [&text](long long value) {
        char digits[24];
        const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
        text.append(digits, end.ptr);
    };
    const auto appendTwoDigits = [&](int value) {
        if (value < 10) {
            text += '0';
        }
        appendDecimal(value);
    };
    for (std::size_t i = 0; i < facts.drawings.size(); ++i) {
        const DrawFact& fact = facts.drawings[i];
        if (!fact.known()) {
            continue;
        }
        appendDecimal(static_cast<long long>(i + 1));
        text += ',';
        if (fact.date != 0) {
            appendDecimal(fact.date / 10000);
            text += '-';
            appendTwoDigits(fact.date / 100 % 100);
            text += '-';
            appendTwoDigits(fact.date % 100);
        }
        text += ',';
        text += fact.n3;
        text += ',';
        text += fact.n4;
        for (const auto& payout : fact.payouts) {
            text += ',';
            if (payout) {
                appendDecimal(*payout);
            }
        }
        text += '\n';
    }
    return text;
}

namespace {

// The lines of text into reading; the last drawing read whole, whose slot ends the list.
int readFactLines(std::string_view text, DrawFactsReading& reading) {
    int lineNo = 0;
    int lastDrawNo = 0;
    DrawFact spare;
    // A spreadsheet saves UTF-8 with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (lineNo > kMaxFactLines) {
            reading.faults.push_back(decimalText(lineNo) + "行目: 行の数が " +
                                     decimalText(kMaxFactLines) + " を超えています");
            ++reading.faultCount;
            return lastDrawNo;
        }
        if (lineNo == 1) {
            if (line != kHeader) {
                reading.faults.push_back("1行目: この版の Tevora が読める形式ではありません");
                return lastDrawNo;
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        // A drawing after the last one read is read into its own slot, which is empty still;
        // any other, which is a fault whatever it holds, into a spare.
        int drawNo = 0;
        DrawFact* fact = nullptr;
        std::string fault = lineFault(line, drawNo, [&](int n) -> DrawFact& {
            fact = n > lastDrawNo ? &reading.facts.at(n) : &spare;
            return *fact;
        });
        if (fault.empty() && drawNo <= lastDrawNo) {
            fault = "回号が前の行より大きくありません";
        }
        if (!fault.empty()) {
            if (fact != nullptr) {
                *fact = DrawFact{};
            }
            // The first faults tell what is wrong; a file of nothing else must not fill memory.
            if (++reading.faultCount <= kKeptFaults) {
                reading.faults.push_back(decimalText(lineNo) + "行目: " + fault);
            }
            continue;
        }
        lastDrawNo = drawNo;
    }
    if (lineNo == 0) {
        reading.faults.push_back("1行目: 見出しがありません");
    }
    if (reading.faultCount > kKeptFaults) {
        reading.faults.push_back("ほかに " + decimalText(reading.faultCount - kKeptFaults) +
                                 " 行が読めません");
    }
    return lastDrawNo;
}

}  // namespace

DrawFactsReading parseDrawFacts(std::string_view text) {
    DrawFactsReading reading;
    reading.present = true;
    // The list is made at once as long as the last line says, not grown line by line, and cut
    // back to the last drawing read.
    reading.facts.drawings.resize(lastDrawNoOf(text));
    const int last = readFactLines(text, reading);
    reading.facts.drawings.resize(static_cast<std::size_t>(last));
    return reading;
}

DrawFactsReading readDrawFacts(const std::filesystem::path& folder, const HistoryLock& lock) {
    static_cast<void>(lock);  // held by the caller for the whole operation
    const std::filesystem::path path = resolveDataFile(folder, kDrawFactsFileName);
    if (dataFileKind(path) == DataFileKind::Missing) {
        return {};
    }
    DrawFactsReading reading;
    reading.present = true;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || status.type() != std::filesystem::file_type::regular) {
        reading.failure = fileOpenFailure(path);
        return reading;
    }
    if (size > kLargestFile) {
        reading.faults.push_back("ファイルが大きすぎます（抽選日・配当のファイルではありません）");
        return reading;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (!in || in.gcount() != static_cast<std::streamsize>(size)) {
        reading.failure = fileReadFailure(path);
        return reading;
    }
    return parseDrawFacts(text);
}

DrawFacts readFactsOrNone(const std::filesystem::path& folder) {
    // Taking the lock creates the history file; a folder without one has no facts to read.
    std::error_code ec;
    if (std::filesystem::status(resolveDataFile(folder, kHistoryFileName), ec).type() ==
        std::filesystem::file_type::not_found) {
        return {};
    }
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    // A lock that cannot be had gives the same empty result as a folder without facts; the reason
    // is not passed on.
    if (!lock.held()) {
        return {};
    }
    return readDrawFacts(folder, lock).facts;
}

std::optional<Notice> factsUnreadable(const std::filesystem::path& folder,
                                      const DrawFactsReading& reading) {
    if (reading.failure) {
        return reading.failure;
    }
    if (!reading.faults.empty()) {
        return sideFileUnreadable(resolveDataFile(folder, kDrawFactsFileName),
                                  reading.faults.front());
    }
    return std::nullopt;
}

std::optional<Notice> writeDrawFacts(const std::filesystem::path& folder, const DrawFacts& facts,
                                     const HistoryLock& lock) {
    const std::filesystem::path path = resolveDataFile(folder, kDrawFactsFileName);
    if (!lock.held() || lock.mode() != LockMode::Exclusive) {
        return lockBusyNotice();
    }
    // Nothing is written that the file's own reader would not give back as it is.
    const std::string text = drawFactsText(facts);
    const DrawFactsReading back = parseDrawFacts(text);
    // Facts read back as they were give the same text again without rendering it twice.
    if (!back.faults.empty() || (back.facts != facts && drawFactsText(back.facts) != text)) {
        return caution(
            "抽選日・配当に、ファイルに書けない内容があります（" +
            (back.faults.empty() ? std::string("読み戻した内容が違います") : back.faults.front()) +
            "）。書き込みませんでした。");
    }
    if (!replaceDataFile(lock, path, text)) {
        return fileWriteFailure(path);
    }
    return std::nullopt;
}

std::vector<DrawingFault> checkDrawFacts(const DrawFacts& facts,
                                         std::span<const DrawRecord> records) {
    std::vector<DrawingFault> faults;
    int lastDate = 0;
    int lastDated = 0;
    for (std::size_t i = 0; i < facts.drawings.size(); ++i) {
        const DrawFact& fact = facts.drawings[i];
        if (!fact.known()) {
            continue;
        }
        const int drawNo = static_cast<int>(i) + 1;
        // Facts can reach beyond the stored history; the all-zero record makes factFault report
        // them as unregistered.
        const DrawRecord record = i < records.size() ? records[i] : DrawRecord{};
        std::string reason = factFault(fact, record);
        // A drawing gets at most one reason, and a fault from factFault comes before the date
        // order. Undated drawings are not compared.
        if (reason.empty() && fact.date != 0) {
            if (fact.date < lastDate) {
                reason = "抽選日 " + isoDate(fact.date) + " が第" + decimalText(lastDated) +
                         "回の抽選日 " + isoDate(lastDate) + " より前です";
            }
        }
        // lastDate is the latest date so far, not the previous one: after 05/10, both 05/08 and
        // 05/09 are reported against 05/10. Equal dates pass.
        if (fact.date >= lastDate) {
            lastDate = fact.date;
            lastDated = drawNo;
        }
        if (!reason.empty()) {
            faults.push_back({drawNo, DrawingState::Damaged, std::move(reason)});
        }
    }
    return faults;
}

}  // namespace tevora
