/*
 * Carries out the predict, sheet, import, export and stats commands once their arguments are
 * known. Each run function hands the request to the prediction, exchange or statistics code, looks
 * at the refusal or failure in the outcome first, and reads the data only after that. Results then
 * go to io.out as text or as one line of JSON, messages to io.err, and the return value is the
 * exit code. The helpers at the top only format; what the commands work on is the AppState passed
 * in.
 */
#include "cli/commands.h"

#include <fstream>
#include <iomanip>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "cli/predict_drawing.h"
#include "cli/sheet_pdf.h"
#include "exchange/exchange_io.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "statistics/range_tally.h"
#include "store/column_code.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

using nlohmann::json;

std::string countsText(const ImportCounts& c) {
    return "追加 " + decimalText(c.added) + " 件、スキップ " + decimalText(c.skipped) +
           " 件、置き換え " + decimalText(c.replaced) + " 件";
}

// The game's columns of the tally arrays: N3 has no thousands column.
std::size_t firstColumn(Game game) {
    return game == Game::N4 ? 0 : 1;
}

// Leaves out the columns the game does not have instead of sending zeros. With a grid of four
// columns, N4 gives four rows and N3 gives grid[1] to grid[3], so the first row of N3 is the
// hundreds.
template <class Grid>
json columnsJson(const Grid& grid, Game game) {
    json rows = json::array();
    for (std::size_t c = firstColumn(game); c < grid.size(); ++c) {
        rows.push_back(grid[c]);
    }
    return rows;
}

// Right-aligns by bytes, which equals the width on screen for digits only: "7" at width 6 gets
// five spaces. Text that is too long is kept whole. The subtraction is done in int, because an
// unsigned one would wrap around for such text.
std::string padded(const std::string& text, int width) {
    const int fill = width - static_cast<int>(text.size());
    return std::string(fill > 0 ? static_cast<std::size_t>(fill) : 0, ' ') + text;
}

// The two grids of the statistics window, as the window's cells show them.
void printCells(std::ostream& out, const StatisticsCells& cells) {
    constexpr int kWidth = 6;
    // One wide character and two spaces take four cells on a terminal, as do the blank start of
    // the heading line and 合計 below, so the digit columns line up.
    static const char* const kColumns[] = {"千  ", "百  ", "十  ", "一  "};
    out << "桁別出現回数\n    ";
    for (int d = 0; d < 10; ++d) {
        out << padded(decimalText(d), kWidth);
    }
    out << '\n';
    for (std::size_t c = 0; c < cells.digits.size(); ++c) {
        out << kColumns[c];
        for (const std::string& cell : cells.digits[c]) {
            out << padded(cell, kWidth);
        }
        out << '\n';
    }
    out << "合計";
    for (const std::string& cell : cells.totals) {
        out << padded(cell, kWidth);
    }
    out << "\n\n種類別出現回数\n前回  今回  ";
    // Four spaces and a wide character make six cells, the same as kWidth.
    for (const char* column : {"    千", "    百", "    十", "    一"}) {
        out << column;
    }
    out << '\n';
    // The index k runs through previous and current kind as a two-digit binary number with odd as
    // 1: k = 2 is odd before, even now. kSmallLarge does the same with large as 1, and the order
    // must match that of the cells.
    static const char* const kOddEven[] = {"偶数  偶数  ", "偶数  奇数  ", "奇数  偶数  ",
                                           "奇数  奇数  "};
    static const char* const kSmallLarge[] = {"小数  小数  ", "小数  大数  ", "大数  小数  ",
                                              "大数  大数  "};
    for (std::size_t k = 0; k < 4; ++k) {
        out << kOddEven[k];
        // The cells are stored by column and then by kind, but printed with one line per kind, so
        // the inner loop runs over the columns.
        for (std::size_t c = 0; c < cells.oddEven.size(); ++c) {
            out << padded(cells.oddEven[c][k], kWidth);
        }
        out << '\n';
    }
    for (std::size_t k = 0; k < 4; ++k) {
        out << kSmallLarge[k];
        for (std::size_t c = 0; c < cells.smallLarge.size(); ++c) {
            out << padded(cells.smallLarge[c][k], kWidth);
        }
        out << '\n';
    }
}

std::string jsonText(const json& object) {
    // A corrupt prediction file may hold bytes that are no UTF-8; they must not stop the output.
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Missing orders become null, so a reader can tell them from empty ones. The shared N makes the
// compiler check that there is a name for each order.
template <std::size_t N>
json rankOrdersJson(const std::optional<std::array<RankOrder, N>>& orders,
                    const std::array<const char*, N>& names) {
    if (!orders) {
        return nullptr;
    }
    json object = json::object();
    for (std::size_t i = 0; i < N; ++i) {
        object[names[i]] = (*orders)[i];
    }
    return object;
}

// The default json object sorts its keys, so the output begins with "approxSearch" whatever the
// order of the assignments here.
json predictionJson(const PredictDrawingOutcome& p) {
    json object;
    object["target"] = p.target;
    // Built from the characters, so that it is written as a JSON string and not as an array.
    object["predictionSet"] = std::string(p.predictionSet.begin(), p.predictionSet.end());
    object["labels"] = p.labels;
    json approx = json::array();
    for (const ColumnSearchResult& r : p.approxSearch) {
        approx.push_back({{"scaledTransition", r.scaledTransition},
                          {"candidateTrans1", r.candidateTrans1},
                          {"candidateTrans2", r.candidateTrans2}});
    }
    object["approxSearch"] = approx;
    object["rankOrders"] = {
        {"n3",
         rankOrdersJson(p.n3RankOrders, std::array<const char*, 4>{"100", "10", "1", "total"})},
        {"n4", rankOrdersJson(p.n4RankOrders,
                              std::array<const char*, 5>{"1000", "100", "10", "1", "total"})}};
    object["stored"] = p.stored;
    json messages = json::array();
    for (const Notice& n : p.messages) {
        messages.push_back(n.text);
    }
    object["messages"] = messages;
    return object;
}

// The prediction window's frames with their result labels.
void printPrediction(std::ostream& out, const PredictDrawingOutcome& p) {
    struct Frame {
        const char* caption;
        const char* method;
        std::vector<std::size_t> labels;
    };
    // The numbers are indexes into p.labels: 0 to 5 for the first method and 6 to 11 for the
    // second, in each case the four of N4 before the two of N3. Together they use each index from
    // 0 to 11 once, so labels must hold at least twelve entries.
    static const Frame kFrames[] = {
        {"予想１ for ナンバーズ３", "近似検索型予想", {4, 5}},
        {"予想２ for ナンバーズ３", "蓄積分析型予想", {10, 11}},
        {"予想１ for ナンバーズ４", "近似検索型予想", {0, 1, 2, 3}},
        {"予想２ for ナンバーズ４", "蓄積分析型予想", {6, 7, 8, 9}},
    };
    out << "予想抽選回数 " << p.target << "\n抽選結果 ﾅﾝﾊﾞｰｽﾞ3 " << p.lbln3 << "  ﾅﾝﾊﾞｰｽﾞ4 "
        << p.lbln4 << '\n';
    for (const Frame& f : kFrames) {
        out << '\n' << f.caption << "（" << f.method << "）\n";
        for (std::size_t label : f.labels) {
            out << "  " << p.labels[label] << '\n';
        }
    }
}

}  // namespace

// With JSON the messages and the stored flag are part of the object, so nothing goes to err; as
// text they are kept apart from the result. The parameter json hides the type alias of the same
// name inside this function.
int runPredict(AppState& state, std::optional<int> target, bool json, Output io) {
    const PredictDrawingOutcome outcome = predictDrawing(state, target);
    if (outcome.refusal) {
        io.err << outcome.refusal->text << '\n';
        return kExitRefused;
    }
    if (json) {
        io.out << jsonText(predictionJson(outcome)) << '\n';
        return kExitOk;
    }
    printPrediction(io.out, outcome);
    for (const Notice& n : outcome.messages) {
        io.err << n.text << '\n';
    }
    // Told to the user, but the exit code stays 0, since the prediction itself was made.
    if (!outcome.stored) {
        io.err << "予想は予想ファイルに保存されていません。\n";
    }
    return kExitOk;
}

// A refused target gives 2, a notice from building the sheet 1. With pdf the lines go to that file
// and io.out stays empty.
int runSheet(AppState& state, std::optional<int> target, const std::optional<std::string>& pdf,
             Output io) {
    const SheetOutcome outcome = sheetForDrawing(state, target);
    if (outcome.refusal) {
        io.err << outcome.refusal->text << '\n';
        return kExitRefused;
    }
    if (outcome.sheet.notice) {
        io.err << outcome.sheet.notice->text << '\n';
        return kExitFileFailure;
    }
    if (pdf) {
        // The optional holds the reason of a failure; an empty one means that the PDF was written.
        if (const std::optional<std::string> failure = writeSheetPdf(outcome.sheet, *pdf)) {
            io.err << *failure << '\n';
            return kExitFileFailure;
        }
        return kExitOk;
    }
    for (const SheetLine& line : outcome.sheet.lines) {
        io.out << line.text << '\n';
    }
    return kExitOk;
}

int runImport(AppState& state, const std::vector<std::string>& files, bool replace, Output io) {
    const HistoryCsv csv = readHistoryFiles(files);
    const ImportOutcome outcome = importHistory(state, csv, replace);
    // Problems of the input are told before a failure of the data file, and with the other exit
    // code.
    if (!outcome.problems.empty()) {
        for (const std::string& line : refusalLines(csv, outcome)) {
            io.err << line << '\n';
        }
        io.err << "取り込みを中止しました。データファイルは変更していません。\n";
        return kExitRefused;
    }
    if (outcome.failure) {
        io.err << outcome.failure->text << '\n';
        // A drawing number above 0 says where the registration stopped; the counts then tell what
        // was registered before it.
        if (outcome.failedDrawNo > 0) {
            io.err << "第" << outcome.failedDrawNo
                   << "回の登録で中断しました。それより前の登録はそのまま残っています（"
                   << countsText(outcome.counts) << "）。\n";
        }
        return kExitFileFailure;
    }
    io.out << countsText(outcome.counts) << '\n';
    return kExitOk;
}

int runExport(AppState& state, const std::optional<std::string>& file, const std::string& encoding,
              Output io) {
    // Checked first, so that a wrong name is refused before the history is read.
    const std::optional<CsvEncoding> chosen = csvEncodingNamed(encoding);
    if (!chosen) {
        io.err << "--encoding には utf-8-bom、cp932、utf-8 のどれかを指定して下さい。\n";
        return kExitRefused;
    }
    const ExportOutcome outcome = exportHistory(state);
    if (outcome.failure) {
        io.err << outcome.failure->text << '\n';
        return kExitFileFailure;
    }
    // The text is encoded as a whole before the file is touched, so a character the encoding lacks
    // leaves an existing file as it was.
    const std::optional<std::string> bytes = encodeCsv(outcome.csv, *chosen);
    if (!bytes) {
        io.err << "書き出す文字を " << encoding << " で表すことができません。\n";
        return kExitFileFailure;
    }
    if (!file) {
        io.out << *bytes;
        // Without the flush, bytes still in the buffer would make a full disk look like success.
        io.out.flush();
        return io.out ? kExitOk : kExitFileFailure;
    }
    if (const std::optional<std::string> failure = writeWholeFile(*file, *bytes)) {
        io.err << *failure << '\n';
        return kExitFileFailure;
    }
    return kExitOk;
}

int runStats(AppState& state, const std::string& gameName, const std::string& from,
             const std::string& to, bool json, Output io) {
    if (gameName != "n3" && gameName != "n4") {
        io.err << "--game には n3 か n4 を指定して下さい。\n";
        return kExitRefused;
    }
    const Game game = gameName == "n4" ? Game::N4 : Game::N3;
    // from and to are passed on as typed; this function does not parse them.
    const TallyOutcome tally = rangeTally(state, game, from, to, RangeChecks::Apply);
    if (tally.notice) {
        io.err << tally.notice->text << '\n';
        return kExitRefused;
    }
    // Relies on rangeTally filling counts, and cells for the text output, whenever it gives no
    // notice.
    const RangeCounts& counts = *tally.counts;
    if (json) {
        nlohmann::json object;
        object["digitCounts"] = columnsJson(counts.digitCounts, game);
        // Totals go by digit and not by column, so there is no thousands entry to leave out for
        // N3.
        object["totals"] = counts.totals;
        object["oddEvenChanges"] = columnsJson(counts.oddEvenChanges, game);
        object["smallLargeChanges"] = columnsJson(counts.smallLargeChanges, game);
        io.out << jsonText(object) << '\n';
        return kExitOk;
    }
    io.out << "ﾅﾝﾊﾞｰｽﾞ" << tally.gameIndicator << "  第" << from << "回から第" << to
           << "回までの統計\n\n";
    printCells(io.out, *tally.cells);
    return kExitOk;
}

}  // namespace tevora::cli
