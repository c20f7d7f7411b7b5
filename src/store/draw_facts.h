#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/column_code.h"
#include "store/draw_record.h"
#include "store/history_check.h"
#include "store/history_lock.h"
#include "store/notice.h"
#include "store/payout_rule.h"

namespace tevora {

// What the history file has no room for, kept beside it: a text file of one line per drawing
// with its numbers, date and payouts, written whole and moved into place.
inline constexpr std::string_view kDrawFactsFileName = "TEVFACT.csv";

// The payouts of a drawing, in the order of the shipped payouts file.
inline constexpr std::size_t kPayoutFields = 9;
using Payouts = std::array<std::optional<long long>, kPayoutFields>;
// Beyond any payout ever made, so that no sum of them overflows.
inline constexpr long long kLargestPayout = 1'000'000'000;

// "n3_straight", ..., "n4_set_box": the column names of the shipped payouts file.
std::span<const std::string_view> payoutFieldNames();
// The field of a kind of ticket in a game; empty for N4 ミニ, which does not exist.
std::optional<std::size_t> payoutField(Game game, TicketKind kind);
// The game and kind of ticket of a payout field.
std::pair<Game, TicketKind> payoutFieldKind(std::size_t field);
// Whether a drawing of these digits can have a payout in the field: box and set need two
// different digits.
bool payoutCanExist(std::size_t field, std::string_view n3, std::string_view n4);

struct DrawFact {
    int date = 0;    // YYYYMMDD, 0 when unknown
    std::string n3;  // the numbers the facts belong to, "" when unknown
    std::string n4;
    Payouts payouts;  // empty: unknown

    bool known() const;
    bool operator==(const DrawFact&) const = default;
};

// Drawing n's facts at drawings[n - 1]; a drawing beyond the end has none known.
struct DrawFacts {
    std::vector<DrawFact> drawings;

    DrawFact& at(int drawNo);  // grows the list as needed; drawNo 1..kMaxDrawNo
    bool operator==(const DrawFacts&) const = default;
};

// The date of drawing n as YYYYMMDD, 0 when unknown.
int drawDate(const DrawFacts& facts, int drawNo);
// The real payout of one winning 200円 ticket of kind in drawing n; empty when unknown.
std::optional<long long> drawPayout(const DrawFacts& facts, int drawNo, Game game, TicketKind kind);

// "2026-11-03"; "" for 0.
std::string isoDate(int date);
// "2026/11/03"; "" for 0.
std::string shownDate(int date);

// The file's text, and the facts of a text with the faults of its lines ("N行目: 理由").
std::string drawFactsText(const DrawFacts& facts);
struct DrawFactsReading {
    bool present = false;  // the file exists
    DrawFacts facts;
    std::vector<std::string> faults;  // Japanese; lines with a fault are left out
    int faultCount = 0;               // faults of lines, the first 20 of them kept in faults
    std::optional<Notice> failure;    // the file exists but cannot be read
};
DrawFactsReading parseDrawFacts(std::string_view text);

// Reads the file of folder; a folder without it has every fact unknown.
DrawFactsReading readDrawFacts(const std::filesystem::path& folder, const HistoryLock& lock);
// The facts of folder read under the lock shared, for a reader that goes on without them when
// they cannot be read.
DrawFacts readFactsOrNone(const std::filesystem::path& folder);
// Why the file read cannot be written anew without losing what it holds: it could not be read,
// or some of it is not facts. Empty when every line was read.
std::optional<Notice> factsUnreadable(const std::filesystem::path& folder,
                                      const DrawFactsReading& reading);
// Replaces the file of folder whole; the lock must be held exclusive. Why not, when it fails.
std::optional<Notice> writeDrawFacts(const std::filesystem::path& folder, const DrawFacts& facts,
                                     const HistoryLock& lock);

// The drawings whose facts cannot be true of the history: numbers other than the stored ones, a
// date before an earlier drawing's, a negative payout, or box and set
// payouts for a number whose digits are all equal. records[0] is drawing 1.
std::vector<DrawingFault> checkDrawFacts(const DrawFacts& facts,
                                         std::span<const DrawRecord> records);

}  // namespace tevora
