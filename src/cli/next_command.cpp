// tevora-cli next: the number and date of the next drawing.

#include <memory>
#include <ostream>

#include "cli/command.h"
#include "json/json_text.h"
#include "json/next_json.h"
#include "store/draw_calendar.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

// Asks the data folder for the drawing that follows the stored ones and prints its number and
// date, as a line of text or as JSON. The parser fills an options object shared with the callback,
// which passes it to runNext. Failures and refusals go to the error stream before anything is
// written to the output.
struct NextOptions {
    bool json = false;
};

int runNext(AppState& state, const NextOptions& options, Output io) {
    const NextDrawing next = nextDrawing(state.dataFolder);
    if (next.failure) {
        return tell(io.err, *next.failure);
    }
    // Stands before both output forms, so a JSON caller also gets the refusal instead of a number
    // above kMaxDrawNo.
    if (next.drawNo > kMaxDrawNo) {
        io.err << "第" << kMaxDrawNo << "回まで登録されています。次の回はありません。\n";
        return kExitRefused;
    }
    if (options.json) {
        io.out << jsonText(nextDrawingJson(next)) << '\n';
    } else {
        // A date of 0 means unknown and must not reach isoDate.
        io.out << "第" << next.drawNo << "回 "
               << (next.date == 0 ? std::string("抽選日不明") : isoDate(next.date) + "（予定）")
               << '\n';
    }
    return kExitOk;
}

}  // namespace

void addNextCommand(CommandRegistry& commands) {
    auto options = std::make_shared<NextOptions>();
    CLI::App& command = commands.add(
        "next", "次の回の回号と抽選日を示します",
        "登録済みの最終回の次の回と、その抽選日を示します。抽選日は第1339回（2004-06-30）からの\n"
        "抽せんの暦（月〜金曜、12/31〜1/3 を除く。祝日も抽せんがあります）で、分かっている最後の\n"
        "抽選日から数えます。\n",
        [options](Invocation& run) { return runNext(run.state, *options, run.io); });
    command.add_flag("--json", options->json, "結果を JSON（draw、date）で出力します");
}

}  // namespace tevora::cli
