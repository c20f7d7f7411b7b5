#include "store/draw_record.h"

#include <algorithm>

#include "store/byte_codec.h"

namespace tevora {

DrawRecordBytes encodeDrawRecord(const DrawRecord& record) {
    DrawRecordBytes bytes{};
    ByteWriter out(bytes);
    out.text(record.drawNo);
    out.int16s(record.n3Digit);
    out.int16s(record.n3Code);
    out.int16s(record.n3Trans);
    out.int16s(record.n4Digit);
    out.int16s(record.n4Code);
    out.int16s(record.n4Trans);
    out.int16s(record.n3Odd);
    out.int16s(record.n3High);
    out.int16s(record.n4Odd);
    out.int16s(record.n4High);
    return bytes;
}

DrawRecord decodeDrawRecord(std::span<const uint8_t, kDrawRecordSize> bytes) {
    DrawRecord record;
    ByteReader in(bytes);
    in.text(record.drawNo);
    in.int16s(record.n3Digit);
    in.int16s(record.n3Code);
    in.int16s(record.n3Trans);
    in.int16s(record.n4Digit);
    in.int16s(record.n4Code);
    in.int16s(record.n4Trans);
    in.int16s(record.n3Odd);
    in.int16s(record.n3High);
    in.int16s(record.n4Odd);
    in.int16s(record.n4High);
    return record;
}

DrawNoText drawNoText(std::string_view text) {
    DrawNoText field{' ', ' ', ' '};
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), field.size()), field.begin());
    return field;
}

namespace {

template <std::size_t N>
std::string digitText(const std::array<int16_t, N>& digits) {
    std::string text;
    for (int16_t d : digits) {
        text += std::to_string(d);
    }
    return text;
}

}  // namespace

std::string n3DigitText(const DrawRecord& record) {
    return digitText(record.n3Digit);
}

std::string n4DigitText(const DrawRecord& record) {
    return digitText(record.n4Digit);
}

}  // namespace tevora
