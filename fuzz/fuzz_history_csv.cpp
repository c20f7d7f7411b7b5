// The history CSV reader of the import, over bytes of any encoding: what it takes must be
// drawings a registration accepts, and its problems must name lines of the file.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "exchange/history_csv.h"
#include "fuzz_support.h"
#include "store/draw_record.h"

using namespace tevora;

namespace {

bool asciiDigits(const std::string& text, std::size_t count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const long long lines = static_cast<long long>(std::count(bytes.begin(), bytes.end(), '\n') +
                                                   std::count(bytes.begin(), bytes.end(), '\r')) +
                            1;

    const HistoryCsv csv = parseHistoryCsv(bytes);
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

    const std::string decoded = decodeCp932(bytes);
    TEVORA_FUZZ_CHECK(isUtf8(decoded));
    return 0;
}
