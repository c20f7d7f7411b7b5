#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/app_state.h"
#include "store/draw_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora::test {

// A state on its own temporary data folder; AppState is large, so it lives on the heap.
struct AccumulationFixture {
    TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();

    AccumulationFixture() { state->dataFolder = folder.path(); }

    // Writes the history and counts it, as the prediction window does when it opens.
    void history(const std::vector<DrawRecord>& records) const {
        writeHistory(folder.path(), records);
        state->recordCount = static_cast<int>(records.size());
    }
    void history(const std::vector<std::string>& drawings) const { history(historyFrom(drawings)); }
};

// n drawings of "000 0000".
inline std::vector<std::string> zeroDrawings(int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), "000 0000");
}

}  // namespace tevora::test
