#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <ostream>

#include "record/method_record.h"
#include "record/real_money.h"
#include "store/draw_facts.h"

namespace tevora {

// The record's figures as backtest --json (and with live, --live --json) writes them: the
// evidence, each method's hits beside chance with its p-values, its money at theoretical and real
// payouts, and each target's prediction set.
nlohmann::json recordJson(const RecordReport& report, const std::array<RealMethodMoney, 4>& real,
                          const DrawFacts& facts, bool live);

// The same text as jsonText(recordJson(...)), written target by target.
void writeRecordJson(std::ostream& out, const RecordReport& report,
                     const std::array<RealMethodMoney, 4>& real, const DrawFacts& facts, bool live);

}  // namespace tevora
