#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "distribution/return_distribution.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "json/ticket_json.h"
#include "store/app_state.h"
#include "tickets/balance.h"
#include "tickets/drawing_sources.h"
#include "tickets/ticket_log.h"

extern char** environ;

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

// What a heavy player keeps over the whole shipped history: 3000 tickets of both games, every
// kind, several units, one to ten drawings each, spread over drawings 1..7105.
std::vector<Ticket> historyLongTickets() {
    std::mt19937 random(19);
    std::vector<Ticket> tickets;
    constexpr int kUnits[] = {1, 1, 1, 2, 2, 3, 5, 10};
    constexpr int kDraws[] = {1, 1, 1, 2, 3, 5, 10};
    for (int id = 1; id <= 3000; ++id) {
        const Game game = random() % 2 == 0 ? Game::N3 : Game::N4;
        const auto kind = static_cast<PlayKind>(random() % (game == Game::N3 ? 4 : 3));
        const int digits = kind == PlayKind::Mini ? 2 : digitCount(game);
        std::string number;
        do {
            number.clear();
            for (int p = 0; p < digits; ++p) {
                number += static_cast<char>('0' + random() % 10);
            }
        } while ((kind == PlayKind::Box || kind == PlayKind::Set) &&
                 number.find_first_not_of(number[0]) == std::string::npos);
        const int units = kUnits[random() % std::size(kUnits)];
        const int draws = kDraws[random() % std::size(kDraws)];
        const int first = 1 + static_cast<int>(random() % static_cast<unsigned>(7105 - draws + 1));
        tickets.push_back(Ticket{id, game, number, kind, units, first, draws, ""});
    }
    return tickets;
}

// A data folder with the shipped history and payouts imported and the tickets logged.
class PlayerFolder {
  public:
    explicit PlayerFolder(const std::vector<Ticket>& tickets) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        auto state = std::make_unique<AppState>();
        state->dataFolder = path_;
        for (const char* file : {"/numbers-history.csv", "/numbers-payouts.csv"}) {
            const ImportOutcome outcome = importHistory(
                *state, readHistoryFiles({std::string(TEVORA_SHIPPED_DATA) + file}), false);
            ok_ = ok_ && outcome.problems.empty() && !outcome.failure;
        }
        ok_ = ok_ && !addTickets(path_, tickets).failure;
    }
    ~PlayerFolder() { std::filesystem::remove_all(path_); }
    PlayerFolder(const PlayerFolder&) = delete;
    PlayerFolder& operator=(const PlayerFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool ok() const { return ok_; }

  private:
    std::filesystem::path path_;
    bool ok_ = true;
};

// What the balance command does for that folder, reading included: an evening's look, and the
// browser's one thread, want it well under half a second.
void BM_BalanceOfAHeavyPlayer(benchmark::State& state) {
    const PlayerFolder folder(historyLongTickets());
    if (!folder.ok()) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    for (auto _ : state) {
        const TicketBook book = readTicketBook(folder.path());
        benchmark::DoNotOptimize(
            balanceOf(book.log.tickets, drawingSources(book.history, book.facts)));
    }
}
BENCHMARK(BM_BalanceOfAHeavyPlayer)->Unit(benchmark::kMillisecond);

// "tevora-cli tickets list" of a log of 100,000 tickets, the whole process: under 100 ms, and
// its peak memory (maxrss, in KiB) under 64 MB.
void BM_TicketsListOfAHundredThousand(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    TicketLog log;
    for (int id = 1; id <= 100'000; ++id) {
        const std::string number = std::to_string(1000 + id % 1000).substr(1);
        log.tickets.push_back({id, Game::N3, number, PlayKind::Straight, 1, 1 + id % 9000, 1, ""});
    }
    log.nextId = static_cast<int>(log.tickets.size()) + 1;
    {
        std::ofstream(folder / std::string(kTicketLogFileName), std::ios::binary)
            << ticketLogText(log);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(TEVORA_CLI), const_cast<char*>("tickets"),
                    const_cast<char*>("list"), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, TEVORA_CLI, &actions, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tickets list did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["maxrss_kib"] = static_cast<double>(usage.ru_maxrss);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TicketsListOfAHundredThousand)->UseRealTime()->Unit(benchmark::kMillisecond);

// 3000 tickets of every game, kind and units, one to four drawings each, all within the 255
// drawings 6800..7054, whose real payouts are known.
std::vector<Ticket> recentTickets() {
    std::vector<Ticket> tickets = variedTickets();
    for (Ticket& t : tickets) {
        t.firstDraw = std::min(t.firstDraw, 7054 - t.draws + 1);
        if (t.kind == PlayKind::Mini) {
            t.number = t.number.substr(1);  // a ミニ ticket names the last two digits
        }
    }
    return tickets;
}

// balance --json for 3000 tickets in 255 drawings, reading included: the goal is 50 ms, and its
// output in proportion to the tickets (bytes shown as a counter).
void BM_BalanceJsonOfRecentTickets(benchmark::State& state) {
    const PlayerFolder folder(recentTickets());
    if (!folder.ok()) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TicketBook book = readTicketBook(folder.path());
        const std::string text =
            balanceJsonText(balanceOf(book.log.tickets, drawingSources(book.history, book.facts)));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BalanceJsonOfRecentTickets)->Unit(benchmark::kMillisecond);

// Its floor: the same reading, every ticket's outcome and their list written, with no band.
void BM_BalanceJsonFloor(benchmark::State& state) {
    const PlayerFolder folder(recentTickets());
    if (!folder.ok()) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    for (auto _ : state) {
        const TicketBook book = readTicketBook(folder.path());
        Balance outcomes;
        for (const TicketOutcome& t :
             ticketOutcomes(book.log.tickets, drawingSources(book.history, book.facts))) {
            outcomes.outcomes.emplace_back(t);
        }
        const std::string text = balanceJsonText(outcomes);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_BalanceJsonFloor)->Unit(benchmark::kMillisecond);

// Of the bands, the longest to count: the sum so far of the same tickets' random return at real
// payouts, each ticket-drawing a part, read at the chart's 60 points. Every part sweeps the list
// once, up to just past the whole sum's upper quantile.
void BM_RunningBandsOfRecentTickets(benchmark::State& state) {
    const PlayerFolder folder(recentTickets());
    if (!folder.ok()) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    const TicketBook book = readTicketBook(folder.path());
    std::map<int, std::vector<ReturnPart>> byDrawing;
    long long unit = 0;
    for (const TicketOutcome& t :
         ticketOutcomes(book.log.tickets, drawingSources(book.history, book.facts))) {
        if (t.randomAtReal) {
            byDrawing[t.drawNo].push_back(*t.randomAtReal);
            for (const auto& [amount, chance] : *t.randomAtReal) {
                unit = std::gcd(unit, amount);
            }
        }
    }
    std::vector<std::vector<ReturnPart>> steps;
    CountedParts all;
    std::size_t count = 0;
    for (auto& [drawNo, parts] : byDrawing) {
        countParts(all, parts);
        count += parts.size();
        steps.push_back(std::move(parts));
    }
    std::vector<std::size_t> reads;
    const std::size_t every = (steps.size() + 59) / 60;
    for (std::size_t d = 0; d < steps.size(); ++d) {
        if ((d + 1) % every == 0 || d + 1 == steps.size()) {
            reads.push_back(d);
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(runningBands(steps, all, std::max(unit, 1LL), reads));
    }
    state.counters["parts"] = static_cast<double>(count);
}
BENCHMARK(BM_RunningBandsOfRecentTickets)->Unit(benchmark::kMillisecond);

}  // namespace
