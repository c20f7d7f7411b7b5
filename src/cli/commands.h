#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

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

// One CSV of both games, or an N3 and an N4 file joined by drawing number.
int runImport(AppState& state, const std::vector<std::string>& files, bool replace, Output io);
// encoding: utf-8-bom, cp932 or utf-8.
int runExport(AppState& state, const std::optional<std::string>& file, const std::string& encoding,
              Output io);
int runPredict(AppState& state, std::optional<int> target, bool json, Output io);
int runSheet(AppState& state, std::optional<int> target, const std::optional<std::string>& pdf,
             Output io);
// The progress bar goes to io.err, meant for when it is a terminal.
int runBacktest(AppState& state, std::optional<int> from, std::optional<int> to, bool json,
                bool progressBar, Output io);
int runStats(AppState& state, const std::string& game, const std::string& from,
             const std::string& to, bool json, Output io);

}  // namespace tevora::cli
