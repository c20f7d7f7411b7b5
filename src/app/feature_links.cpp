/*
 * Fills the links through which one window uses another feature's work: a tip on how saved
 * predictions have done, and the ticket actions.
 */
#include "app/feature_links.h"

#include <chrono>

#include "record/live_record.h"
#include "record/verdict.h"
#include "tickets/ticket_pick_dialog.h"

namespace tevora::ui {

FeatureLinks featureLinks() {
    FeatureLinks links;
    // Captures nothing and reads the folder anew on each call, so the tip follows the files; a
    // notice from the reading means no tip.
    links.savedPredictionsTip =
        [](const std::filesystem::path& folder) -> std::optional<SavedPredictionsTip> {
        const RecordInputs inputs = readRecordInputs(folder, std::chrono::milliseconds(0));
        if (inputs.notice) {
            return std::nullopt;
        }
        const auto drawings = static_cast<int>(inputs.history.size());
        const Evidence evidence =
            liveEvidence(inputs.history, inputs.predictions, inputs.timings, drawings);
        return SavedPredictionsTip{"保存された予想の実績: " + evidenceLine(evidence) + "\n" +
                                       evidenceMethodsText(evidence),
                                   drawings};
    };
    links.addTicketActions = addPickActions;
    return links;
}

}  // namespace tevora::ui
