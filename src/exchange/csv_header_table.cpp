/*
 * Maps the header names of a history CSV to columns and words the messages and help about those
 * columns. The name table feeds both the lookup and the lists shown to users, so a name added
 * there is accepted and listed together. A lookup takes two steps: headerKey reduces the text of a
 * field to its comparison form, and headerEntry searches for that form among the table's names,
 * reduced the same way. Titles sit in a separate array indexed by the CsvColumn value, so the
 * enum, kColumns and that array have to stay in step.
 */
#include "exchange/csv_header_table.h"

#include <span>
#include <vector>

#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora {

namespace csv {

namespace {

// Every column with its names, the preferred name first.
constexpr HeaderEntry kHeaderTable[] = {
    {{CsvColumn::Draw, "draw"}},
    {{CsvColumn::Draw, "回号"}},
    {{CsvColumn::Draw, "回別"}},
    {{CsvColumn::Draw, "抽選回"}},
    {{CsvColumn::Draw, "抽せん回"}},
    {{CsvColumn::Draw, "抽選回数"}},
    {{CsvColumn::Draw, "開催回"}},
    {{CsvColumn::Draw, "draw no"}},
    {{CsvColumn::Draw, "drawing"}},
    {{CsvColumn::Draw, "round"}},
    {{CsvColumn::Draw, "no"}, true},
    {{CsvColumn::Draw, "no."}, true},
    {{CsvColumn::Date, "date"}},
    {{CsvColumn::Date, "抽選日"}},
    {{CsvColumn::Date, "抽せん日"}},
    {{CsvColumn::Date, "日付"}},
    {{CsvColumn::Date, "開催日"}},
    {{CsvColumn::Date, "年月日"}},
    {{CsvColumn::Date, "draw date"}},
    {{CsvColumn::N3, "n3"}},
    {{CsvColumn::N3, "ナンバーズ3"}},
    {{CsvColumn::N3, "ﾅﾝﾊﾞｰｽﾞ3"}},
    {{CsvColumn::N3, "numbers3"}},
    {{CsvColumn::N4, "n4"}},
    {{CsvColumn::N4, "ナンバーズ4"}},
    {{CsvColumn::N4, "ﾅﾝﾊﾞｰｽﾞ4"}},
    {{CsvColumn::N4, "numbers4"}},
    {{CsvColumn::Number, "当選数字"}},
    {{CsvColumn::Number, "当せん数字"}},
    {{CsvColumn::Number, "当選番号"}},
    {{CsvColumn::Number, "当せん番号"}},
    {{CsvColumn::Number, "number"}},
    {{CsvColumn::Number, "winning"}},
    {{CsvColumn::Number, "winning number"}},
    {{CsvColumn::Number, "result"}},
    {{CsvColumn::Straight, "ストレート当せん金額"}},
    {{CsvColumn::Straight, "ストレート当選金額"}},
    {{CsvColumn::Straight, "ストレート金額"}},
    {{CsvColumn::Straight, "straight"}},
    {{CsvColumn::Straight, "straight payout"}},
    {{CsvColumn::Straight, "straight prize"}},
    {{CsvColumn::Box, "ボックス当せん金額"}},
    {{CsvColumn::Box, "ボックス当選金額"}},
    {{CsvColumn::Box, "ボックス金額"}},
    {{CsvColumn::Box, "box"}},
    {{CsvColumn::Box, "box payout"}},
    {{CsvColumn::Box, "box prize"}},
    {{CsvColumn::SetStraight, "セット(ストレート)当せん金額"}},
    {{CsvColumn::SetStraight, "セット(ストレート)当選金額"}},
    {{CsvColumn::SetStraight, "セット(ストレート)金額"}},
    {{CsvColumn::SetStraight, "set straight"}},
    {{CsvColumn::SetStraight, "set straight payout"}},
    {{CsvColumn::SetStraight, "set straight prize"}},
    {{CsvColumn::SetBox, "セット(ボックス)当せん金額"}},
    {{CsvColumn::SetBox, "セット(ボックス)当選金額"}},
    {{CsvColumn::SetBox, "セット(ボックス)金額"}},
    {{CsvColumn::SetBox, "set box"}},
    {{CsvColumn::SetBox, "set box payout"}},
    {{CsvColumn::SetBox, "set box prize"}},
    {{CsvColumn::Mini, "ミニ当せん金額"}},
    {{CsvColumn::Mini, "ミニ当選金額"}},
    {{CsvColumn::Mini, "ミニ金額"}},
    {{CsvColumn::Mini, "mini"}},
    {{CsvColumn::Mini, "mini payout"}},
    {{CsvColumn::Mini, "mini prize"}},
    {{CsvColumn::N3Straight, "n3_straight"}},
    {{CsvColumn::N3Box, "n3_box"}},
    {{CsvColumn::N3SetStraight, "n3_set_straight"}},
    {{CsvColumn::N3SetBox, "n3_set_box"}},
    {{CsvColumn::N3Mini, "n3_mini"}},
    {{CsvColumn::N4Straight, "n4_straight"}},
    {{CsvColumn::N4Box, "n4_box"}},
    {{CsvColumn::N4SetStraight, "n4_set_straight"}},
    {{CsvColumn::N4SetBox, "n4_set_box"}},
};

}  // namespace

// The titles are picked by position, so their order must be that of CsvColumn. A title too few
// would still compile and leave a null pointer at the end, and a value of kColumns or more would
// read past the array.
const char* columnTitle(CsvColumn column) {
    static constexpr const char* kTitles[kColumns] = {
        "回号",
        "抽選日",
        "ナンバーズ３",
        "ナンバーズ４",
        "当選数字",
        "ストレート当せん金額",
        "ボックス当せん金額",
        "セット（ストレート）当せん金額",
        "セット（ボックス）当せん金額",
        "ミニ当せん金額",
        "ナンバーズ３ストレート当せん金額",
        "ナンバーズ３ボックス当せん金額",
        "ナンバーズ３セット（ストレート）当せん金額",
        "ナンバーズ３セット（ボックス）当せん金額",
        "ナンバーズ３ミニ当せん金額",
        "ナンバーズ４ストレート当せん金額",
        "ナンバーズ４ボックス当せん金額",
        "ナンバーズ４セット（ストレート）当せん金額",
        "ナンバーズ４セット（ボックス）当せん金額",
    };
    return kTitles[static_cast<std::size_t>(column)];
}

std::string columnWithNames(CsvColumn column) {
    return std::string(columnTitle(column)) + "（" + csvHeaderNameList(column) + "）";
}

// Any column other than N4 gives the Numbers 3 title, so callers should pass only N3 or N4.
const char* gameName(CsvColumn game) {
    return game == CsvColumn::N4 ? "ナンバーズ４" : "ナンバーズ３";
}

// U+FF01..U+FF5E are the full-width forms of ASCII, U+3000 the full-width space.
std::string narrowedWidth(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // Both ranges take three bytes in UTF-8, with lead byte EF or E3. The size test keeps the
        // two reads below inside the text when it ends in a cut character.
        if ((b0 == 0xEF || b0 == 0xE3) && i + 2 < utf8.size()) {
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
            // Joins the payload bits of the three bytes: "Ａ" is EF BC A1, which gives 0xF000 +
            // 0xF00 + 0x21 = 0xFF21.
            const char32_t c = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 &&
                ((c >= 0xFF01 && c <= 0xFF5E) || c == 0x3000)) {
                // The full-width forms lie 0xFEE0 above their ASCII ones, so 0xFF21 becomes 0x41,
                // "A". The ideographic space lies outside that offset and is mapped by itself.
                out.push_back(c == 0x3000 ? ' ' : static_cast<char>(c - 0xFEE0));
                i += 3;
                continue;
            }
        }
        // Other bytes are copied one at a time. This cannot start a false match inside a
        // character, as UTF-8 continuation bytes are 80 to BF. Half-width katakana pass unchanged
        // too, which is why the table lists those spellings separately.
        out.push_back(utf8[i]);
        ++i;
    }
    return out;
}

// Narrowing comes first so that full-width spaces, underscores and hyphens are dropped as well:
// "Ｄｒａｗ＿Ｎｏ" becomes "Draw_No" and then "drawno", the key of the table's "draw no".
std::string headerKey(std::string_view utf8) {
    std::string key;
    for (const char c : narrowedWidth(utf8)) {
        if (c == ' ' || c == '\t' || c == '_' || c == '-') {
            continue;
        }
        // Only ASCII capitals are changed, whatever the locale; the bytes of Japanese characters
        // fall outside A to Z.
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return key;
}

// The key must already come from headerKey; a raw "Draw No" would find nothing. The returned
// pointer refers to the constant table, so it stays valid and must not be freed.
const HeaderEntry* headerEntry(std::string_view key) {
    // The table's keys, made once: every field of a pasted text is looked up here.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (const HeaderEntry& entry : kHeaderTable) {
            all.push_back(headerKey(entry.name.name));
        }
        return all;
    }();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            // The keys were made in table order with no entry left out, so the same index finds
            // the entry. Should two names share a key, the earlier one wins.
            return &kHeaderTable[i];
        }
    }
    return nullptr;
}

}  // namespace csv

using csv::columnWithNames;
using csv::HeaderEntry;
using csv::kColumns;
using csv::kHeaderTable;

// The span refers to a static vector that is built on the first call and not changed afterwards,
// so callers may keep it. The weak marks are not passed on.
std::span<const CsvHeaderName> csvHeaderNames() {
    static const std::vector<CsvHeaderName> names = [] {
        std::vector<CsvHeaderName> all;
        for (const HeaderEntry& entry : kHeaderTable) {
            all.push_back(entry.name);
        }
        return all;
    }();
    return names;
}

// Names come out in table order, which puts the preferred one first in messages.
std::string csvHeaderNameList(CsvColumn column) {
    std::string list;
    for (const HeaderEntry& entry : kHeaderTable) {
        if (entry.name.column == column) {
            list += (list.empty() ? "" : "、") + std::string(entry.name.name);
        }
    }
    return list;
}

std::string csvFormatHelp() {
    std::string help =
        "見出し行で列を探します（英字の大小・全角半角・空白・「_」「-」は区別しません）:\n";
    // The cast relies on the CsvColumn values running from 0 to kColumns - 1 without a gap.
    for (std::size_t c = 0; c < kColumns; ++c) {
        help += "  " + columnWithNames(static_cast<CsvColumn>(c)) + "\n";
    }
    help +=
        "両方のゲームの列があるファイルは一つで、一つのゲームだけのファイル（当選数字の列の桁数で\n"
        "ナンバーズ３か４かを見ます）はナンバーズ３とナンバーズ４の二つを一緒に指定し、回号で\n"
        "つなぎます。ゲームを付けない金額の列は、一つのゲームだけのファイルのそのゲームの金額です。"
        "\n"
        "金額は「119,800円」のようにカンマ・円・全角数字でもよく、「該当なし」「-"
        "」は不明とします。\n"
        "回号と金額の列だけのファイルは、登録済みの回に配当を取り込みます。ほかの列（口数など）は\n"
        "読みません。抽選日は YYYY-MM-DD、YYYY/MM/DD、YYYY年M月D日 "
        "で、回の順に遡っていないかだけを\n"
        "確かめます。分かる見出しが無いファイルは、続けて増える回号・日付・3桁と4桁の数字の列を\n"
        "中身から探し、どの列を何としたかを示します。\n"
        "文字コードは中身から判断します: UTF-8（BOM の有無は問いません）、UTF-16（BOM 付き）、\n"
        "Shift_JIS（CP932）。データは " +
        decimalText(kMaxCsvDataLines) + " 行（空の行も含めて " + decimalText(kMaxCsvLines) +
        " 行）、1行は " + decimalText(static_cast<long long>(kMaxCsvLineBytes)) +
        " バイトまでです。\n";
    return help;
}

}  // namespace tevora
