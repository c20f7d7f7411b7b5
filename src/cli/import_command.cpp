// tevora-cli import: registers the drawings of a CSV file.

#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "exchange/exchange_io.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "exchange/result_text.h"
#include "registration/catch_up.h"
#include "store/drawings_due.h"
#include "store/numbers.h"
#include "store/printable_text.h"

namespace tevora::cli {

namespace {

// Standard input holds result text as pasted into the catch-up view, read to its end within the
// bounds of a history; its dates are held to the folder's as the view holds them.
HistoryCsv readStandardInput(std::istream& in, const AppState& state) {
    std::string bytes;
    char piece[4096];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxResultTextBytes) {
            break;
        }
    }
    HistoryCsv csv = parseResultText(bytes);
    refuseDatesOffCalendar(csv, folderDrawingsDue(state.dataFolder, state.now()).facts);
    csv.primaryFile = "標準入力";
    return csv;
}

int runImport(AppState& state, const std::vector<std::string>& files, bool replace, bool force,
              Output io) {
    keepFreedMemoryForReuse();  // the file read, its rows, the records and the facts
    const bool fromInput = files.size() == 1 && files[0] == "-";
    const HistoryCsv csv = fromInput ? readStandardInput(std::cin, state) : readHistoryFiles(files);
    if (fromInput && csv.drawings.empty() && csv.problems.empty()) {
        io.err << "標準入力に当選数字の行がありません。データファイルは変更していません。\n";
        return kExitRefused;
    }
    for (const std::string& note : csv.notes) {
        io.err << printableText(note) << '\n';
    }
    const ImportOutcome outcome = importHistory(state, csv, replace, {}, force);
    if (!outcome.problems.empty()) {
        for (const std::string& line : refusalLines(csv, outcome)) {
            // The reason may quote the file's own bytes.
            io.err << printableText(line) << '\n';
        }
        if (outcome.doubtful) {
            io.err << "この日付・配当で確かなら --force を付けて下さい。\n";
        }
        if (!replace && drawingsStoredOtherwise(state.dataFolder, csv) > 0) {
            io.err << "登録済みの回を置き換えるには --replace を付けて下さい。\n";
        }
        io.err << "取り込みを中止しました。データファイルは変更していません。\n";
        return kExitRefused;
    }
    if (outcome.failure) {
        // The import writes all of it or nothing.
        return tell(io.err, *outcome.failure);
    }
    if (!csv.factsOnly) {
        io.out << importSummary(outcome.counts) << '\n';
    }
    if (outcome.factsChanged > 0 || csv.factsOnly) {
        io.out << "抽選日・配当 " << decimalText(outcome.factsChanged) << " 回分を取り込みました\n";
    }
    if (outcome.factsFailure) {
        io.err << "当選数字は登録しましたが、抽選日・配当を保存できませんでした。\n";
        return tell(io.err, *outcome.factsFailure);
    }
    return kExitOk;
}

struct ImportOptions {
    std::vector<std::string> files;
    bool replace = false;
    bool force = false;
};

}  // namespace

void addImportCommand(CommandRegistry& commands) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App& command = commands.add(
        "import", "CSV の当選数字を登録します",
        csvFormatHelp() +
            "ファイル全体を確かめてから登録し、誤りがあれば「ファイル:行: "
            "理由」を示して何も書き込みません。\n"
            "各回は当選数字登録画面の「登録」と同じ処理で、小さい回から順に登録します。\n"
            "登録済みで同じ当選数字の回はそのまま残し、違う当選数字の回は --replace "
            "のときだけ置き換えます。\n"
            "登録済みの最終回のあとに抜けている回があるファイルは受け付けません。\n"
            "前後の回と順の合わない抽選日は受け付けず、抽選の暦から離れた抽選日と、これまでの"
            "最高額を超える配当は --force のときだけ取り込みます。\n"
            "FILE に - を与えると、標準入力から結果の文字を読みます（当選数字登録の\n"
            "「まとめて登録」に貼り付けるのと同じ、「第7106回 2026年11月3日(火) 123 4567」\n"
            "の行や表）。\n",
        [options](Invocation& run) {
            return runImport(run.state, options->files, options->replace, options->force, run.io);
        });
    // More than two files are refused by the reader, with its reason.
    command
        .add_option("FILE", options->files,
                    "取り込む CSV ファイル（1つ、またはナンバーズ３と４の2つ）。- は標準入力")
        ->required()
        ->type_name("");
    command.add_flag("--replace", options->replace, "登録済みの回を CSV の当選数字で置き換えます");
    command.add_flag("--force", options->force,
                     "抽選の暦から離れた抽選日や、これまでの最高額を超える配当も取り込みます");
}

}  // namespace tevora::cli
