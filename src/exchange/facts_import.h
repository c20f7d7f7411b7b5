#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "exchange/history_csv.h"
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

}  // namespace tevora
