/*
 * Turns records whose fields are arrays of char or int16_t into fixed-size byte blocks and back,
 * each int16_t low byte first. A RecordLayout holds pointers to a record's members in file order;
 * encodeRecord and decodeRecord walk that tuple and hand each member to a ByteWriter or
 * ByteReader, whose position moves past one field after another. The block therefore has no
 * padding, and both directions check at compile time that the field widths add up to the block
 * size.
 */
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <tuple>

namespace tevora {

// Sequential little-endian field writer over a fixed record buffer.
class ByteWriter {
  public:
    // The span does not own the buffer, which must outlive the writer.
    explicit ByteWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}

    template <std::size_t N>
    void field(const std::array<char, N>& chars) {
        for (char c : chars) {
            bytes_[pos_++] = static_cast<uint8_t>(c);
        }
    }

    template <std::size_t N>
    void field(const std::array<int16_t, N>& values) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(bytes_.subspan(pos_, 2 * N).data(), values.data(), 2 * N);
            pos_ += 2 * N;
            return;
        }
        for (int16_t v : values) {
            // Splitting the unsigned value keeps the sign bits intact: -2 is 0xFFFE and goes out
            // as FE, then FF.
            const auto u = static_cast<uint16_t>(v);
            bytes_[pos_++] = static_cast<uint8_t>(u & 0xFF);
            bytes_[pos_++] = static_cast<uint8_t>(u >> 8);
        }
    }

  private:
    std::span<uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Sequential little-endian field reader over a fixed record buffer.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    template <std::size_t N>
    void field(std::array<char, N>& chars) {
        for (char& c : chars) {
            c = static_cast<char>(bytes_[pos_++]);
        }
    }

    template <std::size_t N>
    void field(std::array<int16_t, N>& values) {
        if constexpr (std::endian::native == std::endian::little) {
            // The file's order is the machine's: the field is its bytes as they stand.
            std::memcpy(values.data(), bytes_.subspan(pos_, 2 * N).data(), 2 * N);
            pos_ += 2 * N;
            return;
        }
        for (int16_t& v : values) {
            const auto lo = static_cast<uint16_t>(bytes_[pos_++]);
            const auto hi = static_cast<uint16_t>(bytes_[pos_++]);
            // The shift is computed as int, so the result is narrowed to 16 bits before it becomes
            // signed: FE, FF gives 0xFFFE, which is -2.
            v = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
        }
    }

  private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Left undefined for other types, so a member that is neither kind of array stops the build
// instead of getting a wrong width.
template <class Field>
struct FieldWidth;
template <std::size_t N>
struct FieldWidth<std::array<char, N>> {
    static constexpr std::size_t bytes = N;
};
template <std::size_t N>
struct FieldWidth<std::array<int16_t, N>> {
    static constexpr std::size_t bytes = 2 * N;
};

// The members of a record in file order. The encoder and the decoder both walk this one list,
// so a field cannot move in one of them without the other.
template <class Record, class... Fields>
struct RecordLayout {
    std::tuple<Fields Record::*...> members;
    // For example, 4 chars and 3 int16_t values take 4 + 2 * 3 = 10 bytes.
    static constexpr std::size_t bytes = (FieldWidth<Fields>::bytes + ...);
};

template <class Record, class... Fields>
constexpr RecordLayout<Record, Fields...> recordLayout(Fields Record::*... members) {
    return {{members...}};
}

template <std::size_t Size, class Record, class... Fields>
std::array<uint8_t, Size> encodeRecord(const Record& record,
                                       const RecordLayout<Record, Fields...>& layout) {
    static_assert(RecordLayout<Record, Fields...>::bytes == Size,
                  "layout does not fill the record");
    std::array<uint8_t, Size> bytes{};
    ByteWriter out(bytes);
    // A comma fold runs left to right, which keeps the fields in layout order.
    std::apply([&](auto... member) { (out.field(record.*member), ...); }, layout.members);
    return bytes;
}

template <std::size_t Size, class Record, class... Fields>
Record decodeRecord(std::span<const uint8_t, Size> bytes,
                    const RecordLayout<Record, Fields...>& layout) {
    static_assert(RecordLayout<Record, Fields...>::bytes == Size,
                  "layout does not fill the record");
    // Members that the layout does not list keep their value-initialized state.
    Record record{};
    ByteReader in(bytes);
    std::apply([&](auto... member) { (in.field(record.*member), ...); }, layout.members);
    return record;
}

}  // namespace tevora
