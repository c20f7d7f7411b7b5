#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tevora::test {

// What breaks the invariants of a stored history in the whole records of a history file's bytes:
// digits 0..9, codes and flags that follow their digits, transitions of drawing 1 zero and every
// later transition the code change from the drawing before. Empty when the file keeps them all.
std::vector<std::string> invariantViolations(const std::vector<uint8_t>& historyBytes);

// A kill can stop a write between two pages of the file, which tears the record across that page
// boundary and leaves the transitions of the record after it off the new codes. The drawings
// whose records break the invariants where no page boundary explains it, "drawing N" each.
std::vector<std::string> damageAwayFromPageBoundaries(const std::vector<uint8_t>& historyBytes);

// The drawings whose records break the invariants, whatever the cause.
std::vector<int> damagedDrawings(const std::vector<uint8_t>& historyBytes);

}  // namespace tevora::test
