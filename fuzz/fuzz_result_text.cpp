// The reader of pasted result text: whatever is pasted, what it takes must be drawings a
// registration accepts, each once, and its problems must name lines of the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/result_text.h"
#include "exchange/text_decoder.h"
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
    const HistoryCsv csv = parseResultText(bytes);
    const long long lines = static_cast<long long>(std::count(bytes.begin(), bytes.end(), '\n') +
                                                   std::count(bytes.begin(), bytes.end(), '\r')) +
                            1;
    int previous = 0;
    for (const CsvDrawing& d : csv.drawings) {
        TEVORA_FUZZ_CHECK(isDrawNoInRange(d.drawNo));
        TEVORA_FUZZ_CHECK(d.drawNo > previous);  // by drawing number, each once
        TEVORA_FUZZ_CHECK(asciiDigits(d.n3, 3));
        TEVORA_FUZZ_CHECK(asciiDigits(d.n4, 4));
        TEVORA_FUZZ_CHECK(d.line >= 1 && d.line <= lines);
        previous = d.drawNo;
    }
    TEVORA_FUZZ_CHECK(csv.problemCount >= static_cast<int>(csv.problems.size()));
    for (const CsvProblem& p : csv.problems) {
        TEVORA_FUZZ_CHECK(p.line >= 0 && p.line <= std::max<long long>(lines, kMaxCsvLines));
        TEVORA_FUZZ_CHECK(!p.reason.empty() && isUtf8(p.reason));
        TEVORA_FUZZ_CHECK(isUtf8(pastedProblemText(p)));
    }
    return 0;
}
