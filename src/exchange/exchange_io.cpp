#include "exchange/exchange_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "store/data_files.h"
#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora {

std::vector<std::string> refusalLines(const HistoryCsv& csv, const ImportOutcome& outcome) {
    // The reader has kept its first problems (and the one that stopped it); the import's own
    // check of the drawings against the history gives them all.
    const bool fromReader = csv.problemCount > 0;
    const std::size_t shown =
        fromReader ? outcome.problems.size() : std::min(outcome.problems.size(), kKeptCsvProblems);
    const std::size_t total =
        fromReader ? static_cast<std::size_t>(csv.problemCount) : outcome.problems.size();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < shown; ++i) {
        lines.push_back(problemText(outcome.problems[i], csv.primaryFile));
    }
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

std::string historySpanText(const HistoryCsv& csv) {
    if (csv.drawings.empty()) {
        return {};
    }
    const CsvDrawing& first = csv.drawings.front();
    const CsvDrawing& last = csv.drawings.back();
    std::string text =
        "第" + decimalText(first.drawNo) + "回〜第" + decimalText(last.drawNo) + "回";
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
        if (d.drawNo > count || !history.read(d.drawNo, stored) || stored == DrawRecord{}) {
            continue;
        }
        if (n3DigitText(stored) != d.n3 || n4DigitText(stored) != d.n4) {
            ++differing;
        }
    }
    return differing;
}

bool historyIsEmpty(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(resolveDataFile(folder, kHistoryFileName), ec);
    return ec || size < kDrawRecordSize;
}

std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          const std::string& bytes) {
    const std::string cannot = "ファイル「" + file.string() + "」に書き込むことができません。";
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return "「" + file.string() + "」は通常のファイルではないため、書き出しません。";
    }
    const std::string temporary = file.string() + ".tmp-tevora";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return cannot;
    }
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return cannot;
    }
    return std::nullopt;
}

}  // namespace tevora
