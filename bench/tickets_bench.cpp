#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "record/balance.h"
#include "record/ticket_log.h"

namespace {

using namespace tevora;

// What a player buys from the prediction window: eight N3 box tickets of two units and eight
// N4 straight tickets on each of drawings.
std::vector<Ticket> predictionTickets(int drawings) {
    std::vector<Ticket> tickets;
    int id = 1;
    for (int d = 6900; d < 6900 + drawings; ++d) {
        for (int i = 0; i < 8; ++i) {
            Ticket box{id++, Game::N3, "12" + std::to_string(3 + i), PlayKind::Box, 2, d, 1, ""};
            Ticket straight{id++, Game::N4, "123" + std::to_string(i), PlayKind::Straight, 1, d,
                            1,    ""};
            tickets.push_back(box);
            tickets.push_back(straight);
        }
    }
    return tickets;
}

DrawingSources someDrawings() {
    DrawingSources sources;
    sources.winning = [](int d, Game) -> std::optional<Digits> {
        return Digits{static_cast<int16_t>(d % 10), static_cast<int16_t>(d / 10 % 10),
                      static_cast<int16_t>(d / 100 % 10), static_cast<int16_t>(d / 1000 % 10)};
    };
    sources.date = [](int d) { return 20200101 + (d % 12) * 100 + 10000 * ((d - 6900) / 240); };
    return sources;
}

// A log of a few thousand tickets is read back at once: well under 10 ms.
void BM_TicketLogParse(benchmark::State& state) {
    TicketLog log;
    log.tickets = predictionTickets(200);
    log.nextId = static_cast<int>(log.tickets.size()) + 1;
    const std::string text = ticketLogText(log);
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseTicketLog(text));
    }
}
BENCHMARK(BM_TicketLogParse)->Unit(benchmark::kMillisecond);

// The balance of 3200 tickets over 200 drawings, every band included: under 100 ms.
void BM_BalanceOfPredictionTickets(benchmark::State& state) {
    const std::vector<Ticket> tickets = predictionTickets(200);
    const DrawingSources sources = someDrawings();
    for (auto _ : state) {
        benchmark::DoNotOptimize(balanceOf(tickets, sources));
    }
}
BENCHMARK(BM_BalanceOfPredictionTickets)->Unit(benchmark::kMillisecond);

// A log of 3000 tickets of every game, kind and units, one to four drawings each, spread over
// 300 drawings: almost no two drawings have alike box and set tickets.
std::vector<Ticket> variedTickets() {
    std::mt19937 random(26);
    std::vector<Ticket> tickets;
    for (int id = 1; id <= 3000; ++id) {
        const Game game = random() % 2 == 0 ? Game::N3 : Game::N4;
        const int kinds = game == Game::N3 ? 4 : 3;
        const auto kind = static_cast<PlayKind>(random() % kinds);
        std::string number;
        do {
            number.clear();
            for (int p = 0; p < digitCount(game); ++p) {
                number += static_cast<char>('0' + random() % 10);
            }
        } while (kind != PlayKind::Straight && kind != PlayKind::Mini &&
                 number.find_first_not_of(number[0]) == std::string::npos);
        const int units = 1 + static_cast<int>(random() % 10);
        const int first = 6800 + static_cast<int>(random() % 300);
        const int draws = 1 + static_cast<int>(random() % 4);
        tickets.push_back(Ticket{id, game, number, kind, units, first, draws, ""});
    }
    return tickets;
}

// The balance of 3000 varied tickets, every band exact: well under 1 s.
void BM_BalanceOfVariedTickets(benchmark::State& state) {
    const std::vector<Ticket> tickets = variedTickets();
    DrawingSources sources = someDrawings();
    sources.date = [](int d) { return 20230101 + (d - 6800) / 25 * 100 % 1200; };
    for (auto _ : state) {
        benchmark::DoNotOptimize(balanceOf(tickets, sources));
    }
}
BENCHMARK(BM_BalanceOfVariedTickets)->Unit(benchmark::kMillisecond);

}  // namespace
