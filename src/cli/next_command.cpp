// tevora-cli next: the number and date of the next drawing.

#include <memory>
#include <ostream>

#include "cli/command.h"
#include "json/json_text.h"
#include "json/next_json.h"
#include "store/drawings_due.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

// Works out which drawing comes next and when, from the folder's registered data set against the
// clock. The parser fills NextOptions, and the callback given to addNextCommand then passes them
// to runNext. Warnings and refusals go to io.err, so io.out carries just the answer, as text or as
// one JSON line.
struct NextOptions {
    bool json = false;
};

int runNext(AppState& state, const NextOptions& options, Output io) {
    const FolderDue folder = folderDrawingsDue(state.dataFolder, state.now());
    if (folder.failure) {
        return tell(io.err, *folder.failure);
    }
    const DrawingsDue& due = folder.due;
    if (due.clockBehind) {
        io.err << "注意: " << clockBehindText(folder.facts, due, folder.recordCount) << '\n';
    }
    // Checked ahead of both output forms, so --json meets the same refusal and prints no object.
    // Drawing kMaxDrawNo itself can still come next; one past it cannot.
    if (due.nextDraw > kMaxDrawNo) {
        io.err << "第" << kMaxDrawNo << "回まで登録されています。次の回はありません。\n";
        return kExitRefused;
    }
    if (options.json) {
        io.out << jsonText(nextDrawingJson(due)) << '\n';
        return kExitOk;
    }
    // A nextDate of 0 means that no date is known. Drawing 7106 on 3 November 2026 prints 第7106回
    // 2026-11-03（予定）; when the clock is behind, the date stands without （予定）.
    io.out << "第" << due.nextDraw << "回 "
           << (due.nextDate == 0 ? std::string("抽選日不明")
                                 : isoDate(due.nextDate) + (due.clockBehind ? "" : "（予定）"))
           << '\n';
    if (const std::string line = dueDrawingsText(folder.facts, due); !line.empty()) {
        io.out << line << '\n';
    }
    return kExitOk;
}

}  // namespace

void addNextCommand(CommandRegistry& commands) {
    auto options = std::make_shared<NextOptions>();
    CLI::App& command =
        commands.add("next", "次の回の回号と抽選日を示します",
                     "これから抽せんのある次の回と、その抽選日を示します。抽せんは抽選日の\n"
                     "18:30（日本時間）で、それまでは「予定」です。登録済みの最終回より後に\n"
                     "抽せん済みで当選数字が未登録の回があれば、その範囲も示します。\n"
                     "抽選日は第1339回（2004-06-30）からの抽せんの暦（月〜金曜、12/31〜1/3 を\n"
                     "除く。祝日も抽せんがあります）で、分かっている最後の抽選日から数えます。\n"
                     "今日の日付はコンピューターの時計を日本時間に直したものです。\n",
                     [options](Invocation& run) { return runNext(run.state, *options, run.io); });
    command.add_flag("--json", options->json,
                     "結果を JSON（draw、date、today、lastDrawn、due）で出力します");
}

}  // namespace tevora::cli
