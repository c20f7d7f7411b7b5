#include "prediction/prediction_sheet.h"

#include <algorithm>

#include "prediction/combination_text.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/numbers.h"

namespace tevora {

namespace {

constexpr std::size_t kResultField = 19;
const std::string kIndent(6, ' ');
const std::string kResultIndent(15, ' ');
const std::string kStars(40, '*');

// A field of at least width characters; longer texts stay whole so no digit is hidden.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// What the result label shows, in its 19-character field. Candidates that were never written
// (NUL) show nothing on the label, so they print as blanks. The label reads each candidate byte
// as one Latin-1 character; the sheet is UTF-8, so a byte above 127 is spelt out as the same one.
std::string resultField(const PredictionSet& set, int label) {
    const std::string combination = combinationText(set, label);
    std::string_view visible = visibleText(combination);
    visible = visible.substr(0, std::min(visible.size(), kResultField));
    std::string text;
    for (const char c : visible) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    if (visible.size() < kResultField) {
        text.append(kResultField - visible.size(), ' ');
    }
    return text;
}

std::string pair(const PredictionSet& set, int first, int second) {
    return resultField(set, first) + " " + resultField(set, second);
}

}  // namespace

PredictionSheet composePredictionSheet(AppState& state, std::string_view targetText) {
    PredictionSheet sheet;

    // A target that does not fit 16 bits lies far outside the drawings that can exist.
    const std::optional<int16_t> target = numberBoxValue(targetText);
    std::vector<std::string> recent;
    if (target) {
        const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
        if (!lock.held()) {
            sheet.notice = lock.failure();
            return sheet;
        }
        HistoryFile file(state.dataFolder, OpenMode::Read);
        if (!file.isOpen()) {
            sheet.notice = fileOpenFailure(file.path());
            return sheet;
        }
        for (int n = *target - 1; n >= *target - kRecentDrawings; --n) {
            if (!isDrawNoInRange(n)) {
                continue;
            }
            DrawRecord record;
            if (!file.read(n, record)) {
                sheet.notice = fileReadFailure(file.path());
                return sheet;
            }
            state.drawHistory.keep(n, record);
            recent.push_back(kIndent + "    第 " + padded(decimalText(n), 4) + "回    " +
                             padded(n4DigitText(record), 4) + std::string(7, ' ') +
                             padded(n3DigitText(record), 3));
        }
    }

    const PredictionSet& set = state.predictionSet;
    auto add = [&sheet](int points, std::string text) {
        sheet.lines.push_back(SheetLine{kSheetFace, points, std::move(text)});
    };
    add(16, "");
    add(16, "");
    add(16, kIndent + "第" + std::string(targetText) + "回 予想抽選数字一覧  by Tevora V2.00");
    add(10, "");
    add(10, kIndent + "★ ナンバーズ４ ★");
    add(10, "");
    add(10, kIndent + "  予想 1 " + kStars);
    add(10, kResultIndent + pair(set, 0, 1));
    add(10, kResultIndent + pair(set, 2, 3));
    add(10, "");
    add(10, kIndent + "  予想 2 " + kStars);
    add(10, kResultIndent + pair(set, 6, 7));
    add(10, kResultIndent + pair(set, 8, 9));
    add(10, "");
    add(10, kIndent + "★ ナンバーズ３ ★");
    add(10, "");
    add(10, kIndent + "  予想 1 " + pair(set, 4, 5));
    add(10, "");
    add(10, kIndent + "  予想 2 " + pair(set, 10, 11));
    add(10, "");
    add(10, "");
    add(10, kIndent + "★ 最近１０回の当選数字 ★ ");
    add(10, "");
    add(10, kIndent + "    抽選回数 " + "  ﾅﾝﾊﾞｰｽﾞ4" + "  ﾅﾝﾊﾞｰｽﾞ3");
    for (std::string& line : recent) {
        add(10, std::move(line));
    }
    return sheet;
}

std::string sheetPdfName(std::string_view targetText) {
    // The typed text may hold anything; only the number read from it goes into a file name.
    const std::optional<int16_t> target = numberBoxValue(targetText);
    return target ? "予想_第" + decimalText(*target) + "回.pdf" : std::string("予想.pdf");
}

}  // namespace tevora
