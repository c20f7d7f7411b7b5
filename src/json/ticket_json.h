#pragma once

#include <nlohmann/json.hpp>
#include <span>

#include "tickets/balance.h"
#include "tickets/ticket_log.h"

namespace tevora {

// The player's tickets as tickets list --json lists them under "tickets".
nlohmann::json ticketListJson(std::span<const Ticket> tickets);

// The balance as balance --json writes it: the totals, then by drawing, month and year, then each
// ticket's outcome at each of its drawings.
nlohmann::json balanceJson(const Balance& balance);

}  // namespace tevora
