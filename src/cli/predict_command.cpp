// tevora-cli predict: the prediction window's "連続予想" for one drawing.

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "json/json_text.h"
#include "json/plan_json.h"
#include "prediction/predict_drawing.h"
#include "prediction/prediction_runs.h"
#include "store/draw_calendar.h"
#include "store/drawings_due.h"
#include "store/printable_text.h"

namespace tevora::cli {

namespace {

using nlohmann::json;

// Runs the prediction for one drawing and reports it as the window's frames in text or as one JSON
// object. The parsed options reach runPredict, which calls predictDrawing once, sets the exit code
// from the notices and then picks the output form. Text sends the notices to the error stream,
// while JSON carries them in the object and repeats just the file failures there. The draw facts
// are read for JSON alone, to supply the date.
template <std::size_t N>
json rankOrdersJson(const std::optional<std::array<RankOrder, N>>& orders,
                    const std::array<const char*, N>& names) {
    // Absent orders become JSON null, so a reader can tell them from an object of ranks.
    if (!orders) {
        return nullptr;
    }
    json object = json::object();
    for (std::size_t i = 0; i < N; ++i) {
        // Names and orders pair up by position: with N = 4, index 0 goes under "100" and index 3
        // under "total".
        object[names[i]] = (*orders)[i];
    }
    return object;
}

json predictionJson(const PredictDrawingOutcome& p, const DrawFacts& facts) {
    json object;
    object["target"] = p.target;
    object["date"] = dateJson(expectedDrawDate(facts, p.target));
    // A run that was refused leaves its part of the set and its labels as the file had them.
    object["predictionSet"] =
        printableText(std::string_view(p.predictionSet.data(), p.predictionSet.size()));
    json labels = json::array();
    for (const std::string& label : p.labels) {
        labels.push_back(printableText(label));
    }
    object["labels"] = labels;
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
    // The candidates are straight numbers: no other prize's model is asked for.
    constexpr std::array kinds{TicketKind::Straight};
    object["payouts"] =
        candidatePayoutsJson(PayoutModel::fit(facts, kinds), facts, p.target, p.labels);
    object["stored"] = p.stored;
    json messages = json::array();
    for (const Notice& n : p.messages) {
        messages.push_back(printableText(n.text));
    }
    object["messages"] = messages;
    return object;
}

// The prediction window's frames with their result labels.
void printPrediction(std::ostream& out, const PredictDrawingOutcome& p) {
    out << "予想抽選回数 " << p.target << "\n抽選結果 ﾅﾝﾊﾞｰｽﾞ3 " << p.lbln3 << "  ﾅﾝﾊﾞｰｽﾞ4 "
        << p.lbln4 << '\n';
    for (PredictionRun run : kFrameOrder) {
        const PredictionRunInfo& frame = runInfo(run);
        out << '\n' << frame.frame << "（" << methodCaption(frame.method) << "）\n";
        // The frame holds indexes into p.labels, not texts. The lookup has no range check, so each
        // index must be at least 0 and below the size of p.labels.
        for (int label : frame.labels) {
            out << "  " << printableText(p.labels[static_cast<std::size_t>(label)]) << '\n';
        }
    }
}

// A drawing not registered yet may already be drawn: a player who runs predict late in the
// evening is told that this prediction is not one made before the drawing.
std::string afterDrawingText(const AppState& state, const PredictDrawingOutcome& p) {
    const long long now = state.now();
    if (p.target <= state.recordCount ||
        storedBeforeDrawing(p.facts, state.recordCount, false, p.target, now)) {
        return {};
    }
    const DrawingsDue due = drawingsDue(p.facts, state.recordCount, now);
    if (due.clockBehind) {
        return "注意: " + clockBehindText(p.facts, due, state.recordCount);
    }
    const int date = expectedDrawDate(p.facts, p.target);
    return "第" + std::to_string(p.target) + "回" + (date == 0 ? "" : "（" + isoDate(date) + "）") +
           "は抽せん済みです。この予想は抽せんの後の予想として保存し、保存された予想の実績には" +
           "数えません。";
}

int runPredict(AppState& state, std::optional<int> target, bool json, Output io) {
    keepFreedMemoryForReuse();  // the files read, the facts, the payout model's samples
    const PredictDrawingOutcome outcome = predictDrawing(state, target);
    if (outcome.refusal) {
        return tell(io.err, *outcome.refusal);
    }
    // A run refused for too few drawings is part of the answer, as in the window; a data file
    // that failed is not.
    int code = kExitOk;
    for (const Notice& n : outcome.messages) {
        if (n.kind == NoticeKind::FileFailure) {
            code = kExitFileFailure;
            if (json) {
                tell(io.err, n);  // the text shows them all below
            }
        }
    }
    if (json) {
        io.out << jsonText(predictionJson(outcome, outcome.facts)) << '\n';
        return code;
    }
    printPrediction(io.out, outcome);
    for (const Notice& n : outcome.messages) {
        tell(io.err, n);
    }
    if (!outcome.stored) {
        io.err << "予想は予想ファイルに保存されていません。\n";
    } else if (const std::string late = afterDrawingText(state, outcome); !late.empty()) {
        io.err << late << '\n';
    }
    return code;
}

struct PredictOptions {
    std::optional<int> target;
    bool json = false;
};

}  // namespace

void addPredictCommand(CommandRegistry& commands) {
    auto options = std::make_shared<PredictOptions>();
    CLI::App& command = commands.add(
        "predict", "予想画面の「連続予想」をします",
        "予想画面に第 N 回（指定がなければ登録済みの最終回の次の回）を表示して「連続予想」を\n"
        "押したときと同じく、保存済みの予想を読み込み、近似検索型（N3、N4）と蓄積分析型（N3、N4）\n"
        "の予想を順に行い、予想ファイルに保存します。N は 1 から最終回の次の回までです。\n"
        "抽せん済みで当選数字が未登録の回の予想は、抽せんの後の予想として保存し、そう示します。\n"
        "JSON: {\"target\", \"predictionSet\", \"labels\", \"approxSearch\", \"rankOrders\", "
        "\"payouts\", \"stored\", \"messages\"}\n"
        "payouts は結果ラベルごとの候補の数字と、当せんの確率（どの数字でも同じ）、\n"
        "当せんしたときの配当の見込み（payoutRatio、low、high: 理論配当の何倍か、95%区間）です。\n",
        [options](Invocation& run) {
            return runPredict(run.state, options->target, options->json, run.io);
        });
    command.add_option("--target", options->target, "予想する抽選回数 N")->type_name("N");
    command.add_flag("--json", options->json, "結果を JSON で出力します");
}

}  // namespace tevora::cli
