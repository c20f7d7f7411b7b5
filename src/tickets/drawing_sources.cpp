/*
 * Joins a history's winning numbers with the payouts and dates kept beside it into the three
 * lookups that a balance asks. The payout lookup first asks the winning lookup what was drawn, so
 * that a payout belonging to other digits is withheld. The date lookup fills a table as far as it
 * is asked and answers from it afterwards.
 */
#include "tickets/drawing_sources.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/draw_calendar.h"
#include "store/game.h"

namespace tevora {

namespace {

// Leading zeros stay: the digits 0, 4, 2 give "042", the form the kept numbers are compared in.
std::string digitsText(Game game, const Digits& digits) {
    std::string text;
    for (int p = 0; p < digitCount(game); ++p) {
        text += static_cast<char>('0' + digits[static_cast<std::size_t>(p)]);
    }
    return text;
}

// Dates of drawings 1..n, extended as asked: counting the calendar on from the drawing before
// keeps a log of thousands of drawings from counting each from its anchor anew.
class DateTable {
  public:
    explicit DateTable(const DrawFacts& facts) : facts_(facts) {}

    int at(int drawNo) {
        if (drawNo < 1 || drawNo > kMaxDrawNo) {
            return 0;
        }
        // Filled without gaps, because next(k) takes dates_.back() for the date of drawing k - 1.
        while (static_cast<int>(dates_.size()) < drawNo) {
            const int k = static_cast<int>(dates_.size()) + 1;
            dates_.push_back(next(k));
        }
        return dates_[static_cast<std::size_t>(drawNo - 1)];
    }

  private:
    int next(int k) const {
        if (const int known = drawDate(facts_, k); known != 0) {
            return known;
        }
        // An unknown date after an unknown one is the calendar's next drawing day.
        if (k > kCalendarFirstDraw && drawDate(facts_, k - 1) == 0 && dates_.back() != 0) {
            return nextDrawDay(dates_.back());
        }
        return expectedDrawDate(facts_, k);
    }

    const DrawFacts& facts_;
    std::vector<int> dates_;
};

}  // namespace

DrawingSources drawingSources(std::span<const DrawRecord> records, const DrawFacts& facts) {
    DrawingSources sources;
    sources.winning = winningFromHistory(records);
    const WinningLookup winning = sources.winning;
    sources.realPayout = [&facts, winning](int drawNo, Game game,
                                           TicketKind kind) -> std::optional<long long> {
        if (drawNo < 1 || static_cast<std::size_t>(drawNo) > facts.drawings.size()) {
            return std::nullopt;
        }
        const DrawFact& fact = facts.drawings[static_cast<std::size_t>(drawNo - 1)];
        const std::string& kept = game == Game::N3 ? fact.n3 : fact.n4;
        const std::optional<Digits> drawn = winning(drawNo, game);
        // A kept number must equal the history's, and one without a registered result is refused
        // too. An empty kept number has nothing to contradict, so its payout is looked up as
        // usual.
        if (!kept.empty() && (!drawn || kept != digitsText(game, *drawn))) {
            return std::nullopt;
        }
        return drawPayout(facts, drawNo, game, kind);
    };
    // Copies of the std::function share this one table, so a date worked out through one copy
    // serves the others.
    auto table = std::make_shared<DateTable>(facts);
    sources.date = [table](int drawNo) { return table->at(drawNo); };
    return sources;
}

}  // namespace tevora
