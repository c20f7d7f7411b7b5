#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "store/notice.h"

namespace tevora {

// The lines of a refused import: "FILE:LINE: 理由" for each problem kept, then how many more.
std::vector<std::string> refusalLines(const HistoryCsv& csv, const ImportOutcome& outcome);

// The summary of an import that went through: "追加 N 件、変更なし N 件、置き換え N 件".
std::string importSummary(const ImportCounts& counts);

// What a history CSV holds, for the user to recognize it: "第1回〜第7105回（最終回の抽選日
// 2026年11月2日）"; empty when it holds no drawing.
std::string historySpanText(const HistoryCsv& csv);

// How many drawings of the CSV the folder's history holds with other digits; the windows offer
// to replace them. 0 when the history cannot be read.
int drawingsStoredOtherwise(const std::filesystem::path& folder, const HistoryCsv& csv);

// True when the folder holds no drawing yet: no history file, or one without a whole record.
bool historyIsEmpty(const std::filesystem::path& folder);

// Writes bytes as file: beside it first, then renamed over it, so a failure leaves no half file.
// A target that exists and is not a regular file (a folder, a pipe, a device) is refused input;
// a write that fails is a file failure.
std::optional<Notice> writeWholeFile(const std::filesystem::path& file, const std::string& bytes);
// The same with the bytes of the file source, copied in pieces.
std::optional<Notice> copyWholeFile(const std::filesystem::path& file,
                                    const std::filesystem::path& source);

}  // namespace tevora
