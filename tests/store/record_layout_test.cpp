// Every field of both record layouts, offset by offset, in both directions, against bytes put
// together here from the layout tables and against the committed golden files
// (tests/fixtures/make_record_goldens.py writes them the same way, without the codec).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "store/draw_record.h"
#include "store/prediction_record.h"

namespace tevora {
namespace {

// One character field of a record: where it starts in the file, the content the tests give it, and
// a function that returns a view of the field inside a given record. The view points into that
// record, so it must not outlive it.
template <class Record>
struct TextField {
    const char* name;
    std::size_t offset;
    std::string content;
    std::span<char> (*of)(Record&);
};

// Like TextField but without content, because integer values follow from their position across the
// whole layout.
template <class Record>
struct IntField {
    const char* name;
    std::size_t offset;
    std::span<int16_t> (*of)(Record&);
};

template <class Record>
struct Layout {
    std::size_t size;
    std::vector<TextField<Record>> texts;
    // The order matters: positions are counted through this list, so moving an entry changes the
    // value expected at its offset.
    std::vector<IntField<Record>> ints;  // in file order
};

// Three differing bytes, the last above 0x7F, so a sign mix-up between char and uint8_t would
// show.
const std::string kDrawNo = "7q\xA5";

// The integer at position k of a layout: low byte k + 1, high byte with 0x40 or 0x80 added, so
// that neighbours, byte order and sign all differ.
uint8_t lowByte(int k) {
    return static_cast<uint8_t>(k + 1);
}
// Position 0 gives 0x41 and position 1 gives 0x82. Draw records have 35 integers, so k + 1 stays
// at 35 or less and does not touch the added bit.
uint8_t highByte(int k) {
    return static_cast<uint8_t>((k + 1) | (k % 2 == 0 ? 0x40 : 0x80));
}
// Position 0 becomes 0x4101, or 16641, and position 1 becomes 0x8202, which reads as -32254.
int16_t distinctValue(int k) {
    return static_cast<int16_t>(static_cast<uint16_t>(highByte(k) << 8 | lowByte(k)));
}

const Layout<DrawRecord>& drawLayout() {
    using R = DrawRecord;
    // Three text bytes and 35 two-byte integers fill the 73 bytes: N3 fields take 6 bytes and N4
    // fields 8.
    static const Layout<R> layout{
        73,
        {{"drawNo", 0, kDrawNo, [](R& r) { return std::span<char>(r.drawNo); }}},
        {
            {"n3Digit", 3, [](R& r) { return std::span<int16_t>(r.n3Digit); }},
            {"n3Code", 9, [](R& r) { return std::span<int16_t>(r.n3Code); }},
            {"n3Trans", 15, [](R& r) { return std::span<int16_t>(r.n3Trans); }},
            {"n4Digit", 21, [](R& r) { return std::span<int16_t>(r.n4Digit); }},
            {"n4Code", 29, [](R& r) { return std::span<int16_t>(r.n4Code); }},
            {"n4Trans", 37, [](R& r) { return std::span<int16_t>(r.n4Trans); }},
            {"n3Odd", 45, [](R& r) { return std::span<int16_t>(r.n3Odd); }},
            {"n3High", 51, [](R& r) { return std::span<int16_t>(r.n3High); }},
            {"n4Odd", 57, [](R& r) { return std::span<int16_t>(r.n4Odd); }},
            {"n4High", 65, [](R& r) { return std::span<int16_t>(r.n4High); }},
        }};
    return layout;
}

const Layout<PredictionRecord>& predictionLayout() {
    using R = PredictionRecord;
    std::string candidates;
    for (int i = 0; i < 28; ++i) {
        candidates += static_cast<char>('A' + i);
    }
    // 3 + 28 + 14 * 2 bytes give the size of 59.
    static const Layout<R> layout{
        59,
        {
            {"drawNo", 0, kDrawNo, [](R& r) { return std::span<char>(r.drawNo); }},
            {"candidates", 3, candidates, [](R& r) { return std::span<char>(r.candidates); }},
        },
        {{"values", 31, [](R& r) { return std::span<int16_t>(r.values); }}}};
    return layout;
}

// The record with every field's distinct content.
template <class Record>
Record distinctRecord(const Layout<Record>& layout) {
    Record r{};
    for (const auto& f : layout.texts) {
        std::span<char> chars = f.of(r);
        EXPECT_EQ(chars.size(), f.content.size()) << f.name;
        std::copy_n(f.content.begin(), chars.size(), chars.begin());
    }
    // k runs on across fields. bytesByHand and expectEveryOffset count the same way, and all three
    // must agree for the comparison to hold.
    int k = 0;
    for (const auto& f : layout.ints) {
        for (int16_t& v : f.of(r)) {
            v = distinctValue(k++);
        }
    }
    return r;
}

// The bytes of distinctRecord, put at the table's offsets; every byte exactly once.
template <class Record>
std::vector<uint8_t> bytesByHand(const Layout<Record>& layout) {
    std::vector<uint8_t> bytes(layout.size);
    std::vector<int> writes(layout.size);
    // at() throws for an offset outside the record, so a wrong table entry fails the test instead
    // of writing out of bounds.
    auto put = [&](std::size_t offset, uint8_t b) {
        bytes.at(offset) = b;
        ++writes.at(offset);
    };
    for (const auto& f : layout.texts) {
        for (std::size_t j = 0; j < f.content.size(); ++j) {
            put(f.offset + j, static_cast<uint8_t>(f.content[j]));
        }
    }
    int k = 0;
    // Used just to learn how many integers each field has.
    Record scratch{};
    for (const auto& f : layout.ints) {
        for (std::size_t i = 0; i < f.of(scratch).size(); ++i, ++k) {
            put(f.offset + 2 * i, lowByte(k));
            put(f.offset + 2 * i + 1, highByte(k));
        }
    }
    // A count of 0 means a gap in the table and 2 an overlap.
    for (std::size_t b = 0; b < layout.size; ++b) {
        EXPECT_EQ(writes[b], 1) << "byte " << b << " of the layout table";
    }
    return bytes;
}

// Takes the record by value because the field functions need a modifiable one.
template <class Record>
void expectEveryOffset(const Layout<Record>& layout, std::span<const uint8_t> encoded,
                       Record decoded) {
    // Stops here on a wrong size, since the loops below index encoded by the table's offsets.
    ASSERT_EQ(encoded.size(), layout.size);
    for (const auto& f : layout.texts) {
        std::span<char> chars = f.of(decoded);
        for (std::size_t j = 0; j < f.content.size(); ++j) {
            const auto expected = static_cast<uint8_t>(f.content[j]);
            EXPECT_EQ(encoded[f.offset + j], expected)
                << "encoded " << f.name << "[" << j << "] at offset " << f.offset + j;
            EXPECT_EQ(static_cast<uint8_t>(chars[j]), expected)
                << "decoded " << f.name << "[" << j << "]";
        }
    }
    int k = 0;
    for (const auto& f : layout.ints) {
        std::span<int16_t> values = f.of(decoded);
        for (std::size_t i = 0; i < values.size(); ++i, ++k) {
            const std::size_t at = f.offset + 2 * i;
            EXPECT_EQ(encoded[at], lowByte(k)) << "encoded " << f.name << "[" << i << "] at " << at;
            EXPECT_EQ(encoded[at + 1], highByte(k))
                << "encoded " << f.name << "[" << i << "] at " << at + 1;
            EXPECT_EQ(values[i], distinctValue(k)) << "decoded " << f.name << "[" << i << "]";
        }
    }
}

std::vector<uint8_t> fixture(const char* name) {
    // Binary mode keeps the bytes unchanged. A missing file is reported by name and yields an
    // empty vector, which then fails the golden comparison as well.
    std::ifstream in(std::string(TEVORA_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RecordLayout, DrawRecordPutsEveryFieldAtItsOffset) {
    const auto& layout = drawLayout();
    const std::vector<uint8_t> byHand = bytesByHand(layout);
    // The encoder starts from the record and the decoder from the hand-made bytes. A round trip
    // would miss a mistake that both directions share.
    const DrawRecordBytes encoded = encodeDrawRecord(distinctRecord(layout));
    const DrawRecord decoded = decodeDrawRecord(std::span<const uint8_t, kDrawRecordSize>(byHand));
    expectEveryOffset(layout, encoded, decoded);
    EXPECT_EQ(fixture("draw_record.bin"), byHand) << "golden file";
}

TEST(RecordLayout, PredictionRecordPutsEveryFieldAtItsOffset) {
    const auto& layout = predictionLayout();
    const std::vector<uint8_t> byHand = bytesByHand(layout);
    const PredictionRecordBytes encoded = encodePredictionRecord(distinctRecord(layout));
    const PredictionRecord decoded =
        decodePredictionRecord(std::span<const uint8_t, kPredictionRecordSize>(byHand));
    expectEveryOffset(layout, encoded, decoded);
    EXPECT_EQ(fixture("prediction_record.bin"), byHand) << "golden file";
}

}  // namespace
}  // namespace tevora
