/*
 * Reads the shipped CSV files into records and facts, passing the drawings through the same text
 * form the tests use.
 */
#include "support/shipped_data.h"

#include <string>

#include "exchange/facts_import.h"
#include "exchange/history_csv.h"
#include "support/history_builder.h"

namespace tevora::test {

ShippedData shippedData() {
    const HistoryCsv shipped = readHistoryFiles({TEVORA_SHIPPED_DATA "/numbers-history.csv"});
    std::vector<std::string> texts;
    for (const CsvDrawing& d : shipped.drawings) {
        texts.push_back(d.n3 + " " + d.n4);
    }
    ShippedData data;
    // Numbers come from position alone, so the file must list its drawings from 1 without gaps.
    data.history = historyFrom(texts);
    mergeDrawFacts(data.facts, shipped);
    mergeDrawFacts(data.facts, readHistoryFiles({TEVORA_SHIPPED_DATA "/numbers-payouts.csv"}),
                   data.history);
    return data;
}

}  // namespace tevora::test
