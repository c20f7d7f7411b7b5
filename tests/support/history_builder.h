#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/draw_record.h"
#include "store/game.h"

namespace tevora::test {

// Records for drawings 1..n from "NNN NNNN" texts (N3 then N4 digits), with codes, transitions
// and flags derived as a registration would store them.
std::vector<DrawRecord> historyFrom(const std::vector<std::string>& drawings);

// The bytes of a history file holding records, in order.
std::vector<uint8_t> historyBytes(const std::vector<DrawRecord>& records);

// Writes records as TEVORA.dat in folder.
void writeHistory(const std::filesystem::path& folder, const std::vector<DrawRecord>& records);

// A history of n drawings with varied digits, the same for every call.
std::vector<std::string> sampleDrawings(int n);

// The digits of a number's text ("1123"), highest place first.
Digits digitsOf(const std::string& text);

}  // namespace tevora::test
