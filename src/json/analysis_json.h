#pragma once

#include <nlohmann/json.hpp>

#include "analysis/analyses.h"
#include "store/draw_facts.h"

namespace tevora {

// The analysis figures as analyze --json writes them: each count beside its expectation and,
// where it has one, its 95% band.
nlohmann::json analysisJson(const Analysis& analysis, const DrawFacts& facts);

}  // namespace tevora
