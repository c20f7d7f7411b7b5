/*
 * Keeps the purchase log as a tab-separated text file, and reads and writes tickets as CSV. Both
 * formats pass through ticketFromFields and so through ticketRefusal, which holds the rules a
 * ticket must meet. Each change to the log runs through changedLog: read the whole file, edit the
 * copy in memory, write the whole file back, all under one exclusive lock. The writer parses its
 * own text before replacing the file, so the format's writer and parser have to change together.
 * Failures come back as notices in the results, with no part of the change written.
 */
#include "tickets/ticket_log.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_set>

#include "exchange/bounded_file_read.h"
#include "exchange/history_csv.h"
#include "exchange/text_decoder.h"
#include "store/data_files.h"
#include "store/file_replacement.h"
#include "store/folder_commit.h"
#include "store/numbers.h"
#include "store/record_file.h"

namespace tevora {

namespace {

// The same column order that ticketFromFields expects in its fields.
constexpr std::string_view kCsvHeader = "game,number,kind,units,from,draws,note";

// At most nine digits, so the largest value, 999999999, fits an int. The whole text has to be the
// number: "12a" stops from_chars early and is refused, while "007" gives 7. The sign is tested
// separately because from_chars accepts a minus.
std::optional<int> wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' ||
        text[0] == '+') {
        return std::nullopt;
    }
    return value;
}

// Empty fields are kept, so n separators give n + 1 fields and an empty line gives one empty
// field. The fields are views into the caller's text, which must outlive them.
std::vector<std::string_view> splitOn(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
}

// The newline that ends the last line leaves an empty piece, which is dropped, so an empty text
// has no lines at all. Blank lines elsewhere stay, which keeps an index equal to the line's place
// in the file. Removing '\r' lets files with CRLF line ends be read too.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines = splitOn(text, '\n');
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
    }
    return lines;
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of Japanese text in UTF-8 are negative and would pass
        // for control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

int numberDigits(const Ticket& ticket) {
    return ticket.kind == PlayKind::Mini ? 2 : digitCount(ticket.game);
}

// A ticket from its fields as written: game, number, kind, units, from, draws, note. The
// problem in Japanese when they are not one.
std::optional<std::string> ticketFromFields(const std::vector<std::string>& fields,
                                            Ticket& ticket) {
    // Reads fields[0] to fields[6] unchecked, so callers must bring seven: the log parser passes
    // its eight parts less the id, the CSV parser resizes to seven. The id is left to the caller.
    // On a problem the ticket may already be filled and must not be used.
    const std::optional<Game> game = gameNamed(fields[0]);
    if (!game) {
        return "ゲームは n3 か n4 です（「" + fields[0] + "」）";
    }
    const std::optional<PlayKind> kind = playKindNamed(fields[2]);
    if (!kind) {
        return "種類は straight、box、set、mini のどれかです（「" + fields[2] + "」）";
    }
    const std::optional<int> units = wholeNumber(fields[3]);
    const std::optional<int> first = wholeNumber(fields[4]);
    const std::optional<int> draws = wholeNumber(fields[5]);
    if (!units || !first || !draws) {
        return std::string("口数・回号・継続回数は数字で書いて下さい");
    }
    ticket.game = *game;
    ticket.number = fields[1];
    ticket.kind = *kind;
    ticket.units = *units;
    ticket.firstDraw = *first;
    ticket.draws = *draws;
    ticket.note = fields[6];
    if (const std::optional<Notice> refusal = ticketRefusal(ticket)) {
        return refusal->text;
    }
    return std::nullopt;
}

// Takes an index from 0 and shows the line counted from 1: index 0 gives "1行目: ".
std::string lineNumber(std::size_t index) {
    return decimalText(static_cast<long long>(index + 1)) + "行目: ";
}

// Quotes only where a comma or quote would mislead csvFields: a,"b" is written as "a,""b""". Line
// breaks need no care here, as ticketRefusal lets none into a note.
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// The fields of one CSV line; empty when a quote is left open.
std::optional<std::vector<std::string>> csvFields(std::string_view line) {
    // Starting with one empty field keeps fields.back() valid from the first character on.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the second is skipped so that it
            // does not close the field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"' && fields.back().empty()) {
            // A quote opens a quoted field only while the field is still empty; after other
            // characters it is taken as an ordinary character.
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    // The text was split into lines before this, so a quoted field cannot run on into the next
    // line.
    if (quoted) {
        return std::nullopt;
    }
    return fields;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

Notice logDamagedNotice(const std::filesystem::path& path, const std::string& firstFault) {
    return fileCaution("購入記録のファイル「" + path.string() + "」が壊れています（" + firstFault +
                       "）。ファイルを直すか別の場所へ移してから、もう一度行って下さい。");
}

}  // namespace

// These words are what the log and the CSV hold. Changing one makes existing logs fail in
// playKindNamed, unless the old word is still accepted there.
std::string_view playKindName(PlayKind kind) {
    switch (kind) {
        case PlayKind::Straight:
            return "straight";
        case PlayKind::Box:
            return "box";
        case PlayKind::Set:
            return "set";
        case PlayKind::Mini:
            break;
    }
    return "mini";
}

// Takes the file word or the Japanese label, so a CSV may use either. The match is exact: "box"
// and "ボックス" are found, "Box" is not.
std::optional<PlayKind> playKindNamed(std::string_view name) {
    for (PlayKind kind : {PlayKind::Straight, PlayKind::Box, PlayKind::Set, PlayKind::Mini}) {
        if (name == playKindName(kind) || name == playKindLabel(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view playKindLabel(PlayKind kind) {
    switch (kind) {
        case PlayKind::Straight:
            return "ストレート";
        case PlayKind::Box:
            return "ボックス";
        case PlayKind::Set:
            return "セット";
        case PlayKind::Mini:
            break;
    }
    return "ミニ";
}

std::string_view gameName(Game game) {
    return game == Game::N3 ? "n3" : "n4";
}

// Takes either case, unlike playKindNamed; gameName writes the small letters.
std::optional<Game> gameNamed(std::string_view name) {
    if (name == "n3" || name == "N3") {
        return Game::N3;
    }
    if (name == "n4" || name == "N4") {
        return Game::N4;
    }
    return std::nullopt;
}

std::string_view gameLabel(Game game) {
    return game == Game::N3 ? "ナンバーズ３" : "ナンバーズ４";
}

// The two digits of a mini go to positions 1 and 2: "42" gives 0, 4, 2. Other kinds start at
// position 0. Characters are not checked here, so the number must already be known to hold digits
// only; positions that a short number does not reach stay 0.
Digits ticketDigits(const Ticket& ticket) {
    Digits digits{};
    const int count = numberDigits(ticket);
    const int offset = ticket.kind == PlayKind::Mini ? 1 : 0;
    for (int i = 0; i < count && i < static_cast<int>(ticket.number.size()); ++i) {
        digits[static_cast<std::size_t>(i + offset)] =
            static_cast<int16_t>(ticket.number[static_cast<std::size_t>(i)] - '0');
    }
    return digits;
}

// Gives the first rule broken, and the order matters: the number is checked for length and digits
// before ticketDigits reads it, and the first drawing and the count are checked before the last
// drawing that follows from them.
std::optional<Notice> ticketRefusal(const Ticket& ticket) {
    if (ticket.kind == PlayKind::Mini && ticket.game == Game::N4) {
        return caution("ミニはナンバーズ３だけの買い方です。");
    }
    const int count = numberDigits(ticket);
    const bool digitsOnly = std::all_of(ticket.number.begin(), ticket.number.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly || static_cast<int>(ticket.number.size()) != count) {
        return caution(
            std::string(ticket.kind == PlayKind::Mini ? "ミニ" : gameLabel(ticket.game)) +
            "の数字は" + decimalText(count) + "桁で入力して下さい（先頭の0も入れます）。");
    }
    // A set is tested through its box part. For straight and mini the value is not used, as the
    // condition below leaves them out.
    const TicketKind prize = ticket.kind == PlayKind::Box ? TicketKind::Box : TicketKind::SetBox;
    if ((ticket.kind == PlayKind::Box || ticket.kind == PlayKind::Set) &&
        !prizeExists(ticket.game, prize, ticketDigits(ticket))) {
        return caution("すべての桁が同じ数字（" + ticket.number + "）は" +
                       std::string(playKindLabel(ticket.kind)) + "では買えません。");
    }
    if (ticket.units < 1 || ticket.units > kMaxUnits) {
        return caution("口数は1〜" + decimalText(kMaxUnits) + "で入力して下さい。");
    }
    if (ticket.draws < 1 || ticket.draws > kMaxConsecutiveDraws) {
        return caution("継続回数は1〜" + decimalText(kMaxConsecutiveDraws) + "で入力して下さい。");
    }
    if (!isDrawNoInRange(ticket.firstDraw)) {
        return caution("回号は1〜" + decimalText(kMaxDrawNo) + "で入力して下さい。");
    }
    if (ticket.lastDraw() > kMaxDrawNo) {
        return caution("継続の最後の回（第" + decimalText(ticket.lastDraw()) + "回）が第" +
                       decimalText(kMaxDrawNo) + "回を超えます。");
    }
    // The limit counts bytes, not characters; a full-width kana takes three in UTF-8. Refusing
    // control characters also keeps tabs and newlines out, which would break the log's lines
    // apart.
    if (ticket.note.size() > kMaxNoteBytes || hasControlCharacter(ticket.note) ||
        !isUtf8(ticket.note)) {
        return caution("メモは改行を含まない" + decimalText(static_cast<long long>(kMaxNoteBytes)) +
                       "バイト（全角100文字）までの文字で入力して下さい。");
    }
    return std::nullopt;
}

// The pointer leads into tickets, so adding or removing tickets can leave it dangling.
const Ticket* TicketLog::find(int id) const {
    const auto at =
        std::find_if(tickets.begin(), tickets.end(), [id](const Ticket& t) { return t.id == id; });
    return at == tickets.end() ? nullptr : &*at;
}

// Writes a heading of three fields, then eight fields per ticket. Nothing is escaped, which works
// because ticketRefusal allows no tab or newline in a note.
std::string ticketLogText(const TicketLog& log) {
    std::string text = std::string(kTicketLogHeader) + '\t' + decimalText(kTicketLogVersion) +
                       '\t' + decimalText(log.nextId) + '\n';
    for (const Ticket& t : log.tickets) {
        text += decimalText(t.id) + '\t' + std::string(gameName(t.game)) + '\t' + t.number + '\t' +
                std::string(playKindName(t.kind)) + '\t' + decimalText(t.units) + '\t' +
                decimalText(t.firstDraw) + '\t' + decimalText(t.draws) + '\t' + t.note + '\n';
    }
    return text;
}

// Problems with the heading or the number of tickets end the parse at once, since the rows cannot
// be judged then. A bad row only adds its fault and is passed over, so one run reports them all.
TicketLogParse parseTicketLog(std::string_view text) {
    TicketLogParse parse;
    const std::vector<std::string_view> lines = linesOf(text);
    if (lines.empty()) {
        parse.faults.push_back("1行目: 見出しの行がありません");
        return parse;
    }
    const std::vector<std::string_view> head = splitOn(lines[0], '\t');
    // The size is tested first because splitOn may have returned fewer than three fields.
    const std::optional<int> version = head.size() == 3 ? wholeNumber(head[1]) : std::nullopt;
    const std::optional<int> nextId = head.size() == 3 ? wholeNumber(head[2]) : std::nullopt;
    if (head.size() != 3 || head[0] != kTicketLogHeader || !version || !nextId || *nextId < 1) {
        parse.faults.push_back("1行目: 購入記録の見出しではありません");
        return parse;
    }
    if (*version != kTicketLogVersion) {
        parse.faults.push_back("1行目: この版では読めない形式（第" + decimalText(*version) +
                               "版）です");
        return parse;
    }
    if (lines.size() - 1 > kMaxTickets) {
        parse.faults.push_back(lineNumber(kMaxTickets + 1) + "券が " +
                               decimalText(static_cast<long long>(kMaxTickets)) +
                               " 枚を超えています");
        return parse;
    }
    TicketLog log;
    log.nextId = *nextId;
    std::unordered_set<int> ids;
    ids.reserve(lines.size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> parts = splitOn(lines[i], '\t');
        if (parts.size() != 8) {
            parse.faults.push_back(lineNumber(i) + "項目の数が8ではありません");
            continue;
        }
        const std::optional<int> id = wholeNumber(parts[0]);
        // Ids must lie below nextId, or a later ticket could be given a number already in use.
        // insert() comes last, so only ids in range are recorded, and it reports a duplicate by
        // returning false in second.
        if (!id || *id < 1 || *id >= log.nextId || !ids.insert(*id).second) {
            parse.faults.push_back(lineNumber(i) + "番号が正しくないか重なっています");
            continue;
        }
        Ticket ticket;
        ticket.id = *id;
        const std::vector<std::string> fields(parts.begin() + 1, parts.end());
        if (const std::optional<std::string> problem = ticketFromFields(fields, ticket)) {
            parse.faults.push_back(lineNumber(i) + *problem);
            continue;
        }
        log.tickets.push_back(std::move(ticket));
    }
    if (parse.faults.empty()) {
        // The log is handed over only when every row was good, while readable receives the good
        // rows either way. This copy has to come before the move below, which empties log.
        parse.log = log;
    }
    parse.readable = std::move(log);
    return parse;
}

TicketLogReading readTicketLog(const std::filesystem::path& folder, const HistoryLock& lock) {
    TicketLogReading reading;
    // Set before any return, so a failed reading also tells which file it concerned.
    reading.path = resolveDataFile(folder, kTicketLogFileName);
    if (!lock.held()) {
        reading.failure = lock.failure().value_or(lockBusyNotice());
        return reading;
    }
    const DataFileKind kind = dataFileKind(reading.path);
    if (kind == DataFileKind::Missing) {
        // A missing file is no failure: the reading has an empty log, and the first ticket added
        // creates the file.
        return reading;
    }
    if (kind != DataFileKind::File) {
        reading.failure = fileOpenFailure(reading.path);
        return reading;
    }
    std::string bytes;
    // A true result means that the read failed.
    if (readBoundedFile(reading.path.string(), kMaxTicketLogBytes, bytes)) {
        reading.failure = fileReadFailure(reading.path);
        return reading;
    }
    if (bytes.size() > kMaxTicketLogBytes) {
        // The shift by 20 turns bytes into MB for the message.
        const std::string fault = "ファイルが " +
                                  decimalText(static_cast<long long>(kMaxTicketLogBytes >> 20)) +
                                  "MB を超えています";
        reading.failure = logDamagedNotice(reading.path, fault);
        reading.faults.push_back(fault);
        return reading;
    }
    TicketLogParse parse = parseTicketLog(bytes);
    if (!parse.faults.empty()) {
        reading.failure = logDamagedNotice(reading.path, parse.faults.front());
        reading.faults = std::move(parse.faults);
        // The good rows are passed on beside the failure, while reading.log stays empty. As
        // failure is set, changedLog stops here and does not write a damaged file back without its
        // bad rows.
        reading.readable = std::move(parse.readable);
        return reading;
    }
    reading.log = std::move(parse.log);
    return reading;
}

std::optional<Notice> writeTicketLog(const std::filesystem::path& folder, const HistoryLock& lock,
                                     const TicketLog& log) {
    // A shared lock is not enough to write. It may carry no failure of its own, and then the busy
    // notice is given.
    if (!lock.held() || lock.mode() != LockMode::Exclusive) {
        return lock.failure().value_or(lockBusyNotice());
    }
    const std::filesystem::path path = resolveDataFile(folder, kTicketLogFileName);
    // Nothing is written that the log's own reader would not give back as it is.
    const std::string text = ticketLogText(log);
    const TicketLogParse back = parseTicketLog(text);
    // This also catches a log whose parts do not fit together: with nextId 5, a ticket numbered 5
    // is refused by the parser, so such a log never reaches the file.
    if (!back.faults.empty() || back.log.nextId != log.nextId || back.log.tickets != log.tickets) {
        return caution(
            "購入記録に、ファイルに書けない内容があります（" +
            (back.faults.empty() ? std::string("読み戻した内容が違います") : back.faults.front()) +
            "）。書き込みませんでした。");
    }
    if (!replaceDataFile(lock, path, text)) {
        return fileWriteFailure(path);
    }
    return std::nullopt;
}

namespace {

// Reads the log, lets edit change it (or refuse, with a notice) and writes it back whole.
template <class Edit>
TicketChange changedLog(const std::filesystem::path& folder, const HistoryLock& lock, Edit edit) {
    TicketChange change;
    // The caller's lock spans this read and the write below, so no other holder of the lock can
    // change the log in between.
    TicketLogReading reading = readTicketLog(folder, lock);
    if (reading.failure) {
        change.failure = std::move(reading.failure);
        return change;
    }
    TicketLog log = std::move(reading.log);
    if (std::optional<Notice> refusal = edit(log, change.ids)) {
        change.failure = std::move(refusal);
        // edit may have filled in ids before a refusal, and the write may fail after it. Clearing
        // them in both cases means that ids in the result stand for a change that was written.
        change.ids.clear();
        return change;
    }
    if (std::optional<Notice> failure = writeTicketLog(folder, lock, log)) {
        change.failure = std::move(failure);
        change.ids.clear();
        return change;
    }
    change.log = std::move(log);
    return change;
}

Notice noSuchTicket(int id) {
    return caution("番号" + decimalText(id) + "の券は購入記録にありません。");
}

}  // namespace

TicketChange addTickets(const std::filesystem::path& folder, const HistoryLock& lock,
                        std::vector<Ticket> tickets) {
    // Checked before the log is read, and for the whole batch: one bad ticket and none is added.
    for (const Ticket& ticket : tickets) {
        if (std::optional<Notice> refusal = ticketRefusal(ticket)) {
            return TicketChange{std::move(refusal), {}, {}};
        }
    }
    return changedLog(
        folder, lock, [&](TicketLog& log, std::vector<int>& ids) -> std::optional<Notice> {
            if (log.tickets.size() + tickets.size() > kMaxTickets) {
                return caution("購入記録は " + decimalText(static_cast<long long>(kMaxTickets)) +
                               " 枚までです。券を加えられません。");
            }
            // Tests nextId as it will stand after the batch: from 10, three tickets take 10, 11
            // and 12 and leave 13, which must not exceed the limit. The sum is made in long long
            // so that it cannot overflow an int.
            if (static_cast<long long>(log.nextId) + static_cast<long long>(tickets.size()) >
                kLargestTicketId) {
                return caution("購入記録の番号が上限（" + decimalText(kLargestTicketId) +
                               "）に達したため、券を加えられません。");
            }
            for (Ticket& ticket : tickets) {
                // Any id the caller had set is overwritten. Numbers follow the order of the batch,
                // and ids returns them in that order.
                ticket.id = log.nextId++;
                ids.push_back(ticket.id);
                log.tickets.push_back(std::move(ticket));
            }
            return std::nullopt;
        });
}

TicketChange replaceTicket(const std::filesystem::path& folder, const HistoryLock& lock,
                           const Ticket& ticket) {
    if (std::optional<Notice> refusal = ticketRefusal(ticket)) {
        return TicketChange{std::move(refusal), {}, {}};
    }
    return changedLog(
        folder, lock, [&](TicketLog& log, std::vector<int>& ids) -> std::optional<Notice> {
            // The ticket is found by its id and overwritten where it stands, so the order of the
            // log and nextId do not change.
            const auto at = std::find_if(log.tickets.begin(), log.tickets.end(),
                                         [&](const Ticket& t) { return t.id == ticket.id; });
            if (at == log.tickets.end()) {
                return noSuchTicket(ticket.id);
            }
            *at = ticket;
            ids.push_back(ticket.id);
            return std::nullopt;
        });
}

TicketChange removeTickets(const std::filesystem::path& folder, const HistoryLock& lock,
                           const std::vector<int>& ids) {
    return changedLog(folder, lock,
                      [&](TicketLog& log, std::vector<int>& removed) -> std::optional<Notice> {
                          // All ids are looked up before anything is erased, so one unknown number
                          // refuses the whole request. nextId is not lowered afterwards, so a
                          // removed number is not given out again.
                          for (int id : ids) {
                              if (log.find(id) == nullptr) {
                                  return noSuchTicket(id);
                              }
                          }
                          std::erase_if(log.tickets, [&](const Ticket& t) {
                              return std::find(ids.begin(), ids.end(), t.id) != ids.end();
                          });
                          removed = ids;
                          return std::nullopt;
                      });
}

TicketChange addTickets(const std::filesystem::path& folder, std::vector<Ticket> tickets) {
    // Exclusive from before the read, because the ticket numbers given out depend on the nextId
    // found there. If the lock is not had, readTicketLog reports it through changedLog.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Exclusive);
    return addTickets(folder, lock, std::move(tickets));
}

TicketChange replaceTicket(const std::filesystem::path& folder, const Ticket& ticket) {
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Exclusive);
    return replaceTicket(folder, lock, ticket);
}

TicketChange removeTickets(const std::filesystem::path& folder, const std::vector<int>& ids) {
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Exclusive);
    return removeTickets(folder, lock, ids);
}

TicketLogReading readTicketLog(const std::filesystem::path& folder) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and goes on to the locked reading instead of passing for an empty log.
    if (!std::filesystem::exists(
            std::filesystem::symlink_status(resolveDataFile(folder, kTicketLogFileName), ec))) {
        // Nothing to read, and taking the lock would make an empty history.
        return TicketLogReading{{}, resolveDataFile(folder, kTicketLogFileName), {}, {}, {}};
    }
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    return readTicketLog(folder, lock);
}

// Ids are left out, so tickets read back from this text have none until addTickets numbers them.
// Only the note goes through csvField, as the other fields are digits or fixed words without
// commas or quotes.
std::string ticketsCsv(const std::vector<Ticket>& tickets) {
    std::string text = std::string(kCsvHeader) + "\r\n";
    for (const Ticket& t : tickets) {
        text += std::string(gameName(t.game)) + ',' + t.number + ',' +
                std::string(playKindName(t.kind)) + ',' + decimalText(t.units) + ',' +
                decimalText(t.firstDraw) + ',' + decimalText(t.draws) + ',' + csvField(t.note) +
                "\r\n";
    }
    return text;
}

TicketCsvReading parseTicketsCsv(std::string_view bytes) {
    TicketCsvReading reading;
    std::string text;
    // The UTF-8 byte order mark would otherwise stick to the first field, and neither the header
    // nor a game name would be recognised.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // Text that is not valid UTF-8 is read as CP932, the usual Japanese encoding on Windows. The
    // lines below are views into text, so it must stay unchanged while they are used.
    text = isUtf8(bytes) ? std::string(bytes) : decodeCp932(bytes);
    const std::vector<std::string_view> lines = linesOf(text);
    if (lines.size() > kMaxTickets + 1) {
        reading.problems.push_back(lineNumber(kMaxTickets + 1) + "券の行が " +
                                   decimalText(static_cast<long long>(kMaxTickets)) +
                                   " 行を超えています");
        return reading;
    }
    std::size_t first = 0;
    // The header may be missing; then the first line is read as a ticket.
    if (!lines.empty() && lines[0].starts_with("game,")) {
        first = 1;  // the header line
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
        // Blank lines are skipped but still counted, so the line numbers in the problems match the
        // file.
        if (trimmed(lines[i]).empty()) {
            continue;
        }
        std::optional<std::vector<std::string>> fields = csvFields(lines[i]);
        if (!fields || fields->size() < 6 || fields->size() > 7) {
            reading.problems.push_back(lineNumber(i) +
                                       "game,number,kind,units,from,draws,note の6つか7つの"
                                       "項目ではありません");
            continue;
        }
        // A line of six fields has no note; this adds an empty one, which ticketFromFields reads
        // as fields[6].
        fields->resize(7);
        // The note is left out of the trimming, so its spaces come back as they were written.
        for (std::size_t f = 0; f < 6; ++f) {
            (*fields)[f] = trimmed((*fields)[f]);
        }
        Ticket ticket;
        if (const std::optional<std::string> problem = ticketFromFields(*fields, ticket)) {
            reading.problems.push_back(lineNumber(i) + *problem);
            continue;
        }
        reading.tickets.push_back(std::move(ticket));
    }
    if (!reading.problems.empty()) {
        // All or nothing: one bad line empties the tickets, so a caller cannot take in half a
        // file, while every problem found stays listed.
        reading.tickets.clear();
    } else if (reading.tickets.empty()) {
        reading.problems.push_back("券の行がひとつもありません");
    }
    return reading;
}

}  // namespace tevora
