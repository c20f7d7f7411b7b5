#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/payouts.h"
#include "store/column_code.h"
#include "store/history_lock.h"
#include "store/notice.h"

namespace tevora {

// The log file beside the history. One line per ticket, tab-separated UTF-8 text: the notes are
// free text of any length, a person can read and mend it, and a few thousand lines parse at once.
inline constexpr std::string_view kTicketLogFileName = "TEVTICKET.txt";
inline constexpr std::string_view kTicketLogHeader = "TEVORA-TICKETS";
inline constexpr int kTicketLogVersion = 1;

inline constexpr int kMaxUnits = 10;
inline constexpr int kMaxConsecutiveDraws = 10;
inline constexpr std::size_t kMaxNoteBytes = 300;
// The log's next id is at most nine digits; a log or an import larger than this is not read.
inline constexpr int kLargestTicketId = 999'999'999;
inline constexpr std::size_t kMaxTicketLogBytes = 8 * 1024 * 1024;
// More tickets than a player buys in a lifetime; the log holds no more, an import brings no more.
inline constexpr std::size_t kMaxTickets = 100'000;

// What a player buys. A set ticket wins as set-straight or set-box.
enum class PlayKind { Straight, Box, Set, Mini };

struct Ticket {
    int id = 0;  // given by the log, from 1
    Game game = Game::N3;
    std::string number;  // the digits as bought; ミニ holds the last two
    PlayKind kind = PlayKind::Straight;
    int units = 1;      // 口数
    int firstDraw = 0;  // the first drawing bought
    int draws = 1;      // 継続回数: firstDraw .. firstDraw + draws - 1
    std::string note;

    int lastDraw() const { return firstDraw + draws - 1; }
    // What the ticket cost in all: 200円 per unit and drawing.
    long long price() const { return kTicketPrice * units * draws; }
    bool operator==(const Ticket&) const = default;
};

// "straight", "box", "set", "mini": the names of the command line and of the files.
std::string_view playKindName(PlayKind kind);
std::optional<PlayKind> playKindNamed(std::string_view name);
// "ストレート", "ボックス", "セット", "ミニ".
std::string_view playKindLabel(PlayKind kind);
std::string_view gameName(Game game);  // "n3", "n4"
std::optional<Game> gameNamed(std::string_view name);
std::string_view gameLabel(Game game);  // "ナンバーズ３", "ナンバーズ４"

// The digits a ticket plays, highest place first; ミニ's two digits stand in the tens and ones.
Digits ticketDigits(const Ticket& ticket);

// Why the ticket cannot be bought, as a "注意"; empty when it can. The id is not looked at.
std::optional<Notice> ticketRefusal(const Ticket& ticket);

struct TicketLog {
    std::vector<Ticket> tickets;  // in the order they were added
    int nextId = 1;

    const Ticket* find(int id) const;
};

// The log file's bytes, and the log they hold. A line that cannot be read refuses the whole file,
// with its line number.
std::string ticketLogText(const TicketLog& log);
struct TicketLogParse {
    TicketLog log;
    std::vector<std::string> faults;  // "3行目: ..." each; empty when the file is whole
    TicketLog readable;               // the lines that read, whatever the others: for a repair
};
TicketLogParse parseTicketLog(std::string_view text);

struct TicketLogReading {
    TicketLog log;
    std::filesystem::path path;
    std::vector<std::string> faults;  // lines that are not tickets; the log is empty then
    std::optional<Notice> failure;    // the file could not be read, or is damaged
    TicketLog readable;               // the tickets of the lines that read: for a repair
};

// The folder's log under a held lock (either mode). No file is an empty log.
TicketLogReading readTicketLog(const std::filesystem::path& folder, const HistoryLock& lock);

// Replaces the folder's log by log, all or nothing. The lock must be held exclusive.
std::optional<Notice> writeTicketLog(const std::filesystem::path& folder, const HistoryLock& lock,
                                     const TicketLog& log);

// A change of the log, read and written under one exclusive lock. On any refusal or failure
// nothing is written.
struct TicketChange {
    std::optional<Notice> failure;
    std::vector<int> ids;  // the tickets added, changed or removed
    TicketLog log;         // the log as it now is
};
TicketChange addTickets(const std::filesystem::path& folder, const HistoryLock& lock,
                        std::vector<Ticket> tickets);
TicketChange replaceTicket(const std::filesystem::path& folder, const HistoryLock& lock,
                           const Ticket& ticket);
TicketChange removeTickets(const std::filesystem::path& folder, const HistoryLock& lock,
                           const std::vector<int>& ids);

// The same, taking the lock themselves.
TicketChange addTickets(const std::filesystem::path& folder, std::vector<Ticket> tickets);
TicketChange replaceTicket(const std::filesystem::path& folder, const Ticket& ticket);
TicketChange removeTickets(const std::filesystem::path& folder, const std::vector<int>& ids);
TicketLogReading readTicketLog(const std::filesystem::path& folder);

// Tickets as CSV (game,number,kind,units,from,draws,note) in UTF-8, and back. Import refuses
// the whole file when one line is not a ticket that can be bought.
std::string ticketsCsv(const std::vector<Ticket>& tickets);
struct TicketCsvReading {
    std::vector<Ticket> tickets;
    std::vector<std::string> problems;  // "3行目: ..." each
};
// bytes as read from a file: UTF-8 with or without BOM, or CP932.
TicketCsvReading parseTicketsCsv(std::string_view bytes);

}  // namespace tevora
