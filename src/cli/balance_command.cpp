// tevora-cli balance: what the player's tickets cost and won, beside random tickets.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/table_text.h"
#include "json/ticket_json.h"
#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/printable_text.h"
#include "tickets/balance.h"
#include "tickets/drawing_sources.h"
#include "tickets/ticket_log.h"
#include "tickets/ticket_view.h"

namespace tevora::cli {

namespace {

// Adds up what the recorded tickets cost and won over a range of drawings and sets it beside
// random tickets. CLI11 fills these options, whose defaults span the whole range, and runBalance
// then checks them, takes a shared lock and reads the ticket log, the history and the draw facts.
// balanceOf turns these into one Balance, which is written either as JSON or as a total, some
// notes and three tables built from the same row layout.
struct BalanceOptions {
    int from = 1;
    int to = kMaxDrawNo;
    bool json = false;
};

// With nothing spent there is no rate to show, so a dash stands in its place. A return rate of
// 0.45 prints as 45.0%.
std::string rateText(const BalanceFigures& f) {
    return f.spent == 0 ? std::string("-") : formatted("%.1f%%", f.returnRate() * 100.0);
}

// The padded columns, 10, 14, 14, 14, 8 and 14, must agree with the heading in writeTable. The
// band comes last and unpadded, so its varying length shifts nothing.
std::string rowLine(const std::string& label, const BalanceFigures& f) {
    return padRight(label, 10) + padLeft(yenText(f.spent), 14) + padLeft(yenText(f.won), 14) +
           padLeft(yenText(f.balance()), 14) + padLeft(rateText(f), 8) +
           padLeft(yenText(f.randomExpected), 14) + "  " + yenText(f.randomBand.low) + "〜" +
           yenText(f.randomBand.high);
}

// An empty list of rows still prints the title and the heading.
void writeTable(std::ostream& out, const std::vector<BalanceRow>& rows, const char* title) {
    out << title << '\n';
    out << padRight("", 10) + padLeft("購入", 14) + padLeft("当せん", 14) + padLeft("収支", 14) +
               padLeft("還元率", 8) + padLeft("無作為の期待", 14) + "  95%の幅"
        << '\n';
    for (const BalanceRow& row : rows) {
        out << rowLine(row.label, row.figures) << '\n';
    }
}

int runBalance(AppState& state, const BalanceOptions& options, Output io) {
    // Refused before any file is touched. Equal ends are allowed and select a single drawing.
    if (!isDrawNoInRange(options.from) || !isDrawNoInRange(options.to) ||
        options.from > options.to) {
        io.err << "--from と --to には 1〜" << kMaxDrawNo
               << " の回を、小さい方から指定して下さい。\n";
        return kExitRefused;
    }
    // Taken before the first read and held until the function returns, through every exit. The
    // ticket log and the draw facts are read with this same lock passed in.
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    const TicketLogReading log = readTicketLog(state.dataFolder, lock);
    if (log.failure) {
        return tell(io.err, *log.failure);
    }
    const HistoryReading history = readWholeHistory(state.dataFolder);
    if (history.failure) {
        return tell(io.err, *history.failure);
    }
    // A folder whose dates and payouts cannot be read counts every win at the theoretical payout.
    const DrawFacts facts = readDrawFacts(state.dataFolder, lock).facts;
    const Balance balance = balanceOf(log.log.tickets, drawingSources(history.records, facts),
                                      options.from, options.to);
    // JSON ends here, so the notes and tables below never mix into it.
    if (options.json) {
        writeBalanceJson(io.out, balance);
        io.out << '\n';
        return kExitOk;
    }
    io.out << printableText(rowLine("合計", balance.total)) << '\n';
    // The basis is described only when at least one random ticket was counted, at either a real or
    // a theoretical payout.
    if (balance.total.randomReal + balance.total.randomTheoretical > 0) {
        io.out << "無作為の期待と幅: " << randomBasisText(balance.total) << '\n';
    }
    if (balance.total.unknownPayouts > 0) {
        io.out << "実際の配当が分からない当せん " << balance.total.unknownPayouts
               << " 件は理論配当で数えています。\n";
    }
    // Tickets for drawings still to come are reported apart from the total, since they have a cost
    // but no result yet.
    if (balance.pendingSpent > 0) {
        io.out << "まだ抽せんのない回の券: " << yenText(balance.pendingSpent)
               << "（収支に含めません）\n";
    }
    io.out << '\n';
    writeTable(io.out, balance.years, "年ごと");
    io.out << '\n';
    writeTable(io.out, balance.months, "月ごと");
    io.out << '\n';
    writeTable(io.out, balance.drawings, "回ごと");
    return kExitOk;
}

}  // namespace

// The options are shared with the callback because CLI11 writes into them after this function has
// returned.
void addBalanceCommand(CommandRegistry& commands) {
    auto options = std::make_shared<BalanceOptions>();
    CLI::App& command = commands.add(
        "balance", "購入記録の収支を、無作為に買った券と並べて示します",
        "登録済みの回について、購入・当せん・収支・還元率を、合計・年・月・回ごとに示します。\n"
        "実際の配当が分からない当せんは理論配当で数えます。無作為の期待は、同じ回に同じ種類・\n"
        "口数の券を数字を無作為に選んで買ったときの払戻の平均、95%の幅はその払戻の合計が95%の\n"
        "確率で収まる範囲です（分布をそのまま数えたもの）。どちらも、その回の実際の配当が分かれば\n"
        "その配当で、分からない回は理論配当（購入の45%）で数え、それぞれの件数を示します。\n",
        [options](Invocation& run) { return runBalance(run.state, *options, run.io); });
    command.add_option("--from", options->from, "最初の回（既定 1）")->type_name("DRAW");
    command.add_option("--to", options->to, "最後の回（既定 10000）")->type_name("DRAW");
    command.add_flag("--json", options->json, "JSON で出力します");
}

}  // namespace tevora::cli
