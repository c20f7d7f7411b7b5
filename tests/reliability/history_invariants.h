#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tevora::test {

// What breaks the invariants of a stored history in the whole records of a history file's bytes:
// digits 0..9, codes and flags that follow their digits, transitions of drawing 1 zero and every
// later transition the code change from the drawing before. Empty when the file keeps them all.
std::vector<std::string> invariantViolations(const std::vector<uint8_t>& historyBytes);

}  // namespace tevora::test
