/*
 * Turns the text of a result label back into digit combinations, counts how many of the game's
 * numbers they hit, and words the odds and hits for tooltips. The label number decides the game,
 * and combinationsInText is the one parser for label texts and winning numbers, so both sides
 * compare in the same form. The odds come from testing every number of the game against the set,
 * not from a formula. Nothing is kept between calls.
 */
#include "prediction/candidate_odds.h"

#include <algorithm>

#include "prediction/accumulation_common.h"
#include "prediction/combination_text.h"
#include "store/game.h"
#include "store/numbers.h"

namespace tevora {

std::vector<Digits> methodCombinations(const PredictionSet& set, PredictionRun method) {
    // Only the first count entries of numbers are filled in for this result, so the copy stops
    // there.
    const DigitCombinations combinations =
        combinationsOf(runInfo(method).game, columnCandidates(set, method));
    return {combinations.numbers.begin(), combinations.numbers.begin() + combinations.count};
}

// A label that belongs to no run counts as N4, so callers get a game for whatever label they pass.
Game resultLabelGame(int label) {
    const PredictionRunInfo* run = runOfLabel(label);
    return run != nullptr && run->game == Game::N3 ? Game::N3 : Game::N4;
}

std::vector<Digits> combinationsInText(Game game, std::string_view text) {
    const auto columns = static_cast<std::size_t>(digitCount(game));
    std::vector<Digits> combinations;
    text = visibleText(text);
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further space, find gives npos and min makes the word end with the text; start
        // then passes the end and the loop stops. Two spaces in a row give an empty word, which
        // the size test drops.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.size() != columns ||
            !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        // Columns the game does not use stay zero, so == between two N3 combinations compares
        // equal values there.
        Digits digits{};
        for (std::size_t p = 0; p < columns; ++p) {
            digits[p] = static_cast<int16_t>(word[p] - '0');
        }
        if (std::find(combinations.begin(), combinations.end(), digits) == combinations.end()) {
            combinations.push_back(digits);
        }
    }
    return combinations;
}

CandidateOdds oddsOf(Game game, std::span<const Digits> combinations) {
    CandidateOdds odds;
    odds.numbers = numberCount(game);
    std::vector<Digits> distinct;
    std::vector<Digits> boxKeys;
    for (const Digits& c : combinations) {
        if (std::find(distinct.begin(), distinct.end(), c) != distinct.end()) {
            continue;
        }
        distinct.push_back(c);
        // Box keys are the sorted digits, so 1234 and 4321 in N4 are two box tickets with one key
        // between them.
        if (prizeExists(game, TicketKind::Box, c)) {
            ++odds.boxTickets;
            boxKeys.push_back(sortedDigits(game, c));
        }
    }
    odds.straightTickets = static_cast<int>(distinct.size());
    // Going through the numbers instead of adding up tickets counts a number once even when
    // several tickets hit it: 1234 and 4321 give 2 straight numbers and 24 box numbers, not 48.
    for (int n = 0; n < odds.numbers; ++n) {
        const Digits digits = digitsOfValue(game, n);
        if (std::find(distinct.begin(), distinct.end(), digits) != distinct.end()) {
            ++odds.straightNumbers;
        }
        if (std::find(boxKeys.begin(), boxKeys.end(), sortedDigits(game, digits)) !=
            boxKeys.end()) {
            ++odds.boxNumbers;
        }
    }
    return odds;
}

std::string yenText(long long yen) {
    std::string digits = std::to_string(yen < 0 ? -yen : yen);
    // Commas go in from the right, so the positions still to come do not shift: 1600000 becomes
    // 1600,000 at 4, then 1,600,000 at 1. Stopping at 0 keeps 200 from starting with a comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return (yen < 0 ? "-" : "") + digits + "円";
}

std::string ticketPriceText() {
    return "1枚" + yenText(kTicketPrice);
}

std::string payoutPercentText() {
    return std::to_string(kPayoutPercent) + "%";
}

std::string resultLabelOddsText(int label, std::string_view text, bool drawn) {
    const Game game = resultLabelGame(label);
    const std::vector<Digits> combinations = combinationsInText(game, text);
    if (combinations.empty()) {
        return {};
    }
    const CandidateOdds odds = oddsOf(game, combinations);
    return "この" + std::to_string(odds.straightTickets) + "通りに" +
           (drawn ? "公正な抽選で当選数字が入る確率（この回はもう抽選済みです）\n"
                  : "次の当選数字が入る確率\n") +
           "ストレート: " + chanceText(odds.straightNumbers, odds.numbers) + "\n" +
           "ボックス（並びは問わない。ストレートの当たりも含み、ボックスで買えないゾロ目は"
           "数えない）: " +
           chanceText(odds.boxNumbers, odds.numbers) + "\n" +
           "理論配当による払戻の期待値: " + yenText(kTicketPrice) + "の券1枚あたり" +
           yenText(kAverageReturnPerTicket) + "（どの数字でも同じ）";
}

std::vector<LabelHit> resultLabelHits(int label, std::string_view text,
                                      std::string_view winningText) {
    const Game game = resultLabelGame(label);
    const std::vector<Digits> winning = combinationsInText(game, winningText);
    std::vector<LabelHit> hits;
    if (winning.size() != 1) {
        return hits;  // "***" before the drawing, or no whole number
    }
    const Digits won = winning.front();
    for (const Digits& c : combinationsInText(game, text)) {
        // The exact match is tested first because it also has the same digits in any order; each
        // combination is thus listed once, as straight where both apply.
        if (c == won) {
            hits.push_back({c, true});
        } else if (sameDigitsAnyOrder(game, c, won)) {
            hits.push_back({c, false});
        }
    }
    return hits;
}

std::string labelHitsText(int label, std::span<const LabelHit> hits) {
    // The label must be of the same game as the one the hits were found for, or the wrong number
    // of columns is printed.
    const auto columns = static_cast<std::size_t>(digitCount(resultLabelGame(label)));
    std::string text;
    for (const LabelHit& hit : hits) {
        text += text.empty() ? "当選: " : "、";
        for (std::size_t p = 0; p < columns; ++p) {
            text += static_cast<char>('0' + hit.digits[p]);
        }
        text += hit.straight ? "（ストレート）" : "（ボックス。並びは違う）";
    }
    return text;
}

}  // namespace tevora
