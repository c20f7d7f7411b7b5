#include "json/record_json.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "json/json_text.h"

namespace tevora {
namespace {

BacktestTarget targetOf(int target, const std::string& set) {
    BacktestTarget t;
    t.target = target;
    std::copy(set.begin(), set.end(), t.candidates.begin());
    return t;
}

// The streamed text must be the very bytes of the whole tree's text, whatever the report holds.
TEST(RecordJson, StreamedTextIsTheTreesText) {
    RecordReport none;
    RecordReport full;
    full.from = 20;
    full.to = 23;
    // A set never written (zero bytes) and one from a corrupt file that is no UTF-8.
    full.targets = {targetOf(20, "123 456"), targetOf(21, ""), targetOf(23, "\xff\xfe 12")};
    full.skipped = 1;
    full.early.found = true;
    full.early.until = 21;
    full.early.rateBefore = 0.25;
    full.early.rateAfter = 0.125;
    full.early.pValue = 0.001;
    full.later = 2;
    full.unknown = 1;
    DrawFacts facts;
    const struct {
        const char* name;
        const RecordReport& report;
        bool live;
    } cases[] = {{"empty", none, false}, {"backtest", full, false}, {"live", full, true}};
    for (const auto& c : cases) {
        std::ostringstream out;
        writeRecordJson(out, c.report, {}, facts, c.live);
        EXPECT_EQ(out.str(), jsonText(recordJson(c.report, {}, facts, c.live))) << c.name;
    }
}

}  // namespace
}  // namespace tevora
