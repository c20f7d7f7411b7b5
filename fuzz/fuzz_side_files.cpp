// The files kept beside the history (dates and payouts, marks, the ticket log): what each reader
// takes from any bytes, its writer writes back as the same bytes, and whatever a writer is given,
// it writes only what its reader gives back whole.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/store_marks.h"
#include "tickets/ticket_log.h"

using namespace tevora;

namespace {

// Takes values off the front of the input.
struct Bytes {
    // The unread part of the input. It is a view, so the input must outlive this object, and
    // copying the object copies the position but not the bytes.
    std::string_view rest;

    // Uses up one byte and returns its remainder, so the result lies in 0 to limit - 1 and limit
    // must not be 0. Used-up input gives 0, so a short input still builds complete values. A limit
    // above 256 still reaches no further than 255.
    int number(int limit) {
        if (rest.empty()) {
            return 0;
        }
        // Without the cast, a byte above 0x7F could be negative where char is signed, and so could
        // the remainder.
        const auto byte = static_cast<unsigned char>(rest.front());
        rest.remove_prefix(1);
        return byte % limit;
    }
    // A length byte comes first, then the characters. With longest 4 and plenty of input, a length
    // byte of 2 takes two characters and one of 200 takes four. The characters are not filtered,
    // so zero bytes and broken UTF-8 get through.
    std::string text(std::size_t longest) {
        const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(number(256)),
                                                       std::min(longest, rest.size()));
        std::string out(rest.substr(0, size));
        rest.remove_prefix(size);
        return out;
    }
};

void putText(const std::string& name, std::string_view text) {
    fuzz::putFile(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Input with faults proves nothing here and is dropped. The written text is not compared with the
// input but with a second writing, so what is checked is that the writer's own form stays the same
// once read again.
void readAndWriteBackFacts(std::string_view text) {
    const DrawFactsReading reading = parseDrawFacts(text);
    if (!reading.faults.empty()) {
        return;
    }
    const std::string written = drawFactsText(reading.facts);
    const DrawFactsReading back = parseDrawFacts(written);
    TEVORA_FUZZ_CHECK(back.faults.empty());
    TEVORA_FUZZ_CHECK(drawFactsText(back.facts) == written);
}

// The marks are read from a folder, not from text, so the bytes go through a real file, and the
// second putText replaces the first under the same name.
void readAndWriteBackMarks(std::string_view text) {
    putText(std::string(kStoreMarkFileName), text);
    const StoreMarks read = readStoreMarks(fuzz::workFolder());
    if (read.failure || !read.faults.empty()) {
        return;
    }
    putText(std::string(kStoreMarkFileName), storeMarkText(read.marks));
    const StoreMarks back = readStoreMarks(fuzz::workFolder());
    TEVORA_FUZZ_CHECK(back.faults.empty() && !back.failure);
    TEVORA_FUZZ_CHECK(back.marks == read.marks);
}

// Runs two checks: a log without faults must come back whole, and the readable part of any log
// must survive being written to disk.
void readAndWriteBackTickets(std::string_view text) {
    const TicketLogParse parse = parseTicketLog(text);
    if (parse.faults.empty()) {
        const TicketLogParse back = parseTicketLog(ticketLogText(parse.log));
        TEVORA_FUZZ_CHECK(back.faults.empty());
        TEVORA_FUZZ_CHECK(back.log.tickets == parse.log.tickets);
        TEVORA_FUZZ_CHECK(back.log.nextId == parse.log.nextId);
    }
    // What a repair keeps of a damaged log is written only when it reads back.
    const HistoryLock lock = HistoryLock::take(fuzz::workFolder(), LockMode::Exclusive);
    TEVORA_FUZZ_CHECK(lock.held());
    // A result that tests false means the log was written. A refusal is a valid answer, so nothing
    // is read back then.
    if (!writeTicketLog(fuzz::workFolder(), lock, parse.readable)) {
        const TicketLogReading back = readTicketLog(fuzz::workFolder(), lock);
        TEVORA_FUZZ_CHECK(!back.failure);
        // Only the tickets are compared here; nextId is compared for logs that parsed without
        // faults.
        TEVORA_FUZZ_CHECK(back.log.tickets == parse.readable.tickets);
    }
}

// Writers given values the readers never made.
void writeWhatever(Bytes in) {
    // Both writers below, and the reads that follow them, work under this one lock, which is held
    // until the function returns.
    const HistoryLock lock = HistoryLock::take(fuzz::workFolder(), LockMode::Exclusive);
    TEVORA_FUZZ_CHECK(lock.held());

    DrawFacts facts;
    for (int i = in.number(8); i > 0; --i) {
        DrawFact& fact = facts.at(1 + in.number(kMaxDrawNo));
        // Either 0 or a value from 19900101 to 19925091, many of which are no calendar day: bytes
        // 1 and 0 give 19900198, a day 98.
        fact.date = in.number(2) == 0 ? 0 : 19900101 + in.number(256) * 97 + in.number(256);
        // Up to four characters here and five in the next line, one more than a drawing's three
        // and four digits, so texts that are too short, too long or not digits all occur.
        fact.n3 = in.text(4);
        fact.n4 = in.text(5);
        fact.payouts[static_cast<std::size_t>(in.number(kPayoutFields))] =
            static_cast<long long>(in.number(256)) * (in.number(2) == 0 ? 1 : -1000003);
    }
    if (!writeDrawFacts(fuzz::workFolder(), facts, lock)) {
        const DrawFactsReading back = readDrawFacts(fuzz::workFolder(), lock);
        TEVORA_FUZZ_CHECK(back.faults.empty() && !back.failure);
        TEVORA_FUZZ_CHECK(drawFactsText(back.facts) == drawFactsText(facts));
    }

    TicketLog log;
    // Takes either 999,999,990 to 1,000,000,009, on both sides of a thousand million, or -5 to 44,
    // which includes zero and negative ids.
    log.nextId = in.number(3) == 0 ? 999'999'990 + in.number(20) : in.number(50) - 5;
    for (int i = in.number(6); i > 0; --i) {
        Ticket ticket;
        // Either nextId - 2 to nextId + 1 or 1 to 40, so ids can repeat and can reach or pass
        // nextId.
        ticket.id = in.number(3) == 0 ? log.nextId + in.number(4) - 2 : 1 + in.number(40);
        ticket.game = in.number(2) == 0 ? Game::N3 : Game::N4;
        ticket.number = in.text(5);
        ticket.kind = static_cast<PlayKind>(in.number(4));
        ticket.units = in.number(13) - 1;
        // A start among the last twelve drawing numbers with up to 11 draws can run past
        // kMaxDrawNo, and the other branch can give 0.
        ticket.firstDraw = in.number(3) == 0 ? kMaxDrawNo - in.number(12) : in.number(200);
        ticket.draws = in.number(12);
        ticket.note = in.text(40);
        log.tickets.push_back(ticket);
    }
    if (!writeTicketLog(fuzz::workFolder(), lock, log)) {
        const TicketLogReading back = readTicketLog(fuzz::workFolder(), lock);
        TEVORA_FUZZ_CHECK(!back.failure);
        TEVORA_FUZZ_CHECK(back.log.tickets == log.tickets && back.log.nextId == log.nextId);
    }
}

}  // namespace

// The first byte picks the check and the rest is its input. Files of earlier inputs stay in the
// work folder, but each check reads a file only after this run has written it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.empty()) {
        return 0;
    }
    const char which = bytes.front();
    bytes.remove_prefix(1);
    // Where char is signed, a byte above 0x7F can leave a negative remainder, which goes to
    // default: 0x81 is -127 and leaves -3.
    switch (which % 4) {
        case 0:
            readAndWriteBackFacts(bytes);
            break;
        case 1:
            readAndWriteBackMarks(bytes);
            break;
        case 2:
            readAndWriteBackTickets(bytes);
            break;
        default:
            writeWhatever(Bytes{bytes});
            break;
    }
    return 0;
}
