#pragma once

#include <span>

#include "store/draw_facts.h"
#include "store/draw_record.h"
#include "tickets/balance.h"

namespace tevora {

// The winning numbers of a history with the real payouts and dates kept beside it. A drawing
// whose date is not kept but follows from the draw calendar has the calendar's date. A payout
// kept for other numbers than the history's is not taken. records and facts must outlive the
// sources.
DrawingSources drawingSources(std::span<const DrawRecord> records, const DrawFacts& facts);

}  // namespace tevora
