// tevora-cli payouts: the payout model's held-out check and the 配当 tab's rows.

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "analysis/popularity.h"
#include "cli/command.h"
#include "cli/table_text.h"
#include "json/json_text.h"
#include "json/plan_json.h"
#include "payouts/payout_model.h"
#include "payouts/payout_text.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "tickets/balance.h"
#include "tickets/ticket_log.h"

namespace tevora::cli {

namespace {

// The held-out check of one game and prize, in words.
std::vector<std::string> validationLines(const PayoutModel& model, Game game, TicketKind kind) {
    // With too few known payouts there is no check to show. The reason then comes back as the
    // single line, so the caller prints it without a case of its own.
    const PayoutValidation* check = model.validation(game, kind);
    if (check == nullptr) {
        return {"配当の分かる回が足りないため、確かめられません。"};
    }
    std::string fifths;
    for (std::size_t f = 0; f < check->fifthMedians.size(); ++f) {
        // The first median goes in bare and each later one brings its separator with it: a, b, c
        // become a / b / c.
        fifths += (f == 0 ? "" : " / ") + ratioText(check->fifthMedians[f]);
    }
    // The last line turns on found. Without a relation in the held-out drawings it says that no
    // estimate is shown, yet the correlation and the medians above it are still printed.
    return {"最初の" + decimalText(check->fitDrawings) + "回で当てはめ、残り" +
                decimalText(check->heldOutDrawings) + "回で確かめました。",
            "順位相関 " + formatted("%.3f", check->rankCorrelation) +
                "、見込みの低い順に5等分した実際の配当の比（中央値）: " + fifths,
            check->found
                ? "見込みの高い数字ほど、後の回でも実際の配当が高くなりました。"
                : "後の回では見込みと実際の配当に関係が見られないため、見込みは示しません。"};
}

struct PayoutsOptions {
    std::string game;
    bool json = false;
};

int runPayouts(AppState& state, const PayoutsOptions& options, Output io) {
    // Both games unless --game names one; the text output follows this order.
    std::vector<Game> games = {Game::N3, Game::N4};
    if (!options.game.empty()) {
        const std::optional<Game> game = gameNamed(options.game);
        if (!game) {
            io.err << "--game には n3 か n4 を指定して下さい。\n";
            return kExitRefused;
        }
        games = {*game};
    }
    const HistoryReading history = readWholeHistoryShared(state.dataFolder);
    if (history.failure) {
        return tell(io.err, *history.failure);
    }
    const DrawFacts facts = readFactsOrNone(state.dataFolder);
    // One fit serves both games, and validation() and drawings() are then asked for each game and
    // kind. No kinds are passed here, where predict limits its fit to straight.
    const PayoutModel model = PayoutModel::fit(facts);
    if (options.json) {
        // Keyed by game name, so --game n3 leaves one game beside the note. The braces below hold
        // pairs that each begin with a string, which nlohmann::json turns into an object rather
        // than an array.
        nlohmann::json out = nlohmann::json::object();
        for (const Game game : games) {
            out[std::string(gameName(game))] = {
                {"model", payoutValidationJson(model, game)},
                {"kinds", popularityJson(popularity(game, history.records, facts))}};
        }
        out["note"] = payoutModelNote();
        io.out << jsonText(out) << '\n';
        return kExitOk;
    }
    for (const Game game : games) {
        io.out << gameLabel(game) << "\n";
        for (const TicketKind kind : kModelledKinds) {
            // A kind without a single known payout is left out of the text, so the "too few" line
            // of validationLines can appear just for kinds that have some.
            if (model.drawings(game, kind) == 0) {
                continue;
            }
            io.out << "  " << prizeLabel(kind) << "（配当の分かる回 "
                   << decimalText(model.drawings(game, kind)) << "）\n";
            for (const std::string& line : validationLines(model, game, kind)) {
                io.out << "    " << line << '\n';
            }
        }
        io.out << "  数字の種類ごとのストレート配当の比（実際÷理論、中央値）\n";
        // The 配当 tab's own rows, without their game.
        const PopularityTable table = popularityTable(history.records, facts);
        for (const std::vector<std::string>& row : table.rows) {
            // The table covers both games and its first column names the game. The first row's
            // name stands for N3 and the last row's for N4, so this needs N3's rows at the start
            // and N4's at the end. With an empty table the loop body does not run, so size() - 1
            // cannot wrap around.
            if (row.front() != table.rows[game == Game::N3 ? 0 : table.rows.size() - 1].front()) {
                continue;
            }
            // game, kind, drawings, median, its interval, the first 60 % and the last 40 %
            io.out << "    " << padRight(row[1], 34) << padLeft(row[2], 6) << "回  " << row[3]
                   << "（" << row[4] << "）  最初の60% " << row[5] << "  残り40% " << row[6]
                   << '\n';
        }
    }
    io.out << payoutModelNote() << '\n';
    return kExitOk;
}

}  // namespace

void addPayoutsCommand(CommandRegistry& commands) {
    // Shared because the parser writes into the options and the callback reads them after this
    // function has returned; the captured pointer keeps them alive until then.
    auto options = std::make_shared<PayoutsOptions>();
    CLI::App& command = commands.add(
        "payouts", "配当の見込みのモデルとその確かめ方を表示します",
        "フォルダーの配当（TEVFACT.csv）から、当せんしたときの実際の配当が理論配当の何倍に\n"
        "なるかを数字の特徴で当てはめ、配当の分かる回の最初の60%で当てはめて残り40%で確かめた\n"
        "結果（順位相関、見込みの低い順に5等分した実際の比の中央値）と、分析画面「配当」タブの\n"
        "数字の種類ごとの中央値を表示します。確かめて関係の見られない種類には見込みを示しません。\n"
        "当せんの確率はどの数字でも同じです。\n"
        "JSON: {\"n3\": {\"model\": [{\"kind\", \"drawings\", \"fitDrawings\", "
        "\"heldOutDrawings\",\n"
        "\"rankCorrelation\", \"fifthMedians\", \"found\", ...}], \"kinds\": [...]}, \"n4\", "
        "\"note\"}\n",
        [options](Invocation& run) { return runPayouts(run.state, *options, run.io); });
    command.add_option("--game", options->game, "n3 か n4（指定がなければ両方）")->type_name("G");
    command.add_flag("--json", options->json, "結果を JSON で出力します");
}

}  // namespace tevora::cli
