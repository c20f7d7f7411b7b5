#pragma once

#include "ui/ui_services.h"

namespace tevora::ui {

// The links between the features' windows, as the program makes them.
FeatureLinks featureLinks();

}  // namespace tevora::ui
