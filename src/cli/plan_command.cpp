// tevora-cli plan: a set of tickets with its chance of any win, its cost and its expected return
// at modelled payouts.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "json/json_text.h"
#include "json/plan_json.h"
#include "payouts/payout_model.h"
#include "payouts/payout_text.h"
#include "planner/ticket_plan.h"
#include "store/drawings_due.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/printable_text.h"
#include "tickets/ticket_log.h"

namespace tevora::cli {

namespace {

// Prices a set of tickets for one drawing: the chance of a win, the cost and the expected return.
// runPlan settles the game and the kind, reads the history and the payout facts, picks the target,
// turns the number list into tickets and hands all of it to planOf. Refusals and failures along
// the way return before anything is written to io.out.
struct PlanOptions {
    std::string game;
    // The default goes through playKindNamed like a typed value, so it has to stay a name which
    // that function knows.
    std::string kind = "straight";
    std::string numbers;
    std::optional<int> target;
    bool byPayout = false;
    bool json = false;
};

int runPlan(AppState& state, const PlanOptions& options, Output io) {
    // The names are checked before the folder is read, so a mistyped --game or --kind is refused
    // without waiting for the history.
    const std::optional<Game> game = gameNamed(options.game);
    if (!game) {
        io.err << "--game には n3 か n4 を指定して下さい。\n";
        return kExitRefused;
    }
    const std::optional<PlayKind> kind = playKindNamed(options.kind);
    if (!kind) {
        io.err << "--kind には straight、box、set、mini のどれかを指定して下さい。\n";
        return kExitRefused;
    }
    const HistoryReading history = readWholeHistoryShared(state.dataFolder);
    if (history.failure) {
        return tell(io.err, *history.failure);
    }
    const DrawFacts facts = readFactsOrNone(state.dataFolder);
    // A player buys for the next drawing to come, not for one already drawn.
    const int target = options.target.value_or(
        drawingsDue(facts, static_cast<int>(history.records.size()), state.now()).nextDraw);
    // Covers the default as well as a typed number: once drawing kMaxDrawNo is registered, the
    // next one lies past the range and gets the same refusal.
    if (!isDrawNoInRange(target)) {
        io.err << "--target には 1〜" << kMaxDrawNo << " の回を指定して下さい。\n";
        return kExitRefused;
    }
    const PlanTickets tickets = ticketsOfText(*game, *kind, target, options.numbers);
    if (tickets.refusal) {
        return tell(io.err, *tickets.refusal);
    }
    // A list may yield neither a refusal nor a ticket; this keeps an empty set from reaching
    // planOf.
    if (tickets.tickets.empty()) {
        io.err << "--numbers に数字を「1234,5678」のように指定して下さい。\n";
        return kExitRefused;
    }
    Plan plan = planOf(PayoutModel::fit(facts), facts, *game, target, tickets.tickets);
    // Sorted in place before the output form is chosen, so --by-payout orders the JSON as well as
    // the text lines.
    if (options.byPayout) {
        sortByPayout(plan);
    }
    if (options.json) {
        io.out << jsonText(planJson(plan)) << '\n';
        return kExitOk;
    }
    io.out << "第" << target << "回 " << gameLabel(*game) << "\n";
    for (const std::string& line : planLineTexts(plan)) {
        io.out << printableText(line) << '\n';
    }
    io.out << planSummaryText(plan) << '\n' << payoutModelNote() << '\n';
    return kExitOk;
}

}  // namespace

void addPlanCommand(CommandRegistry& commands) {
    auto options = std::make_shared<PlanOptions>();
    CLI::App& command = commands.add(
        "plan", "買い目の計画: 数字の組の確率・購入額・配当の見込みを表示します",
        "指定した数字を1口ずつ買うとき、それぞれの当せんの確率、当せんしたときの配当の見込み\n"
        "（理論配当の何倍か、95%区間）と払戻の期待（購入額に対する割合）、組全体でどれかが\n"
        "当たる確率（すべての当せん数字を数えた正確な値）、購入額、配当の見込みでの払戻の\n"
        "期待値を理論の45%と並べて表示します。見込みは過去の配当から推したもので、当せんの\n"
        "確率はどの数字でも同じです。--target がなければ、これから抽せんのある次の回です。\n"
        "JSON: {\"game\", \"target\", \"numbers\": [{\"number\", \"kind\", \"units\", \"chance\",\n"
        "\"payoutRatio\", \"low\", \"high\", \"expectedReturnRate\"}], \"totals\": {\"tickets\",\n"
        "\"anyWinNumbers\", \"anyWinChance\", \"cost\", \"expectedReturn\", "
        "\"expectedReturnRate\",\n"
        "\"theoreticalReturnRate\"}, \"summary\"}\n",
        [options](Invocation& run) { return runPlan(run.state, *options, run.io); });
    command.add_option("--game", options->game, "n3 か n4")->type_name("G")->required();
    command.add_option("--kind", options->kind, "straight、box、set、mini（既定は straight）")
        ->type_name("K");
    command.add_option("--numbers", options->numbers, "数字をカンマで区切って: 1234,5678")
        ->type_name("LIST")
        ->required();
    // The optional stays empty without --target, which lets runPlan tell "no target" from a typed
    // 0, which it refuses.
    command.add_option("--target", options->target, "買う抽選回数 N")->type_name("N");
    command.add_flag("--by-payout", options->byPayout, "配当の見込みの高い順に並べます");
    command.add_flag("--json", options->json, "結果を JSON で出力します");
}

}  // namespace tevora::cli
