// "tevora-cli import", "check --repair" and "export" run as a user runs them, meeting a full disk
// part way and killed at random moments: every file is then wholly as it was or wholly as the run
// leaves it, no partial file stays, and an import run again ends as an uninterrupted one does.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reliability/cli_runner.h"
#include "reliability/history_invariants.h"
#include "store/data_files.h"
#include "store/draw_record.h"
#include "store/file_replacement.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

using test::csvOf;
using test::exitCodeOf;
using test::startCli;
using test::textOf;
using test::writeText;

std::string digitsOf(const DrawRecord& r) {
    return n3DigitText(r) + " " + n4DigitText(r);
}

std::vector<std::string> storedDigits(const std::filesystem::path& folder) {
    HistoryFile file(folder, OpenMode::Read);
    std::vector<std::string> digits;
    for (int n = 1; n <= file.recordCount(); ++n) {
        DrawRecord r;
        file.read(n, r);
        digits.push_back(digitsOf(r));
    }
    return digits;
}

TEST(CliImportFaults, AFullDiskLeavesBothFilesAsTheyWere) {
    constexpr int kStored = 20;
    constexpr int kImported = 40;
    test::TempFolder folder;
    const std::vector<std::string> all = test::sampleDrawings(kStored + kImported);
    test::writeHistory(folder.path(), test::historyFrom({all.begin(), all.begin() + kStored}));
    writeText(folder.file("TEVEXP.dat"), std::string(59, '-'));
    writeText(folder.file("in.csv"), csvOf({all.begin() + kStored, all.end()}, kStored + 1));
    const Bytes history = test::readBytes(folder.file("TEVORA.dat"));
    const Bytes predictions = test::readBytes(folder.file("TEVEXP.dat"));

    // Room for the prediction file's resets (written first), not for the drawings.
    const rlim_t limit = (kStored + kImported + 1) * 59 + 100;
    ASSERT_LT(limit, (kStored + kImported) * kDrawRecordSize);
    EXPECT_EQ(exitCodeOf(startCli(folder.path(), {"import", "in.csv"}, limit)), 1);

    const std::string err = textOf(folder.file("err.txt"));
    EXPECT_NE(err.find(fileWriteFailure(folder.file("TEVORA.dat")).text), std::string::npos) << err;
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")), history);
    EXPECT_EQ(test::readBytes(folder.file("TEVEXP.dat")), predictions);
}

// The files of a folder that are no data file, input or output of the runs: partial files left.
std::vector<std::string> leftovers(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "TEVORA.dat" && name != "TEVEXP.dat" && name != "TEVFACT.csv" &&
            name != "TEVMARK.txt" && name != "in.csv" && name != "out.csv" && name != "out.txt" &&
            name != "err.txt") {
            names.push_back(name);
        }
    }
    return names;
}

// Starts a run of arguments over the files given, many times, each killed at a random moment
// within the time a whole run takes here. After each kill every file must be wholly one of the
// states the run may leave (each state: the bytes of every file, in order of files).
struct KillLoop {
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    std::vector<std::vector<Bytes>> states;  // states.front(): the files before the run
    // Run after each kill before the files are looked at, when not empty: what the next user of
    // the folder does first.
    std::vector<std::string> settle = {};

    // How many kills cut a run short.
    int run(const test::TempFolder& folder, int rounds, unsigned seed,
            const std::function<void(const std::vector<Bytes>&)>& afterKill = {}) const {
        const auto put = [&](const std::vector<Bytes>& state) {
            for (std::size_t i = 0; i < files.size(); ++i) {
                test::writeBytes(folder.file(files[i]), state[i]);
            }
        };
        const auto current = [&] {
            std::vector<Bytes> state;
            for (const std::string& name : files) {
                state.push_back(test::readBytes(folder.file(name)));
            }
            return state;
        };
        put(states.front());
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(exitCodeOf(startCli(folder.path(), arguments)), 0)
            << textOf(folder.file("err.txt"));
        const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - began)
                               .count();
        EXPECT_EQ(current(), states.back()) << "an uninterrupted run";

        std::mt19937 rng(seed);
        int interrupted = 0;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            put(states.front());
            const pid_t pid = startCli(folder.path(), arguments);
            const auto delay = std::uniform_int_distribution<long long>(0, whole)(rng);
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            kill(pid, SIGKILL);
            interrupted += exitCodeOf(pid) == -1 ? 1 : 0;
            if (!settle.empty()) {
                EXPECT_EQ(exitCodeOf(startCli(folder.path(), settle)), 0)
                    << textOf(folder.file("out.txt"));
            }
            const std::vector<Bytes> now = current();
            if (std::find(states.begin(), states.end(), now) == states.end()) {
                ADD_FAILURE() << "the files are in no state the run may leave";
                return interrupted;
            }
            if (afterKill) {
                afterKill(now);
            }
        }
        // A partial file a kill left between naming it and renaming it goes with the next
        // replacement in its folder.
        put(states.front());
        EXPECT_EQ(exitCodeOf(startCli(folder.path(), arguments)), 0);
        EXPECT_EQ(leftovers(folder.path()), std::vector<std::string>{});
        return interrupted;
    }
};

std::vector<Bytes> filesOf(const test::TempFolder& folder, const std::vector<std::string>& names) {
    std::vector<Bytes> state;
    for (const std::string& name : names) {
        state.push_back(test::readBytes(folder.file(name)));
    }
    return state;
}

TEST(CliImportFaults, KilledImportsAndRepairsLeaveEachFileWhollyOldOrNew) {
    constexpr int kStored = 1500;
    constexpr int kRounds = 200;
    const std::vector<std::string> before = test::sampleDrawings(kStored);
    // Other digits for every stored drawing, and some new ones after them.
    std::vector<std::string> after = test::sampleDrawings(kStored + 107);
    after.erase(after.begin(), after.begin() + 7);
    test::TempFolder folder;
    writeText(folder.file("in.csv"), csvOf(after, 1));
    const std::vector<std::string> files = {"TEVORA.dat", "TEVEXP.dat"};

    // The import: the prediction file is replaced first, then the history.
    test::writeHistory(folder.path(), test::historyFrom(before));
    writeText(folder.file("TEVEXP.dat"), std::string(59, '-'));
    const std::vector<Bytes> old = filesOf(folder, files);
    ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"import", "--replace", "in.csv"})), 0);
    const std::vector<Bytes> imported = filesOf(folder, files);
    ASSERT_EQ(storedDigits(folder.path()), after);
    const KillLoop import{
        {"import", "--replace", "in.csv"}, files, {old, {old[0], imported[1]}, imported}};
    int resumed = 0;
    const int cut = import.run(folder, kRounds, 4711, [&](const std::vector<Bytes>& now) {
        if (now[0] == old[0] && now[1] == imported[1]) {
            // Stopped between the two files: run again, it ends as an uninterrupted import.
            ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"import", "--replace", "in.csv"})), 0);
            EXPECT_EQ(filesOf(folder, files), imported);
            ++resumed;
        }
    });
    EXPECT_GE(cut, kRounds / 4) << "the kills must mostly cut an import short";
    SCOPED_TRACE(std::to_string(resumed) + " imports stopped between the two files");

    // The repair of a history whose every drawing has codes off its digits.
    std::vector<DrawRecord> damaged = test::historyFrom(before);
    for (DrawRecord& record : damaged) {
        record.n4Code[0] = static_cast<int16_t>(record.n4Code[0] + 1);
    }
    test::writeHistory(folder.path(), damaged);
    const std::vector<Bytes> broken = filesOf(folder, files);
    ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"check", "--repair"})), 0);
    const std::vector<Bytes> repaired = filesOf(folder, files);
    EXPECT_EQ(repaired[0], test::historyBytes(test::historyFrom(before)));
    const KillLoop repair{{"check", "--repair"}, files, {broken, repaired}};
    EXPECT_GE(repair.run(folder, kRounds, 815), kRounds / 4)
        << "the kills must mostly cut a repair short";
}

TEST(CliImportFaults, KilledExportsLeaveTheOldFileOrTheWholeNewOne) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(3000)));
    writeText(folder.file("out.csv"), "old\n");
    const std::vector<std::string> files = {"out.csv"};
    const std::vector<Bytes> old = filesOf(folder, files);
    ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"export", "out.csv"})), 0);
    const std::vector<Bytes> exported = filesOf(folder, files);
    ASSERT_NE(exported, old);
    const KillLoop exports{{"export", "out.csv"}, files, {old, exported}};
    EXPECT_GE(exports.run(folder, 100, 99), 25) << "the kills must mostly cut an export short";
}

// "draw,date,n3,n4" lines, each drawing dated a week after the one before.
std::string datedCsvOf(const std::vector<std::string>& drawings, int day) {
    std::string csv = "draw,date,n3,n4\n";
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const int year = 1990 + static_cast<int>(i) / 50;
        const int week = static_cast<int>(i) % 50;
        const int month = 1 + week / 5 % 12;
        const int date = day + week % 5 * 5;
        csv += std::to_string(i + 1) + "," + std::to_string(year) + "-" + (month < 10 ? "0" : "") +
               std::to_string(month) + "-" + (date < 10 ? "0" : "") + std::to_string(date) + "," +
               drawings[i].substr(0, 3) + "," + drawings[i].substr(4) + "\n";
    }
    return csv;
}

// An import that changes all four files of the folder, killed at random: the next program to use
// the folder finds it wholly as it was or wholly as imported, and check finds nothing wrong.
TEST(CliImportFaults, KilledImportsOfTheWholeFolderLeaveItOldOrNew) {
    constexpr int kStored = 1000;
    constexpr int kRounds = 150;
    const std::vector<std::string> before = test::sampleDrawings(kStored);
    std::vector<std::string> after = test::sampleDrawings(kStored + 57);
    after.erase(after.begin(), after.begin() + 7);
    test::TempFolder folder;
    const std::vector<std::string> files = {"TEVORA.dat", "TEVEXP.dat", "TEVFACT.csv",
                                            "TEVMARK.txt"};
    writeText(folder.file("first.csv"), datedCsvOf(before, 1));
    ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"import", "first.csv"})), 0);
    ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"predict"})), 0);
    std::filesystem::remove(folder.file("first.csv"));
    const std::vector<Bytes> old = filesOf(folder, files);
    writeText(folder.file("in.csv"), datedCsvOf(after, 2));
    ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"import", "--replace", "in.csv"})), 0);
    const std::vector<Bytes> imported = filesOf(folder, files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        ASSERT_NE(imported[i], old[i]) << files[i] << " must change";
    }
    const KillLoop import{{"import", "--replace", "in.csv"}, files, {old, imported}, {"check"}};
    EXPECT_GE(import.run(folder, kRounds, 2027), kRounds / 10)
        << "the kills must often cut an import short";

    // Storing a prediction changes the prediction file and the marks together.
    ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"predict"})), 0);
    const std::vector<Bytes> predicted = filesOf(folder, files);
    ASSERT_NE(predicted[1], imported[1]);
    ASSERT_NE(predicted[3], imported[3]);
    const KillLoop predict{{"predict"}, files, {imported, predicted}, {"check"}};
    predict.run(folder, kRounds / 2, 2028);
}

// A commit that a killed import left, its record standing: either its new files are whole, or a
// power failure took part of one before any was renamed. check, which finishes or drops it, is
// itself killed at random; after the next check the folder is wholly new, or wholly old when a
// file was lost, and no partial file stays.
TEST(CliImportFaults, KilledRecoveriesOfACommitLeaveTheFolderOldOrNew) {
    constexpr int kRounds = 100;
    test::TempFolder folder;
    const std::vector<std::string> targets = {"TEVORA.dat", "TEVEXP.dat"};
    const auto importedFiles = [&](const std::vector<std::string>& drawings) {
        for (const std::string& name : targets) {
            std::filesystem::remove(folder.file(name));
        }
        writeText(folder.file("in.csv"), csvOf(drawings, 1));
        EXPECT_EQ(exitCodeOf(startCli(folder.path(), {"import", "in.csv"})), 0);
        return filesOf(folder, targets);
    };
    const std::vector<Bytes> old = importedFiles(test::sampleDrawings(800));
    const std::vector<Bytes> imported = importedFiles(test::sampleDrawings(900));
    const std::vector<std::string> partials = {"TEVORA.dat.tevora-0123456789ab.part",
                                               "TEVEXP.dat.tevora-ba9876543210.part"};
    std::string record = "TEVORA-COMMIT 2\n";
    for (std::size_t i = 0; i < targets.size(); ++i) {
        ContentDigest digest;
        digest.add(imported[i]);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.value()));
        record += partials[i] + "\t" + targets[i] + "\t" + std::to_string(imported[i].size()) +
                  "\t" + hex + "\n";
    }
    record += "end\n";
    const std::vector<std::string> files = {targets[0], targets[1], partials[0], partials[1],
                                            "TEVCOMMIT.txt"};
    const Bytes recordBytes(record.begin(), record.end());

    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "a file lost" : "the files whole");
        Bytes lastPartial = imported[1];
        if (lost) {
            lastPartial.resize(lastPartial.size() - kPredictionRecordSize);
        }
        const std::vector<Bytes> pending = {old[0], old[1], imported[0], lastPartial, recordBytes};
        const std::vector<Bytes> settled =
            lost ? std::vector<Bytes>{old[0], old[1], {}, {}, {}}
                 : std::vector<Bytes>{imported[0], imported[1], {}, {}, {}};
        const KillLoop recovery{{"check"}, files, {pending, settled}, {"check"}};
        EXPECT_GE(recovery.run(folder, kRounds, lost ? 31 : 37), kRounds / 10)
            << "the kills must often cut a recovery short";
    }
}

}  // namespace
}  // namespace tevora
