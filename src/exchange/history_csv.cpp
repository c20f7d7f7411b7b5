/*
 * Turns bytes, or the files at one or two paths, into one checked history. Each input fills a
 * table of its own, and the join step merges the tables or says why they cannot be used. Running
 * out of memory on the way becomes a refusal with a message.
 */
#include "exchange/history_csv.h"

#include <new>
#include <utility>

#include "exchange/bounded_file_read.h"
#include "exchange/history_csv_join.h"
#include "exchange/history_csv_reader.h"
#include "store/numbers.h"

// The public face of the history CSV: the units beside this one hold the header table, the field
// rules, the tokenizer, the reader and the join.

namespace tevora {

namespace {

using csv::FileTable;
using csv::refused;

constexpr const char* kNoMemory = "ファイルを読み込むためのメモリーが足りません。";

void readPath(const std::string& path, FileTable& table) {
    std::string bytes;
    if (std::optional<std::string> failure = readBoundedFile(path, csv::kMaxCsvBytes, bytes)) {
        table.stop = CsvProblem{0, std::move(*failure), table.path};
        return;
    }
    csv::readBytes(bytes, table);
}

}  // namespace

std::string problemText(const CsvProblem& problem, const std::string& primaryFile) {
    const std::string& file = problem.file.empty() ? primaryFile : problem.file;
    std::string text = file;
    if (problem.line > 0) {
        text += (file.empty() ? "" : ":") + decimalText(problem.line);
    }
    return (text.empty() ? "" : text + ": ") + problem.reason;
}

HistoryCsv parseHistoryCsv(std::string_view bytes) {
    try {
        std::vector<FileTable> tables(1);
        csv::readBytes(bytes, tables.front());
        return csv::combine(tables);
    } catch (const std::bad_alloc&) {
        return refused(kNoMemory);
    }
}

HistoryCsv readHistoryFiles(const std::vector<std::string>& paths) {
    try {
        if (paths.empty() || paths.size() > 2) {
            return refused(
                "取り込む CSV ファイルを1つ（両方のゲーム）か2つ（ナンバーズ３と４）指定して"
                "下さい。");
        }
        std::vector<FileTable> tables(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // The path must be set before the reading: the problems copy it from the table, and
            // readBytes carries it into the table that replaces this one.
            tables[i].path = paths[i];
            readPath(paths[i], tables[i]);
        }
        return csv::combine(tables);
    } catch (const std::bad_alloc&) {
        return refused(kNoMemory);
    }
}

}  // namespace tevora
