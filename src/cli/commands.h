#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "store/app_state.h"

namespace tevora::cli {

// Exit codes: success, a data file failed, input refused (a file, an argument or a range).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileFailure = 1;
inline constexpr int kExitRefused = 2;

struct Output {
    std::ostream& out;
    std::ostream& err;
};

int runImport(AppState& state, const std::string& file, bool replace, Output io);
int runExport(AppState& state, const std::optional<std::string>& file, Output io);
int runPredict(AppState& state, std::optional<int> target, bool json, Output io);
int runSheet(AppState& state, std::optional<int> target, const std::optional<std::string>& pdf,
             Output io);
// The progress bar goes to io.err, meant for when it is a terminal. With live, the record of the
// stored predictions instead of the backtest.
int runBacktest(AppState& state, std::optional<int> from, std::optional<int> to, bool json,
                bool live, bool progressBar, Output io);
int runStats(AppState& state, const std::string& game, const std::string& from,
             const std::string& to, bool json, Output io);

}  // namespace tevora::cli
