// Many writers on one folder at once: tevora-cli imports of different files, registrations in
// forked processes and exports reading beside them. Whatever the interleaving, every record ends
// whole, and every writer that reported success finds its drawings in the file.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "reliability/cli_runner.h"
#include "store/data_files.h"
#include "store/history_check.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kDrawings = 300;      // the imports bring drawings 1..300 at most
constexpr int kRegistrations = 12;  // by each registering process

constexpr int kRegistrars = 4;

// Registers drawings 301 + seed, 301 + seed + 4, ... with digits of its own, as a window would
// beside the imports: while the imports (or the other registrars) are short of a drawing this
// leaves a gap that they fill, rewriting the transitions of the drawing after it, and the zeros
// of a gap come into being beside their writes. Writes the number of every drawing it was told is
// stored, and the index of its digits among sampleDrawings, to out.
[[noreturn]] void registerAlongside(const std::filesystem::path& folder, int seed, int out) {
    alarm(30);  // in case the parent never gets to wait for it
    auto state = std::make_unique<AppState>();
    state->dataFolder = folder;
    const std::vector<std::string> digits = test::sampleDrawings(kDrawings + 50 * (seed + 1));
    for (int i = 0; i < kRegistrations; ++i) {
        const int k = kDrawings + 1 + seed + kRegistrars * i;
        const std::string& d = digits[static_cast<std::size_t>(kDrawings + 50 * seed + i)];
        RegistrationInput input{std::to_string(k), d.substr(0, 3), d.substr(4), {}, {}};
        input.n3CodeTexts = changeN3Entry(*state, input.txtn3);
        input.n4CodeTexts = changeN4Entry(*state, input.txtn4);
        if (registerDrawing(*state, input).stored) {
            const int report[2] = {k, kDrawings + 50 * seed + i};
            if (write(out, report, sizeof report) != static_cast<ssize_t>(sizeof report)) {
                _exit(1);
            }
        }
    }
    _exit(0);
}

struct Registrar {
    pid_t pid = -1;
    int reports = -1;
};

Registrar startRegistrar(const std::filesystem::path& folder, int seed) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        registerAlongside(folder, seed, fds[1]);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// What a registrar was told is stored, once it has ended: drawing number and the index of its
// digits among sampleDrawings.
std::vector<std::pair<int, int>> storedBy(const Registrar& r, int& exitCode) {
    std::vector<std::pair<int, int>> stored;
    int report[2] = {};
    while (read(r.reports, report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        stored.emplace_back(report[0], report[1]);
    }
    close(r.reports);
    exitCode = test::exitCodeOf(r.pid);
    return stored;
}

std::vector<DrawRecord> storedRecords(const std::filesystem::path& folder) {
    HistoryFile file(folder, OpenMode::Read);
    std::vector<DrawRecord> records(static_cast<std::size_t>(file.recordCount()));
    for (std::size_t n = 1; n <= records.size(); ++n) {
        file.read(static_cast<long long>(n), records[n - 1]);
    }
    return records;
}

std::string digitsOf(const DrawRecord& r) {
    return n3DigitText(r) + " " + n4DigitText(r);
}

TEST(ConcurrentWriters, EveryReportedDrawingIsStoredAndEveryRecordWhole) {
    const std::vector<std::string> drawings = test::sampleDrawings(kDrawings);
    const int importSizes[] = {50, 120, 180, 240, 300, 300};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::TempFolder folder;
        test::writeText(folder.file("TEVEXP.dat"), std::string(kPredictionRecordSize, '-'));
        std::vector<int> sizes;
        for (std::size_t i = 0; i < std::size(importSizes); ++i) {
            const int n =
                importSizes[(i + static_cast<std::size_t>(round)) % std::size(importSizes)];
            sizes.push_back(n);
            test::writeText(folder.file("in" + std::to_string(i) + ".csv"),
                            test::csvOf({drawings.begin(), drawings.begin() + n}, 1));
        }

        // The registrars fork before anything takes a lock, so they share none.
        std::vector<Registrar> registrars;
        for (int i = 0; i < kRegistrars; ++i) {
            registrars.push_back(startRegistrar(folder.path(), i));
            ASSERT_GT(registrars.back().pid, 0);
        }
        std::vector<pid_t> imports;
        std::vector<pid_t> exports;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const std::string tag = std::to_string(i);
            imports.push_back(
                test::startCli(folder.path(), {"import", "in" + tag + ".csv"}, 0, "-import" + tag));
            exports.push_back(test::startCli(folder.path(), {"export", "--encoding", "utf-8"}, 0,
                                             "-export" + tag));
        }

        // Who was told what is stored: drawing number and the index of its digits.
        std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> reported;
        for (std::size_t i = 0; i < imports.size(); ++i) {
            const int code = test::exitCodeOf(imports[i]);
            ASSERT_EQ(code, 0) << "import " << i << ": "
                               << test::textOf(
                                      folder.file("err-import" + std::to_string(i) + ".txt"));
            std::vector<std::pair<int, int>> all;
            for (int k = 1; k <= sizes[i]; ++k) {
                all.emplace_back(k, k - 1);
            }
            reported.emplace_back("import " + std::to_string(i), std::move(all));
        }
        for (std::size_t i = 0; i < registrars.size(); ++i) {
            int code = 0;
            std::vector<std::pair<int, int>> stored = storedBy(registrars[i], code);
            EXPECT_EQ(code, 0) << "registrar " << i;
            EXPECT_FALSE(stored.empty()) << "registrar " << i << " never stored a drawing";
            reported.emplace_back("registrar " + std::to_string(i), std::move(stored));
        }

        const std::vector<DrawRecord> records = storedRecords(folder.path());
        const HistoryCheck check = checkHistory(records);
        EXPECT_EQ(check.damaged, 0)
            << "drawing " << check.firstDamaged << ": " << check.faults.front().reason;
        const std::vector<std::string> digits = test::sampleDrawings(kDrawings + 50 * kRegistrars);
        for (const auto& [who, stored] : reported) {
            for (const auto& [k, index] : stored) {
                ASSERT_LE(k, static_cast<int>(records.size())) << who << " lost drawing " << k;
                ASSERT_EQ(digitsOf(records[static_cast<std::size_t>(k - 1)]),
                          digits[static_cast<std::size_t>(index)])
                    << who << ", drawing " << k;
            }
        }

        // Every drawing reset the predictions of the one after it; none is left as zeros.
        const Bytes predictions = test::readBytes(folder.file("TEVEXP.dat"));
        ASSERT_EQ(predictions.size(), (records.size() + 1) * kPredictionRecordSize);
        for (std::size_t n = 2; n <= records.size() + 1; ++n) {
            const PredictionRecordBytes reset =
                encodePredictionRecord(resetPredictionRecord(static_cast<int>(n)));
            ASSERT_TRUE(std::equal(
                reset.begin(), reset.end(),
                predictions.begin() + static_cast<long>((n - 1) * kPredictionRecordSize)))
                << "prediction record " << n;
        }

        // No writer here changes a stored drawing, so whatever a reader saw is in the file now.
        for (std::size_t i = 0; i < exports.size(); ++i) {
            const int code = test::exitCodeOf(exports[i]);
            if (code != 0) {
                continue;  // behind the writers for longer than a reader waits
            }
            std::istringstream csv(
                test::textOf(folder.file("out-export" + std::to_string(i) + ".txt")));
            std::string line;
            ASSERT_TRUE(std::getline(csv, line));
            ASSERT_EQ(line, "draw,date,n3,n4");
            while (std::getline(csv, line)) {
                const std::size_t comma = line.find(',', line.find(',') + 1);
                const int k = std::stoi(line.substr(0, line.find(',')));
                ASSERT_LE(k, static_cast<int>(records.size())) << "export " << i << ": " << line;
                const DrawRecord& r = records[static_cast<std::size_t>(k - 1)];
                ASSERT_EQ(line.substr(comma + 1), n3DigitText(r) + "," + n4DigitText(r))
                    << "export " << i;
            }
        }
    }
}

}  // namespace
}  // namespace tevora
