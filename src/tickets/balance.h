#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "distribution/return_distribution.h"
#include "record/payouts.h"
#include "store/app_state.h"
#include "store/draw_facts.h"
#include "store/draw_record.h"
#include "tickets/ticket_log.h"

namespace tevora {

// The winning number of a registered drawing of a game; empty when it is not registered.
using WinningLookup = std::function<std::optional<Digits>(int drawNo, Game game)>;
// The real payout of one 200円 unit of a prize; empty while it is not known.
using RealPayoutLookup = std::function<std::optional<long long>(int drawNo, Game, TicketKind)>;
// The drawing's date as YYYYMMDD, 0 when not known.
using DrawDateLookup = std::function<int(int drawNo)>;

// What the balance reads about the drawings. Without a payout or date source every payout is
// theoretical and every date unknown.
struct DrawingSources {
    WinningLookup winning;
    RealPayoutLookup realPayout;
    DrawDateLookup date;
};

// The winning numbers of a history as read, records[0] being drawing 1. The records must
// outlive the lookup.
WinningLookup winningFromHistory(std::span<const DrawRecord> records);
// The same over the program's loaded history.
WinningLookup winningFromState(const AppState& state);

// "ストレート", "ボックス", "セット（ストレート）", "セット（ボックス）", "ミニ".
std::string prizeLabel(TicketKind prize);
// "straight", "box", "set-straight", "set-box", "mini".
std::string prizeName(TicketKind prize);

// One ticket at one of its drawings.
struct TicketOutcome {
    int ticketId = 0;
    int drawNo = 0;
    int date = 0;  // YYYYMMDD, 0 when not known
    Game game = Game::N3;
    std::string number;
    PlayKind kind = PlayKind::Straight;
    int units = 1;
    long long spent = 0;
    bool drawn = false;  // the drawing's result is registered
    std::optional<TicketKind> prize;
    long long won = 0;
    // The amount is final: nothing won, or won at the real payout. A win at the theoretical
    // payout (shown "理論") is not.
    bool payoutKnown = true;
    // What a random ticket of the same game, kind and units returns at this drawing, given its
    // winning number, at the drawing's real payouts: every amount with its chance. Empty when
    // the drawing is not registered or a payout it needs is not known; random tickets are then
    // counted at theoretical payouts over every winning number.
    std::optional<ReturnPart> randomAtReal;
    // The mean of that return; 45 % of the spend at theoretical payouts.
    double randomMean = 0.0;
};

// Every ticket at each of its drawings, by drawing and then by ticket.
std::vector<TicketOutcome> ticketOutcomes(std::span<const Ticket> tickets,
                                          const DrawingSources& sources);

// One ticket at one of its drawings as a balance keeps it: a full log has hundreds of thousands,
// so each keeps only what is shown and written of it, in a few bytes.
class TicketResult {
  public:
    TicketResult() = default;
    explicit TicketResult(const TicketOutcome& outcome);

    int ticketId() const { return ticketId_; }
    int drawNo() const { return drawNo_; }
    Game game() const { return game_; }
    // The digits as bought, at most four as on every ticket the log takes.
    std::string_view number() const { return {number_.data(), numberSize_}; }
    PlayKind kind() const { return static_cast<PlayKind>(kind_); }
    int units() const { return units_; }
    long long spent() const { return kTicketPrice * units_; }
    bool drawn() const { return drawn_; }
    std::optional<TicketKind> prize() const;
    long long won() const { return won_; }
    bool payoutKnown() const { return payoutKnown_; }

  private:
    long long won_ = 0;
    int ticketId_ = 0;
    int drawNo_ = 0;
    std::int16_t units_ = 1;
    Game game_ = Game::N3;
    std::uint8_t kind_ = 0;
    std::int8_t prize_ = -1;  // none
    bool drawn_ = false;
    bool payoutKnown_ = true;
    std::uint8_t numberSize_ = 0;
    static constexpr std::size_t kNumberSize = 4;
    std::array<char, kNumberSize> number_{};
};

struct BalanceFigures {
    long long spent = 0;
    long long won = 0;
    int unknownPayouts = 0;  // wins counted at the theoretical payout
    // Random tickets of the same games, kinds and units at the same drawings: their mean return,
    // to the yen (halves to even), and its band. Each counts at its drawing's real payouts where
    // they are known (randomReal of them) and at theoretical ones, 45 % of the spend, elsewhere.
    long long randomExpected = 0;
    ReturnBand randomBand;
    int randomReal = 0;
    int randomTheoretical = 0;
    double randomMean = 0.0;  // randomExpected before its rounding

    long long balance() const { return won - spent; }
    // won / spent; 0 when nothing was spent.
    double returnRate() const { return spent == 0 ? 0.0 : static_cast<double>(won) / spent; }
};

struct BalanceRow {
    std::string label;  // "第7106回", "2026-11", "2026"; "日付不明" for a drawing without date
    std::string key;    // "7106", "2026-11", "2026"; empty when the date is not known
    BalanceFigures figures;
};

// After each drawing, counted from the first: the balance and what random tickets give.
struct CumulativePoint {
    int drawNo = 0;
    long long balance = 0;
    long long expectedBalance = 0;
    long long bandLow = 0;  // balance at the band's ends
    long long bandHigh = 0;
};

struct Balance {
    BalanceFigures total;
    long long pendingSpent = 0;  // tickets of drawings not yet registered
    std::vector<BalanceRow> drawings;
    std::vector<BalanceRow> months;  // by date; drawings without a date last, under "日付不明"
    std::vector<BalanceRow> years;
    std::vector<CumulativePoint> cumulative;
    std::vector<TicketResult> outcomes;  // of drawings fromDraw..toDraw, registered or not
};

// The balance of the tickets' registered drawings fromDraw..toDraw.
Balance balanceOf(std::span<const Ticket> tickets, const DrawingSources& sources, int fromDraw = 1,
                  int toDraw = kMaxDrawNo);

// The total return of random tickets over the given registered ticket-drawings.
ReturnDistribution randomReturnDistribution(std::span<const TicketOutcome> outcomes);

// The notices of a drawing just registered: one line per winning ticket,
// "第7106回：ストレート 1口 当せん 93,300円", "（理論）" after a theoretical amount.
std::vector<std::string> winNotices(std::span<const TicketOutcome> outcomes, int drawNo);

// Tells each win once: the wins of drawings registered when it starts are taken as told.
class WinWatch {
  public:
    void prime(std::span<const TicketOutcome> outcomes);
    // The notices of wins not told yet, by drawing; they count as told from now on.
    std::vector<std::string> news(std::span<const TicketOutcome> outcomes);

  private:
    std::set<std::pair<int, int>> told_;  // ticket id, drawing
};

// The log, the history and the dates and payouts beside it of a folder, read under one shared
// lock: taken here, or handed down by a caller that holds it. A folder without a history has no
// drawing registered; one without a log has no ticket, and is not touched.
struct TicketBook {
    TicketLog log;
    std::vector<DrawRecord> history;  // drawing d is history[d - 1]
    DrawFacts facts;                  // all unknown when they cannot be read
    std::optional<Notice> failure;    // the lock could not be had or the log not read
};
TicketBook readTicketBook(const std::filesystem::path& folder);
TicketBook readTicketBook(const std::filesystem::path& folder, const HistoryLock& lock);

// "2026-11" from 20261103; empty for 0.
std::string monthKey(int date);

}  // namespace tevora
