#pragma once

// What the candidates of the result labels would buy: their combinations, their odds, their hits.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "prediction/backtest.h"
#include "prediction/continuous_prediction.h"
#include "prediction/prediction_runs.h"
#include "store/column_code.h"
#include "store/game.h"
#include "store/payout_rule.h"

namespace tevora {

// The distinct combinations of a method's candidates: one digit candidate from each column,
// highest first. A candidate that is not a digit takes part in none.
std::vector<Digits> methodCombinations(const PredictionSet& set, PredictionRun method);

// The game of result label lbly(label) and the distinct combinations its text shows.
Game resultLabelGame(int label);
std::vector<Digits> combinationsInText(Game game, std::string_view text);

// The exact chances that a set of combinations holds the next winning number, counted over
// every possible number.
struct CandidateOdds {
    int numbers = 0;          // 1000 or 10000
    int straightTickets = 0;  // distinct combinations
    int boxTickets = 0;       // combinations that can be bought as box
    int straightNumbers = 0;  // winning numbers that one straight ticket hits
    int boxNumbers = 0;       // winning numbers that a box ticket hits, in any order

    double straightChance() const { return numbers == 0 ? 0.0 : straightNumbers * 1.0 / numbers; }
    double boxChance() const { return numbers == 0 ? 0.0 : boxNumbers * 1.0 / numbers; }
    bool operator==(const CandidateOdds&) const = default;
};

CandidateOdds oddsOf(Game game, std::span<const Digits> combinations);

// The tooltip of a result label: its odds as straight and as box and the average return of a
// ticket; empty when the text shows no combination.
// A drawing already drawn (drawn) is not called the next one.
std::string resultLabelOddsText(int label, std::string_view text, bool drawn = false);

// The combinations of a result label's text that a drawn winning number hits: in order
// (straight), or with the same digits in another order (box, which then never counts the
// straight). Empty when the text shows no combination or the drawing is not drawn yet.
struct LabelHit {
    Digits digits{};
    bool straight = false;
    bool operator==(const LabelHit&) const = default;
};
std::vector<LabelHit> resultLabelHits(int label, std::string_view text,
                                      std::string_view winningText);
// The hits as the label's tooltip names them ("当選: 1234（ストレート）"); empty without hits.
std::string labelHitsText(int label, std::span<const LabelHit> hits);

// Yen with thousands separators: "1,600,000円".
std::string yenText(long long yen);

std::string ticketPriceText();    // "1枚200円"
std::string payoutPercentText();  // "45%"

}  // namespace tevora
