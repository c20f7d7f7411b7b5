#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "payouts/payout_model.h"

namespace tevora {

// "当せんしたときの配当の見込み：平均の 1.15 倍（1.08〜1.22）", or what is said when the model
// has nothing to say.
std::string payoutLine(const std::optional<PayoutEstimate>& estimate);
// A number's digits as written: "0123".
std::string numberText(Game game, const Digits& digits);

// "1.15", as every figure of the model is shown.
std::string ratioText(double ratio);

// "当せんの確率：1/1000（0.100%）、どの数字でも同じ": the chance of a straight ticket.
std::string sameChanceLine(Game game);

// Each number of a candidate text with its modelled straight payout, one line each, and the
// chance once; empty when the text shows no number.
std::string candidatePayoutText(const PayoutModel& model, Game game,
                                std::span<const Digits> numbers, const RecentNumbers& recent);

// What the model can and cannot say, once for the windows, the page and the command line.
std::string payoutModelNote();

}  // namespace tevora
