#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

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
};

// Reads the facts file of folder, merges csv into it and writes it back when anything changed,
// under the exclusive lock the caller holds.
FactsImport importDrawFacts(const std::filesystem::path& folder, const HistoryLock& lock,
                            const HistoryCsv& csv, std::span<const DrawRecord> stored = {});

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
