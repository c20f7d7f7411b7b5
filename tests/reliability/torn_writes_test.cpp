// Registrations killed at a random moment: whatever the moment, the history file is one that a
// registration left whole (every record keeps the invariants of a stored history, none torn),
// and no partial file stays beside it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "reliability/history_invariants.h"
#include "store/data_files.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

constexpr int kMaxDrawings = 120;

// Registers drawings for ever: mostly earlier ones again with other digits (which rewrites the
// transitions of the drawing after), sometimes the drawing after the last.
[[noreturn]] void registerForEver(const std::filesystem::path& folder, unsigned seed) {
    alarm(30);  // in case the parent never gets to kill it
    std::mt19937 rng(seed);
    auto state = std::make_unique<AppState>();
    state->dataFolder = folder;
    for (;;) {
        const int count = HistoryFile(folder, OpenMode::Read).recordCount();
        const int last = count < kMaxDrawings ? count + 1 : count;
        const int k = std::uniform_int_distribution<int>(1, last)(rng);
        std::string n3 = "000";
        std::string n4 = "0000";
        for (char& c : n3) {
            c = static_cast<char>('0' + rng() % 10);
        }
        for (char& c : n4) {
            c = static_cast<char>('0' + rng() % 10);
        }
        RegistrationInput input{std::to_string(k), n3, n4, {}, {}};
        input.n3CodeTexts = changeN3Entry(*state, n3);
        input.n4CodeTexts = changeN4Entry(*state, n4);
        registerDrawing(*state, input);
    }
}

TEST(TornWrites, KilledRegistrationsLeaveNoRecordDamaged) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(100)));
    test::writeBytes(folder.file("TEVEXP.dat"), std::vector<uint8_t>(59, '-'));
    std::mt19937 rng(20240611);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            registerForEver(folder.path(), static_cast<unsigned>(round));
        }
        const int delay = std::uniform_int_distribution<int>(1000, 15000)(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended early";

        const std::vector<uint8_t> bytes = test::readBytes(folder.file("TEVORA.dat"));
        ASSERT_GE(bytes.size(), 100u * kDrawRecordSize);
        ASSERT_EQ(bytes.size() % kDrawRecordSize, 0u);
        ASSERT_EQ(test::invariantViolations(bytes), std::vector<std::string>{});
    }
    // A kill between naming the new file and its rename leaves it; the next write removes it.
    auto state = std::make_unique<AppState>();
    state->dataFolder = folder.path();
    RegistrationInput input{"1", "123", "4567", {}, {}};
    input.n3CodeTexts = changeN3Entry(*state, "123");
    input.n4CodeTexts = changeN4Entry(*state, "4567");
    ASSERT_TRUE(registerDrawing(*state, input).stored);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

}  // namespace
}  // namespace tevora
