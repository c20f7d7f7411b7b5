// tevora-cli: the history, statistics and predictions of the working folder without the windows.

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

// CLI11's own reasons are English; the user is told in Japanese first.
int reportUsageError(const CLI::ParseError& e, const std::string& command) {
    std::cerr << "引数が正しくありません: " << e.what() << '\n'
              << "使い方は「" << command << " --help」で表示します。\n";
    return kExitRefused;
}

void japaneseLabels(CLI::App& app) {
    auto formatter = app.get_formatter();
    formatter->label("Usage", "使い方");
    formatter->label("OPTIONS", "オプション");
    formatter->label("SUBCOMMAND", "コマンド");
    formatter->label("SUBCOMMANDS", "コマンド");
    formatter->label("Positionals", "引数");
    formatter->label("REQUIRED", "（必須）");
    formatter->column_width(24);
    app.option_defaults()->group("オプション");
    app.set_help_flag("-h,--help", "このヘルプを表示して終了します");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Tevora のコマンドライン版です。作業フォルダーの TEVORA.dat（当選数字）と TEVEXP.dat"
        "（予想）を、\nウィンドウと同じ処理で読み書きします。\n"
        "終了コード: 0 成功、1 データファイルの読み書きの失敗、2 ファイル・引数・範囲の誤り",
        "tevora-cli");
    japaneseLabels(app);
    app.require_subcommand(1);

    std::string importFile;
    bool replace = false;
    CLI::App* import = app.add_subcommand(
        "import",
        "CSV の当選数字を登録します。見出し行で列を探します: 回号（draw、回号、回別）、\n"
        "ナンバーズ３（n3、ナンバーズ3）、ナンバーズ４（n4、ナンバーズ4）。ほかの列は読みません。\n"
        "UTF-8（BOM の有無は問いません）と Shift_JIS（CP932）を読めます。\n"
        "ファイル全体を確かめてから登録し、誤りがあれば何も書き込みません。\n"
        "登録済みで同じ当選数字の回はスキップし、違う当選数字の回は --replace "
        "のときだけ置き換えます。");
    import->group("コマンド");
    import->add_option("FILE", importFile, "取り込む CSV ファイル")->required()->type_name("");
    import->add_flag("--replace", replace, "登録済みの回を CSV の当選数字で置き換えます");

    std::optional<std::string> exportFile;
    CLI::App* exportCommand = app.add_subcommand(
        "export", "当選数字を CSV（draw,n3,n4）で書き出します。FILE がなければ標準出力へ。");
    exportCommand->group("コマンド");
    exportCommand->add_option("FILE", exportFile, "書き出す CSV ファイル")->type_name("");

    std::string game;
    std::string from;
    std::string to;
    bool statsJson = false;
    CLI::App* stats = app.add_subcommand(
        "stats",
        "統計画面と同じ集計をします: 範囲内の桁別出現回数と、偶数奇数・小数大数の変化の回数。\n"
        "範囲の確認も統計画面と同じで、誤りは標準エラーに出して終了コード 2 で終わります。");
    stats->group("コマンド");
    stats->add_option("--game", game, "n3 または n4")->required()->type_name("GAME");
    stats->add_option("--from", from, "集計範囲の最初の抽選回数")->type_name("A");
    stats->add_option("--to", to, "集計範囲の最後の抽選回数")->type_name("B");
    stats->add_flag("--json", statsJson, "結果を JSON で出力します");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        const CLI::App* shown = &app;
        for (CLI::App* sub : app.get_subcommands()) {
            shown = sub;
        }
        std::cout << shown->help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);
        }
        return reportUsageError(e, "tevora-cli");
    }

    auto state = std::make_unique<tevora::AppState>();
    std::error_code ec;
    state->dataFolder = std::filesystem::current_path(ec);
    if (ec) {
        std::cerr << "作業フォルダーを調べることができません。\n";
        return kExitFileFailure;
    }
    const Output io{std::cout, std::cerr};
    if (*import) {
        return runImport(*state, importFile, replace, io);
    }
    if (*exportCommand) {
        return runExport(*state, exportFile, io);
    }
    return runStats(*state, game, from, to, statsJson, io);
}
