#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <string>

#include "tickets/balance.h"
#include "tickets/ticket_log.h"

namespace tevora {

// The player's tickets as tickets list --json lists them under "tickets".
nlohmann::json ticketListJson(std::span<const Ticket> tickets);

// The balance as balance --json writes it: the totals, then by drawing, month and year, then each
// ticket's outcome at each of its drawings. It is written an element at a time, never held
// whole: a full log's outcomes are tens of megabytes of text.
void writeBalanceJson(std::ostream& out, const Balance& balance);
std::string balanceJsonText(const Balance& balance);

}  // namespace tevora
