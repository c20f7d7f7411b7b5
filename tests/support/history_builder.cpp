/*
 * Makes drawing histories for tests: texts of digits become draw records, the records become
 * bytes, and the bytes become TEVORA.dat in a folder. Codes, flags and transitions come from the
 * store's own functions, so a test writes down digits and nothing else. Records are built in
 * drawing order, as each transition needs the record before it. Sample digits come from a fixed
 * seed.
 */
#include "support/history_builder.h"

#include <fstream>
#include <stdexcept>

#include "store/column_code.h"

namespace tevora::test {

std::vector<DrawRecord> historyFrom(const std::vector<std::string>& drawings) {
    std::vector<DrawRecord> records;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const std::string& text = drawings[i];
        // Callers must give digits in the other seven places: only the length and the space are
        // checked before '0' is subtracted.
        if (text.size() != 8 || text[3] != ' ') {
            throw std::invalid_argument("drawing text must read \"NNN NNNN\": " + text);
        }
        DrawRecord r;
        r.drawNo = drawNoText(std::to_string(i + 1));
        for (int c = 0; c < 3; ++c) {
            r.n3Digit[c] = static_cast<int16_t>(text[c] - '0');
            r.n3Code[c] = columnCode(kN3Places[c], r.n3Digit[c]);
            r.n3Odd[c] = oddFlag(r.n3Digit[c]);
            r.n3High[c] = largeFlag(r.n3Digit[c]);
            // The first drawing has nothing before it and gets 0; for a later one, records.back()
            // is still the previous drawing, as r is appended after both loops.
            r.n3Trans[c] = i == 0 ? 0 : transition(r.n3Code[c], records.back().n3Code[c]);
        }
        for (int c = 0; c < 4; ++c) {
            r.n4Digit[c] = static_cast<int16_t>(text[4 + c] - '0');
            r.n4Code[c] = columnCode(kN4Places[c], r.n4Digit[c]);
            r.n4Odd[c] = oddFlag(r.n4Digit[c]);
            r.n4High[c] = largeFlag(r.n4Digit[c]);
            r.n4Trans[c] = i == 0 ? 0 : transition(r.n4Code[c], records.back().n4Code[c]);
        }
        records.push_back(r);
    }
    return records;
}

std::vector<uint8_t> historyBytes(const std::vector<DrawRecord>& records) {
    std::vector<uint8_t> bytes;
    for (const DrawRecord& r : records) {
        const DrawRecordBytes b = encodeDrawRecord(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

void writeHistory(const std::filesystem::path& folder, const std::vector<DrawRecord>& records) {
    const std::vector<uint8_t> bytes = historyBytes(records);
    std::ofstream out(folder / "TEVORA.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> sampleDrawings(int n) {
    std::vector<std::string> drawings;
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<char>('0' + (state >> 16) % 10);
    };
    for (int i = 0; i < n; ++i) {
        std::string text = "000 0000";
        for (int c : {0, 1, 2, 4, 5, 6, 7}) {
            text[c] = next();
        }
        drawings.push_back(text);
    }
    return drawings;
}

Digits digitsOf(const std::string& text) {
    Digits digits{};
    // Places past the end of a short text stay 0, and characters beyond the array are ignored.
    for (std::size_t p = 0; p < text.size() && p < digits.size(); ++p) {
        digits[p] = static_cast<int16_t>(text[p] - '0');
    }
    return digits;
}

}  // namespace tevora::test
