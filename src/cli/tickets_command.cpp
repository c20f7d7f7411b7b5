// tevora-cli tickets: the player's own tickets, added, listed, removed, exported and imported.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/table_text.h"
#include "exchange/bounded_file_read.h"
#include "exchange/exchange_io.h"
#include "exchange/history_csv.h"
#include "exchange/text_decoder.h"
#include "json/json_text.h"
#include "json/ticket_json.h"
#include "store/numbers.h"
#include "store/printable_text.h"
#include "tickets/ticket_log.h"

namespace tevora::cli {

namespace {

using nlohmann::json;

// Lets the player keep a log of bought tickets from the command line. addTicketsCommand registers
// the subcommands and binds their options to one shared TicketsOptions, which the parser fills.
// runTickets then sees which subcommand was parsed and calls its handler with those options and
// the state. The handlers reach the log in state.dataFolder through addTickets, removeTickets and
// readTicketLog, send results to io.out and refusals to io.err, and return the exit code.
struct TicketsOptions {
    CLI::App* add = nullptr;
    CLI::App* list = nullptr;
    CLI::App* remove = nullptr;
    CLI::App* exportCsv = nullptr;
    CLI::App* importCsv = nullptr;

    std::string game;
    std::string number;
    std::string kind;
    int units = 1;
    // Not a usable drawing in itself: --from is required, so add runs with the given value
    // instead.
    int from = 0;
    int draws = 1;
    std::string note;
    bool json = false;
    std::vector<int> ids;
    // Bound by both export and import, which cannot clash as one run takes a single subcommand.
    // Empty means standard output for export; import requires it.
    std::optional<std::string> file;
    std::string encoding = "utf-8-bom";
};

std::string ticketLine(const Ticket& t) {
    const std::string drawings =
        t.draws == 1 ? "第" + decimalText(t.firstDraw) + "回"
                     : "第" + decimalText(t.firstDraw) + "〜" + decimalText(t.lastDraw()) + "回";
    // Id, units and price are padded on the left so that their digits line up, and the texts on
    // the right. The note comes last and unpadded, so its length shifts no column.
    return padLeft(decimalText(t.id), 5) + "  " + padRight(std::string(gameLabel(t.game)), 12) +
           "  " + padRight(t.number, 4) + "  " + padRight(std::string(playKindLabel(t.kind)), 10) +
           "  " + padLeft(decimalText(t.units), 2) + "口  " + padRight(drawings, 18) + "  " +
           padLeft(yenText(t.price()), 10) + (t.note.empty() ? "" : "  " + t.note);
}

// Only the names of the game and the kind are resolved here. Number, units, drawings and note go
// to addTickets as given, and what it refuses comes back as change.failure.
int runAdd(AppState& state, const TicketsOptions& o, Output io) {
    Ticket ticket;
    const std::optional<Game> game = gameNamed(o.game);
    if (!game) {
        io.err << "--game には n3 か n4 を指定して下さい。\n";
        return kExitRefused;
    }
    const std::optional<PlayKind> kind = playKindNamed(o.kind);
    if (!kind) {
        io.err << "--kind には straight、box、set、mini のどれかを指定して下さい。\n";
        return kExitRefused;
    }
    ticket.game = *game;
    ticket.kind = *kind;
    ticket.number = o.number;
    ticket.units = o.units;
    ticket.firstDraw = o.from;
    ticket.draws = o.draws;
    ticket.note = o.note;
    const TicketChange change = addTickets(state.dataFolder, {ticket});
    if (change.failure) {
        return tell(io.err, *change.failure);
    }
    // The ticket is taken from the returned log, as the local one was never given the id that the
    // line shows. This relies on a successful change holding at least one id, and on that id being
    // in its log.
    const Ticket* added = change.log.find(change.ids.front());
    io.out << "登録しました: " << printableText(ticketLine(*added)) << '\n';
    return kExitOk;
}

int runList(AppState& state, const TicketsOptions& o, Output io) {
    const TicketLogReading reading = readTicketLog(state.dataFolder);
    if (reading.failure) {
        return tell(io.err, *reading.failure);
    }
    // JSON output ends here, without the total line, so that it stays a single JSON value.
    if (o.json) {
        io.out << jsonText(json{{"tickets", ticketListJson(reading.log.tickets)}}) << '\n';
        return kExitOk;
    }
    long long total = 0;
    for (const Ticket& t : reading.log.tickets) {
        io.out << printableText(ticketLine(t)) << '\n';
        total += t.price();
    }
    // Printed for an empty log too, with a count and a total of zero.
    io.out << decimalText(static_cast<long long>(reading.log.tickets.size())) << "枚、計"
           << yenText(total) << '\n';
    return kExitOk;
}

int runRemove(AppState& state, const TicketsOptions& o, Output io) {
    const TicketChange change = removeTickets(state.dataFolder, o.ids);
    if (change.failure) {
        return tell(io.err, *change.failure);
    }
    // Counts the ids that removeTickets reports, not those typed.
    io.out << decimalText(static_cast<long long>(change.ids.size())) << "枚を削除しました。\n";
    return kExitOk;
}

// The encoding name is checked before the log is read, and the whole CSV is encoded before the
// file is written, so a refused name or an unencodable note leaves an existing file untouched.
int runExport(AppState& state, const TicketsOptions& o, Output io) {
    const std::optional<CsvEncoding> chosen = csvEncodingNamed(o.encoding);
    if (!chosen) {
        io.err << "--encoding には utf-8-bom、cp932、utf-8 のどれかを指定して下さい。\n";
        return kExitRefused;
    }
    const TicketLogReading reading = readTicketLog(state.dataFolder);
    if (reading.failure) {
        return tell(io.err, *reading.failure);
    }
    // No bytes come back when a character has no form in the chosen encoding, such as an emoji in
    // a note under cp932.
    const std::optional<std::string> bytes = encodeCsv(ticketsCsv(reading.log.tickets), *chosen);
    if (!bytes) {
        io.err << "書き出す文字（メモ）を " << o.encoding << " で表すことができません。\n";
        return kExitFileFailure;
    }
    // Standard output gets the CSV bytes alone, with no message that would end up in a redirected
    // file.
    if (!o.file) {
        io.out << *bytes;
        return kExitOk;
    }
    if (const std::optional<Notice> failure = writeWholeFile(*o.file, *bytes)) {
        return tell(io.err, *failure);
    }
    return kExitOk;
}

// All or nothing: each check returns before addTickets, so the log is not touched until the whole
// CSV has been read without a problem.
int runImport(AppState& state, const TicketsOptions& o, Output io) {
    const std::filesystem::path path = o.file.value_or("");
    std::error_code ec;
    // With an error code this overload returns false instead of throwing, so a missing file, a
    // folder and a path whose status cannot be read get the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        io.err << "ファイル「" << printableText(path.string()) << "」を読むことができません。\n";
        return kExitRefused;
    }
    std::string bytes;
    if (const std::optional<std::string> failure =
            readBoundedFile(path.string(), kMaxTicketLogBytes, bytes)) {
        io.err << "ファイル「" << printableText(path.string()) << "」を読むことができません（"
               << *failure << "）。\n";
        return kExitRefused;
    }
    // A file of exactly kMaxTicketLogBytes is still taken; one byte more is refused.
    if (bytes.size() > kMaxTicketLogBytes) {
        io.err << "ファイル「" << printableText(path.string()) << "」は "
               << kMaxTicketLogBytes / (1024 * 1024) << "MB を超えるため、取り込みません。\n";
        return kExitRefused;
    }
    const TicketCsvReading csv = parseTicketsCsv(bytes);
    if (!csv.problems.empty()) {
        for (const std::string& problem : csv.problems) {
            // "N行目: reason" as FILE:LINE: reason, as the history's import names a line.
            const std::size_t digits = problem.find_first_not_of("0123456789");
            const std::string_view mark = "行目: ";
            // For "12行目: X", digits is 2 and the mark takes 8 bytes in UTF-8, so the reason starts
            // at byte 10 and is printed as FILE:12: X. The npos test must come before substr,
            // which throws for a position past the end.
            if (digits != 0 && digits != std::string::npos &&
                std::string_view(problem).substr(digits).starts_with(mark)) {
                io.err << printableText(path.string()) << ":" << problem.substr(0, digits) << ": "
                       << printableText(problem.substr(digits + mark.size())) << '\n';
            } else {
                // A problem without a leading line number is told against the file as a whole.
                io.err << printableText(path.string()) << ": " << printableText(problem) << '\n';
            }
        }
        io.err << "取り込みませんでした。\n";
        return kExitRefused;
    }
    const TicketChange change = addTickets(state.dataFolder, csv.tickets);
    if (change.failure) {
        return tell(io.err, *change.failure);
    }
    io.out << decimalText(static_cast<long long>(change.ids.size())) << "枚を取り込みました。\n";
    return kExitOk;
}

// Import is what remains when no other subcommand was parsed, which holds because exactly one is
// required. A new subcommand needs its own test above that last return, or it would run as an
// import.
int runTickets(AppState& state, const TicketsOptions& o, Output io) {
    if (o.add->parsed()) {
        return runAdd(state, o, io);
    }
    if (o.list->parsed()) {
        return runList(state, o, io);
    }
    if (o.remove->parsed()) {
        return runRemove(state, o, io);
    }
    if (o.exportCsv->parsed()) {
        return runExport(state, o, io);
    }
    return runImport(state, o, io);
}

}  // namespace

void addTicketsCommand(CommandRegistry& commands) {
    // The options below are bound to fields of this object and are written during parsing, after
    // this function has returned. The callback's copy of the pointer keeps it alive until then.
    auto o = std::make_shared<TicketsOptions>();
    CLI::App& command = commands.add(
        "tickets", "購入記録（買った券）を登録・一覧・削除します",
        "購入記録は作業フォルダーの TEVTICKET.txt に、当選数字と同じ書き込みの鍵のもとで、\n"
        "すべて書けたときだけ置き換えて保存します。\n"
        "券: ゲーム（n3/n4）、数字（先頭の0も）、種類（straight ストレート、box ボックス、\n"
        "set セット、mini ミニ＝ナンバーズ３の下2桁）、口数 1〜10、最初の回、継続回数 1〜10。\n"
        "1口 200円です。すべての桁が同じ数字はボックス・セットでは買えません。\n",
        [o](Invocation& run) { return runTickets(run.state, *o, run.io); });
    // Exactly one subcommand, which runTickets depends on for its last case.
    command.require_subcommand(1);

    o->add = command.add_subcommand("add", "券を1枚登録します");
    o->add->add_option("--game", o->game, "n3 か n4")->required()->type_name("GAME");
    o->add->add_option("--number", o->number, "数字（ミニは下2桁）")
        ->required()
        ->type_name("DIGITS");
    o->add->add_option("--kind", o->kind, "straight、box、set、mini")
        ->required()
        ->type_name("KIND");
    o->add->add_option("--units", o->units, "口数 1〜10（既定 1）")->type_name("K");
    o->add->add_option("--from", o->from, "最初の回")->required()->type_name("DRAW");
    o->add->add_option("--draws", o->draws, "継続回数 1〜10（既定 1）")->type_name("M");
    o->add->add_option("--note", o->note, "メモ")->type_name("TEXT");

    o->list = command.add_subcommand("list", "登録した券の一覧を示します");
    o->list->add_flag("--json", o->json, "JSON で出力します");

    o->remove = command.add_subcommand("remove", "券を削除します");
    // Bound to a vector, so several ids can be given and are removed in one change.
    o->remove->add_option("ID", o->ids, "券の番号（list が示すもの）")->required()->type_name("");

    o->exportCsv = command.add_subcommand("export", "券を CSV で書き出します");
    o->exportCsv->add_option("FILE", o->file, "書き出す CSV（なければ標準出力）")->type_name("");
    o->exportCsv
        ->add_option("--encoding", o->encoding,
                     "文字コード: utf-8-bom（既定、Excel 向け）、cp932、utf-8")
        ->type_name("ENC");

    o->importCsv = command.add_subcommand("import",
                                          "CSV の券を追加します（1行でも誤りがあれば"
                                          "何も追加しません）");
    o->importCsv->add_option("FILE", o->file, "読み込む CSV（UTF-8 か CP932）")
        ->required()
        ->type_name("");
}

}  // namespace tevora::cli
