// The number rules of typed text: the leading number, its 16-bit value with halves to even, and
// the digits and codes an entry box text stands for.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "registration/entry_codes.h"
#include "store/numbers.h"

using namespace tevora;

namespace {

void checkRounding(double value) {
    const std::optional<int16_t> rounded = roundToInt16(value);
    if (!std::isfinite(value) || value < -32768.5 || value > 32767.5) {
        TEVORA_FUZZ_CHECK(!rounded);
        return;
    }
    if (!rounded) {
        // Only the halves just outside the range may round out of it.
        TEVORA_FUZZ_CHECK(value == -32768.5 || value == 32767.5);
        return;
    }
    const double distance = std::fabs(value - *rounded);
    TEVORA_FUZZ_CHECK(distance <= 0.5);
    if (distance == 0.5) {
        TEVORA_FUZZ_CHECK(*rounded % 2 == 0);
    }
}

// strtod in the C locale, held to the characters a number box's number can hold: its wider
// grammar (other white space, hexadecimal, infinity, NaN) starts only with a character outside
// them, and cutting the text there leaves the leading number as it was.
double strtodOracle(std::string_view text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::size_t cut = text.find_first_not_of("0123456789+-.eE \t");
    const std::string held(text.substr(0, cut));
    return strtod_l(held.c_str(), nullptr, cLocale);
}

template <std::size_t N>
void checkEntry(const EntryValues<N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        TEVORA_FUZZ_CHECK(values.digits[i] >= 0 && values.digits[i] <= 9);
        TEVORA_FUZZ_CHECK(values.codes[i] >= 0 && values.codes[i] <= 9);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double number = leadingNumber(text);
    TEVORA_FUZZ_CHECK(!std::isnan(number));
    // Bit for bit, so that the sign of a zero counts too.
    const double expected = strtodOracle(text);
    TEVORA_FUZZ_CHECK(std::memcmp(&number, &expected, sizeof number) == 0);
    checkRounding(number);
    const std::optional<int16_t> box = numberBoxValue(text);
    const std::optional<int16_t> direct = roundToInt16(number);
    TEVORA_FUZZ_CHECK(box == direct);
    if (box) {
        // A box value written back reads as itself.
        TEVORA_FUZZ_CHECK(numberBoxValue(decimalText(*box)) == box);
    }

    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkRounding(raw);
    }

    const std::u32string chars = entryCharacters(text);
    TEVORA_FUZZ_CHECK(chars.size() <= size);
    checkEntry(n3EntryValues(text));
    checkEntry(n4EntryValues(text));
    return 0;
}
