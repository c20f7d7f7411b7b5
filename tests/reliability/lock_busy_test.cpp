// Writers that find another at work on the folder for longer than they wait: each gives the
// "注意" of a busy folder and writes nothing; a reader behind the writer gives it too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "exchange/history_import.h"
#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "store/history_lock.h"
#include "store/prediction_record.h"
#include "store/prediction_store.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"
#include "tickets/ticket_log.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

// One way into the program and the notice it ends with. The result types differ, so run brings
// each down to an optional Notice; an empty one means the operation reported nothing, which fails
// the comparison with the busy notice.
struct Operation {
    const char* name;
    std::function<std::optional<Notice>(AppState&)> run;
};

// The exclusive lock is held from before the first thread starts until the test ends, so no
// operation can get it however long it waits. Byte copies of both data files, taken beforehand,
// show afterwards that nothing was written.
TEST(LockBusy, EveryOperationBehindAnotherWriterGivesTheBusyNoticeAndWritesNothing) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(20)));
    const PredictionRecordBytes first = encodePredictionRecord(resetPredictionRecord(1));
    test::writeBytes(folder.file("TEVEXP.dat"), Bytes(first.begin(), first.end()));
    const Bytes history = test::readBytes(folder.file("TEVORA.dat"));
    const Bytes predictions = test::readBytes(folder.file("TEVEXP.dat"));

    const Operation operations[] = {
        {"registration",
         [](AppState& state) -> std::optional<Notice> {
             // Drawing 21 is the one right after the 20 sample drawings, so the lock and not the
             // drawing number stands in its way. The code texts are derived from the digits first,
             // as registerDrawing takes them from the input.
             RegistrationInput input{"21", "123", "4567", {}, {}};
             input.n3CodeTexts = changeN3Entry(state, input.txtn3);
             input.n4CodeTexts = changeN4Entry(state, input.txtn4);
             return registerDrawing(state, input).notice;
         }},
        {"import",
         [](AppState& state) {
             return importHistory(state, parseHistoryCsv("draw,n3,n4\n21,123,4567\n"), false)
                 .failure;
         }},
        {"prediction store", [](AppState& state) { return storePredictions(state, 21).failure; }},
        {"prediction reset", [](AppState& state) { return resetPredictions(state, 21).failure; }},
        {"export", [](AppState& state) { return exportHistory(state).failure; }},
        {"tickets add",
         [](AppState& state) {
             Ticket ticket;
             ticket.number = "123";
             ticket.firstDraw = 21;
             return addTickets(state.dataFolder, {ticket}).failure;
         }},
        {"tickets remove",
         [](AppState& state) { return removeTickets(state.dataFolder, {1}).failure; }},
    };

    // Another program's writer, here another open description of the file.
    const HistoryLock writer = HistoryLock::take(folder.path(), LockMode::Exclusive);
    // Without the lock the operations would really run and write, and the checks below would say
    // nothing about waiting.
    ASSERT_TRUE(writer.held());
    // Sized before the threads start: each writes its own element, so the vector needs no mutex
    // and never reallocates under them. It is read only after the joins.
    std::vector<std::optional<Notice>> notices(std::size(operations));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        // i is copied because the loop goes on changing it; the rest may be referenced since the
        // threads are joined within the test. Each thread has its own AppState, and running
        // together lets their waits overlap.
        threads.emplace_back([&, i] {
            auto state = std::make_unique<AppState>();
            state->dataFolder = folder.path();
            notices[i] = operations[i].run(*state);
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        EXPECT_EQ(notices[i], lockBusyNotice()) << operations[i].name;
    }
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")), history);
    EXPECT_EQ(test::readBytes(folder.file("TEVEXP.dat")), predictions);
    // The folder had no ticket log to begin with, so a file here would mean that one of the ticket
    // operations wrote past the lock.
    EXPECT_FALSE(std::filesystem::exists(folder.file(std::string(kTicketLogFileName))));
}

}  // namespace
}  // namespace tevora
