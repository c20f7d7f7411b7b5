// tevora-cli backtest: how often each method would have hit, beside what chance gives.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/json_text.h"
#include "cli/table_text.h"
#include "prediction/backtest.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

using nlohmann::json;

struct MethodNames {
    const char* key;      // in the JSON output
    const char* caption;  // in the table
};

MethodNames namesOf(PredictionRun method) {
    switch (method) {
        case PredictionRun::N3Approx:
            return {"n3Approx", "N3 近似検索型（予想３－１）"};
        case PredictionRun::N4Approx:
            return {"n4Approx", "N4 近似検索型（予想４－１）"};
        case PredictionRun::N3Accum:
            return {"n3Accum", "N3 蓄積分析型（予想３－２）"};
        case PredictionRun::N4Accum:
            break;
    }
    return {"n4Accum", "N4 蓄積分析型（予想４－２）"};
}

// The places of a method's columns, highest first.
const char* columnName(int columns, int column) {
    static const char* const kNames[] = {"千", "百", "十", "一"};
    return kNames[column + (columns == 3 ? 1 : 0)];
}

std::string percentText(double count, int targets) {
    return targets == 0 ? std::string("-") : formatted("%.3f%%", count / targets * 100.0);
}

std::string pValueText(double p) {
    return p < 0.0001 ? formatted("%.2e", p) : formatted("%.4f", p);
}

std::optional<double> rate(double count, int targets) {
    if (targets == 0) {
        return std::nullopt;
    }
    return count / targets;
}

json figures(int hits, double expected, int targets, std::optional<double> pValue) {
    json object;
    object["hits"] = hits;
    const std::optional<double> hitRate = rate(hits, targets);
    const std::optional<double> randomRate = rate(expected, targets);
    object["rate"] = hitRate ? json(*hitRate) : json(nullptr);
    object["expected"] = expected;
    object["randomRate"] = randomRate ? json(*randomRate) : json(nullptr);
    if (pValue) {
        object["pValue"] = *pValue;
    }
    return object;
}

json reportJson(const BacktestReport& report) {
    json object;
    object["from"] = report.from;
    object["to"] = report.to;
    json methods = json::array();
    for (const MethodSummary& m : report.methods) {
        json method;
        method["method"] = namesOf(m.method).key;
        method["targets"] = m.targets;
        method["straight"] =
            figures(m.straightHits, m.expectedStraight, m.targets, m.straightPValue);
        method["box"] = figures(m.boxHits, m.expectedBox, m.targets, std::nullopt);
        json columns = json::array();
        for (int c = 0; c < m.columns; ++c) {
            const auto i = static_cast<std::size_t>(c);
            json column =
                figures(m.columnHits[i], m.expectedColumn[i], m.targets, m.columnPValue[i]);
            column["column"] = columnName(m.columns, c);
            columns.push_back(column);
        }
        method["columns"] = columns;
        methods.push_back(method);
    }
    object["methods"] = methods;
    json targets = json::array();
    for (const BacktestTarget& t : report.targets) {
        targets.push_back(
            {{"target", t.target},
             {"predictionSet", std::string(t.candidates.begin(), t.candidates.end())}});
    }
    object["targets"] = targets;
    return object;
}

void printRow(std::ostream& out, const std::string& name, int hits, double expected, int targets,
              const std::string& pValue) {
    out << padRight(name, 12) << padLeft(decimalText(hits), 8)
        << padLeft(percentText(hits, targets), 11) << padLeft(formatted("%.2f", expected), 11)
        << padLeft(percentText(expected, targets), 11) << padLeft(pValue, 11) << '\n';
}

void printReport(std::ostream& out, const BacktestReport& report) {
    out << "バックテスト  第" << report.from << "回から第" << report.to << "回まで\n";
    for (const MethodSummary& m : report.methods) {
        out << '\n' << namesOf(m.method).caption << "  対象 " << m.targets << "回\n";
        out << padRight("", 12) << padLeft("的中数", 8) << padLeft("的中率", 11)
            << padLeft("期待数", 11) << padLeft("期待率", 11) << padLeft("p値", 11) << '\n';
        printRow(out, "ストレート", m.straightHits, m.expectedStraight, m.targets,
                 pValueText(m.straightPValue));
        printRow(out, "ボックス", m.boxHits, m.expectedBox, m.targets, "-");
        for (int c = 0; c < m.columns; ++c) {
            const auto i = static_cast<std::size_t>(c);
            printRow(out, std::string(columnName(m.columns, c)) + "の位", m.columnHits[i],
                     m.expectedColumn[i], m.targets, pValueText(m.columnPValue[i]));
        }
    }
    out << "\n期待数・期待率: 同じ候補（同じ数の異なる組み合わせ）で、当選数字が無作為なら"
           "期待される的中数と率\n"
           "p値: そのランダムな的中に対する両側の正確検定（ボックスはストレートを除く）\n";
}

// One line redrawn in place: "[#####-----] done/total".
void drawProgress(std::ostream& err, int done, int total) {
    constexpr int kWidth = 30;
    const int filled = total == 0 ? kWidth : done * kWidth / total;
    err << "\r予想中 [" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '-') << "] " << done << "/"
        << total;
    if (done == total) {
        err << '\n';
    }
    err.flush();
}

int runBacktest(AppState& state, std::optional<int> from, std::optional<int> to, bool json,
                bool progressBar, Output io) {
    BacktestOptions options;
    if (progressBar) {
        options.progress = [&io](int done, int total) { drawProgress(io.err, done, total); };
    }
    const BacktestOutcome outcome = tevora::runBacktest(state, from, to, options);
    if (outcome.notice) {
        return tell(io.err, *outcome.notice);
    }
    if (json) {
        io.out << jsonText(reportJson(*outcome.report)) << '\n';
    } else {
        printReport(io.out, *outcome.report);
    }
    return kExitOk;
}

struct BacktestCommandOptions {
    std::optional<int> from;
    std::optional<int> to;
    bool json = false;
};

}  // namespace

void addBacktestCommand(CommandRegistry& commands) {
    auto options = std::make_shared<BacktestCommandOptions>();
    CLI::App& command = commands.add(
        "backtest", "予想方法ごとの過去の的中をランダムと比べます",
        "第 A 回から第 B 回までの各回 T について、T を表示して「連続予想」を押したときの\n"
        "四つの予想を T より前の回だけから作り（予想ファイルには保存しません）、T の当選数字と\n"
        "比べます。ストレート（組み合わせのどれかと一致）、ボックス（並びだけが違う）、桁ごとの\n"
        "的中（当選数字の桁が二つの候補のどちらか）の数と率を、同じ数の異なる組み合わせと候補で\n"
        "ランダムに当たる期待数・率と、ストレートと桁の両側 p 値とともに示します。\n"
        "A の既定は 14、B の既定は登録済みの最終回です。標準エラーが端末なら進み具合を示します。\n"
        "JSON: {\"from\", \"to\", \"methods\": [{\"method\", \"targets\", \"straight\", "
        "\"box\", \"columns\"}],\n"
        "       \"targets\": [{\"target\", \"predictionSet\"}]}（的中は {\"hits\", "
        "\"rate\", \"expected\", \"randomRate\", \"pValue\"}）\n",
        [options](Invocation& run) {
            return runBacktest(run.state, options->from, options->to, options->json,
                               run.errIsTerminal, run.io);
        });
    command.add_option("--from", options->from, "最初の抽選回数 A")->type_name("A");
    command.add_option("--to", options->to, "最後の抽選回数 B")->type_name("B");
    command.add_flag("--json", options->json, "結果を JSON で出力します");
}

}  // namespace tevora::cli
