#pragma once

#include <vector>

#include "store/draw_facts.h"
#include "store/draw_record.h"

namespace tevora::test {

// The history and the payouts shipped in data/, as records and facts.
struct ShippedData {
    std::vector<DrawRecord> history;  // drawing d at [d - 1]
    DrawFacts facts;
};

ShippedData shippedData();

}  // namespace tevora::test
