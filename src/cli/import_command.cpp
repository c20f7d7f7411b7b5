// tevora-cli import: registers the drawings of a CSV file.

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "store/numbers.h"
#include "store/printable_text.h"

namespace tevora::cli {

namespace {

// More lines than this would bury the first faults of a wrongly chosen file.
constexpr std::size_t kShownProblems = 20;

std::optional<std::string> readWholeFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::string countsText(const ImportCounts& c) {
    return "追加 " + decimalText(c.added) + " 件、スキップ " + decimalText(c.skipped) +
           " 件、置き換え " + decimalText(c.replaced) + " 件";
}

int runImport(AppState& state, const std::string& file, bool replace, Output io) {
    const std::optional<std::string> bytes = readWholeFile(file);
    if (!bytes) {
        io.err << "ファイル「" << file << "」を読み込むことができません。\n";
        return kExitRefused;
    }
    const ImportOutcome outcome = importHistory(state, parseHistoryCsv(*bytes), replace);
    if (!outcome.problems.empty()) {
        for (std::size_t i = 0; i < outcome.problems.size() && i < kShownProblems; ++i) {
            const CsvProblem& p = outcome.problems[i];
            // The reason may quote the file's own bytes.
            io.err << printableText(file + (p.line > 0 ? ":" + decimalText(p.line) : "") + ": " +
                                    p.reason)
                   << '\n';
        }
        if (outcome.problems.size() > kShownProblems) {
            io.err << "ほかに " << (outcome.problems.size() - kShownProblems)
                   << " 件の誤りがあります。\n";
        }
        io.err << "取り込みを中止しました。データファイルは変更していません。\n";
        return kExitRefused;
    }
    if (outcome.failure) {
        const int code = tell(io.err, *outcome.failure);
        if (outcome.failedDrawNo > 0) {
            io.err << "第" << outcome.failedDrawNo
                   << "回の登録で中断しました。それより前の登録はそのまま残っています（"
                   << countsText(outcome.counts) << "）。\n";
        }
        return code;
    }
    io.out << countsText(outcome.counts) << '\n';
    return kExitOk;
}

struct ImportOptions {
    std::string file;
    bool replace = false;
};

}  // namespace

void addImportCommand(CommandRegistry& commands) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App& command = commands.add(
        "import", "CSV の当選数字を登録します",
        "見出し行で列を探します: 回号（draw、回号、回別）、ナンバーズ３（n3、ナンバーズ3）、\n"
        "ナンバーズ４（n4、ナンバーズ4）。ほかの列（日付など）は読みません。\n"
        "文字コードは UTF-8（BOM の有無は問いません）と Shift_JIS（CP932）です。\n"
        "ファイル全体を確かめてから登録し、誤りがあれば「ファイル:行: "
        "理由」を示して何も書き込みません。\n"
        "各回は当選数字登録画面の「登録」と同じ処理で、小さい回から順に登録します。\n"
        "登録済みで同じ当選数字の回はスキップし、違う当選数字の回は --replace "
        "のときだけ置き換えます。\n"
        "登録済みの最終回のあとに抜けている回があるファイルは受け付けません。\n",
        [options](Invocation& run) {
            return runImport(run.state, options->file, options->replace, run.io);
        });
    command.add_option("FILE", options->file, "取り込む CSV ファイル")->required()->type_name("");
    command.add_flag("--replace", options->replace, "登録済みの回を CSV の当選数字で置き換えます");
}

}  // namespace tevora::cli
