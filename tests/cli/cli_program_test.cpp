// Runs the built tevora-cli in a fresh working folder, as a user or a script would.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "prediction/combination_text.h"
#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/numbers.h"
#include "store/prediction_record.h"
#include "store/printable_text.h"
#include "support/data_file_writer.h"
#include "support/encodings.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"
#include "version.h"

// The environment of this process. posix_spawn takes it as an argument, unlike std::system, which
// passes it on by itself.
extern char** environ;

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

// What one finished run left: its exit code and the full text of both outputs.
struct ProgramRun {
    // Stays -1 in effect when the shell did not exit normally, so it cannot be mistaken for a code
    // of the program.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Makes text one word for the shell. Inside single quotes the quote itself alone is special: it
// closes the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. Other
// bytes pass unchanged, UTF-8 or not, and an empty text becomes an empty argument.
std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Takes the bytes one for one, without changing line ends or encoding, so tests can compare whole
// files.
std::string textOf(const std::filesystem::path& file) {
    const Bytes bytes = test::readBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    test::writeBytes(file, Bytes(text.begin(), text.end()));
}

// A fresh folder and the built program run inside it. Outputs are caught in files of that same
// folder, so a test that lists the folder has to leave them out, as otherFiles does.
struct Cli {
    test::TempFolder folder;

    // Standard output goes to out.txt, or to stdoutPath when one is given.
    ProgramRun run(const std::string& arguments, const std::string& stdoutPath = "") const {
        // An empty tag gives the plain names out.txt and err.txt, which the next run overwrites.
        return runInto(arguments, stdoutPath, "");
    }

    // The commands run side by side, each with its own output files.
    std::vector<ProgramRun> runTogether(const std::vector<std::string>& commands) const {
        // Runs overlap, so they may not share output files: the first writes out.0.txt and
        // err.0.txt, the second out.1.txt and err.1.txt.
        std::vector<std::future<ProgramRun>> runs;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            // With std::launch::async each command gets a thread at once; the default policy could
            // put it off until get and run them in turn. The index is captured by value because
            // the loop changes it. commands may be a reference, since this function waits for the
            // runs before it returns.
            runs.push_back(std::async(std::launch::async, [this, &commands, i] {
                return runInto(commands[i], "", "." + std::to_string(i));
            }));
        }
        std::vector<ProgramRun> results;
        // Collected in the order of starting, so the result at i belongs to the command at i,
        // whichever ended first.
        for (std::future<ProgramRun>& run : runs) {
            results.push_back(run.get());
        }
        return results;
    }

    void write(const std::string& name, const std::string& text) const {
        writeText(folder.file(name), text);
    }
    Bytes bytes(const char* name) const { return test::readBytes(folder.file(name)); }

  private:
    // Builds one shell line: go to the folder, run the program, send the outputs to files. The
    // arguments are not quoted, so the shell splits them, and a caller with an odd name has to
    // pass it through quoted itself.
    ProgramRun runInto(const std::string& arguments, const std::string& stdoutPath,
                       const std::string& tag) const {
        const std::filesystem::path outFile = folder.file("out" + tag + ".txt");
        const std::filesystem::path errFile = folder.file("err" + tag + ".txt");
        // A path given by the caller takes the place of the output file, such as a device that
        // fails on writing.
        const std::string out = stdoutPath.empty() ? outFile.string() : stdoutPath;
        const std::string command = "cd " + quoted(folder.path().string()) + " && " +
                                    quoted(TEVORA_CLI) + " " + arguments + " >" + quoted(out) +
                                    " 2>" + quoted(errFile.string());
        ProgramRun r;
        // Waits until the shell ends, so both files are complete when they are read below.
        const int status = std::system(command.c_str());
        // system returns a wait status and not an exit code. WEXITSTATUS has a meaning only if
        // WIFEXITED holds.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Output sent elsewhere is not read back: a device like /dev/full would give zeros without
        // end.
        r.out = stdoutPath.empty() ? textOf(outFile) : std::string();
        r.err = textOf(errFile);
        return r;
    }
};

// A combined CSV of the first count sample drawings with one date for all. A drawing reads as NNN
// NNNN, so the N3 digits are the first three characters and the N4 digits start at index 4, after
// the blank. Lines end in CR LF, which import has to accept.
std::string historyCsv(int count) {
    std::string csv = "draw,date,n3,n4\r\n";
    const std::vector<std::string> drawings = test::sampleDrawings(count);
    for (int n = 1; n <= count; ++n) {
        const std::string& d = drawings[static_cast<std::size_t>(n - 1)];
        csv += decimalText(n) + ",2020-01-01," + d.substr(0, 3) + "," + d.substr(4) + "\r\n";
    }
    return csv;
}

// Builds the same history twice, once by import and once through the functions behind the
// registration window, and compares the data files byte by byte.
TEST(CliImport, EqualsRegisteringByHandAndExportsTheCsvBack) {
    Cli cli;
    cli.write("history.csv", historyCsv(300));
    const ProgramRun imported = cli.run("import history.csv");
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out,
              "追加 300 件、変更なし 0 件、置き換え 0 件\n抽選日・配当 300 回分を取り込みました\n");

    // The same drawings typed into the registration window one by one.
    test::TempFolder byHand;
    auto state = std::make_unique<AppState>();
    // registerDrawing writes into the folder of the state, so this one keeps the files typed by
    // hand apart from the imported ones.
    state->dataFolder = byHand.path();
    const std::vector<std::string> drawings = test::sampleDrawings(300);
    for (int n = 1; n <= 300; ++n) {
        const std::string& d = drawings[static_cast<std::size_t>(n - 1)];
        // Drawings count from 1 and the list from 0. The two lists of code texts stay empty here
        // and are filled by the next two calls.
        RegistrationInput input{decimalText(n), d.substr(0, 3), d.substr(4), {}, {}};
        // The code texts follow from the digits typed. They must be set before registerDrawing,
        // which gets them as part of its input.
        input.n4CodeTexts = changeN4Entry(*state, input.txtn4);
        input.n3CodeTexts = changeN3Entry(*state, input.txtn3);
        // Stops at the first drawing that is refused, as the later ones build on it.
        ASSERT_TRUE(registerDrawing(*state, input).stored) << n;
    }
    // Both files count: importing must also leave the same prediction file as registering one by
    // one.
    EXPECT_EQ(cli.bytes("TEVORA.dat"), test::readBytes(byHand.file("TEVORA.dat")));
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), test::readBytes(byHand.file("TEVEXP.dat")));

    std::string expected;
    // Round 0 writes the heading and the others one drawing each. Lines end in LF here although
    // the imported file had CR LF.
    for (int n = 0; n <= 300; ++n) {
        expected += n == 0 ? "draw,date,n3,n4\n"
                           : decimalText(n) + ",2020-01-01," + drawings[n - 1].substr(0, 3) + "," +
                                 drawings[n - 1].substr(4) + "\n";
    }
    const ProgramRun exported = cli.run("export");
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.out, "\xEF\xBB\xBF" + expected);  // UTF-8 with BOM unless asked
    // With a file name the text goes to that file, and plain utf-8 leaves out the byte order mark.
    EXPECT_EQ(cli.run("export --encoding utf-8 copy.csv").exitCode, 0);
    EXPECT_EQ(textOf(cli.folder.file("copy.csv")), expected);

    const ProgramRun again = cli.run("import history.csv");
    EXPECT_EQ(again.exitCode, 0);
    // The same digits again are neither added nor replaced, so an import can be repeated.
    EXPECT_EQ(again.out, "追加 0 件、変更なし 300 件、置き換え 0 件\n");
}

// An input file and how import must answer it.
struct FileCase {
    const char* name;
    std::string csv;
    int exitCode;
    const char* err;  // part of stderr
};

// A single bad line refuses the whole file. Each case starts in an empty folder, so a data file
// found afterwards could have come from this import alone.
TEST(CliImport, RefusedFilesNameTheLineAndWriteNothing) {
    const std::string bom = "\xEF\xBB\xBF";
    // CP932 headings spelled as bytes, so they do not depend on the encoding of this source file.
    const std::string cp932Header =
        "\x89\xF1\x8D\x86,\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x52,"
        "\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x53\r\n";
    const FileCase cases[] = {
        {"bad n4 on line 4", "draw,n3,n4\n1,123,4567\n2,123,4567\n3,123,456\n", 2,
         "in.csv:4: ナンバーズ４の当選数字「456」が4桁の数字ではありません。"},
        {"bom file with a bad drawing number", bom + "回号,ナンバーズ3,ナンバーズ4\n0,123,4567\n",
         2, "in.csv:2: 抽選回数「0」"},
        {"cp932 file with a duplicate", cp932Header + "1,123,4567\r\n1,123,4567\r\n", 2,
         "in.csv:3: 抽選回数1は2行目にもあります。"},
        {"no header", "", 2, "in.csv:1: 見出し行がありません。"},
    };
    for (const FileCase& c : cases) {
        Cli cli;
        cli.write("in.csv", c.csv);
        const ProgramRun r = cli.run("import in.csv");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        // The message has to tell the user that the data is as it was, and the two checks below
        // confirm it.
        EXPECT_NE(r.err.find("データファイルは変更していません"), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat"))) << c.name;
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVEXP.dat"))) << c.name;
    }
}

TEST(CliImport, AcceptsCp932AndBomFiles) {
    // The literal is cut in pieces on purpose. A hex escape takes in all hex digits that follow
    // it, so a plain 1 or 5 directly after one would become part of the escape.
    const std::string cp932 =
        "\x89\xF1\x95\xCA,\x93\xFA\x95\x74,\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x52,"
        "\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x53\r\n"
        "1,2024\x94\x4E"
        "1\x8C\x8E"
        "5\x93\xFA\x81\x69\x8B\xE0\x81\x6A,073,4509\r\n"  // 2024年1月5日（金）
        "2,2024/1/6,111,2222\r\n";
    // Quoted headings after a byte order mark, and no date column at all.
    const std::string bom = "\xEF\xBB\xBF\"draw\",\"n3\",\"n4\"\r\n1,073,4509\r\n2,111,2222\r\n";
    // Each input is paired with the export expected from it. The two date spellings come out in
    // one form, 2024/1/6 as 2024-01-06, and the file without dates gives empty fields. The leading
    // zero of 073 must survive.
    for (const auto& [csv, exported] :
         {std::pair{cp932, "draw,date,n3,n4\n1,2024-01-05,073,4509\n2,2024-01-06,111,2222\n"},
          std::pair{bom, "draw,date,n3,n4\n1,,073,4509\n2,,111,2222\n"}}) {
        Cli cli;
        cli.write("in.csv", csv);
        const ProgramRun r = cli.run("import in.csv");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Exported without a byte order mark, so the text can be compared as it stands.
        EXPECT_EQ(cli.run("export --encoding utf-8").out, exported);
    }
}

// The files of each game, as result tables publish them, in the encodings people have.
TEST(CliImport, FilesOfEachGameGiveTheSameHistoryAsTheCombinedFile) {
    // Two files, one for each game, must give the same data files as one combined CSV, whatever
    // their order, encoding and line order.
    const std::vector<std::string> drawings = test::sampleDrawings(120);
    // Columns that import does not need stand among the ones it does, so it has to go by the
    // headings.
    std::string n3 = "回号,抽選日,当選数字,ストレート口数,ストレート金額,ミニ口数,ミニ金額\n";
    // The first column, No, is a running line number. Taking it for the drawing number would give
    // the digits to the wrong drawings, because the lines run backwards.
    std::string n4 = "No,回号,抽せん日,当選数字,ストレート口数,ストレート金額\n";
    // Months of 28 days keep every date valid: drawing 28 is January 28, drawing 29 is February 1
    // and drawing 120 is May 8.
    const auto date = [](int n) {
        return "2020年" + decimalText((n - 1) / 28 + 1) + "月" + decimalText((n - 1) % 28 + 1) +
               "日";
    };
    for (int n = 1; n <= 120; ++n) {
        const std::string& d = drawings[static_cast<std::size_t>(n - 1)];
        // The amount has a comma inside quotes, which must not split the field.
        n3 += decimalText(n) + "," + date(n) + "," + d.substr(0, 3) + ",12,\"90,000\",3,9000\n";
        // Newest first, as result tables list them.
        const int m = 121 - n;
        // Line n holds drawing 121 - n: the first line is drawing 120 and the last is drawing 1.
        n4 += decimalText(n) + "," + decimalText(m) + "," + date(m) + "," +
              drawings[static_cast<std::size_t>(m - 1)].substr(4) + ",1,900000\n";
    }
    // The yardstick for the cases below. Its dates differ from those in the two files and the
    // bytes still have to match, so dates do not enter these two data files.
    Cli combined;
    combined.write("history.csv", historyCsv(120));
    ASSERT_EQ(combined.run("import history.csv").exitCode, 0);
    // The byte order marks are put in front by hand where a case has one. The CP932 text and the
    // last pair have none, so there the encoding must be found from the bytes.
    const struct {
        const char* name;
        std::string n3;
        std::string n4;
    } cases[] = {
        {"cp932 and utf-16 le", test::encodedText(n3, "CP932"),
         "\xFF\xFE" + test::encodedText(n4, "UTF-16LE")},
        {"utf-16 be and utf-8 with bom", "\xFE\xFF" + test::encodedText(n3, "UTF-16BE"),
         "\xEF\xBB\xBF" + n4},
        {"utf-8", n3, n4},
    };
    for (const auto& c : cases) {
        Cli cli;
        cli.write("n3.csv", c.n3);
        cli.write("n4.csv", c.n4);
        // The N4 file is named first, so the order on the command line cannot matter.
        const ProgramRun r = cli.run("import n4.csv n3.csv");
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(cli.bytes("TEVORA.dat"), combined.bytes("TEVORA.dat")) << c.name;
        EXPECT_EQ(cli.bytes("TEVEXP.dat"), combined.bytes("TEVEXP.dat")) << c.name;
    }
    // One game alone makes no full drawing, so import refuses the file, says which game it holds,
    // and starts no history.
    Cli alone;
    alone.write("n3.csv", n3);
    const ProgramRun r = alone.run("import n3.csv");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("n3.csv: ナンバーズ３だけのファイルです。"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(alone.folder.file("TEVORA.dat")));
}

// A folder cannot be read as a file, and /dev/zero has no end. Import must look at what kind of
// thing the name is before it reads, or the second case would not return.
TEST(CliImport, AnInputThatIsNoRegularFileIsRefusedAtOnce) {
    for (const std::string input : {".", "/dev/zero"}) {
        Cli cli;
        const ProgramRun r = cli.run("import " + input);
        EXPECT_EQ(r.exitCode, 2) << input;
        EXPECT_NE(r.err.find(input + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("データファイルは変更していません"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat"))) << input;
    }
}

// Goes from history to CSV and back in each encoding, and compares the history files at the end.
TEST(CliExport, EachEncodingReadsBackIntoTheSameHistory) {
    Cli cli;
    cli.write("history.csv", historyCsv(60));
    ASSERT_EQ(cli.run("import history.csv").exitCode, 0);
    for (const char* encoding : {"utf-8-bom", "cp932", "utf-8"}) {
        // The same name is used in each round, so from the second on export replaces a file that
        // exists.
        ASSERT_EQ(cli.run(std::string("export --encoding ") + encoding + " out.csv").exitCode, 0);
        // Starts with a byte order mark exactly when the encoding asks for one.
        EXPECT_EQ(textOf(cli.folder.file("out.csv")).starts_with("\xEF\xBB\xBF"),
                  std::string(encoding) == "utf-8-bom")
            << encoding;
        Cli again;
        // A fresh folder, so the history there comes from the exported file and from nothing else.
        std::filesystem::copy_file(cli.folder.file("out.csv"), again.folder.file("in.csv"));
        EXPECT_EQ(again.run("import in.csv").exitCode, 0) << encoding;
        EXPECT_EQ(again.bytes("TEVORA.dat"), cli.bytes("TEVORA.dat")) << encoding;
    }
    // An unknown encoding is a usage error, and the message lists names that would do.
    const ProgramRun wrong = cli.run("export --encoding sjis");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("utf-8-bom"), std::string::npos) << wrong.err;
}

// Drawing 1 is the same in both files, drawing 2 has another N3 number and drawing 3 is new. That
// gives one of each count once --replace is given.
TEST(CliImport, OtherDigitsNeedReplace) {
    Cli cli;
    cli.write("a.csv", "draw,n3,n4\n1,123,4567\n2,111,2222\n");
    cli.write("b.csv", "draw,n3,n4\n1,123,4567\n2,999,2222\n3,333,3333\n");
    ASSERT_EQ(cli.run("import a.csv").exitCode, 0);
    // Kept to show that the refused import below changes neither file.
    const Bytes history = cli.bytes("TEVORA.dat");
    const Bytes predictions = cli.bytes("TEVEXP.dat");

    const ProgramRun refused = cli.run("import b.csv");
    EXPECT_EQ(refused.exitCode, 2);
    // The message shows the digits already registered, so the user can compare them before
    // replacing.
    EXPECT_NE(refused.err.find("b.csv:3: 抽選回数2は別の当選数字（111 2222）で登録されています。"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("置き換えるには --replace を付けて下さい。"), std::string::npos);
    EXPECT_EQ(cli.bytes("TEVORA.dat"), history);
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), predictions);

    // The option may stand after the file name.
    const ProgramRun replaced = cli.run("import b.csv --replace");
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "追加 1 件、変更なし 1 件、置き換え 1 件\n");
    EXPECT_EQ(cli.run("export --encoding utf-8").out,
              "draw,date,n3,n4\n1,,123,4567\n2,,999,2222\n3,,333,3333\n");
}

TEST(CliImport, AMissingFileIsRefused) {
    Cli cli;
    const ProgramRun r = cli.run("import missing.csv");
    // A file that is not there counts as a wrong argument, code 2, and not as a failed data file.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("missing.csv"), std::string::npos) << r.err;
}

TEST(CliStats, GivesTheTallyOfTheStatisticsWindow) {
    Cli cli;
    // N4 digits 1122 then 1212: thousands 1 -> 1, hundreds 1 -> 2, tens 2 -> 1, ones 2 -> 2.
    cli.write("in.csv", "draw,n3,n4\n1,505,1122\n2,050,1212\n");
    ASSERT_EQ(cli.run("import in.csv").exitCode, 0);

    const ProgramRun n4 = cli.run("stats --game n4 --from 1 --to 2 --json");
    ASSERT_EQ(n4.exitCode, 0) << n4.err;
    const nlohmann::json j = nlohmann::json::parse(n4.out);
    // Rows go from the thousands to the ones and columns from digit 0 to 9. In the change tables
    // the four places are even to even, even to odd, odd to even, odd to odd: thousands 1 to 1
    // fills the last, hundreds 1 to 2 the third. All digits here are small, so each small/large
    // row counts in its first place.
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "digitCounts": [[0,2,0,0,0,0,0,0,0,0], [0,1,1,0,0,0,0,0,0,0],
                        [0,1,1,0,0,0,0,0,0,0], [0,0,2,0,0,0,0,0,0,0]],
        "totals": [0,4,4,0,0,0,0,0,0,0],
        "oddEvenChanges": [[0,0,0,1], [0,0,1,0], [0,1,0,0], [1,0,0,0]],
        "smallLargeChanges": [[1,0,0,0], [1,0,0,0], [1,0,0,0], [1,0,0,0]], "skipped": 0})");
    EXPECT_EQ(j, expected) << n4.out;

    // 505 then 050 has three fives and three zeros, hence the totals. The hundreds go from 5 to 0,
    // odd to even, and the tens the other way round.
    const ProgramRun n3 = cli.run("stats --game n3 --from 1 --to 2 --json");
    ASSERT_EQ(n3.exitCode, 0) << n3.err;
    const nlohmann::json j3 = nlohmann::json::parse(n3.out);
    EXPECT_EQ(j3["digitCounts"].size(), 3u) << n3.out;
    EXPECT_EQ(j3["totals"], nlohmann::json::parse("[3,0,0,0,0,3,0,0,0,0]")) << n3.out;
    EXPECT_EQ(j3["oddEvenChanges"], nlohmann::json::parse("[[0,0,1,0],[0,1,0,0],[0,0,1,0]]"));

    const ProgramRun text = cli.run("stats --game n3 --from 1 --to 2");
    EXPECT_EQ(text.exitCode, 0);
    // The text table sets numbers six columns wide, so the spaces are part of the check.
    EXPECT_NE(text.out.find("合計     3     0     0     0     0     3"), std::string::npos)
        << text.out;
}

// Two of five drawings cannot be used, one with an empty record and one with a digit out of range.
// They must drop out of the digit counts and of the pairs of neighbours.
TEST(CliStats, MissingDrawingsAreNeitherCountedNorPaired) {
    Cli cli;
    // Drawing 3 is missing (its record would read as 0000) and 5 holds a digit 10.
    std::vector<DrawRecord> records =
        test::historyFrom({"505 1122", "050 1212", "000 0000", "555 9999", "123 1234"});
    // An all-zero record means not registered. The text 000 0000 above just holds the place, as it
    // would be a valid drawing.
    records[2] = DrawRecord{};
    records[4].n4Digit[0] = 10;
    test::writeHistory(cli.folder.path(), records);
    const ProgramRun run = cli.run("stats --game n4 --from 1 --to 5 --json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["skipped"], 2);
    // Drawings 1 and 2 give four ones and four twos, drawing 4 gives four nines. No zeros are
    // counted for drawing 3.
    EXPECT_EQ(j["totals"], nlohmann::json::parse("[0,4,4,0,0,0,0,0,0,4]")) << run.out;
    // Only the pair 1 -> 2: none with a drawing left out.
    EXPECT_EQ(j["oddEvenChanges"],
              nlohmann::json::parse("[[0,0,0,1],[0,0,1,0],[0,1,0,0],[1,0,0,0]]"));
    const ProgramRun text = cli.run("stats --game n4 --from 1 --to 5");
    EXPECT_EQ(text.exitCode, 0);
    // The text form says how many drawings were left out, so its totals are not taken for those of
    // five.
    EXPECT_NE(text.out.find("第1回から第5回までの統計（読めない 2回を除く）"), std::string::npos)
        << text.out;
}

// Arguments with the message they must bring; the tests of stats and of analyze both use it.
struct RangeCase {
    const char* name;
    const char* arguments;
    const char* err;
};

// Two drawings are registered, so 3 is the first number beyond the history.
TEST(CliStats, FailedRangeChecksGoToStandardError) {
    Cli cli;
    cli.write("in.csv", "draw,n3,n4\n1,505,1122\n2,050,1212\n");
    ASSERT_EQ(cli.run("import in.csv").exitCode, 0);
    const RangeCase cases[] = {
        {"beyond the last", "--game n4 --from 1 --to 3",
         "集計範囲が登録されている最終抽選回数を超えています。"},
        {"no end", "--game n4 --from 1", "集計範囲が未入力です。"},
        {"reversed", "--game n3 --from 2 --to 1", "集計範囲が適切ではありません。"},
        {"unknown game", "--game n5 --from 1 --to 2", "--game"},
    };
    for (const RangeCase& c : cases) {
        const ProgramRun r = cli.run(std::string("stats ") + c.arguments);
        // A range outside the history is the user's mistake, so the code is 2.
        EXPECT_EQ(r.exitCode, 2) << c.name;
        // Standard output stays empty, so a script that reads it does not take a message for data.
        EXPECT_TRUE(r.out.empty()) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    }
}

// A folder with count drawings imported, which also starts the prediction file.
void importSample(const Cli& cli, int count) {
    // May be called again in the same folder with a larger count: the drawings already there are
    // unchanged and the new ones are added. That relies on a longer sample beginning with the
    // shorter one.
    cli.write("history.csv", historyCsv(count));
    ASSERT_EQ(cli.run("import history.csv").exitCode, 0);
}

// Sorts a copy and compares it with 0 to 9, so a digit that is missing, doubled or out of range
// fails, as does a list of another length. get throws if the value is not a list of numbers.
bool isPermutation(const nlohmann::json& order) {
    std::vector<int> digits = order.get<std::vector<int>>();
    std::sort(digits.begin(), digits.end());
    return digits == std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

// Compares three views of one prediction: the digits in the JSON, the labels made from them, and
// the record in the prediction file.
TEST(CliPredict, StoresTheSeriesRunAndReportsItAsJson) {
    Cli cli;
    importSample(cli, 120);
    // With 120 drawings the default target is the next one, 121. The second run asks for one that
    // is already known.
    for (const char* arguments : {"predict --json", "predict --json --target 100"}) {
        const ProgramRun r = cli.run(arguments);
        ASSERT_EQ(r.exitCode, 0) << arguments << ": " << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out);
        const int target = j["target"];
        EXPECT_EQ(target, std::string(arguments).ends_with("100") ? 100 : 121) << arguments;
        const std::string set = j["predictionSet"];
        // Checked before the digits are copied, since std::copy does not look at how much room
        // there is.
        ASSERT_EQ(set.size(), 28u) << arguments;
        EXPECT_TRUE(std::all_of(set.begin(), set.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) << set;
        PredictionSet candidates{};
        std::copy(set.begin(), set.end(), candidates.begin());
        for (int label = 0; label < kResultLabelCount; ++label) {
            // The labels must be those that combinationText makes of the same digits, so the JSON
            // cannot show other combinations than the rest of the program.
            EXPECT_EQ(j["labels"][label], combinationText(candidates, label)) << label;
        }
        // Three columns of N3 and four of N4.
        ASSERT_EQ(j["approxSearch"].size(), 7u);
        for (const auto& column : j["approxSearch"]) {
            EXPECT_TRUE(column.contains("scaledTransition") && column.contains("candidateTrans1") &&
                        column.contains("candidateTrans2"))
                << column;
        }
        // An order ranks all ten digits of one place, so it must contain each of them once. N4
        // below has one place more.
        for (const char* place : {"100", "10", "1", "total"}) {
            EXPECT_TRUE(isPermutation(j["rankOrders"]["n3"][place])) << place;
        }
        for (const char* place : {"1000", "100", "10", "1", "total"}) {
            EXPECT_TRUE(isPermutation(j["rankOrders"]["n4"][place])) << place;
        }
        EXPECT_EQ(j["stored"], true);
        EXPECT_EQ(j["messages"], nlohmann::json::array());

        // Opened for reading after the program has ended, so this sees what really reached the
        // disk.
        PredictionFile file(cli.folder.path(), OpenMode::Read);
        PredictionRecord record;
        ASSERT_TRUE(file.read(target, record));
        EXPECT_EQ(record.candidates, candidates) << arguments;
    }
}

// Eight drawings are enough to make a prediction but not for all of its parts. The run still
// succeeds and says on standard error what it could not do.
TEST(CliPredict, PrintsTheFourFramesAndTheRunsMessages) {
    Cli cli;
    importSample(cli, 8);
    const ProgramRun r = cli.run("predict");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The result of drawing 9 is not known yet, so asterisks stand in its place.
    EXPECT_NE(r.out.find("予想抽選回数 9\n抽選結果 ﾅﾝﾊﾞｰｽﾞ3 ***  ﾅﾝﾊﾞｰｽﾞ4 ****\n"),
              std::string::npos)
        << r.out;
    for (const char* frame : {"予想１ for ナンバーズ３", "予想２ for ナンバーズ３",
                              "予想１ for ナンバーズ４", "予想２ for ナンバーズ４"}) {
        EXPECT_NE(r.out.find(frame), std::string::npos) << frame;
    }
    // Eight drawings are too few for the approximate search, which leaves the reset "-".
    EXPECT_NE(r.out.find("  ---- ---- ---- ----\n"), std::string::npos) << r.out;
    EXPECT_FALSE(r.err.empty());

    const nlohmann::json j = nlohmann::json::parse(cli.run("predict --json").out);
    // In the JSON form the messages are part of the object, so a script need not read standard
    // error.
    EXPECT_EQ(j["messages"].size(), 2u) << j;
    EXPECT_EQ(j["stored"], true);
    // The rank orders do not need the approximate search and are given even here.
    EXPECT_FALSE(j["rankOrders"]["n3"].is_null());
}

// Twenty drawings allow the targets 1 to 21, the last being the next drawing. 0 and 22 lie just
// outside and x is no number.
TEST(CliPredict, RefusesATargetTheWindowCannotShow) {
    Cli cli;
    importSample(cli, 20);
    const Bytes before = cli.bytes("TEVEXP.dat");
    for (const char* arguments :
         {"predict --target 0", "predict --target 22", "predict --target x"}) {
        const ProgramRun r = cli.run(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments;
        EXPECT_TRUE(r.out.empty()) << arguments;
        EXPECT_FALSE(r.err.empty()) << arguments;
    }
    EXPECT_NE(cli.run("predict --target 22").err.find("1〜21"), std::string::npos);
    // A refused target must not have touched the prediction file.
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), before);
}

// A child that holds a record lock on file, as another program may, until it is ended.
pid_t holdRecordLock(const std::filesystem::path& file) {
    // The child reports through this pipe, so the parent goes on only after the lock is really
    // there.
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened for writing as well, because lockf needs a descriptor that may write.
        const int fd = ::open(file.c_str(), O_RDWR);
        // A length of 0 locks from the start of the file to its end and beyond. F_LOCK waits if
        // somebody else holds a lock.
        const char held = fd >= 0 && ::lockf(fd, F_LOCK, 0) == 0 ? 'y' : 'n';
        // The descriptor is not closed afterwards: the lock belongs to this process and would go
        // with it. The child then sleeps until it is killed.
        static_cast<void>(::write(ready[1], &held, 1));
        ::pause();
        ::_exit(0);
    }
    char held = 'n';
    // If fork failed there is nobody to write into the pipe, and reading would block, as this
    // process holds the writing end itself.
    const bool told = child > 0 && ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return told && held == 'y' ? child : -1;
}

// First another process holds the lock, then the files are read-only. In both cases the command
// must give its reason and print no part of a result.
TEST(CliPredict, WithoutTheLockItSaysWhyAndPrintsNoPredictionNorCheck) {
    Cli cli;
    importSample(cli, 20);
    const Bytes predictions = cli.bytes("TEVEXP.dat");
    const pid_t holder = holdRecordLock(cli.folder.file("TEVORA.dat"));
    // Must stop the test on failure: kill with -1 below would send SIGKILL to every process this
    // user may signal.
    ASSERT_GT(holder, 0);
    // check reads under the shared lock: it waits for the writer too, and answers nothing of a
    // history that may be half written. Both wait out the whole bound, side by side.
    const std::vector<std::string> commands = {"predict", "check"};
    // Together they wait out the bound once instead of twice, and each must cope with the other
    // waiting beside it.
    const std::vector<ProgramRun> busy = cli.runTogether(commands);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(busy[i].exitCode, 1) << commands[i];
        EXPECT_EQ(busy[i].out, "") << commands[i];
        // The whole of standard error is the busy notice, compared with the text the program's own
        // function gives.
        EXPECT_EQ(busy[i].err, lockBusyNotice().text + "\n") << commands[i];
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // Also after the wait nothing may have been stored for the prediction that was not shown.
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), predictions);

    if (::geteuid() == 0) {
        return;  // permissions do not bind root
    }
    // One file at a time is made read-only. The mode is put back right after the run, so the
    // second round sees just its own fault.
    for (const char* name : {"TEVORA.dat", "TEVEXP.dat"}) {
        SCOPED_TRACE(name);
        ::chmod(cli.folder.file(name).c_str(), 0444);
        const ProgramRun refused = cli.run("predict");
        ::chmod(cli.folder.file(name).c_str(), 0644);
        EXPECT_EQ(refused.exitCode, 1);
        // A prediction that cannot be stored is not shown either.
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, fileOpenFailure(cli.folder.file(name), true).text + "\n");
        EXPECT_NE(refused.err.find("書き込む権限がありません"), std::string::npos);
    }
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), predictions);
}

// Reading creates nothing, and a data file that is not a regular file (directly or through a link)
// is refused by every command with a notice that names it.
TEST(CliDataFiles, ReadingCreatesNothingAndOnlyARegularFileIsUsed) {
    // Reading and writing commands alike, as the rule about regular files holds for both.
    const char* const commands[] = {
        "check",    "check --repair", "stats --game n4", "export",       "analyze --game n4",
        "backtest", "predict",        "sheet",           "import in.csv"};
    {
        // A folder with nothing in it. import is left out, since it needs an input file and is
        // meant to create the history.
        Cli cli;
        for (const char* command : commands) {
            if (std::string(command) != "import in.csv") {
                // The exit codes do not matter here, just what the folder contains afterwards.
                cli.run(command);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat")));
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVEXP.dat")));
    }
    const struct {
        const char* name;
        const char* linkTo;  // nullptr: a folder stands in the file's place
        const char* says;
    } cases[] = {
        {"link to nowhere", "nowhere/TEVORA.dat", "リンクですが"},
        {"link to /dev/null", "/dev/null", "通常のファイルではない"},
        {"a folder", nullptr, "通常のファイルではない"},
    };
    for (const auto& c : cases) {
        Cli cli;
        // Gives import a good input, so that its refusal comes from the data file.
        cli.write("in.csv", historyCsv(5));
        const std::filesystem::path data = cli.folder.file("TEVORA.dat");
        if (c.linkTo != nullptr) {
            // The first target is relative and lies inside the folder, so a program that created
            // missing files through the link would leave a trace there.
            std::filesystem::create_symlink(c.linkTo, data);
        } else {
            std::filesystem::create_directory(data);
        }
        // The expected text comes from the program's own function. The check below makes sure that
        // it tells a broken link from something that is no regular file.
        const std::string refusal = fileOpenFailure(data).text;
        EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
        for (const char* command : commands) {
            const ProgramRun r = cli.run(command);
            EXPECT_EQ(r.exitCode, 1) << c.name << ": " << command;
            // The notice has to be somewhere in standard error, since a command may add lines of
            // its own.
            EXPECT_NE(r.err.find(refusal), std::string::npos) << c.name << ": " << command << "\n"
                                                              << r.err;
        }
        // Neither the folder behind the broken link nor a prediction file may have been made on
        // the way to the refusal.
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("nowhere"))) << c.name;
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVEXP.dat"))) << c.name;
    }
}

// predict stores a set for drawing 30 and sheet must print that set, so the labels of the one are
// looked up in the output of the other.
TEST(CliSheet, PrintsTheThirtyFourLinesOfTheStoredSet) {
    Cli cli;
    importSample(cli, 40);
    const nlohmann::json predicted =
        nlohmann::json::parse(cli.run("predict --json --target 30").out);
    const ProgramRun r = cli.run("sheet --target 30");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Cuts at line ends. Text after the last line end would not be counted, so the sheet has to
    // finish its 34th line.
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(r.out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 34u) << r.out;
    EXPECT_EQ(lines[2], "      第30回 予想抽選数字一覧  by Tevora V2.00");
    // The first two labels share the eighth line.
    EXPECT_EQ(lines[7], "               " + predicted["labels"][0].get<std::string>() + " " +
                            predicted["labels"][1].get<std::string>());
    // The results listed below the prediction begin with the drawing before the target, 30 - 1 =
    // 29.
    EXPECT_TRUE(lines[24].starts_with("          第 29  回    ")) << lines[24];

    // With 40 drawings the last possible target is 41.
    EXPECT_EQ(cli.run("sheet --target 42").exitCode, 2);
}

// Without --target the sheet is for the next drawing, 41.
TEST(CliSheet, RendersThePdfThroughThePrinterCode) {
    Cli cli;
    importSample(cli, 40);
    const ProgramRun pdf = cli.run("sheet --pdf out.pdf");
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    const std::vector<uint8_t> bytes = test::readBytes(cli.folder.file("out.pdf"));
    // Comes before the four bytes are taken, as a shorter file would be read past its end.
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");

    // Reading the text back needs pdftotext. Where it is missing, the shell ends with an error,
    // pclose gives a value other than 0, and this part is passed over.
    const std::string command = "pdftotext -layout '" + cli.folder.file("out.pdf").string() + "' -";
    if (FILE* text = popen(command.c_str(), "r")) {
        std::string read;
        char buffer[4096];
        // fread returns 0 at the end of the output, which ends the loop; a shorter read before
        // that is appended with its true length.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, text)) > 0;) {
            read.append(buffer, n);
        }
        if (pclose(text) == 0) {
            EXPECT_NE(read.find("第41回 予想抽選数字一覧"), std::string::npos) << read;
        }
    }
    // A missing folder is a failure of the output and gives 1; a path that holds something other
    // than a file gives 2.
    const ProgramRun unwritable = cli.run("sheet --pdf no-such-folder/out.pdf");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("no-such-folder/out.pdf"), std::string::npos) << unwritable.err;
}

// Names in the folder other than the working files, so a partial PDF left behind shows.
std::vector<std::string> otherFiles(const Cli& cli) {
    // Leaves out the data files, the imported CSV and the caught outputs. What remains is what a
    // command wrote on request or left by mistake. The list is sorted, since a directory has no
    // fixed order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(cli.folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "TEVORA.dat" && name != "TEVEXP.dat" && name != "TEVFACT.csv" &&
            name != "TEVMARK.txt" && name != "history.csv" && name != "out.txt" &&
            name != "err.txt") {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers the largest file this process and its children may write, with the signal that the
// limit raises ignored, so a write fails as on a full disk (permissions do not bind root).
class FileSizeLimit {
  public:
    // Changes the soft limit and keeps the hard one, so that an ordinary process may raise it
    // again. Both the limit and the ignored signal pass to programs started from here. Their
    // writes beyond it then return an error instead of ending them.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Puts back the saved limit and gives the signal its default action, whatever it had before.
    // One such object at a time is therefore the rule.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_DFL);
    }

  private:
    // The limit as it was before the constructor ran.
    rlimit saved_{};
};

// A PDF write that fails anywhere leaves what stood at the path, and no partial file.
TEST(CliSheet, APdfIsWrittenWholeOrNotAtAll) {
    // What stands at the target path or hinders the write before sheet runs.
    enum class Setup { Nothing, OldFile, Folder, Pipe, Device, ParentIsAFile, FullDisk, ReadOnly };
    // Exit code 2 goes with a path that holds something other than a regular file, 1 with a write
    // that cannot be carried out.
    const struct {
        const char* name;
        Setup setup;
        // The path as typed after --pdf. It differs from out.pdf in two cases, where its parent is
        // a file or a read-only folder.
        const char* target;
        int exitCode;
    } cases[] = {
        {"new file", Setup::Nothing, "out.pdf", 0},
        {"file replaced", Setup::OldFile, "out.pdf", 0},
        {"folder in the way", Setup::Folder, "out.pdf", 2},
        {"named pipe in the way", Setup::Pipe, "out.pdf", 2},
        {"device in the way", Setup::Device, "out.pdf", 2},
        {"parent is a regular file", Setup::ParentIsAFile, "out.pdf/sheet.pdf", 1},
        {"writes fail midway", Setup::FullDisk, "out.pdf", 1},
        {"read-only folder", Setup::ReadOnly, "ro/out.pdf", 1},
    };
    for (const auto& c : cases) {
        Cli cli;
        importSample(cli, 40);
        const std::filesystem::path out = cli.folder.file("out.pdf");
        switch (c.setup) {
            // Three cases need an old file. For the last of them it stands where the target path
            // wants a folder.
            case Setup::OldFile:
            case Setup::FullDisk:
            case Setup::ParentIsAFile:
                writeText(out, "old");
                break;
            case Setup::Folder:
                std::filesystem::create_directory(out);
                break;
            case Setup::Pipe:
                // Opening a pipe for writing would wait for a reader that does not come, so the
                // kind of the target must be known before it is opened.
                ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
                break;
            case Setup::Device:
                // The numbers of /dev/full, made here so that a fault can spoil no real device.
                if (mknod(out.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
                    continue;  // creating device nodes needs root
                }
                break;
            case Setup::ReadOnly:
                if (geteuid() == 0) {
                    continue;  // permissions do not bind root
                }
                std::filesystem::create_directory(cli.folder.file("ro"));
                // A folder that can be listed and entered but takes no new entries.
                std::filesystem::permissions(
                    cli.folder.file("ro"),
                    std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                break;
            case Setup::Nothing:
                break;
        }
        // Starts as zeros, and lstat leaves it so where no out.pdf exists. In the read-only case
        // before and after are then equal. lstat looks at the entry itself and opens nothing,
        // which matters for the pipe.
        struct stat before {};
        lstat(out.c_str(), &before);
        std::optional<FileSizeLimit> limit;
        if (c.setup == Setup::FullDisk) {
            // Set after the sample was imported, as the import has to write its files in full.
            limit.emplace(4096);  // well under the sheet's PDF
        }
        const ProgramRun r = cli.run(std::string("sheet --pdf ") + c.target);
        // Lifted before the checks, so that a failure there does not leave the test program itself
        // limited.
        limit.reset();
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        struct stat after {};
        lstat(out.c_str(), &after);
        if (c.exitCode == 0) {
            const Bytes bytes = cli.bytes("out.pdf");
            // The size is tested first, so the four bytes compared are there.
            EXPECT_TRUE(bytes.size() > 4 && std::string(bytes.begin(), bytes.begin() + 4) == "%PDF")
                << c.name;
        } else {
            EXPECT_NE(r.err.find(c.target), std::string::npos) << c.name << ": " << r.err;
            // A folder, pipe or device must still be of the same kind.
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.name;
            // The same inode means that the entry was not replaced, not even by one that looks
            // alike.
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
            if (S_ISREG(before.st_mode)) {
                // Just a regular file can be read back without harm; reading the pipe would block.
                EXPECT_EQ(textOf(out), "old") << c.name;
            }
        }
        // Finds a partial file under whatever name it was left, as the folder may hold nothing
        // beyond the one entry of the case.
        EXPECT_EQ(otherFiles(cli),
                  std::vector<std::string>{c.setup == Setup::ReadOnly ? "ro" : "out.pdf"})
            << c.name;
    }
}

// Each help must have the Japanese usage heading and one word of its own, so that a command cannot
// show another's text.
TEST(CliHelp, IsJapaneseForTheProgramAndEachCommand) {
    Cli cli;
    const struct {
        const char* arguments;
        const char* text;
    } cases[] = {
        {"--help", "コマンド"},        {"import --help", "--replace"},
        {"import --help", "抽せん日"}, {"export --help", "--encoding"},
        {"stats --help", "--game"},    {"predict --help", "--target"},
        {"backtest --help", "--from"}, {"check --help", "--repair"},
        {"analyze --help", "--game"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = cli.run(c.arguments);
        EXPECT_EQ(r.exitCode, 0) << c.arguments;
        EXPECT_NE(r.out.find("使い方"), std::string::npos) << c.arguments << ": " << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.arguments << ": " << r.out;
    }
    // import without a file is a usage error, and its message says how to get the help.
    const ProgramRun wrong = cli.run("import");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("tevora-cli import --help"), std::string::npos) << wrong.err;
}

// The names under a help's "コマンド:" heading.
std::vector<std::string> listedCommands(const std::string& help) {
    std::vector<std::string> names;
    std::istringstream lines(help);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "コマンド:") {
            inside = true;
        } else if (inside && line.empty()) {
            break;
        } else if (inside) {
            std::istringstream words(line);
            std::string name;
            // Skips the indent and stops at the blank before the description.
            words >> name;
            names.push_back(name);
        }
    }
    return names;
}

// Every help the program has, its commands' commands included, found from the helps themselves.
TEST(CliHelp, EveryLevelHasJapaneseHeadingsAndNoStrayBlankLines) {
    // Walks the tree of commands: a help is read, and the commands it lists are put on the stack.
    // A command that lists none adds nothing, so the walk ends.
    Cli cli;
    // The empty name stands for the program itself, whose help is plain --help.
    std::vector<std::string> pending{""};
    int seen = 0;
    while (!pending.empty()) {
        // A copy, because pop_back destroys the element that back refers to.
        const std::string command = pending.back();
        pending.pop_back();
        const ProgramRun r = cli.run(command + (command.empty() ? "" : " ") + "--help");
        ++seen;
        ASSERT_EQ(r.exitCode, 0) << command;
        EXPECT_NE(r.out.find("使い方: tevora-cli"), std::string::npos) << command << ": " << r.out;
        EXPECT_NE(r.out.find("\nオプション:\n  -h,--help"), std::string::npos)
            << command << ": " << r.out;
        // Words of an untranslated help. One of them left anywhere in the text means that a
        // heading was missed.
        for (const char* english : {"Options", "OPTIONS", "Usage", "Positionals", "SUBCOMMAND",
                                    "Subcommands", "REQUIRED"}) {
            EXPECT_EQ(r.out.find(english), std::string::npos) << command << ": " << r.out;
        }
        // Three line ends in a row are two blank lines together.
        EXPECT_EQ(r.out.find("\n\n\n"), std::string::npos) << command << ": " << r.out;
        // Each option's description starts at column 24 however Japanese its name is.
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            // The search starts at index 2, past the indent, so it finds the gap between the name
            // and its description.
            const std::size_t gap = line.find("  ", 2);
            if (!line.starts_with("  -") && !line.starts_with("  FILE")) {
                continue;
            }
            // No gap means that the line has no description beside the name, so there is no column
            // to check.
            if (gap == std::string::npos) {
                continue;
            }
            const std::size_t start = line.find_first_not_of(' ', gap);
            int columns = 0;
            for (std::size_t i = 0; i < start; ++i) {
                const auto c = static_cast<unsigned char>(line[i]);
                // Counts columns on the screen and not bytes. ASCII takes one column. A UTF-8
                // character counts two at its first byte, from 0xC0 up, and its other bytes none,
                // so a Japanese character of three bytes is two columns wide.
                columns += c < 0x80 ? 1 : (c >= 0xC0 ? 2 : 0);
            }
            EXPECT_EQ(columns, 24) << command << ": " << line;
        }
        for (const std::string& sub : listedCommands(r.out)) {
            // The full path is kept, such as tickets followed by the name of its own command,
            // since that is what has to be typed before --help.
            pending.push_back(command.empty() ? sub : command + " " + sub);
        }
    }
    EXPECT_GT(seen, 12);  // the program, its commands and the tickets' own
}

// Five drawings with three different faults: marks that do not fit the digits, a digit out of
// range, and a record that is missing. The first can be rebuilt from the digits, the second
// cannot, and the third is no damage.
TEST(CliCheck, ListsDamagedAndMissingDrawingsAndRepairsFromTheDigits) {
    Cli cli;
    std::vector<DrawRecord> records =
        test::historyFrom({"123 4567", "234 5678", "345 6789", "000 0000", "567 8901"});
    // The digits of drawing 2 stay good, so its marks can be computed anew.
    records[1].n4High[0] = 2;
    // Here the digit itself is lost, and nothing in the record gives it back.
    records[2].n4Digit[3] = 0x7FFF;
    records[3] = DrawRecord{};
    // Drawing 5 is taken from a history in which 000 0000 alone comes before it, so drawings 1 to
    // 3 have no part in its record.
    records[4] = test::historyFrom({"000 0000", "567 8901"})[1];
    test::writeHistory(cli.folder.path(), records);

    const ProgramRun check = cli.run("check");
    // Damage gives 1. The history could be read, so the list still goes to standard output.
    EXPECT_EQ(check.exitCode, 1) << check.err;
    EXPECT_EQ(check.out,
              "第2回: 壊れています（ナンバーズ４の奇数・大小の印が数字と合いません）\n"
              "第3回: 壊れています（ナンバーズ４の数字が 0〜9 ではありません）\n"
              "第4回: 未登録です（すべて 0 の記録）\n"
              "全 5 回のうち、壊れた回 2、未登録の回 1 です。\n");

    const ProgramRun repair = cli.run("check --repair");
    // Still 1 after the repair, because one drawing could not be mended. The missing drawing 4 is
    // not mentioned here, as there is nothing to repair.
    EXPECT_EQ(repair.exitCode, 1) << "drawing 3 stays damaged";
    EXPECT_EQ(repair.out,
              "第2回: 修復しました（ナンバーズ４の奇数・大小の印が数字と合いません）\n"
              "第3回: 数字が 0〜9 でないため修復できません（ナンバーズ４の数字が 0〜9 ではありま"
              "せん）\n"
              "修復した回 1、修復できない回 1 です。\n");
    const Bytes repaired = cli.bytes("TEVORA.dat");
    // What drawing 2 should look like, built from the digits of the first two drawings.
    const Bytes whole = test::historyBytes(test::historyFrom({"123 4567", "234 5678"}));
    // A record has 73 bytes, so the second one runs from 73 up to 146.
    EXPECT_EQ(Bytes(repaired.begin() + 73, repaired.begin() + 146),
              Bytes(whole.begin() + 73, whole.end()));

    // A history of whole and missing drawings only passes.
    test::writeHistory(cli.folder.path(), {records[0], DrawRecord{}, records[4]});
    // The missing drawing is listed, but by itself it is no fault, and the exit code is 0.
    const ProgramRun gap = cli.run("check");
    EXPECT_EQ(gap.exitCode, 0);
    EXPECT_EQ(
        gap.out,
        "第2回: 未登録です（すべて 0 の記録）\n全 3 回のうち、壊れた回 0、未登録の回 1 です。\n");
}

// The marks of when predictions were stored: predict writes one, check names a bad one and
// --repair drops it.
TEST(CliCheck, NamesAndDropsMarksThatVouchForNoStoredPrediction) {
    // With 30 drawings predict stores a prediction for 31 and one mark to go with it.
    Cli cli;
    importSample(cli, 30);
    ASSERT_EQ(cli.run("predict").exitCode, 0);
    const Bytes marks = cli.bytes("TEVMARK.txt");
    const std::string good(marks.begin(), marks.end());
    // The heading line has 10 characters with its line end, and the number and a blank have 3. The
    // letter of the mark is therefore at index 13.
    ASSERT_EQ(good.substr(0, 13), "TEVMARK 1\n31 ");
    EXPECT_EQ(good[13], 'H');

    // A well-formed line for drawing 40, which has no stored prediction. Its fault shows only when
    // it is compared with the prediction file.
    cli.write("TEVMARK.txt", good + "40 H 0000000000000000\n");
    const ProgramRun check = cli.run("check");
    EXPECT_EQ(check.exitCode, 1) << check.err;
    // The summary counts the good mark and the bad one apart.
    EXPECT_NE(check.out.find("「TEVMARK.txt」 第40回の印：この回には保存された予想がありません。\n"
                             "「TEVMARK.txt」：保存時期の印 1 件、おかしな印 1 件\n"),
              std::string::npos)
        << check.out;

    const ProgramRun repair = cli.run("check --repair");
    EXPECT_EQ(repair.exitCode, 0) << repair.err;
    EXPECT_NE(
        repair.out.find("第40回の印：この回には保存された予想がありません。 → 取り除きました"),
        std::string::npos)
        << repair.out;
    // Dropping the one line must leave the file exactly as predict wrote it.
    EXPECT_EQ(cli.bytes("TEVMARK.txt"), marks);
    EXPECT_EQ(cli.run("check").exitCode, 0);
}

// Sixty real drawings are stretched to 40000 records. Both files must keep their bytes, whichever
// command is tried.
TEST(CliHistoryLimit, EveryCommandRefusesAHistoryBeyondTenThousandRecords) {
    Cli cli;
    test::writeHistory(cli.folder.path(), test::historyFrom(test::sampleDrawings(60)));
    // resize_file fills the new part with zeros, which read as drawings not registered. It spares
    // the test from building 40000 records of 73 bytes, 2920000 bytes in all.
    std::filesystem::resize_file(cli.folder.file("TEVORA.dat"), 40000 * 73);
    test::writeBytes(cli.folder.file("TEVEXP.dat"), test::readBytes(cli.folder.file("TEVORA.dat")));
    cli.write("more.csv", "draw,n3,n4\n61,123,4567\n");
    const Bytes history = cli.bytes("TEVORA.dat");
    const Bytes predictions = cli.bytes("TEVEXP.dat");
    // Computed from the path in the same way as the program does it, so the notice is compared as
    // a whole.
    const std::string limit = historyTooLongNotice(cli.folder.file("TEVORA.dat")).text;
    // Target 51 lies among the sixty real drawings, and it is refused all the same: the length of
    // the file decides, not the part that is used.
    for (const char* command :
         {"predict", "predict --target 51", "import more.csv", "backtest", "check"}) {
        const ProgramRun r = cli.run(command);
        EXPECT_NE(r.exitCode, 0) << command;
        EXPECT_NE(r.err.find(limit), std::string::npos) << command << ": " << r.err;
        EXPECT_EQ(cli.bytes("TEVORA.dat"), history) << command;
        EXPECT_EQ(cli.bytes("TEVEXP.dat"), predictions) << command;
    }
}

// Ties three outputs together: the JSON of a backtest, its text table, and what predict gives for
// single drawings of the same range.
TEST(CliBacktest, CandidatesAreThoseOfPredictAndTheTableShowsTheJsonFigures) {
    Cli cli;
    importSample(cli, 80);
    const Bytes predictions = cli.bytes("TEVEXP.dat");
    const ProgramRun r = cli.run("backtest --json --from 20 --to 60");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no progress bar when standard error is no terminal";
    // A backtest predicts many drawings but stores none of these predictions.
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), predictions);
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["from"], 20);
    EXPECT_EQ(j["to"], 60);
    // Both ends belong to the range: 60 - 20 + 1 = 41.
    ASSERT_EQ(j["targets"].size(), 41u);
    ASSERT_EQ(j["methods"].size(), 4u);

    const ProgramRun table = cli.run("backtest --from 20 --to 60");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const char* const captions[] = {"N3 近似検索型（予想３－１）", "N4 近似検索型（予想４－１）",
                                    "N3 蓄積分析型（予想３－２）", "N4 蓄積分析型（予想４－２）"};
    for (std::size_t m = 0; m < 4; ++m) {
        const nlohmann::json& method = j["methods"][m];
        EXPECT_EQ(method["targets"], 41);
        // N3 and N4 take turns in the list, so an even index has three columns and an odd one
        // four.
        ASSERT_EQ(method["columns"].size(), m % 2 == 0 ? 3u : 4u);
        // The caption finds the section of one method. The searches below start from there, or
        // they would hit the first method's rows again.
        const std::size_t at = table.out.find(std::string(captions[m]) + "  対象 41回\n");
        ASSERT_NE(at, std::string::npos) << captions[m] << "\n" << table.out;
        const std::size_t straight = table.out.find("ストレート", at);
        // Cut at the line end, so that a number from the next row cannot satisfy the checks.
        const std::string row =
            table.out.substr(straight, table.out.find('\n', straight) - straight);
        char expected[32];
        // Rounded to two decimals, the way the table prints the value.
        std::snprintf(expected, sizeof expected, "%.2f",
                      method["straight"]["expected"].get<double>());
        // With a blank on both sides a count of 1 does not match inside 11.
        EXPECT_NE(row.find(" " + decimalText(method["straight"]["hits"].get<int>()) + " "),
                  std::string::npos)
            << row;
        EXPECT_NE(row.find(expected), std::string::npos) << row;
    }

    // Comes last, because predict writes into the prediction file that was compared above.
    for (int target : {20, 45, 60}) {
        const ProgramRun predicted = cli.run("predict --json --target " + decimalText(target));
        ASSERT_EQ(predicted.exitCode, 0) << predicted.err;
        // Targets begin at 20, so target 45 is at index 25.
        EXPECT_EQ(nlohmann::json::parse(predicted.out)["predictionSet"],
                  j["targets"][static_cast<std::size_t>(target - 20)]["predictionSet"])
            << "target " << target;
    }
}

// Ten steps through time: for each of six drawings the history ends just before it when its
// prediction is stored. Three more are stored too late. The live record must count the six and
// equal a backtest of them.
TEST(CliBacktest, LiveRecordOfStoredPredictionsEqualsTheBacktestOfTheirDrawings) {
    Cli cli;
    // Predictions stored for drawings 70..75, each before its drawing was registered, are what
    // the backtest predicts for them.
    for (int target = 70; target <= 75; ++target) {
        // Adds the one drawing that was still open in the round before. For target 70 the history
        // ends at 69.
        importSample(cli, target - 1);
        ASSERT_EQ(cli.run("predict --target " + decimalText(target)).exitCode, 0);
    }
    // Registers the results of all the drawings predicted so far and a few more, so the
    // predictions can be judged.
    importSample(cli, 80);
    // Stored once their drawings were known: shown apart, never counted.
    for (int target = 77; target <= 79; ++target) {
        ASSERT_EQ(cli.run("predict --target " + decimalText(target)).exitCode, 0);
    }
    const ProgramRun live = cli.run("backtest --live --json");
    ASSERT_EQ(live.exitCode, 0) << live.err;
    // The range of the six early predictions, to be compared with the live record.
    const ProgramRun backtest = cli.run("backtest --json --from 70 --to 75");
    ASSERT_EQ(backtest.exitCode, 0) << backtest.err;
    nlohmann::json l = nlohmann::json::parse(live.out);
    const nlohmann::json b = nlohmann::json::parse(backtest.out);
    // The live record covers the whole history from 1 to 80, while the targets below are the
    // counted drawings alone.
    EXPECT_EQ(l["from"], 1);
    EXPECT_EQ(l["to"], 80);
    EXPECT_EQ(l["targets"], b["targets"]) << "only the drawings that count";
    // Hits, expected values and money must be equal too, so both ways have to use the same
    // arithmetic.
    EXPECT_EQ(l["methods"], b["methods"]);
    // The live verdict starts at the first stored prediction; a method, kind and value a stream.
    EXPECT_EQ(l["evidence"]["start"], 70);
    EXPECT_EQ(l["evidence"]["threshold"], 20.0);
    // Drawings 70 to 75. The three of 77 to 79 are counted as later, and 76, for which nothing was
    // stored, appears in neither number.
    EXPECT_EQ(l["honest"], 6);
    EXPECT_EQ(l["later"], 3);
    EXPECT_EQ(l["unknown"], 0);
    ASSERT_EQ(l["evidence"]["streams"].size(), 12u);
    // Index 3 already belongs to the second method and index 5 is its columns, so the streams go
    // method by method with three for each, 12 for the four.
    EXPECT_EQ(l["evidence"]["streams"][3]["method"], b["methods"][1]["method"]);
    EXPECT_EQ(l["evidence"]["streams"][5]["kind"], "columns");
    EXPECT_EQ(l["comparisons"], 22);
    EXPECT_TRUE(l["methods"][0]["straight"].contains("holmPValue"));
    for (const nlohmann::json& method : b["methods"]) {
        for (const char* kind : {"straight", "box"}) {
            const nlohmann::json& money = method["money"][kind];
            // A ticket costs 200 yen. The number of tickets comes from the same object, so this
            // holds for any number of them.
            EXPECT_EQ(money["stake"], 200 * money["tickets"].get<long long>());
            // Random tickets return 45 % of the stake: 90円 each.
            EXPECT_EQ(money["randomReturn"], 90 * money["tickets"].get<long long>());
            EXPECT_EQ(money["theoreticalReturn"].get<long long>() % 7500, 0) << method;
        }
    }
    const ProgramRun table = cli.run("backtest --live");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // rfind that starts at 0 can match at the very beginning alone, so this tests what the text
    // starts with.
    EXPECT_EQ(table.out.rfind("偶然と比べた証拠の強さ ", 0), 0u) << "the verdict first";
    EXPECT_NE(table.out.find("（出発点 70、"), std::string::npos) << table.out;
    // Its own start, never the backtest's sentence about the early drawings.
    EXPECT_NE(table.out.find("実績は、抽選の前に保存された最初の予想の回（第70回）から数えます"),
              std::string::npos)
        << table.out;
    // The sentence of the plain backtest would be wrong here and must be absent.
    EXPECT_EQ(table.out.find("判定は第"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("数える回 6回"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("後から保存 3回は数えません"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("理論配当"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("抽選の前に保存された予想だけが正直な検証です"), std::string::npos);
}

// Drawing 30 has no record. It must not become a target, and both forms of the output have to say
// that one was left out.
TEST(CliBacktest, MissingDrawingsAreNoTargetsAndAreNamed) {
    Cli cli;
    std::vector<std::string> drawings = test::sampleDrawings(40);
    // Holds the place, so that the drawings after it keep their numbers. The record made from it
    // is cleared two lines below.
    drawings[29] = "000 0000";
    std::vector<DrawRecord> records = test::historyFrom(drawings);
    records[29] = DrawRecord{};  // drawing 30 missing
    test::writeHistory(cli.folder.path(), records);
    const ProgramRun json = cli.run("backtest --from 21 --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["skipped"], 1);
    // 21 to 40 are 20 drawings, less the missing one.
    EXPECT_EQ(j["targets"].size(), 19u);
    EXPECT_EQ(j["methods"][0]["targets"], 19);
    const ProgramRun text = cli.run("backtest --from 21");
    EXPECT_NE(text.out.find("第21回から第40回まで（読めない 1回を除く）"), std::string::npos)
        << text.out;
    // A whole history names nothing and gives no "skipped".
    test::writeHistory(cli.folder.path(), test::historyFrom(test::sampleDrawings(40)));
    // Scripts can take the key itself as the sign of a gap, as it is absent when there is none.
    EXPECT_FALSE(
        nlohmann::json::parse(cli.run("backtest --from 21 --json").out).contains("skipped"));
}

// The checks follow the history: without one no range is possible, and with 30 drawings a start
// may lie between 14 and 30.
TEST(CliBacktest, RefusesARangeOutsideTheHistory) {
    Cli cli;
    // A folder without a history has no drawing registered.
    const ProgramRun empty = cli.run("backtest");
    // Too few drawings is a refusal, code 2. It is not treated as a failed data file although
    // there is no file.
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_EQ(empty.err, "バックテストには14回以上の抽選結果の登録が必要です。\n");
    importSample(cli, 30);
    // In the third case the lower bound in the message is 25 and not 14: the end may not come
    // before the start that was given.
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"backtest --from 13", "開始抽選回は14から30の間で指定して下さい。"},
        {"backtest --to 31", "終了抽選回は14から30の間で指定して下さい。"},
        {"backtest --from 25 --to 20", "終了抽選回は25から30の間で指定して下さい。"},
        {"backtest --from x", "オプション「--from」の値「x」を読めません"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = cli.run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

// One exit rule for every command: 0 success, 1 a data file or the output failed, 2 refused.
TEST(CliExitCodes, FollowOneRuleForEveryCommandAndFault) {
    // What is broken before the command runs: one of the data files, the standard output, or
    // writing beyond a small size.
    enum class Fault { None, HistoryIsAFolder, PredictionsAreAFolder, StdoutFull, WritesFail };
    // The same command appears with different faults, so the table shows that the code depends on
    // what went wrong and not on the command.
    const struct {
        const char* arguments;
        Fault fault;
        int exitCode;
    } cases[] = {
        {"predict", Fault::None, 0},
        {"predict", Fault::HistoryIsAFolder, 1},
        {"predict --json", Fault::HistoryIsAFolder, 1},
        {"predict", Fault::PredictionsAreAFolder, 1},
        {"predict", Fault::StdoutFull, 1},
        {"predict --json", Fault::StdoutFull, 1},
        {"predict --target 0", Fault::None, 2},
        {"sheet", Fault::None, 0},
        {"sheet", Fault::HistoryIsAFolder, 1},
        {"sheet --pdf out.pdf", Fault::HistoryIsAFolder, 1},
        {"sheet", Fault::PredictionsAreAFolder, 1},
        {"sheet", Fault::StdoutFull, 1},
        {"sheet --target 99", Fault::None, 2},
        {"sheet --target 99 --pdf out.pdf", Fault::None, 2},
        {"stats --game n4 --from 1 --to 30", Fault::None, 0},
        {"stats --game n4 --from 1 --to 30", Fault::HistoryIsAFolder, 1},
        {"stats --game n4 --from 1 --to 30", Fault::StdoutFull, 1},
        {"stats --game n4 --from 1 --to 31", Fault::None, 2},
        {"backtest --from 20 --to 22", Fault::None, 0},
        {"backtest --from 20 --to 22", Fault::HistoryIsAFolder, 1},
        {"backtest --from 20 --to 22 --json", Fault::StdoutFull, 1},
        {"backtest --from 10", Fault::None, 2},
        {"export", Fault::None, 0},
        {"export", Fault::HistoryIsAFolder, 1},
        {"export", Fault::StdoutFull, 1},
        {"export no-such-folder/out.csv", Fault::None, 1},
        {"export out.csv", Fault::None, 0},
        {"export out.csv", Fault::WritesFail, 1},
        {"sheet --pdf out.pdf", Fault::WritesFail, 1},
        {"import more.csv", Fault::None, 0},
        {"import more.csv", Fault::HistoryIsAFolder, 1},
        {"import more.csv", Fault::PredictionsAreAFolder, 1},
        {"import missing.csv", Fault::None, 2},
        {"--help", Fault::StdoutFull, 1},
        {"sheet --help", Fault::StdoutFull, 1},
        {"no-such-command", Fault::None, 2},
    };
    // Importing the sample comes before the fault is set, as it needs working data files.
    for (const auto& c : cases) {
        Cli cli;
        importSample(cli, 30);
        cli.write("more.csv", "draw,n3,n4\n31,123,4567\n");
        // The data file that the fault replaces, or none for the faults that leave the data alone.
        const char* data = c.fault == Fault::HistoryIsAFolder        ? "TEVORA.dat"
                           : c.fault == Fault::PredictionsAreAFolder ? "TEVEXP.dat"
                                                                     : nullptr;
        if (data != nullptr) {
            // A folder of the same name takes the file's place, which no command can open as data,
            // even when run as root.
            std::filesystem::remove(cli.folder.file(data));
            std::filesystem::create_directory(cli.folder.file(data));
        }
        std::optional<FileSizeLimit> limit;
        if (c.fault == Fault::WritesFail) {
            limit.emplace(256);  // the CSV and the PDF are larger, the message is not
        }
        // Writing to /dev/full fails as on a full disk. A program that does not check its output
        // would still end with 0.
        const ProgramRun r = cli.run(c.arguments, c.fault == Fault::StdoutFull ? "/dev/full" : "");
        // Lifted before the checks, which may have to print more than the limit allows.
        limit.reset();
        const int fault = static_cast<int>(c.fault);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << " fault " << fault << ": " << r.err;
        if (c.exitCode != 0) {
            // A failure must say something, also when standard output is the thing that failed.
            EXPECT_FALSE(r.err.empty()) << c.arguments << " fault " << fault;
            // A failed command may leave no output file, not even an empty or partial one.
            // more.csv and the folders are the test's own.
            for (const std::string& name : otherFiles(cli)) {
                EXPECT_TRUE(name == "more.csv" ||
                            std::filesystem::is_directory(cli.folder.file(name)))
                    << c.arguments << " fault " << fault << " left " << name;
            }
        }
    }
}

// Bytes that a terminal would act on are shown as U+FFFD; the file keeps them.
TEST(CliOutput, ControlBytesFromTheFilesReachNoTerminal) {
    // Unsafe bytes are put into a stored prediction, and the sheet made from it must show them in
    // a harmless form.
    Cli cli;
    importSample(cli, 40);
    {
        // The braces end the writer's life before tevora-cli opens the same file.
        test::PredictionWriter file(cli.folder.path());
        PredictionRecord record;
        // The record is read first, so that apart from the candidates it stays as predict or
        // import left it.
        ASSERT_TRUE(file.read(30, record));
        // Escape sequences, a delete, a control character in UTF-8, bytes that are not UTF-8, a
        // tab and a carriage return. These 17 bytes cover the start of the set and the digits
        // after them stay.
        const std::string hostile = "\x1B]0;x\a\x1B[2J\x7F\xC2\x9B\x9B\xFF\t\r";
        std::copy(hostile.begin(), hostile.end(), record.candidates.begin());
        ASSERT_TRUE(file.write(30, record));
    }
    const Bytes before = cli.bytes("TEVEXP.dat");
    const ProgramRun r = cli.run("sheet --target 30");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Well-formed UTF-8 without a control character but the line ends.
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = r.out.substr(start, end - start);
        // printableText leaves a clean line alone, so a line that it would change still has
        // something in it that a terminal should not get.
        EXPECT_EQ(printableText(line), line);
    }
    // Something must stand in the place of the bytes, so that the damage can be seen and is not
    // silently dropped.
    EXPECT_NE(r.out.find(kUnprintable), std::string::npos) << r.out;
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), before);
}

// The keys of every object in a JSON array, the same for each.
std::set<std::string> rowKeys(const nlohmann::json& rows) {
    // The keys are taken from the first row. The others are compared by their number of keys
    // alone. An empty list throws at rows.at(0), so the callers check the size first.
    std::set<std::string> keys;
    for (const auto& [key, value] : rows.at(0).items()) {
        keys.insert(key);
    }
    for (const nlohmann::json& row : rows) {
        EXPECT_EQ(row.size(), keys.size()) << row;
    }
    return keys;
}

// Three drawings small enough to work out by hand. Besides the names of the keys, the figures are
// checked where they follow from these digits.
TEST(CliAnalyze, JsonHasTheKeysScriptsRelyOn) {
    Cli cli;
    // Drawings 1..3: N4 1123, 1123, 9999; N3 123, 120, 555.
    cli.write("in.csv", "draw,n3,n4\n1,123,1123\n2,120,1123\n3,555,9999\n");
    ASSERT_EQ(cli.run("import in.csv").exitCode, 0);
    using Keys = std::set<std::string>;

    // Without --from and --to the whole history is analysed.
    const ProgramRun n4 = cli.run("analyze --game n4 --json");
    ASSERT_EQ(n4.exitCode, 0) << n4.err;
    const nlohmann::json j = nlohmann::json::parse(n4.out);
    // A key that is added or dropped changes this number, even if nothing below looks at it.
    EXPECT_EQ(j.size(), 12u) << n4.out;
    EXPECT_EQ(j["game"], "n4");
    EXPECT_EQ(j["from"], 1);
    EXPECT_EQ(j["to"], 3);
    EXPECT_TRUE(j["fromDate"].is_null());  // the file gives no date, and drawing 1 has no calendar
    EXPECT_TRUE(j["toDate"].is_null());
    EXPECT_EQ(j["drawings"], 3);
    EXPECT_EQ(j["skipped"], 0);
    // Four places times ten digits. Index 1 is the thousands with digit 1, index 39 the ones with
    // digit 9.
    ASSERT_EQ(j["frequency"].size(), 40u);
    EXPECT_EQ(rowKeys(j["frequency"]),
              (Keys{"column", "digit", "count", "expected", "low", "high"}));
    // P(X <= 1) = 0.972 for Binomial(3, 1/10): the band reaches 2.
    EXPECT_EQ(j["frequency"][1], nlohmann::json::parse(R"({"column": "1000", "digit": 1,
        "count": 2, "expected": 0.3, "low": 0, "high": 2})"));
    EXPECT_EQ(j["frequency"][39]["column"], "1");
    ASSERT_EQ(j["gaps"].size(), 40u);
    EXPECT_EQ(rowKeys(j["gaps"]),
              (Keys{"column", "digit", "current", "mean", "longest", "pAtLeastCurrent"}));
    // Thousands 1 in drawings 1 and 2: one gap of 1, one drawing since; 5 never: 3 drawings.
    EXPECT_EQ(j["gaps"][1], nlohmann::json::parse(R"({"column": "1000", "digit": 1,
        "current": 1, "mean": 1.0, "longest": 1, "pAtLeastCurrent": 0.9})"));
    // The thousands were never 5, so the current gap is all three drawings, and without a
    // completed gap there is no mean and no longest one.
    EXPECT_EQ(j["gaps"][5]["current"], 3);
    EXPECT_TRUE(j["gaps"][5]["mean"].is_null());
    EXPECT_TRUE(j["gaps"][5]["longest"].is_null());
    // Four digits add up to 0 at least and 36 at most, which makes 37 rows, and the index is the
    // sum. 1123 gives 7 twice and 9999 gives 36.
    ASSERT_EQ(j["sums"].size(), 37u);
    EXPECT_EQ(rowKeys(j["sums"]), (Keys{"sum", "count", "expected", "low", "high"}));
    EXPECT_EQ(j["sums"][7]["count"], 2);
    EXPECT_EQ(j["sums"][36]["count"], 1);
    const nlohmann::json& repeats = j["repeats"];
    EXPECT_EQ(repeats.size(), 2u);
    ASSERT_EQ(repeats["sameColumn"].size(), 4u);
    EXPECT_EQ(rowKeys(repeats["sameColumn"]), (Keys{"column", "count", "expected"}));
    // The thousands go 1, 1, 9, so one of the two steps repeats. Two steps with a chance of 1 in
    // 10 each give 0.2.
    EXPECT_EQ(repeats["sameColumn"][0], nlohmann::json::parse(R"({"column": "1000",
        "count": 1, "expected": 0.2})"));
    EXPECT_EQ(repeats["anyDigit"].size(), 2u);
    EXPECT_EQ(repeats["anyDigit"]["count"], 1);
    // Both previous drawings 1123 hold three digits: 2 x (1 - 0.7^4).
    EXPECT_NEAR(repeats["anyDigit"]["expected"].get<double>(), 1.5198, 1e-12);
    // The order of the rows is part of the promise, so the names are compared as a list.
    std::vector<std::string> shapes;
    for (const nlohmann::json& s : j["shapes"]) {
        shapes.push_back(s["shape"]);
    }
    EXPECT_EQ(shapes, (std::vector<std::string>{"single", "double", "doubleDouble", "triple",
                                                "quadruple"}));
    EXPECT_EQ(rowKeys(j["shapes"]), (Keys{"shape", "count", "expected"}));
    // 1123 has one pair and was drawn twice.
    EXPECT_EQ(j["shapes"][1]["count"], 2);
    // One pair among four digits: 6 places for the pair times 10 x 9 x 8 choices of digits, 4320
    // of 10000 numbers, for three drawings.
    EXPECT_DOUBLE_EQ(j["shapes"][1]["expected"].get<double>(), 3 * 0.432);

    // Drawings 2 and 3 are left, 120 and 555. Three digits add up to 27 at most, so there are 28
    // sums, and 555 is the one triple.
    const ProgramRun n3 = cli.run("analyze --game n3 --from 2 --to 3 --json");
    ASSERT_EQ(n3.exitCode, 0) << n3.err;
    const nlohmann::json j3 = nlohmann::json::parse(n3.out);
    EXPECT_EQ(j3["from"], 2);
    EXPECT_EQ(j3["drawings"], 2);
    EXPECT_EQ(j3["frequency"][0]["column"], "100");
    EXPECT_EQ(j3["sums"].size(), 28u);
    EXPECT_EQ(j3["shapes"].size(), 3u);
    EXPECT_EQ(j3["shapes"][2]["shape"], "triple");
    EXPECT_EQ(j3["shapes"][2]["count"], 1);

    const ProgramRun table = cli.run("analyze --game n4");
    EXPECT_EQ(table.exitCode, 0);
    // The text form has a table for each part of the JSON, found by its heading.
    for (const char* heading : {"出現回数", "出現間隔", "合計値", "引っ張り", "形"}) {
        EXPECT_NE(table.out.find(heading), std::string::npos) << table.out;
    }
    // Beside forty chances of a gap this long, how many a fair drawing makes small: 0.9^g falls
    // below 0.05 from g = 29, which a gap reaches with chance 0.9^29.
    EXPECT_EQ(
        formatted("%.1f", 30 * std::pow(0.9, 29)) + "," + formatted("%.1f", 40 * std::pow(0.9, 29)),
        "1.4,1.9");
    EXPECT_NE(table.out.find("0.05 未満は平均してナンバーズ３で 1.4 個、ナンバーズ４で 1.9 個"),
              std::string::npos)
        << table.out;
}

// Same rule as for stats, with messages of its own. A range without an end is no error here, since
// analyze then goes to the last drawing.
TEST(CliAnalyze, RefusedRangesGoToStandardError) {
    Cli cli;
    // No history means no drawings to analyse. The refusal must not create the file either.
    EXPECT_EQ(cli.run("analyze --game n4").exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat")));
    cli.write("in.csv", "draw,n3,n4\n1,505,1122\n2,050,1212\n");
    ASSERT_EQ(cli.run("import in.csv").exitCode, 0);
    const RangeCase cases[] = {
        {"beyond the last", "--game n4 --to 3",
         "分析範囲が登録されている最終抽選回数を超えています。"},
        {"reversed", "--game n3 --from 2 --to 1", "分析範囲が適切ではありません。"},
        {"unknown game", "--game n5", "--game"},
    };
    for (const RangeCase& c : cases) {
        const ProgramRun r = cli.run(std::string("analyze ") + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_TRUE(r.out.empty()) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    }
}

// The program and its helper are built apart, so both are compared with the one constant.
TEST(CliVersion, IsTheOneVersionOfTheProgram) {
    Cli cli;
    const ProgramRun r = cli.run("--version");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string("tevora-cli ") + kVersion + "\n");

    // The PDF helper beside it names itself.
    const std::filesystem::path helper =
        std::filesystem::path(TEVORA_CLI).parent_path() / "tevora-sheet-pdf";
    // Passed over where the helper was not built or stands elsewhere.
    if (std::filesystem::exists(helper)) {
        const std::string out = cli.folder.file("helper.txt").string();
        ASSERT_EQ(std::system((quoted(helper.string()) + " --version >" + quoted(out)).c_str()), 0);
        EXPECT_EQ(textOf(out), std::string("tevora-sheet-pdf ") + kVersion + "\n");
    }
}

// A usage error says in Japanese what is wrong; only what the user typed and the help command
// may be in Latin letters.
TEST(CliUsage, EveryUsageErrorIsJapanese) {
    // Takes out of a message what may be in Latin letters, the quoted words and the hint about
    // help, and then looks for any such letter in the rest.
    Cli cli;
    const struct {
        const char* arguments;
        const char* names;  // what the message must quote
    } cases[] = {
        {"", ""},
        {"no-such-command", "no-such-command"},
        {"--bogus", "--bogus"},
        {"import", "FILE"},
        {"export a.csv b.csv", "b.csv"},
        {"export --encoding", "--encoding"},
        {"backtest --from abc", "abc"},
        {"predict --target 1 --target", "--target"},
        {"predict --target 1 --target 2", "「--target」は一度だけ"},
        {"stats", "--game"},
        {"check --nope", "--nope"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = cli.run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << c.arguments << ": " << r.err;
        // Drops the closing sentence, which has to name the help command.
        std::string rest = r.err.substr(0, r.err.find("使い方は"));
        for (std::size_t open; (open = rest.find("「")) != std::string::npos;) {
            // Removes one quotation with both brackets. The brackets take several bytes in UTF-8,
            // so the size of the closing one is added to reach behind it. The loop goes on until
            // no opening bracket is left.
            rest.erase(open, rest.find("」", open) + std::string("」").size() - open);
        }
        EXPECT_FALSE(
            std::any_of(rest.begin(), rest.end(),
                        [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }))
            << c.arguments << ": " << r.err;
        EXPECT_NE(r.err.find("--help」で表示します。"), std::string::npos) << c.arguments;
    }
}

// A digit of drawing 2 is out of range. Export must not write a CSV with a wrong number or with a
// gap, so it gives nothing at all and points to the repair.
TEST(CliExport, RefusesAHistoryWithADamagedDrawing) {
    Cli cli;
    std::vector<DrawRecord> records = test::historyFrom({"123 4567", "234 5678", "345 6789"});
    records[1].n4Digit[2] = 1006;
    test::writeHistory(cli.folder.path(), records);
    for (const char* arguments : {"export", "export out.csv"}) {
        const ProgramRun r = cli.run(arguments);
        EXPECT_EQ(r.exitCode, 1) << arguments;
        // Not even the drawing before the damaged one may have been printed, so the check comes
        // before the first line of output.
        EXPECT_EQ(r.out, "") << arguments;
        EXPECT_NE(r.err.find("第2回の記録が壊れています"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("tevora-cli check --repair"), std::string::npos) << r.err;
        // With a file name the file must not appear either.
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("out.csv"))) << arguments;
    }
}

// The same kind of wrong target gets the same answer from every command that writes a file.
TEST(CliExitCodes, ATargetThatIsNoFileIsRefusedAlikeByExportAndSheet) {
    // Export writes its file itself and sheet has a helper for the PDF, and yet the two must
    // answer a folder, a pipe and an empty name alike.
    for (const char* command : {"export ", "sheet --pdf "}) {
        for (const bool pipe : {false, true}) {
            Cli cli;
            importSample(cli, 40);
            const std::filesystem::path target = cli.folder.file("target");
            if (pipe) {
                // A pipe without a reader would make a plain open for writing wait, so reaching
                // the next line already shows that it was not opened so.
                ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
            } else {
                std::filesystem::create_directory(target);
            }
            const ProgramRun r = cli.run(std::string(command) + "target");
            EXPECT_EQ(r.exitCode, 2) << command << pipe << ": " << r.err;
            EXPECT_NE(r.err.find("「target」は通常のファイルではない"), std::string::npos)
                << command << ": " << r.err;
        }
        Cli cli;
        importSample(cli, 40);
        // The two quotes reach the program as an argument that is there but empty, which is not
        // the same as leaving it out.
        const ProgramRun empty = cli.run(std::string(command) + "''");
        EXPECT_EQ(empty.exitCode, 2) << command << ": " << empty.err;
        EXPECT_NE(empty.err.find("名前が空です"), std::string::npos) << empty.err;
    }
}

TEST(CliSheet, APdfNameThatIsNotUtf8KeepsItsBytes) {
    Cli cli;
    importSample(cli, 40);
    // These bytes are no valid UTF-8, so a name that is converted to text and back on its way
    // would change.
    const std::string name = "sheet-\xE9\xFF.pdf";  // Latin-1 and a stray byte
    // quoted passes the bytes on as they are, and the shell does not change them inside single
    // quotes.
    const ProgramRun r = cli.run("sheet --pdf " + quoted(name));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Bytes bytes = test::readBytes(cli.folder.file(name));
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
    // The one new file has exactly this name, so no second file with replaced characters was made.
    EXPECT_EQ(otherFiles(cli), std::vector<std::string>{name});
}

// A copy of tevora-cli beside a helper of the test's making, started as the real one would be.
struct FakeHelper {
    // The working folder with its history. It is used for its files, while run below starts the
    // copied program and not the built one.
    Cli cli;
    // Kept apart from the working folder, so that listing the latter does not show the two
    // programs.
    test::TempFolder programs;

    // tevora-cli looks for its helper beside itself. A copy in a folder of its own therefore finds
    // this script in place of the real helper.
    explicit FakeHelper(const std::string& script) {
        importSample(cli, 40);
        std::filesystem::copy_file(TEVORA_CLI, programs.file("tevora-cli"));
        writeText(programs.file("tevora-sheet-pdf"), "#!/bin/sh\n" + script);
        // The right to execute is what makes the script a program that can be started.
        std::filesystem::permissions(programs.file("tevora-sheet-pdf"),
                                     std::filesystem::perms::owner_all);
    }

    // environment is a text like NAME=value in front of the command, so it holds for this one run
    // and leaves the test program's own environment alone. Outputs are caught as in Cli.
    ProgramRun run(const std::string& environment = "") const {
        const std::string command =
            "cd " + quoted(cli.folder.path().string()) + " && " + environment + " " +
            quoted(programs.file("tevora-cli").string()) + " sheet --pdf out.pdf >" +
            quoted(cli.folder.file("out.txt").string()) + " 2>" +
            quoted(cli.folder.file("err.txt").string());
        ProgramRun r;
        const int status = std::system(command.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = textOf(cli.folder.file("out.txt"));
        r.err = textOf(cli.folder.file("err.txt"));
        return r;
    }
};

// The file the helper is asked to write: the value after --pdf.
const std::string kHelperTarget =
    "while [ $# -gt 0 ]; do [ \"$1\" = --pdf ] && out=$2; shift; done\n";

TEST(CliSheet, APdfHelperThatHangsLiesOrMisbehavesIsNotTrusted) {
    // What the helper says about itself is not enough. A success without a whole PDF becomes 1,
    // and so do an unknown exit code and a death by signal. Its refusal, 2, is passed on.
    const struct {
        const char* name;
        std::string script;
        int exitCode;
        const char* message;
    } cases[] = {
        {"hangs with a child of its own", "sleep 60 & sleep 60\n", 1, "止めました"},
        {"says done and writes nothing", "exit 0\n", 1, "完全な PDF"},
        {"says done and writes half a PDF",
         kHelperTarget + "printf '%%PDF-1.4\\n1 0 obj' >\"$out\"\nexit 0\n", 1, "完全な PDF"},
        {"exits outside the rule", "exit 7\n", 1, "終了コード 7"},
        {"is killed", "kill -9 $$\n", 1, "異常終了"},
        {"sends escapes and bells and refuses",
         "printf '\\033[2J\\a\\n' ; printf '\\033]0;x\\a\\n' >&2\nexit 2\n", 2, ""},
    };
    for (const auto& c : cases) {
        FakeHelper helper(c.script);
        // An earlier PDF that must outlive every one of these helpers.
        helper.cli.write("out.pdf", "old");
        // Only a helper that never ends meets the short bound, so no case depends on speed.
        const bool hangs = c.message == std::string("止めました");
        // The variable shortens the time allowed to half a second. The other helpers end by
        // themselves and keep the usual bound.
        const ProgramRun r = helper.run(hangs ? "TEVORA_SHEET_PDF_BOUND_MS=500" : "");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(textOf(helper.cli.folder.file("out.pdf")), "old") << c.name;
        // The last helper sends terminal sequences on both of its outputs, and they may not get
        // through on either.
        for (const std::string& output : {r.out, r.err}) {
            EXPECT_EQ(output.find_first_of("\x1B\a"), std::string::npos) << c.name;
        }
        // No partial PDF remains beside the old one.
        EXPECT_EQ(otherFiles(helper.cli), std::vector<std::string>{"out.pdf"}) << c.name;
    }
}

// A process the helper started that left its group and session is killed at the bound too.
TEST(CliSheet, AHelpersProcessThatLeftItsSessionIsKilledToo) {
    // setsid moves the process out of the helper's session, so a signal to the group does not
    // reach it. It writes its number under another name and renames the file, which makes it
    // complete as soon as it exists. exec keeps the number for the sleep.
    FakeHelper helper(
        "setsid sh -c 'echo $$ >escaped.tmp; mv escaped.tmp escaped; exec sleep 60' "
        "</dev/null >/dev/null 2>&1 &\nsleep 60\n");
    const ProgramRun r = helper.run("TEVORA_SHEET_PDF_BOUND_MS=500");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("止めました"), std::string::npos) << r.err;
    const std::string escaped = textOf(helper.cli.folder.file("escaped"));
    // Without this check an empty file would make stol throw, and the test would not tell why.
    ASSERT_FALSE(escaped.empty()) << "the process did not start";
    const pid_t pid = static_cast<pid_t>(std::stol(escaped));
    // Signal 0 delivers nothing and just asks whether the process exists. An error is the wanted
    // answer.
    EXPECT_NE(::kill(pid, 0), 0) << "process " << pid << " outlived tevora-cli";
}

// Stopped from the terminal while the helper runs, tevora-cli takes the helper and its folder
// with it.
TEST(CliSheet, AStopSignalEndsTheHelperToo) {
    // The script notes its process number and the path it was told to write, then waits with a
    // child of its own. The rename makes sure that the test does not read half a line.
    FakeHelper helper(kHelperTarget + "echo $$ \"$out\" >started.tmp; mv started.tmp started\n" +
                      "sleep 60 & sleep 60\n");
    // exec replaces the shell, so the process number that posix_spawn returns is that of
    // tevora-cli itself and the signal goes to it.
    const std::string command = "cd " + quoted(helper.cli.folder.path().string()) + " && exec " +
                                quoted(helper.programs.file("tevora-cli").string()) +
                                " sheet --pdf out.pdf 2>/dev/null";
    pid_t cli = 0;
    // posix_spawn asks for pointers to plain char but does not change the texts, so the cast below
    // is allowed. The list has to end with a null pointer.
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    ASSERT_EQ(posix_spawn(&cli, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    const std::filesystem::path started = helper.cli.folder.file("started");
    while (!std::filesystem::exists(started)) {
        // waitpid with WNOHANG returns 0 while the process runs. Without this check the loop would
        // not end if tevora-cli stopped before the helper wrote its file.
        ASSERT_EQ(waitpid(cli, nullptr, WNOHANG), 0) << "tevora-cli ended before its helper began";
        usleep(10000);
    }
    pid_t helperPid = 0;
    std::string made;
    // The number and the path stand on one line with a blank between them, so the path may not
    // contain one.
    std::istringstream(textOf(started)) >> helperPid >> made;
    ASSERT_EQ(kill(cli, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(cli, &status, 0), cli);
    // tevora-cli must end by the signal itself and not with an exit code, so that whoever started
    // it sees that it was stopped.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_NE(kill(helperPid, 0), 0) << "the helper still runs";
    // The helper writes into a folder made for this run, and that folder must be gone together
    // with what was in it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(made).parent_path())) << made;
}

// A missing runtime folder is a matter of the user's system and should not add lines to standard
// error when the PDF succeeds.
TEST(CliSheet, TheRealHelperSaysNothingAboutItsRuntimeFolder) {
    Cli cli;
    importSample(cli, 40);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Copied before the variable is removed, as the pointer from getenv may not be valid after
    // that.
    const std::optional<std::string> saved =
        runtime != nullptr ? std::optional<std::string>(runtime) : std::nullopt;
    // Programs started from here inherit the environment, so tevora-cli and its helper run without
    // the variable too.
    unsetenv("XDG_RUNTIME_DIR");
    const ProgramRun r = cli.run("sheet --pdf out.pdf");
    // Put back before the ASSERT below, which could leave the test and pass the changed
    // environment on to later ones.
    if (saved) {
        setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tevora
