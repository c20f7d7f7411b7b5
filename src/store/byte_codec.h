#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tevora {

// Sequential little-endian field writer over a fixed record buffer.
class ByteWriter {
  public:
    explicit ByteWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}

    template <std::size_t N>
    void text(const std::array<char, N>& chars) {
        for (char c : chars) {
            bytes_[pos_++] = static_cast<uint8_t>(c);
        }
    }

    template <std::size_t N>
    void int16s(const std::array<int16_t, N>& values) {
        for (int16_t v : values) {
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
    void text(std::array<char, N>& chars) {
        for (char& c : chars) {
            c = static_cast<char>(bytes_[pos_++]);
        }
    }

    template <std::size_t N>
    void int16s(std::array<int16_t, N>& values) {
        for (int16_t& v : values) {
            const auto lo = static_cast<uint16_t>(bytes_[pos_++]);
            const auto hi = static_cast<uint16_t>(bytes_[pos_++]);
            v = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
        }
    }

  private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace tevora
