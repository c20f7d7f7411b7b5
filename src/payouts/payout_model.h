#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/draw_facts.h"
#include "store/game.h"
#include "store/payout_rule.h"

namespace tevora {

// The prizes a model is fitted for, in this order: straight, box, set-straight, set-box, mini.
inline constexpr std::array<TicketKind, 5> kModelledKinds = {TicketKind::Straight, TicketKind::Box,
                                                             TicketKind::SetStraight,
                                                             TicketKind::SetBox, TicketKind::Mini};

// The winning numbers of the drawings just before the one a number is bought for: the model
// counts a number drawn lately as its own feature.
inline constexpr int kRecentPayoutDrawings = 10;
using RecentNumbers = std::vector<Digits>;
// The known winning numbers of game among the count drawings before drawNo, oldest first.
RecentNumbers recentNumbers(const DrawFacts& facts, Game game, int drawNo,
                            int count = kRecentPayoutDrawings);

// What the model regresses on: 1, the share of each digit 1..9, every digit 5..9, a digit
// repeated, all equal, date-like, a year 19xx, a run, drawn lately.
inline constexpr int kPayoutFeatures = 17;
std::array<double, kPayoutFeatures> payoutFeatures(Game game, TicketKind kind, const Digits& digits,
                                                   const RecentNumbers& recent);

// The median of values; 0 for none.
double medianOf(std::vector<double> values);

// A number read as a date: MMDD for N4, MDD for N3.
bool dateLikeNumber(Game game, const Digits& digits);
// Consecutive digits up or down: 123, 4321.
bool runOfDigits(Game game, const Digits& digits);

// The held-out check of one game and prize: fitted on the first 60 % of the drawings with a
// known payout, ranked on the last 40 %.
struct PayoutValidation {
    int fitDrawings = 0;
    int heldOutDrawings = 0;
    double rankCorrelation = 0.0;  // Spearman, predicted against real ratio on the held-out part
    // The held-out drawings cut into fifths by predicted ratio, lowest first: their real median.
    std::array<double, 5> fifthMedians{};
    std::array<int, 5> fifthDrawings{};
    // The prediction ranks the real ratios better than chance (one-sided 1 %) and the highest
    // fifth was paid more than the lowest.
    bool found = false;
};

// What a win on one number is expected to pay against its theoretical payout.
struct PayoutEstimate {
    double ratio = 1.0;  // the mean of real / theoretical
    double low = 1.0;    // its 95 % interval
    double high = 1.0;
};

class PayoutModel {
  public:
    // Fits every game and prize from the facts' drawings with known numbers and payouts.
    static PayoutModel fit(const DrawFacts& facts);
    // Fits only these prizes, for a caller that asks for no other: the rest have no model.
    static PayoutModel fit(const DrawFacts& facts, std::span<const TicketKind> kinds);

    // The check of a game and prize; empty when it has no held-out drawings.
    const PayoutValidation* validation(Game game, TicketKind kind) const;
    // Empty where the check found nothing, the number cannot be bought so, or no model exists.
    // A mini number's first place is not looked at.
    std::optional<PayoutEstimate> estimate(Game game, TicketKind kind, const Digits& digits,
                                           const RecentNumbers& recent) const;
    // Drawings with a known payout of the game and prize.
    int drawings(Game game, TicketKind kind) const;

    struct Fitted;

  private:
    std::vector<std::shared_ptr<const Fitted>> fitted_;  // by game, then by kModelledKinds
};

// The model of the last facts asked for, fitted again only when their content changes.
class PayoutModelCache {
  public:
    const PayoutModel& of(const DrawFacts& facts);

  private:
    std::optional<DrawFacts> facts_;
    PayoutModel model_;
};

}  // namespace tevora
