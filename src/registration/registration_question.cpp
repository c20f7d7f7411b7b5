/*
 * Decides whether a press of the registration button needs a yes first, by comparing the drawing
 * number and digits entered with the history file. It only reads; the locked write comes later and
 * makes its own checks.
 */
#include "registration/registration_question.h"

#include "store/data_files.h"
#include "store/numbers.h"

namespace tevora {

namespace {

Notice question(std::string text) {
    return Notice{NoticeIcon::None, "確認", std::move(text)};
}

std::string drawingText(long long n) {
    return "第" + decimalText(n) + "回";
}

}  // namespace

std::optional<Notice> registrationQuestion(const AppState& state, const RegistrationInput& input) {
    if (entryRefusal(input)) {
        return std::nullopt;
    }
    // entryRefusal has just passed, so the box holds a number from 1 to 10000.
    const int k = *numberBoxValue(input.txtkai);
    HistoryFile file(state.dataFolder, OpenMode::Read);
    if (!file.isOpen() || historyTooLong(file.recordCount())) {
        return std::nullopt;
    }
    const long long next = static_cast<long long>(file.recordCount()) + 1;
    if (k > next) {
        // With 245 stored, 247 names only 246 as missing, while 250 names 246 to 249.
        const std::string gap = k == next + 1
                                    ? drawingText(next)
                                    : "第" + decimalText(next) + "〜" + decimalText(k - 1) + "回";
        return question(gap + "が未登録です。" + drawingText(k) + "を登録しますか？");
    }
    DrawRecord stored;
    // A record of zeros inside the file is a gap, so filling it replaces nothing.
    if (k == next || !file.read(k, stored) || stored == DrawRecord{}) {
        return std::nullopt;
    }
    // The checks passed, so the first characters of both entries are ASCII digits.
    const std::string n3 = input.txtn3.substr(0, 3);
    const std::string n4 = input.txtn4.substr(0, 4);
    if (n3DigitText(stored) == n3 && n4DigitText(stored) == n4) {
        return std::nullopt;
    }
    return question(drawingText(k) + "の当選数字を " + n3DigitText(stored) + " / " +
                    n4DigitText(stored) + " から " + n3 + " / " + n4 + " に置き換えますか？");
}

}  // namespace tevora
