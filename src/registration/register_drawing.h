#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/app_state.h"
#include "store/draw_record.h"
#include "store/history_lock.h"
#include "store/notice.h"
#include "store/registration_writes.h"

namespace tevora {

// The texts of the registration window that "登録" reads.
struct RegistrationInput {
    std::string txtkai;
    std::string txtn3;
    std::string txtn4;
    std::array<std::string, 3> n3CodeTexts;  // txth33, txth32, txth31
    std::array<std::string, 4> n4CodeTexts;  // txth44, txth43, txth42, txth41
};

// The box a refused registration paints red.
enum class RegistrationBox { None, Kai, N3, N4 };

struct RegistrationOutcome {
    bool stored = false;
    Notice notice;  // the confirmation, or why nothing was stored
    RegistrationBox markRed = RegistrationBox::None;
};

// The most characters the entry boxes take, as the registration window's boxes take them.
inline constexpr int kN3EntryLength = 3;
inline constexpr int kN4EntryLength = 4;

inline constexpr const char* kN3EntryMessage =
    "ナンバーズ３の当選数字が正しくありません。確認の上、再入力して下さい。";
inline constexpr const char* kN4EntryMessage =
    "ナンバーズ４の当選数字が正しくありません。確認の上、再入力して下さい。";
inline constexpr const char* kRegisteredMessage = "当選数字を登録しました。";
// Follows the entry message when the box holds full-width digits.
inline constexpr const char* kHalfWidthHint =
    "\n数字は半角で入力して下さい（全角の数字は使えません）。";

// The refusal of the checks "登録" makes before it reads any file (both entries, then the
// drawing number 1..10000); empty when they pass.
std::optional<RegistrationOutcome> entryRefusal(const RegistrationInput& input);

// Registers the drawing in the drawing box: checks both entries, then the drawing number
// (1..10000), then under the writer lock counts both files afresh, writes the drawing with its
// transitions, rewrites the transitions of a stored following drawing and resets the predictions
// of the following drawing, and syncs what it wrote. The codes and flags come from the code texts
// and entry digits as the Change rule left them. When another writer holds the files, or a file
// cannot be written, both files are left as they were and the notice says why.
RegistrationOutcome registerDrawing(AppState& state, const RegistrationInput& input);

// The same under a writer lock the caller took (a window that waits for it without freezing); a
// lock not held refuses with its failure once the entries have passed.
RegistrationOutcome registerDrawing(AppState& state, const RegistrationInput& input,
                                    const HistoryLock& lock);

}  // namespace tevora
