#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "exchange/history_csv.h"
#include "store/app_state.h"
#include "store/draw_facts.h"
#include "store/draw_record.h"
#include "store/history_lock.h"
#include "store/notice.h"

namespace tevora {

// Brings the dates and payouts of csv into facts, each drawing's with its digits: those of the
// csv, or for a file of payouts only the stored ones, where stored[k - 1] is drawing k (a drawing
// not stored takes nothing). Facts of a drawing whose digits have changed are dropped first, and
// a payout that cannot exist (box or set of a number whose digits are all equal) is not taken.
// How many drawings' facts changed.
int mergeDrawFacts(DrawFacts& facts, const HistoryCsv& csv,
                   std::span<const DrawRecord> stored = {});

struct FactsImport {
    int changed = 0;                // drawings whose facts changed
    std::optional<Notice> failure;  // the facts file could not be read or written
    // Dates and payouts refused (out of order), or doubted and not confirmed (far from the
    // calendar, above the largest payout ever); then nothing was written.
    std::vector<CsvProblem> problems;
    bool onlyDoubts = false;  // every problem is a doubt that confirming would pass
};

// Reads the facts file of folder, merges csv into it and writes it back when anything changed,
// under the exclusive lock the caller holds. Its dates and payouts are reviewed first
// (reviewFactValues); doubts pass only when confirmed.
FactsImport importDrawFacts(const std::filesystem::path& folder, const HistoryLock& lock,
                            const HistoryCsv& csv, std::span<const DrawRecord> stored = {},
                            bool confirmed = false);

// What the payout entry dialog holds: texts as typed.
struct FactsEntry {
    std::string drawNo;
    std::string date;                                // empty: unknown
    std::array<std::string, kPayoutFields> payouts;  // in the order of payoutFieldNames()
};

struct FactsEntryOutcome {
    std::optional<Notice> notice;  // the "注意" when refused or a file failed; 情報 when saved
    bool saved = false;
    // Set when the entry is doubtful (a date far from the calendar, a payout above any ever
    // paid): the question to ask, after which the entry is made again confirmed.
    std::optional<std::string> question;
};

// The caption of each payout box of the entry, in the order of its payouts.
const std::array<std::string_view, kPayoutFields>& payoutFieldCaptions();

// The entry texts of stored drawing drawNoText as the facts file holds them; empty texts for a
// drawing without facts or a box that holds no stored drawing.
FactsEntry factsEntryOf(const AppState& state, std::string_view drawNoText);

// Keeps the entry's date and payouts for its drawing, which must be stored; under the writer
// lock, all or nothing. A payout that cannot exist for the drawing's number is refused.
FactsEntryOutcome enterDrawFacts(AppState& state, const FactsEntry& entry, bool confirmed = false);

struct BundledFactsImport {
    int changed = 0;    // drawings whose facts changed
    int agreeing = 0;   // stored drawings with the same digits as the bundled history
    int differing = 0;  // stored drawings with other digits: they take nothing
    std::optional<Notice> failure;
};

// Brings the dates of the bundled history and its payouts in for the drawings already stored
// with the same digits; registers nothing. Under the writer lock, taken here.
BundledFactsImport importBundledFacts(AppState& state, const HistoryCsv& history,
                                      const HistoryCsv& payouts);

// The 情報 text of such an import.
std::string bundledFactsSummary(const BundledFactsImport& outcome);

}  // namespace tevora
