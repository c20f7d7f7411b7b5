#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "payouts/payout_model.h"
#include "planner/ticket_plan.h"
#include "store/draw_facts.h"
#include "store/notice.h"

namespace tevora {

// Where the numbers of a plan come from.
enum class PlanSource { Typed, Candidates, Filters };

// The planner's controls as typed: the same for the window, the page and the tests.
struct PlannerForm {
    Game game = Game::N3;
    PlayKind kind = PlayKind::Straight;
    std::string target;  // the drawing; "" is the one after the last registered
    std::string units = "1";
    PlanSource source = PlanSource::Typed;
    std::string numbers;                 // typed: "1234,5678"
    std::vector<Digits> candidates;      // the prediction's combinations for the drawing
    std::array<std::string, 4> columns;  // the digits allowed in each place; "" allows all
    std::string sumLow;
    std::string sumHigh;
    PlanShape shape = PlanShape::Any;
    bool excludeDateLike = false;
    std::string excludeRecent;  // drawings
    bool byPayout = false;
};

// More numbers than this are not listed: a filter that lets them through is refused.
inline constexpr int kMaxPlanNumbers = 1000;

struct PlannerView {
    std::optional<Notice> notice;  // a "注意" when the form cannot be planned
    Plan plan;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::string summary;
    std::string note;
};

// The plan of the form; lastDrawNo is the last registered drawing.
PlannerView plannerView(const PlannerForm& form, const PayoutModel& model, const DrawFacts& facts,
                        int lastDrawNo);

// The combinations of the game's predictions stored for target, without repeats.
std::vector<Digits> storedCandidates(const std::filesystem::path& folder, Game game, int target);

}  // namespace tevora
