/*
 * Carries out the file side of importing and exporting a history and words its results for the
 * user. Before an import, a parsed CSV can be described by its span of drawings and compared with
 * the stored history; afterwards the outcome becomes either a summary or a list of problems. Both
 * export functions go through replaceFile, which writes a partial file and commits it only once
 * the writing has succeeded. They return a notice on failure and nothing on success.
 */
#include "exchange/exchange_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "store/data_files.h"
#include "store/draw_record.h"
#include "store/file_replacement.h"
#include "store/numbers.h"

namespace tevora {

std::vector<std::string> refusalLines(const HistoryCsv& csv, const ImportOutcome& outcome) {
    // The reader has kept its first problems (and the one that stopped it); the import's own
    // check of the drawings against the history gives them all.
    const bool fromReader = csv.problemCount > 0;
    // When the reader found the problems, the outcome's list may be shorter than problemCount:
    // with 20 kept of 30, 20 lines are shown and then "10 more". Otherwise the list is complete
    // and is cut here to kKeptCsvProblems.
    const std::size_t shown =
        fromReader ? outcome.problems.size() : std::min(outcome.problems.size(), kKeptCsvProblems);
    const std::size_t total =
        fromReader ? static_cast<std::size_t>(csv.problemCount) : outcome.problems.size();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < shown; ++i) {
        lines.push_back(problemText(outcome.problems[i], csv.primaryFile));
    }
    // The comparison also guards the unsigned subtraction, which would wrap if total were smaller.
    if (total > shown) {
        lines.push_back("ほかに " + decimalText(static_cast<long long>(total - shown)) +
                        " 件の誤りがあります。");
    }
    return lines;
}

std::string importSummary(const ImportCounts& counts) {
    return "追加 " + decimalText(counts.added) + " 件、変更なし " + decimalText(counts.skipped) +
           " 件、置き換え " + decimalText(counts.replaced) + " 件";
}

// Takes the ends of the list as the span, so the drawings must be in ascending order of number.
std::string historySpanText(const HistoryCsv& csv) {
    if (csv.drawings.empty()) {
        return {};
    }
    const CsvDrawing& first = csv.drawings.front();
    const CsvDrawing& last = csv.drawings.back();
    std::string text =
        "第" + decimalText(first.drawNo) + "回〜第" + decimalText(last.drawNo) + "回";
    // Date 0 means none is known and drops the part in brackets. Otherwise 20261102 splits into
    // 2026, 202611 % 100 = 11 and 2.
    if (last.date != 0) {
        text += "（最終回の抽選日 " + decimalText(last.date / 10000) + "年" +
                decimalText(last.date / 100 % 100) + "月" + decimalText(last.date % 100) + "日）";
    }
    return text;
}

int drawingsStoredOtherwise(const std::filesystem::path& folder, const HistoryCsv& csv) {
    if (historyIsEmpty(folder)) {
        return 0;
    }
    HistoryFile history(folder, OpenMode::Read);
    if (!history.isOpen()) {
        return 0;
    }
    const int count = history.recordCount();
    int differing = 0;
    for (const CsvDrawing& d : csv.drawings) {
        DrawRecord stored;
        // A drawing past the end, an unreadable record or a blank one is no conflict: there are no
        // stored digits to replace.
        if (d.drawNo > count || !history.read(d.drawNo, stored) || stored == DrawRecord{}) {
            continue;
        }
        // Only digits are compared, so another date or payout does not count. A drawing that
        // differs in both games counts once.
        if (n3DigitText(stored) != d.n3 || n4DigitText(stored) != d.n4) {
            ++differing;
        }
    }
    return differing;
}

// Any error in getting the size, not just a missing file, counts as empty.
bool historyIsEmpty(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(resolveDataFile(folder, kHistoryFileName), ec);
    return ec || size < kDrawRecordSize;
}

namespace {

// Replaces file whole with what put writes into the stream of its new contents.
template <class Put>
std::optional<Notice> replaceFile(const std::filesystem::path& file, Put put) {
    FileReplacement replacement(file);
    if (replacement.failure() == FileReplacement::Failure::NotARegularFile) {
        return caution("「" + file.string() +
                       "」は通常のファイルではないため、書き出しません。別のファイル名を指定して"
                       "下さい。");
    }
    bool ok = replacement.failure() == FileReplacement::Failure::None;
    if (ok) {
        std::ofstream out(replacement.partialPath(), std::ios::binary | std::ios::trunc);
        ok = put(out);
        // Closing flushes the buffer, so a full disk may show only here. The stream is therefore
        // tested after it, and before the commit replaces the target.
        out.close();
        ok = ok && static_cast<bool>(out) && replacement.commit();
    }
    if (!ok) {
        return fileCaution("ファイル「" + file.string() + "」に書き込むことができません。");
    }
    return std::nullopt;
}

}  // namespace

std::optional<Notice> writeWholeFile(const std::filesystem::path& file, const std::string& bytes) {
    return replaceFile(file, [&](std::ofstream& out) { return static_cast<bool>(out << bytes); });
}

std::optional<Notice> copyWholeFile(const std::filesystem::path& file,
                                    const std::filesystem::path& source) {
    return replaceFile(file, [&](std::ofstream& out) {
        std::ifstream in(source, std::ios::binary);
        std::vector<char> piece(64 * 1024);
        while (in && out) {
            in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
            out.write(piece.data(), in.gcount());
        }
        // The last read normally ends short and sets both eof and fail, so success is judged by
        // eof without bad: 100,000 bytes arrive as 65,536 and 34,464. A source that cannot be
        // opened never reaches eof, so the copy fails and the target is not replaced.
        return !in.bad() && in.eof() && static_cast<bool>(out);
    });
}

}  // namespace tevora
