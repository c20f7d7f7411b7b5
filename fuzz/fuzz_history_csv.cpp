// The history CSV reader of the import, over bytes of any encoding: what it takes must be
// drawings a registration accepts, and its problems must name lines of the file.
#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "exchange/history_csv.h"
#include "exchange/text_decoder.h"
#include "fuzz_support.h"
#include "store/draw_record.h"

using namespace tevora;

namespace {

bool asciiDigits(const std::string& text, std::size_t count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The promises of one reading of bytes.
void checkReading(std::string_view bytes, const HistoryCsv& csv) {
    const long long lines = static_cast<long long>(std::count(bytes.begin(), bytes.end(), '\n') +
                                                   std::count(bytes.begin(), bytes.end(), '\r')) +
                            1;

    std::set<int> numbers;
    for (const CsvDrawing& d : csv.drawings) {
        TEVORA_FUZZ_CHECK(isDrawNoInRange(d.drawNo));
        TEVORA_FUZZ_CHECK(asciiDigits(d.n3, 3));
        TEVORA_FUZZ_CHECK(asciiDigits(d.n4, 4));
        TEVORA_FUZZ_CHECK(d.line >= 1 && d.line <= lines);
        numbers.insert(d.drawNo);
    }
    if (csv.problems.empty()) {
        TEVORA_FUZZ_CHECK(numbers.size() == csv.drawings.size());  // no drawing given twice
    }
    for (const CsvProblem& p : csv.problems) {
        TEVORA_FUZZ_CHECK(p.line >= 0 && p.line <= lines);
        TEVORA_FUZZ_CHECK(!p.reason.empty() && isUtf8(p.reason));
    }
}

// A file and the same bytes in memory read alike, whatever piece of the file a character or a
// line end falls on.
void checkFileReading(std::string_view bytes, const HistoryCsv& fromBytes) {
    fuzz::putFile("history.csv",
                  std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const HistoryCsv fromFile = readHistoryFiles({(fuzz::workFolder() / "history.csv").string()});
    TEVORA_FUZZ_CHECK(fromFile.drawings == fromBytes.drawings);
    TEVORA_FUZZ_CHECK(fromFile.problems.size() == fromBytes.problems.size());
    for (std::size_t i = 0; i < fromFile.problems.size(); ++i) {
        TEVORA_FUZZ_CHECK(fromFile.problems[i].line == fromBytes.problems[i].line);
        TEVORA_FUZZ_CHECK(fromFile.problems[i].reason == fromBytes.problems[i].reason);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Small inputs find the faults of fields and lines quickly, but the read piece of 64 KiB and
    // the limits on line length and line count are crossed only by large ones: an input that
    // starts with '*' stands for the rest repeated past 64 KiB.
    std::string repeated;
    if (bytes.starts_with('*') && bytes.size() > 1) {
        bytes.remove_prefix(1);
        constexpr std::size_t kLarge = 64 * 1024 + 7;
        while (repeated.size() < kLarge) {
            repeated.append(bytes);
        }
        bytes = repeated;
    }
    const HistoryCsv csv = parseHistoryCsv(bytes);
    checkReading(bytes, csv);
    if (!repeated.empty()) {
        checkFileReading(bytes, csv);
    }

    const std::string decoded = decodeCp932(bytes);
    TEVORA_FUZZ_CHECK(isUtf8(decoded));
    return 0;
}
