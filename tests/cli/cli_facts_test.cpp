// tevora-cli with the dates and payouts beside the history: next, export --payouts, check.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/cli_run.h"
#include "support/japan_moment.h"

namespace tevora {
namespace {

using test::Cli;
using test::CliRun;
using test::textOf;

// A history that ends where the shipped one does, on 2026-11-02 with drawing 7105.
void importToTheShippedEnd(const Cli& cli) {
    // The two dated drawings that close the history. With 7105 on 2026-11-02 the tests can count
    // on to 7106 on 2026-11-03, and back to the drawings before 7104, which get no date.
    cli.write("h.csv", "draw,date,n3,n4\n7104,2026-10-30,123,4567\n7105,2026-11-02,234,5678\n");
    // The history must start at 1: a file of the last drawings goes into a longer history.
    std::string csv = "draw,n3,n4\n";
    // 7103 undated drawings with the same digits, so that 7104 in h.csv follows without a gap.
    for (int n = 1; n <= 7103; ++n) {
        csv += std::to_string(n) + ",111,1111\n";
    }
    cli.write("first.csv", csv);
    // The long file goes in before h.csv, which continues it. A failed ASSERT returns from this
    // helper but not from the test that called it, so the test's own checks run on and fail as
    // well.
    ASSERT_EQ(cli.run("import first.csv").exitCode, 0);
    ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
}

// One folder goes through three states: no history at all, a history up to 7105, and that same
// history seen from several moments by moving the clock.
TEST(CliNext, GivesTheNextDrawingByTheCalendar) {
    Cli cli;
    // With nothing registered the next drawing to enter is 1, which has no date. lastDrawn still
    // says 7105, so it comes from the clock and the calendar and not from the history.
    EXPECT_EQ(cli.run("next --json").out,
              "{\"date\":null,\"draw\":1,\"due\":null,\"lastDrawn\":{\"date\":\"2026-11-02\","
              "\"draw\":7105},\"today\":\"2026-11-02\"}\n");
    // Asking for the next drawing must not start a history file.
    EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat")));
    importToTheShippedEnd(cli);
    const CliRun next = cli.run("next --json");
    EXPECT_EQ(next.exitCode, 0) << next.err;
    const nlohmann::json json = nlohmann::json::parse(next.out);
    EXPECT_EQ(json["draw"], 7106);
    EXPECT_EQ(json["date"], "2026-11-03");
    // The text form marks the date as planned, 予定, while the drawing is still to come.
    EXPECT_EQ(cli.run("next").out, "第7106回 2026-11-03（予定）\n");

    // The clock decides which drawings are due, in Japan time whatever the zone.
    struct Moment {
        // Shown when a check fails, to tell which moment it was.
        const char* name;
        long long clock;
        const char* zone;
        const char* out;
        // The exact text on standard error; empty means that nothing may be printed there.
        const char* err;
    };
    // One minute before 18:30 drawing 7106 is still the next; one minute after, it is due and 7107
    // is next. On 2027-01-03 the due drawings are 7106 to 7147, and 7147 - 7106 + 1 = 42. Noon of
    // that day in Japan is still 17:00 of January 2 in Honolulu, so a local date would show up
    // here.
    const Moment moments[] = {
        {"18:29 on 7106's day", test::japanMoment(20261103, 18, 29), "Asia/Tokyo",
         "第7106回 2026-11-03（予定）\n", ""},
        {"18:31, in a zone far from Japan", test::japanMoment(20261103, 18, 31),
         "America/Los_Angeles",
         "第7107回 2026-11-04（予定）\n第7106回（2026-11-03）は抽せん済みで、当選数字が未登録"
         "です。\n",
         ""},
        {"2027-01-03", test::japanMoment(20270103, 12, 0), "Pacific/Honolulu",
         "第7148回 2027-01-04（予定）\n第7106回〜第7147回（42回、2026-11-03〜2026-12-30）は抽せん"
         "済みで、当選数字が未登録です。\n",
         ""},
        {"a clock behind the history", test::japanMoment(20250601, 12, 0), "Asia/Tokyo",
         "第7106回 2026-11-03\n",
         "注意: コンピューターの日付（2025/06/01）が、登録済みの最終回（第7105回 2026/11/02）より前"
         "です。日付と時刻の設定を確かめてください。\n"},
    };
    // The rows share one folder. That works because next stores nothing, so the history still ends
    // at 7105 for the row after it.
    for (const Moment& m : moments) {
        cli.clock = m.clock;
        cli.zone = m.zone;
        const CliRun run = cli.run("next");
        EXPECT_EQ(run.exitCode, 0) << m.name;
        EXPECT_EQ(run.out, m.out) << m.name;
        // A clock behind the history is a warning and not a failure: the exit code stays 0, the
        // answer is still given, and the notice goes to standard error.
        EXPECT_EQ(run.err, m.err) << m.name;
    }
    // Back to the third moment, now for the JSON form, which has to give the same range and the
    // same count of 42.
    cli.clock = test::japanMoment(20270103, 12, 0);
    // Both sides are parsed first, so the order of the keys and the spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(cli.run("next --json").out),
              nlohmann::json::parse(R"({"draw":7148,"date":"2027-01-04","today":"2027-01-03",
                  "lastDrawn":{"draw":7147,"date":"2026-12-30"},
                  "due":{"from":7106,"to":7147,"count":42}})"));
    // The evening of drawing 7105 again, so the checks below see a history with nothing due.
    cli.clock = test::japanMoment(20261102, 20, 0);
    // JSON gives the date wherever a drawing appears.
    const nlohmann::json backtest =
        nlohmann::json::parse(cli.run("backtest --from 7100 --to 7105 --json").out);
    // The import gave 7100 no date. Counting back over weekdays from Friday 2026-10-30, which is
    // 7104, leads to Monday 2026-10-26.
    EXPECT_EQ(backtest["fromDate"], "2026-10-26");
    EXPECT_EQ(backtest["toDate"], "2026-11-02");
    // Targets start at 7100, so index 4 is drawing 7104.
    EXPECT_EQ(backtest["targets"][4]["date"], "2026-10-30");
    EXPECT_EQ(
        nlohmann::json::parse(cli.run("analyze --game n3 --from 7104 --json").out)["fromDate"],
        "2026-10-30");
}

// The target is 7106 at each moment, as no result for it is registered. What the clock changes is
// the note on standard error.
TEST(CliPredict, SaysSoWhenTheDrawingIsDrawnAlready) {
    Cli cli;
    importToTheShippedEnd(cli);
    struct Moment {
        const char* name;
        long long clock;
        const char* err;
    };
    // 18:30 itself already counts as drawn: the note is absent at 18:29 and present one minute
    // later. The prediction is made in both cases, but the later one is left out of the record of
    // stored predictions.
    const Moment moments[] = {
        {"18:29 on 7106's day", test::japanMoment(20261103, 18, 29), ""},
        {"18:30 on 7106's day", test::japanMoment(20261103, 18, 30),
         "第7106回（2026-11-03）は抽せん済みです。この予想は抽せんの後の予想として保存し、保存"
         "された予想の実績には数えません。\n"},
        {"a clock behind the history", test::japanMoment(20250601, 12, 0),
         "注意: コンピューターの日付（2025/06/01）が、登録済みの最終回（第7105回 2026/11/02）より前"
         "です。日付と時刻の設定を確かめてください。\n"},
    };
    for (const Moment& m : moments) {
        cli.clock = m.clock;
        const CliRun run = cli.run("predict");
        // Neither note is a failure, so a script that looks at the exit code goes on.
        EXPECT_EQ(run.exitCode, 0) << m.name;
        EXPECT_NE(run.out.find("予想抽選回数 7106\n"), std::string::npos) << m.name;
        EXPECT_EQ(run.err, m.err) << m.name;
    }
}

// A dash in place of the file name makes import read standard input. Messages then call the source
// 標準入力 and still give the line.
TEST(CliImport, ResultTextFromStandardInput) {
    Cli cli;
    // The first line can be read and the second has a two-digit N3 number. One such line refuses
    // the whole text, so drawing 1 is not stored either.
    cli.write("bad.txt", "第1回 1994年10月7日(金) 191 1149\n第2回 1994年10月14日 98 7921\n");
    const CliRun refused = cli.run("import - < bad.txt");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "標準入力:2: 「第2回 1994年10月14日 98 7921」を読めません。数字「98」が当選数字の桁数"
              "ではありません。\n取り込みを中止しました。データファイルは変更していません。\n");
    EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat")));
    // Empty input is refused with the same code as unreadable text; it does not count as an import
    // of nothing.
    EXPECT_EQ(cli.run("import - < /dev/null").exitCode, 2);

    // A table with tabs, with N4 before N3 and full-width digits in its first row. The headings
    // decide which column is which, so 1149 must end up as n4 and 191 as n3.
    cli.write("paste.txt",
              "回別\tナンバーズ4\tナンバーズ3\n第１回\t１１４９\t１９１\n第2回\t7921\t988\n");
    const CliRun imported = cli.run("import - < paste.txt");
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "追加 2 件、変更なし 0 件、置き換え 0 件\n");
    // The pasted table had no dates, so the date fields stay empty.
    EXPECT_EQ(cli.run("export").out,
              "\xEF\xBB\xBF"
              "draw,date,n3,n4\n1,,191,1149\n2,,988,7921\n");
}

// The pasted dates are checked against the calendar as it runs on from the last dated drawing,
// here 7101 on 2026-10-27.
TEST(CliImport, APastedDateThatIsNotTheDrawingsIsRefused) {
    Cli cli;
    // Noon on 2026-11-03 comes before that day's drawing, so 7105 is the last one drawn and 7106
    // the next.
    cli.clock = test::japanMoment(20261103, 12, 0);
    std::string csv = "draw,date,n3,n4\n";
    // Drawing 7101 alone carries a date. The others get an empty field, as in 7100,,111,1111,
    // which keeps four fields on the line.
    for (int n = 1; n <= 7101; ++n) {
        csv += std::to_string(n) + (n == 7101 ? ",2026-10-27" : ",") + ",111,1111\n";
    }
    cli.write("first.csv", csv);
    ASSERT_EQ(cli.run("import first.csv").exitCode, 0);
    // A note's date taken for the last drawing's would move every later drawing's date, and
    // with it what the clock calls drawn.
    cli.write("note.txt", "第7102回 952 3986\n第7103回 617 2491\n最終更新 2026/11/03 10:00\n");
    const CliRun refused = cli.run("import - < note.txt");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "標準入力:2: 第7103回の抽選日 2026/11/03(火) が、この回の抽選日 2026/10/29(木) と違い"
              "ます。\n取り込みを中止しました。データファイルは変更していません。\n");
    // Drawings 7102 to 7105 are still reported as missing, four of them, which shows that the
    // refused text left nothing behind.
    EXPECT_EQ(cli.run("next").out,
              "第7106回 2026-11-03（予定）\n第7102回〜第7105回（4回、2026-10-28〜2026-11-02）"
              "は抽せん済みで、当選数字が未登録です。\n");
    // The same results with the dates the calendar expects, in two spellings, one of them with a
    // weekday.
    cli.write("dated.txt", "第7102回 2026/10/28 952 3986\n第7103回 2026年10月29日(木) 617 2491\n");
    EXPECT_EQ(cli.run("import - < dated.txt").exitCode, 0);
}

// Japanese headings stand beside English payout headings in one file. The amounts must come out of
// export as plain numbers in fixed columns.
TEST(CliExport, PayoutsComeBackAsImported) {
    Cli cli;
    cli.write("h.csv",
              "回号,抽せん日,ナンバーズ3,ナンバーズ4,n3_straight,n4_box\n"
              "1,1994-10-07,191,1149,\"119,800円\",該当なし\n2,1994-10-14,988,7921,-,38400\n");
    const CliRun imported = cli.run("import h.csv");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // 119,800円 loses its comma and unit. 該当なし and a dash both mean no amount and become empty
    // fields. 38400 goes to n4_box whatever column it had in the input.
    EXPECT_EQ(cli.run("export --encoding utf-8 --payouts").out,
              "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,"
              "n4_straight,n4_box,n4_set_straight,n4_set_box\n"
              "1,1994-10-07,191,1149,119800,,,,,,,,\n"
              "2,1994-10-14,988,7921,,,,,,,38400,,\n");
    // What export writes imports again to the same.
    cli.write("again.csv", cli.run("export --encoding utf-8 --payouts").out);
    const CliRun again = cli.run("import again.csv");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // Two unchanged drawings and none replaced: the amounts were read back equal to those stored.
    EXPECT_EQ(again.out, "追加 0 件、変更なし 2 件、置き換え 0 件\n");
}

// A line is added to the facts file by hand for drawing 3, while the history ends at 2. check has
// to compare the two files to notice it.
TEST(CliCheck, TellsWhatCannotBeInTheFactsFile) {
    Cli cli;
    cli.write("h.csv", "draw,date,n3,n4\n1,1994-10-07,555,1149\n2,1994-10-14,988,7921\n");
    ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
    // check passes before the change, so the failure further down can come from the added line
    // alone.
    EXPECT_EQ(cli.run("check").exitCode, 0);
    std::string facts = textOf(cli.folder.file("TEVFACT.csv"));
    facts += "3,1994-10-01,,,,,,,,,,,\n";
    cli.write("TEVFACT.csv", facts);
    const CliRun check = cli.run("check");
    // Faults that check finds give exit code 1, and the list of them goes to standard output.
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.out.find("TEVFACT.csv 第3回: 壊れています（履歴に登録されていない回"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("抽選日・配当: 1 件の異常があります"), std::string::npos);
}

// Drawings first.., each with a date, so that a folder keeps facts.
std::string datedCsv(int first, int count) {
    // Drawing 31, for example, becomes 31,2021-01-01,131,1031. The digits keep their length of
    // three and four for the small numbers used here.
    std::string csv = "draw,date,n3,n4\n";
    for (int n = first; n < first + count; ++n) {
        csv += std::to_string(n) + "," + std::to_string(1990 + n) + "-01-01," +
               std::to_string(100 + n) + "," + std::to_string(1000 + n) + "\n";
    }
    return csv;
}

// Repeats line until the text is longer than bytes. The comparison is <=, so a one-byte line ends
// exactly one byte over: 4 << 20 gives 4194305 bytes. The line must not be empty, or the loop
// would not end.
std::string bigLines(std::size_t bytes, const std::string& line) {
    std::string text;
    while (text.size() <= bytes) {
        text += line;
    }
    return text;
}

// A file beside the history that cannot be read whole is never written over: the write that
// would change it is refused, naming the file, the line and the way out, and nothing is written.
TEST(CliSideFiles, AFileThatCannotBeReadWholeIsNeverReplaced) {
    // The rows share one folder, and the end of the loop puts both files back, so a row meets no
    // fault but its own.
    Cli cli;
    cli.write("h.csv", datedCsv(1, 30));
    // Drawing 31 is new and has a date, so importing it would have to change the facts file.
    cli.write("one.csv", datedCsv(31, 1));
    ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
    // Stores a prediction for drawing 31 and with it the marks file, which several rows spoil.
    ASSERT_EQ(cli.run("predict").exitCode, 0);
    const std::string facts = textOf(cli.folder.file("TEVFACT.csv"));
    const std::string marks = textOf(cli.folder.file("TEVMARK.txt"));
    // The heading line without its line end, so that a row can append one more column to it.
    const std::string factsHeader = facts.substr(0, facts.find('\n'));
    // The line numbers follow from the sample: a heading and 30 drawings make the added facts line
    // the 32nd, and a heading and one mark make the added mark line the 3rd.
    const struct {
        const char* name;
        const char* file;
        std::string text;
        const char* command;
        const char* says;
    } cases[] = {
        {"facts of a later version", "TEVFACT.csv",
         factsHeader + ",n5_straight\n1,2000-01-01,101,1001,,,,,,,,,,\n", "import one.csv",
         "1行目"},
        {"a damaged facts line", "TEVFACT.csv", facts + "32,x\n", "import one.csv", "32行目"},
        {"facts too large", "TEVFACT.csv", facts + bigLines(4 << 20, "\n"), "import one.csv",
         "大きすぎ"},
        {"marks with a byte order mark", "TEVMARK.txt", "\xEF\xBB\xBF" + marks, "predict", "1行目"},
        {"a damaged mark line", "TEVMARK.txt", marks + "x H 0\n", "predict", "3行目"},
        {"marks too large", "TEVMARK.txt", marks + bigLines(1 << 20, "\n"), "predict", "大きすぎ"},
        {"marks of a later version", "TEVMARK.txt", "TEVMARK 2\n31 H x\n", "import one.csv",
         "1行目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cli.write(c.file, c.text);
        // Read just before the command, so that a write to either file by this row shows.
        const std::string history = textOf(cli.folder.file("TEVORA.dat"));
        const std::string predictions = textOf(cli.folder.file("TEVEXP.dat"));
        const CliRun r = cli.run(c.command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("check --repair"), std::string::npos) << r.err;
        // The spoiled file must keep its bytes, because it may hold data that another program can
        // still read.
        EXPECT_EQ(textOf(cli.folder.file(c.file)), c.text);
        EXPECT_EQ(textOf(cli.folder.file("TEVORA.dat")), history);
        EXPECT_EQ(textOf(cli.folder.file("TEVEXP.dat")), predictions);
        // Both files are restored, whichever one was spoiled, as the next row may use the other.
        cli.write("TEVFACT.csv", facts);
        cli.write("TEVMARK.txt", marks);
    }
}

// A spreadsheet saves the facts with a byte order mark: they are read and kept.
TEST(CliSideFiles, FactsSavedWithAByteOrderMarkAreRead) {
    Cli cli;
    cli.write("h.csv", datedCsv(1, 5));
    cli.write("one.csv", datedCsv(6, 1));
    ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
    const std::string facts = textOf(cli.folder.file("TEVFACT.csv"));
    cli.write("TEVFACT.csv", "\xEF\xBB\xBF" + facts);
    // The byte order mark alone is no fault.
    EXPECT_EQ(cli.run("check").exitCode, 0);
    const CliRun r = cli.run("import one.csv");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The import writes the file anew without the mark. The old lines stay as they were and
    // drawing 6 follows them.
    EXPECT_EQ(textOf(cli.folder.file("TEVFACT.csv")), facts + "6,1996-01-01,106,1006,,,,,,,,,\n");
}

// check --repair drops what cannot be read, keeps the file as it was beside it and says so.
TEST(CliSideFiles, RepairKeepsACopyOfWhatItDrops) {
    Cli cli;
    cli.write("h.csv", datedCsv(1, 5));
    ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
    ASSERT_EQ(cli.run("predict").exitCode, 0);
    const std::string facts = textOf(cli.folder.file("TEVFACT.csv"));
    const std::string marks = textOf(cli.folder.file("TEVMARK.txt"));
    // A heading and five drawings fill six lines, so the damaged line is the 7th, as the repair
    // message below says.
    const std::string damagedFacts = facts + "9,x\n";
    // Here the fault is in front of the heading, which makes the whole marks file unreadable.
    const std::string damagedMarks = "\xEF\xBB\xBF" + marks;
    cli.write("TEVFACT.csv", damagedFacts);
    cli.write("TEVMARK.txt", damagedMarks);
    // check without --repair reports and changes nothing: the copies compared below still hold the
    // damaged text.
    EXPECT_EQ(cli.run("check").exitCode, 1);
    const CliRun repair = cli.run("check --repair");
    EXPECT_EQ(repair.exitCode, 0) << repair.err;
    EXPECT_NE(repair.out.find("TEVFACT.csv 7行目: 欄の数が 13 ではありません → 取り除きました"),
              std::string::npos)
        << repair.out;
    // The copies are found by their name and not by a fixed path, and the output must name them,
    // so that a user can find what was dropped.
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(cli.folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".bad-") != std::string::npos) {
            copies.push_back(name);
            EXPECT_NE(repair.out.find("「" + name + "」として残しました"), std::string::npos)
                << repair.out;
        }
    }
    // A directory is listed in no fixed order. Sorted, the copy of TEVFACT comes before that of
    // TEVMARK, and the two checks below rely on it.
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(textOf(cli.folder.file(copies[0])), damagedFacts);
    EXPECT_EQ(textOf(cli.folder.file(copies[1])), damagedMarks);
    EXPECT_EQ(textOf(cli.folder.file("TEVFACT.csv")), facts);
    // Nothing after an unreadable heading is kept, so the marks file starts again with its heading
    // alone.
    EXPECT_EQ(textOf(cli.folder.file("TEVMARK.txt")), "TEVMARK 1\n");
    EXPECT_EQ(cli.run("check").exitCode, 0);
}

// A data file that is a link out of the folder, or that may not be written, is never written:
// the write says why, the file it leads to keeps its bytes, and no other folder is cleaned.
TEST(CliSideFiles, NoWriteGoesOutOfTheFolderOrIntoAReadOnlyFile) {
    // Each data file is paired with a command that has to change it.
    const struct {
        const char* file;
        const char* command;
    } writes[] = {
        {"TEVMARK.txt", "predict"},
        {"TEVEXP.dat", "predict"},
        {"TEVFACT.csv", "import one.csv"},
        {"TEVTICKET.txt", "tickets add --game n3 --number 123 --kind box --from 5"},
    };
    for (const bool link : {true, false}) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(w.file) + (link ? " as a link out" : " read-only"));
            Cli cli;
            // Stands for a folder of the user's that has nothing to do with the program.
            test::TempFolder elsewhere;
            cli.write("h.csv", datedCsv(1, 30));
            cli.write("one.csv", datedCsv(31, 1));
            ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
            ASSERT_EQ(cli.run("predict").exitCode, 0);
            // Tickets are written by this command alone, so without it the ticket file would not
            // exist and could be neither moved nor made read-only.
            ASSERT_EQ(cli.run("tickets add --game n3 --number 456 --kind box --from 5").exitCode,
                      0);
            const std::filesystem::path file = cli.folder.file(w.file);
            // Where the real bytes lie: in the other folder behind the link, or in the data file
            // itself.
            const std::filesystem::path kept = link ? elsewhere.file("precious") : file;
            const std::string before = textOf(file);
            if (link) {
                // The file moves out and the link takes its place, so it can still be read and the
                // refusal must come from the write. A rename cannot cross file systems, so both
                // temporary folders have to lie on one.
                std::filesystem::rename(file, kept);
                std::filesystem::create_symlink(kept, file);
            } else {
                std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
            }
            // Named like a partial file of an interrupted write. Cleaning that followed the link
            // would delete it.
            const std::filesystem::path leftover = elsewhere.file("old.tevora-0123456789ab.part");
            std::ofstream(leftover) << "x";
            const CliRun r = cli.run(w.command);
            EXPECT_EQ(r.exitCode, 1) << r.out;
            EXPECT_NE(r.err.find(link ? "フォルダーの外" : "読み取り専用"), std::string::npos)
                << r.err;
            EXPECT_EQ(textOf(kept), before);
            EXPECT_TRUE(std::filesystem::exists(leftover)) << "another folder is not cleaned";
        }
    }
}

// A file beside the history that is a link to nowhere says so, wherever it is used.
TEST(CliSideFiles, ALinkToNowhereIsNamedAsSuch) {
    // Commands that just read are in the list too: a broken link must not pass for a file that is
    // not there yet.
    const struct {
        const char* file;
        const char* command;
    } uses[] = {
        {"TEVFACT.csv", "import one.csv"},
        {"TEVFACT.csv", "export --payouts"},
        {"TEVTICKET.txt", "tickets list"},
        {"TEVTICKET.txt", "tickets add --game n3 --number 123 --kind box --from 5"},
        {"TEVMARK.txt", "predict"},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(std::string(u.file) + ": " + u.command);
        Cli cli;
        cli.write("h.csv", datedCsv(1, 30));
        cli.write("one.csv", datedCsv(31, 1));
        ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
        // Some of these files do not exist yet. remove then returns false and raises no error, so
        // one line serves for all rows.
        std::filesystem::remove(cli.folder.file(u.file));
        // The target is relative to the link's own folder, and no folder named gone exists there.
        std::filesystem::create_symlink("gone/" + std::string(u.file), cli.folder.file(u.file));
        const CliRun r = cli.run(u.command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("リンクですが、その先にファイルがありません"), std::string::npos)
            << r.err;
    }
}

// A date far from the calendar is taken only with --force; an amount says why it is refused.
TEST(CliImport, DoubtfulDatesNeedForceAndAmountsSayWhatIsWrong) {
    // Drawing 1339 is dated 2004-06-30 and accepted. The calendar then puts 1340 on 2004-07-01, so
    // the year 2030 for it is refused until --force is given.
    Cli cli;
    std::string csv = "draw,n3,n4\n";
    // Ends at 1338, so that the dated file continues the history with 1339.
    for (int n = 1; n < 1339; ++n) {
        csv += std::to_string(n) + ",111,1111\n";
    }
    cli.write("first.csv", csv);
    cli.write("dated.csv", "draw,date,n3,n4\n1339,2004-06-30,123,1234\n");
    cli.write("far.csv", "draw,date,n3,n4\n1340,2030-01-01,234,2345\n");
    ASSERT_EQ(cli.run("import first.csv").exitCode, 0);
    ASSERT_EQ(cli.run("import dated.csv").exitCode, 0);
    const CliRun refused = cli.run("import far.csv");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("far.csv:2: 第1340回の抽選日 2030-01-01 は、抽選の暦の上の日付 "
                               "2004-07-01 から離れています"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos);
    // The refused date would have shown up in the next drawing's date.
    EXPECT_EQ(cli.run("next").out.find("2030"), std::string::npos) << "nothing was taken";
    EXPECT_EQ(cli.run("import --force far.csv").exitCode, 0);

    // Too large, negative and unreadable amounts have messages of their own, so the user learns
    // which of them it is.
    const struct {
        const char* amount;
        const char* says;
    } amounts[] = {
        {"1000000001", "が大きすぎます"},
        {"1000000000000000", "が大きすぎます"},
        {"-119800", "が負の金額です"},
        {"12x", "が金額ではありません"},
    };
    for (const auto& a : amounts) {
        // A payout file needs no digits, as drawing 1339 is registered already. The amount is then
        // the one thing in it that can be refused.
        cli.write("pay.csv", std::string("draw,n3_straight\n1339,") + a.amount + "\n");
        const CliRun r = cli.run("import pay.csv");
        EXPECT_EQ(r.exitCode, 2) << a.amount;
        EXPECT_NE(r.err.find(a.says), std::string::npos) << a.amount << ": " << r.err;
    }
}

}  // namespace
}  // namespace tevora
