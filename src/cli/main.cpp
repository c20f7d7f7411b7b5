// tevora-cli: the history, statistics and predictions of the working folder without the windows.

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "cli/commands.h"

namespace {

using namespace tevora::cli;

// CLI11's own reasons are English; the user is told in Japanese, the detail follows.
std::string usageReason(const CLI::ParseError& e) {
    // CLI11 throws the same type for a missing argument and a missing command, so the sentence
    // names both.
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        return "必要な引数かコマンドがありません";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        return "余分な引数があります";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        return "オプションの値がありません";
    }
    return "引数が正しくありません";
}

// Puts CLI11's own text in brackets after the Japanese reason, since that is where the argument in
// question is named.
int reportUsageError(const CLI::ParseError& e, const std::string& command) {
    std::cerr << usageReason(e) << "（" << e.what() << "）。\n"
              << "使い方は「" << command << " --help」で表示します。\n";
    return kExitRefused;
}

// The command that was named, or the program itself.
const CLI::App* namedCommand(CLI::App& app) {
    // Only parsed commands are listed here, so the body runs once at most, and a command line
    // without a command falls through to the program.
    for (const CLI::App* sub : app.get_subcommands()) {
        return sub;
    }
    return &app;
}

// Needs the help flag that japaneseLabels sets on app: a subcommand takes it over when it is
// created, and get_help_ptr would be null without it. CLI11 keeps ownership of the returned App.
CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& summary,
                     const std::string& details) {
    CLI::App* command = app.add_subcommand(name, summary);
    command->group("コマンド");
    command->get_help_ptr()->group("オプション");
    if (!details.empty()) {
        command->footer(details);
    }
    return command;
}

// Must come before the first addCommand, because a subcommand takes formatter, option defaults and
// help flag from its parent at creation.
void japaneseLabels(CLI::App& app) {
    auto formatter = app.get_formatter();
    formatter->label("Usage", "使い方");
    formatter->label("OPTIONS", "オプション");
    formatter->label("SUBCOMMAND", "コマンド");
    formatter->label("SUBCOMMANDS", "コマンド");
    formatter->label("Positionals", "引数");
    formatter->label("REQUIRED", "(必須)");
    formatter->column_width(24);
    app.option_defaults()->group("オプション");
    app.set_help_flag("-h,--help", "このヘルプを表示して終了します");
}

}  // namespace

// Works in three steps: describe the commands and bind their options to local variables, let parse
// fill those variables, then run the one command that was named. Every path returns one of the
// exit codes, apart from the few endings left to CLI11.
int main(int argc, char** argv) {
    CLI::App app(
        "Tevora のコマンドライン版です。作業フォルダーの TEVORA.dat（当選数字）と TEVEXP.dat"
        "（予想）を、\n画面と同じ処理で読み書きします。\n"
        "終了コード: 0 成功、1 データファイルの読み書きの失敗、2 ファイル・引数・範囲の誤り",
        "tevora-cli");
    japaneseLabels(app);
    app.footer("各コマンドの使い方は「tevora-cli コマンド --help」で表示します。\n");
    // Exactly one command; the chain of tests at the end depends on it.
    app.require_subcommand(1);

    // CLI11 keeps references to the variables bound here and below, so they have to stay in scope
    // until parse is done.
    std::string importFile;
    bool replace = false;
    CLI::App* import = addCommand(
        app, "import", "CSV の当選数字を登録します",
        "見出し行で列を探します: 回号（draw、回号、回別）、ナンバーズ３（n3、ナンバーズ3）、\n"
        "ナンバーズ４（n4、ナンバーズ4）。ほかの列（日付など）は読みません。\n"
        "文字コードは UTF-8（BOM の有無は問いません）と Shift_JIS（CP932）です。\n"
        "ファイル全体を確かめてから登録し、誤りがあれば「ファイル:行: "
        "理由」を示して何も書き込みません。\n"
        "各回は当選数字登録画面の「登録」と同じ処理で、小さい回から順に登録します。\n"
        "登録済みで同じ当選数字の回はスキップし、違う当選数字の回は --replace "
        "のときだけ置き換えます。\n"
        "登録済みの最終回のあとに抜けている回があるファイルは受け付けません。\n");
    import->add_option("FILE", importFile, "取り込む CSV ファイル")->required()->type_name("");
    import->add_flag("--replace", replace, "登録済みの回を CSV の当選数字で置き換えます");

    // Stays unset when FILE is not given, which is how runExport can tell standard output from a
    // file.
    std::optional<std::string> exportFile;
    CLI::App* exportCommand =
        addCommand(app, "export", "当選数字を CSV（draw,n3,n4）で書き出します",
                   "FILE を指定しなければ標準出力に書き出します。\n");
    exportCommand->add_option("FILE", exportFile, "書き出す CSV ファイル")->type_name("");

    // Passed on unset when --target is missing, so the default drawing is chosen where the history
    // is known and not here.
    std::optional<int> target;
    bool predictJson = false;
    CLI::App* predict = addCommand(
        app, "predict", "予想画面の「連続予想」をします",
        "予想画面に第 N 回（指定がなければ登録済みの最終回の次の回）を表示して「連続予想」を\n"
        "押したときと同じく、保存済みの予想を読み込み、近似検索型（N3、N4）と蓄積分析型（N3、N4）\n"
        "の予想を順に行い、予想ファイルに保存します。N は 1 から最終回の次の回までです。\n"
        "JSON: {\"target\", \"predictionSet\", \"labels\", \"approxSearch\", \"rankOrders\", "
        "\"stored\", \"messages\"}\n");
    predict->add_option("--target", target, "予想する抽選回数 N")->type_name("N");
    predict->add_flag("--json", predictJson, "結果を JSON で出力します");

    // A variable of its own, although predict has an option of the same name: each command binds
    // its own storage.
    std::optional<int> sheetTarget;
    std::optional<std::string> sheetPdf;
    CLI::App* sheet = addCommand(
        app, "sheet", "予想一覧（印刷する 34 行）を出力します",
        "予想画面に第 N "
        "回（指定がなければ登録済みの最終回の次の回）を表示して「印刷」を押したときに\n"
        "印刷される 34 行を、保存済みの予想から作って UTF-8 のテキストで標準出力に書き出します。\n"
        "--pdf FILE を付けると、同じ 34 行を予想画面の「印刷」と同じ印刷の仕組みで PDF "
        "に書き出します。\n");
    sheet->add_option("--target", sheetTarget, "抽選回数 N")->type_name("N");
    sheet->add_option("--pdf", sheetPdf, "書き出す PDF ファイル")->type_name("FILE");

    std::string game;
    // Kept as text and handed on as typed, so the range is judged by the same checks as in the
    // window. Neither option is required; a missing one arrives as an empty string.
    std::string from;
    std::string to;
    bool statsJson = false;
    CLI::App* stats = addCommand(
        app, "stats", "統計画面の集計をします",
        "範囲内の桁別出現回数と、偶数奇数・小数大数の変化の回数を、統計画面の「Ｎ４集計」\n"
        "「Ｎ３集計」と同じ処理で数えます。範囲の確認も同じで、誤りは標準エラーに出して\n"
        "終了コード 2 で終わります。\n"
        "JSON: {\"digitCounts\": [[0〜9 の回数] 上の桁から], \"totals\": [10], "
        "\"oddEvenChanges\": [[4] 桁ごと],\n"
        "       \"smallLargeChanges\": [[4] 桁ごと]}（変化は 前回→今回 の 偶偶・偶奇・奇偶・奇奇、"
        "小小・小大・大小・大大）\n");
    stats->add_option("--game", game, "ゲーム: n3 または n4")->required()->type_name("GAME");
    stats->add_option("--from", from, "集計範囲の最初の抽選回数")->type_name("A");
    stats->add_option("--to", to, "集計範囲の最後の抽選回数")->type_name("B");
    stats->add_flag("--json", statsJson, "結果を JSON で出力します");

    // Optional because the default of A depends on another option: the help gives 14, but 1 with
    // --live.
    std::optional<int> backtestFrom;
    std::optional<int> backtestTo;
    bool backtestJson = false;
    bool backtestLive = false;
    CLI::App* backtest = addCommand(
        app, "backtest", "予想方法ごとの過去の的中をランダムと比べます",
        "第 A 回から第 B 回までの各回 T について、T を表示して「連続予想」を押したときの\n"
        "四つの予想を T より前の回だけから作り（予想ファイルには保存しません）、T の当選数字と\n"
        "比べます。ストレート（組み合わせのどれかと一致）、ボックス（並びだけが違う）、桁ごとの\n"
        "的中（当選数字の桁が二つの候補のどちらか）の数と率を、同じ数の異なる組み合わせと候補で\n"
        "ランダムに当たる期待数・率と、ストレートと桁の両側 p 値とともに示します。\n"
        "毎回すべての組み合わせをストレートとボックスで1枚200円ずつ買ったときの購入額と、理論配当\n"
        "（売上の45%を当選確率で割った額。実際の配当とは異なります）による払戻額も示します。\n"
        "--live では、予想ファイルに保存された予想のうち当選数字が登録済みの回を\n"
        "同じように数えます。A の既定は 14（--live では 1）、B の既定は登録済みの最終回です。\n"
        "標準エラーが端末なら進み具合を示します。\n"
        "JSON: {\"from\", \"to\", \"methods\": [{\"method\", \"targets\", \"straight\", "
        "\"box\", \"columns\", \"money\"}],\n"
        "       \"targets\": [{\"target\", \"predictionSet\"}]}（的中は {\"hits\", "
        "\"rate\", \"expected\", \"randomRate\", \"pValue\"}、\n"
        "       money は {\"straight\", \"box\"} ごとに {\"tickets\", \"stake\", "
        "\"theoreticalReturn\", \"randomReturn\"}、円）\n");
    backtest->add_option("--from", backtestFrom, "最初の抽選回数 A")->type_name("A");
    backtest->add_option("--to", backtestTo, "最後の抽選回数 B")->type_name("B");
    backtest->add_flag("--json", backtestJson, "結果を JSON で出力します");
    backtest->add_flag("--live", backtestLive, "保存された予想の実績を示します");

    try {
        // The handler for help has to precede the one for ParseError, its base class, or --help
        // would be treated as an error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        const CLI::App* shown = namedCommand(app);
        // The prefix makes the usage line of a command start with the program's name; the program
        // itself needs none.
        std::cout << shown->help(shown == &app ? "" : "tevora-cli");
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        // Code 0 marks an ending that is no error, which CLI11 prints itself.
        if (e.get_exit_code() == 0) {
            return app.exit(e);
        }
        const CLI::App* named = namedCommand(app);
        return reportUsageError(e,
                                named == &app ? "tevora-cli" : "tevora-cli " + named->get_name());
    }

    auto state = std::make_unique<tevora::AppState>();
    std::error_code ec;
    // With the error_code the call reports a folder it cannot determine instead of throwing, and
    // nothing has been read or written by then.
    state->dataFolder = std::filesystem::current_path(ec);
    if (ec) {
        std::cerr << "作業フォルダーを調べることができません。\n";
        return kExitFileFailure;
    }
    const Output io{std::cout, std::cerr};
    // The star matters: an App converts to true if it was parsed, whereas the bare pointer would
    // be true for every command.
    if (*import) {
        return runImport(*state, importFile, replace, io);
    }
    if (*exportCommand) {
        return runExport(*state, exportFile, io);
    }
    if (*predict) {
        return runPredict(*state, target, predictJson, io);
    }
    if (*sheet) {
        return runSheet(*state, sheetTarget, sheetPdf, io);
    }
    if (*backtest) {
        // The last argument but one asks whether err is a terminal, so that no progress bar ends
        // up in a redirected log.
        return runBacktest(*state, backtestFrom, backtestTo, backtestJson, backtestLive,
                           isatty(STDERR_FILENO) == 1, io);
    }
    // Needs no test, as parse lets exactly one command through and the others have returned above.
    // A new command must get its own test before this line, or it would run the statistics.
    return runStats(*state, game, from, to, statsJson, io);
}
