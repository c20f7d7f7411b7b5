// The core's operations as the page calls them, one function each, on the working folder the
// page keeps in the module's file system. Results are plain JavaScript objects; the texts are the
// core's own, so the page shows what the desktop shows. Figures the command line also writes as
// JSON come as the text of that same JSON (tevora_json), which core.js parses, so the page and
// the command line cannot tell them differently. An operation added to the desktop is one more
// function here and one line in the binding list at the end.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analyses.h"
#include "analysis/analysis_view.h"
#include "analysis/drawings.h"
#include "analysis/popularity.h"
#include "exchange/exchange_io.h"
#include "exchange/facts_import.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "exchange/text_decoder.h"
#include "json/analysis_json.h"
#include "json/json_text.h"
#include "json/next_json.h"
#include "json/plan_json.h"
#include "json/record_json.h"
#include "json/stats_json.h"
#include "json/ticket_json.h"
#include "payouts/payout_model.h"
#include "planner/planner_view.h"
#include "prediction/predict_drawing.h"
#include "prediction/prediction_refusal.h"
#include "prediction/prediction_runs.h"
#include "prediction/prediction_sheet.h"
#include "record/live_record.h"
#include "record/method_record.h"
#include "record/payouts.h"
#include "record/real_money.h"
#include "record/real_money_view.h"
#include "record/record_view.h"
#include "record/verdict.h"
#include "registration/browse.h"
#include "registration/catch_up.h"
#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "registration/registration_question.h"
#include "statistics/range_tally.h"
#include "store/app_state.h"
#include "store/draw_calendar.h"
#include "store/draw_facts.h"
#include "store/draw_record.h"
#include "store/folder_backup.h"
#include "store/game.h"
#include "store/history_check.h"
#include "store/history_lock.h"
#include "store/history_repair.h"
#include "store/history_report.h"
#include "store/japan_time.h"
#include "store/notice.h"
#include "store/numbers.h"
#include "store/prediction_record.h"
#include "store/printable_text.h"
#include "tickets/balance.h"
#include "tickets/drawing_sources.h"
#include "tickets/ticket_log.h"
#include "tickets/ticket_log_check.h"
#include "tickets/ticket_view.h"
#include "version.h"

using emscripten::val;

namespace tevora::web {

namespace {

// One state for the life of the module, as the desktop program keeps one.
AppState& state() {
    static const std::unique_ptr<AppState> s = [] {
        auto made = std::make_unique<AppState>();
        made->dataFolder = "/data";
        return made;
    }();
    return *s;
}

// A notice as the page shows it; declared to embind as a value object below.
struct NoticeView {
    std::string title;
    std::string text;
    bool fileFailure = false;
};

// The payout model of the folder's facts, fitted again only when they change.
const PayoutModel& payoutModel(const DrawFacts& facts) {
    static PayoutModelCache cache;
    return cache.of(facts);
}

// Each candidate's modelled payout, as predict --json writes it under "payouts", as text.
std::string candidatePayouts(int target, const std::array<std::string, kResultLabelCount>& labels) {
    const DrawFacts facts = readFactsOrNone(state().dataFolder);
    return jsonText(candidatePayoutsJson(payoutModel(facts), facts, target, labels));
}

val noticeValue(const Notice& notice) {
    return val(NoticeView{notice.title, notice.text, notice.kind == NoticeKind::FileFailure});
}

val optionalNotice(const std::optional<Notice>& notice) {
    return notice ? noticeValue(*notice) : val::null();
}

template <class Container>
val stringArray(const Container& texts) {
    val array = val::array();
    for (const auto& text : texts) {
        array.call<void>("push", std::string(text));
    }
    return array;
}

std::vector<std::string> stringsOf(const val& array) {
    std::vector<std::string> out;
    const auto length = array["length"].as<unsigned>();
    for (unsigned i = 0; i < length; ++i) {
        out.push_back(array[i].as<std::string>());
    }
    return out;
}

// Import of one CSV file, or an N3 and an N4 file, already in the module's file system.
struct ImportView {
    val refusal = val::null();
    int storedOtherwise = 0;
    val failure = val::null();
    std::string summary;
    int added = 0;
    int skipped = 0;
    int replaced = 0;
    // The dates and payouts the files held; the drawings stay registered when their write fails.
    bool factsOnly = false;
    int factsChanged = 0;
    val factsFailure = val::null();
};

val importCsv(const val& paths, bool replace) {
    const HistoryCsv csv = readHistoryFiles(stringsOf(paths));
    const ImportOutcome outcome = importHistory(state(), csv, replace);
    return val(
        ImportView{stringArray(outcome.problems.empty() ? std::vector<std::string>{}
                                                        : refusalLines(csv, outcome)),
                   outcome.problems.empty() ? 0 : drawingsStoredOtherwise(state().dataFolder, csv),
                   optionalNotice(outcome.failure), importSummary(outcome.counts),
                   outcome.counts.added, outcome.counts.skipped, outcome.counts.replaced,
                   csv.factsOnly, outcome.factsChanged, optionalNotice(outcome.factsFailure)});
}

// The history as CSV in the encoding named as --encoding names it; the bytes as a string of
// bytes (latin1) would lose nothing, but a typed array says what it is.
struct ExportView {
    std::string csv;
    val failure = val::null();
    val bytes = val::null();
};

val exportCsv(const std::string& encodingName) {
    const ExportOutcome outcome = exportHistory(state());
    const std::optional<CsvEncoding> encoding = csvEncodingNamed(encodingName);
    const std::optional<std::string> bytes =
        outcome.failure || !encoding ? std::nullopt : encodeCsv(outcome.csv, *encoding);
    return val(ExportView{
        outcome.csv, optionalNotice(outcome.failure),
        bytes ? val::global("Uint8Array")
                    .new_(emscripten::typed_memory_view(
                        bytes->size(), reinterpret_cast<const unsigned char*>(bytes->data())))
              : val::null()});
}

// The folder's data as one backup file, the bytes the command line's backup writes.
struct BackupView {
    val failure = val::null();
    std::string name;
    val bytes = val::null();
};

val backup() {
    const BackupOutcome outcome = backupFolder(state().dataFolder);
    return val(BackupView{optionalNotice(outcome.failure), std::string(kBackupDefaultName),
                          outcome.failure ? val::null()
                                          : val::global("Uint8Array")
                                                .new_(emscripten::typed_memory_view(
                                                    outcome.bytes.size(), outcome.bytes.data()))});
}

// The folder's data replaced by those of the backup in file (put there by the page), as the
// command line's restore replaces them; the refusal or failure, or null.
std::vector<uint8_t> inputBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

val restore(const std::string& file) {
    return optionalNotice(restoreFolder(state().dataFolder, inputBytes(file)));
}

// Why the file in input cannot be restored, before the page asks to replace anything; or null.
val backupRefusal(const std::string& file) {
    return optionalNotice(readBackup(inputBytes(file)).refusal);
}

// 点検: the report of the command line's check, line by line; with repair, what the repair
// rewrote, left alone and dropped.
val checkData(bool repair) {
    val v = val::object();
    if (repair) {
        const FolderRepair outcome =
            repairFolderWithTicketLog(state().dataFolder, japanTime(state().now()).date);
        v.set("failure", optionalNotice(outcome.failure));
        v.set("lines", stringArray(outcome.lines));
        v.set("damaged", outcome.leftAlone);
        return v;
    }
    const FolderCheck check = checkFolderWithTicketLog(state().dataFolder);
    v.set("failure", optionalNotice(check.failure));
    std::vector<std::string> lines = check.lines;
    for (const Notice& failure : check.sideFailures) {
        lines.push_back(failure.text);
    }
    v.set("lines", stringArray(lines));
    v.set("damaged", check.damaged);
    v.set("sideFaults", check.sideFaults + static_cast<int>(check.sideFailures.size()));
    val unusable = val::object();
    for (const auto& [name, fault] : check.unusableFiles) {
        unusable.set(name, fault);
    }
    v.set("unusable", unusable);
    return v;
}

// The dates of the bundled history and its payouts, brought in for the drawings stored with the
// same digits after the first start's import, as the desktop does; registers nothing.
struct BundledFactsView {
    val failure = val::null();
    int changed = 0;
    std::string summary;
};

val importBundledFacts(const std::string& historyPath, const std::string& payoutsPath) {
    const HistoryCsv history = readHistoryFiles({historyPath});
    const HistoryCsv payouts = readHistoryFiles({payoutsPath});
    const BundledFactsImport outcome = tevora::importBundledFacts(
        state(), history, payouts.problemCount == 0 ? payouts : HistoryCsv{});
    return val(BundledFactsView{optionalNotice(outcome.failure), outcome.changed,
                                bundledFactsSummary(outcome)});
}

// The next drawing to come and the drawings due, as the command line's next tells them.
struct NextDrawingView {
    val failure = val::null();
    std::string figures;  // as next --json writes them, as text: the page parses them
    std::string dateText;
    std::string dueText;
    std::string clockText;
};

val nextDrawingValue() {
    const FolderDue folder = folderDrawingsDue(state().dataFolder, state().now());
    return val(NextDrawingView{
        optionalNotice(folder.failure), jsonText(nextDrawingJson(folder.due)),
        dateWithWeekday(folder.due.nextDate), dueDrawingsText(folder.facts, folder.due),
        clockBehindText(folder.facts, folder.due, folder.recordCount)});
}

// What the windows show beside a drawing box holding txtkai: the date with its day of the week,
// " 予定" for a drawing not drawn yet; "" when unknown.
std::string drawingDate(const std::string& txtkai) {
    const FolderDue folder = folderDrawingsDue(state().dataFolder, state().now());
    return drawingDateText(folder.facts, txtkai, folder.recordCount, state().now());
}

bool historyEmpty() {
    return historyIsEmpty(state().dataFolder);
}

// The registration window's boxes ("" each unless shown) and what they take.
struct RegistrationViewValue {
    std::string txtkai;
    std::string txtn3;
    std::string txtn4;
    bool shown = false;
    val notice = val::null();
    int n3Length = kN3EntryLength;
    int n4Length = kN4EntryLength;
};

val registrationView(const BrowseOutcome& outcome) {
    RegistrationViewValue v;
    if (outcome.view) {
        v.txtkai = outcome.view->txtkai;
        v.txtn3 = outcome.view->txtn3;
        v.txtn4 = outcome.view->txtn4;
    }
    v.shown = outcome.view.has_value();
    v.notice = optionalNotice(outcome.notice);
    return val(v);
}

val openRegistration() {
    return registrationView(
        loadRegistrationDue(state(), readFactsOrNone(state().dataFolder), state().now()));
}

val browseRegistration(const std::string& txtkai, int step) {
    return registrationView(browseDrawings(state(), txtkai, static_cast<BrowseStep>(step)));
}

// まとめて登録: the rows of the drawings due, as the page holds them and hands them back.
val catchUpRowsValue(const std::vector<CatchUpRow>& rows) {
    val list = val::array();
    for (const CatchUpRow& row : rows) {
        list.call<void>("push", val(row));
    }
    return list;
}

// What the page hands back; a field it left out reads as empty.
std::vector<CatchUpRow> catchUpRowsOf(const val& list) {
    std::vector<CatchUpRow> rows;
    if (!list.instanceof (val::global("Array"))) {
        return rows;
    }
    const auto text = [](const val& v) {
        return v.isString() ? v.as<std::string>() : std::string();
    };
    const auto number = [](const val& v) { return v.isNumber() ? v.as<int>() : 0; };
    const auto count = list["length"].as<unsigned>();
    for (unsigned i = 0; i < count && i <= static_cast<unsigned>(kMaxDrawNo); ++i) {
        const val v = list[i];
        if (v.isNull() || v.isUndefined()) {
            continue;
        }
        rows.push_back({number(v["drawNo"]), text(v["dateText"]), text(v["n3"]), text(v["n4"]),
                        number(v["pastedDate"])});
    }
    return rows;
}

struct CatchUpViewValue {
    val failure = val::null();
    std::string caption;
    val rows = val::null();
};

val catchUpView() {
    const FolderDue folder = folderDrawingsDue(state().dataFolder, state().now());
    const std::vector<CatchUpRow> rows = catchUpRows(folder.facts, folder.due);
    return val(CatchUpViewValue{optionalNotice(folder.failure), catchUpCaption(rows),
                                catchUpRowsValue(rows)});
}

std::string catchUpCheck(int drawNo, const std::string& n3, const std::string& n4) {
    return catchUpRowProblem({drawNo, {}, n3, n4, 0});
}

struct CatchUpPasteView {
    val rows = val::null();
    int filled = 0;
    val problems = val::null();
};

val catchUpPaste(const val& rows, const std::string& text) {
    const CatchUpPaste paste = pasteIntoRows(catchUpRowsOf(rows), text);
    return val(
        CatchUpPasteView{catchUpRowsValue(paste.rows), paste.filled, stringArray(paste.problems)});
}

struct CatchUpRegisterView {
    bool written = false;
    val notice = val::null();
    int badRow = -1;
    bool badN4 = false;
};

val catchUpRegister(const val& rows) {
    const CatchUpOutcome outcome = registerCatchUp(state(), catchUpRowsOf(rows));
    return val(CatchUpRegisterView{outcome.written, noticeValue(outcome.notice), outcome.badRow,
                                   outcome.badN4});
}

RegistrationInput registrationInput(const std::string& txtkai, const std::string& txtn3,
                                    const std::string& txtn4) {
    // The window's code boxes follow its entry boxes as they are typed.
    RegistrationInput input{txtkai, txtn3, txtn4, {}, {}};
    input.n3CodeTexts = changeN3Entry(state(), txtn3);
    input.n4CodeTexts = changeN4Entry(state(), txtn4);
    return input;
}

// "登録": without confirmed, a question the window would ask comes back instead of a write.
val registerEntry(const std::string& txtkai, const std::string& txtn3, const std::string& txtn4,
                  bool confirmed) {
    const RegistrationInput input = registrationInput(txtkai, txtn3, txtn4);
    val v = val::object();
    if (!confirmed) {
        if (const std::optional<Notice> question = registrationQuestion(state(), input)) {
            v.set("question", noticeValue(*question));
            v.set("stored", false);
            return v;
        }
    }
    const RegistrationOutcome outcome = registerDrawing(state(), input);
    v.set("question", val::null());
    v.set("stored", outcome.stored);
    v.set("notice", noticeValue(outcome.notice));
    static constexpr std::array<const char*, 4> kBoxes = {"", "txtkai", "txtn3", "txtn4"};
    v.set("markRed", std::string(kBoxes[static_cast<std::size_t>(outcome.markRed)]));
    return v;
}

// A frame of the prediction window: its caption, its method and the labels it groups.
struct FrameView {
    std::string frame;
    std::string method;
    std::string key;
    val labels = val::null();
};

val frames() {
    val list = val::array();
    for (PredictionRun run : kFrameOrder) {
        const PredictionRunInfo& info = runInfo(run);
        val labels = val::array();
        for (int label : info.labels) {
            labels.call<void>("push", label);
        }
        list.call<void>(
            "push", val(FrameView{std::string(info.frame), std::string(methodCaption(info.method)),
                                  std::string(info.key), labels}));
    }
    return list;
}

// The odds of each result label as its tooltip on the desktop says them.
val oddsOf(const std::array<std::string, kResultLabelCount>& labels) {
    val odds = val::array();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        odds.call<void>("push", resultLabelOddsText(static_cast<int>(i), labels[i]));
    }
    return odds;
}

// A combination a result label shows that the drawing's winning number hits, as the prediction
// window colours it: its digits as the label writes them, and whether in order.
struct LabelHitView {
    std::string digits;
    bool straight = false;
};

// For each label, the combinations of it that the winning numbers shown hit.
val hitsOf(const PredictionView& view) {
    val all = val::array();
    for (std::size_t i = 0; i < view.labels.size(); ++i) {
        const int label = static_cast<int>(i);
        const Game game = resultLabelGame(label);
        val hits = val::array();
        for (const LabelHit& hit :
             resultLabelHits(label, view.labels[i], game == Game::N3 ? view.lbln3 : view.lbln4)) {
            std::string digits;
            for (int p = 0; p < digitCount(game); ++p) {
                digits += static_cast<char>('0' + hit.digits[static_cast<std::size_t>(p)]);
            }
            hits.call<void>("push", val(LabelHitView{digits, hit.straight}));
        }
        all.call<void>("push", hits);
    }
    return all;
}

// The prediction window showing drawing target (the drawing after the last when 0 or less),
// with its stored prediction and winning numbers; nothing runs.
struct ShownPredictionView {
    val refusal = val::null();
    std::string txtkai;
    std::string lbln3;
    std::string lbln4;
    val labels = val::null();
    val odds = val::null();
    val hits = val::null();
    std::string payouts;  // as predict --json writes them, as text
    val notice = val::null();
};

// Without payouts the model is not fitted: a page that shows the labels first asks for them after.
val shownPrediction(int target, bool withPayouts) {
    const ShownTarget shown =
        showPredictionTarget(state(), target > 0 ? std::optional<int>(target) : std::nullopt);
    return val(ShownPredictionView{
        optionalNotice(shown.refusal), shown.view.txtkai, shown.view.lbln3, shown.view.lbln4,
        stringArray(shown.view.labels), oddsOf(shown.view.labels), hitsOf(shown.view),
        withPayouts
            ? candidatePayouts(numberBoxValue(shown.view.txtkai).value_or(0), shown.view.labels)
            : std::string(),
        optionalNotice(shown.view.notice)});
}

// The modelled payouts of labels as candidates for drawing target, as predict --json writes them.
std::string labelPayouts(int target, const val& labels) {
    std::array<std::string, kResultLabelCount> texts;
    const std::vector<std::string> given = stringsOf(labels);
    std::copy_n(given.begin(), std::min(given.size(), texts.size()), texts.begin());
    return candidatePayouts(target, texts);
}

// "連続予想" for target, or the drawing after the last without one.
struct PredictionValue {
    val refusal = val::null();
    int target = 0;
    std::string lbln3;
    std::string lbln4;
    std::string predictionSet;
    val labels = val::null();
    val odds = val::null();
    std::string payouts;  // as predict --json writes them, as text
    bool stored = false;
    val messages = val::null();
};

val predictFor(std::optional<int> target, bool withPayouts = true) {
    const PredictDrawingOutcome p = predictDrawing(state(), target);
    val messages = val::array();
    for (const Notice& n : p.messages) {
        messages.call<void>("push", noticeValue(n));
    }
    return val(PredictionValue{optionalNotice(p.refusal), p.target, p.lbln3, p.lbln4,
                               std::string(p.predictionSet.data(), p.predictionSet.size()),
                               stringArray(p.labels), oddsOf(p.labels),
                               withPayouts ? candidatePayouts(p.target, p.labels) : std::string(),
                               p.stored, messages});
}

// The same, the drawing after the last when target is 0 or less.
val predict(int target, bool withPayouts) {
    return predictFor(target > 0 ? std::optional<int>(target) : std::nullopt, withPayouts);
}

// "連続予想" for the drawing typed in the box: an empty box is the drawing after the last; text
// that is no drawing in range gets the window's range refusal.
val predictTyped(const std::string& txtkai) {
    if (txtkai.find_first_not_of(" \t") == std::string::npos) {
        return predictFor(std::nullopt);
    }
    // Any number past the last drawing is refused alike, so a clamp keeps it an int.
    const long long typed = typedTarget(txtkai);
    return predictFor(static_cast<int>(std::clamp<long long>(typed, 0, kMaxDrawNo + 1)));
}

// One line of the prediction sheet in its size, for the page's printout.
struct SheetLineView {
    int points = 10;
    std::string text;
};

struct SheetView {
    val refusal = val::null();
    std::string name;
    val lines = val::null();
};

// "印刷" of the prediction window for the drawing typed: the sheet's lines and the PDF's name,
// or the notice that stops the printout.
val sheet(const std::string& txtkai) {
    const SheetOutcome outcome = sheetForDrawing(
        state(), txtkai.empty() ? std::nullopt
                                : std::optional<int>(static_cast<int>(std::clamp<long long>(
                                      typedTarget(txtkai), 0, kMaxDrawNo + 1))));
    val lines = val::array();
    for (const SheetLine& line : outcome.sheet.lines) {
        lines.call<void>("push", val(SheetLineView{line.points, line.text}));
    }
    return val(SheetView{optionalNotice(outcome.refusal ? outcome.refusal : outcome.sheet.notice),
                         sheetPdfName(txtkai), lines});
}

// The record sizes of TEVORA.dat and TEVEXP.dat, for the page's first look at a chosen file.
struct RecordSizesView {
    int history = 0;
    int predictions = 0;
};

val recordSizes() {
    return val(RecordSizesView{static_cast<int>(kDrawRecordSize),
                               static_cast<int>(kPredictionRecordSize)});
}

// A table of a window, its header and its rows of cells as the window shows them.
struct TableView {
    val header = val::null();
    val rows = val::null();
};

template <class Rows>
val rowsValue(const Rows& rows) {
    val list = val::array();
    for (const auto& row : rows) {
        list.call<void>("push", stringArray(row));
    }
    return list;
}

val recordTableValue(const RecordTable& table) {
    return val(TableView{stringArray(table.header), rowsValue(table.rows)});
}

// A chart of the analysis window: bars with their expected values and bands (null where none).
struct ChartView {
    std::string title;
    std::string valueCaption;
    val categories = val::null();
    val values = val::null();
    val expected = val::null();
    val low = val::null();
    val high = val::null();
};

val chartValue(const ChartFigures& f) {
    val values = val::array();
    val expected = val::array();
    val low = val::array();
    val high = val::array();
    for (std::size_t i = 0; i < f.values.size(); ++i) {
        values.call<void>("push", f.values[i]);
        expected.call<void>("push", i < f.expected.size() ? val(f.expected[i]) : val::null());
        low.call<void>("push", i < f.bands.size() ? val(f.bands[i].low) : val::null());
        high.call<void>("push", i < f.bands.size() ? val(f.bands[i].high) : val::null());
    }
    return val(
        ChartView{f.title, f.valueCaption, stringArray(f.categories), values, expected, low, high});
}

// The range boxes as typed, read as the command line reads --from and --to: their ends, or the
// refusal of a box that holds no drawing number.
struct RangeBoxes {
    std::optional<int> from;
    std::optional<int> to;
    std::optional<Notice> refusal;
};

RangeBoxes rangeBoxes(const std::string& fromText, const std::string& toText) {
    const RangeBoxValue from = rangeBoxValue(fromText);
    const RangeBoxValue to = rangeBoxValue(toText);
    if (!from.readable || !to.readable) {
        return {std::nullopt, std::nullopt, caution(kDrawNoMessage)};
    }
    return {from.drawNo, to.drawNo, std::nullopt};
}

// A tab of the analysis window: its table cell by cell and its charts.
struct AnalysisTabView {
    std::string caption;
    std::string note;
    val headers = val::null();
    val rows = val::null();
    val charts = val::null();
};

// The analysis window for game ("n3" or "n4") over the range boxes' texts (empty: the default
// end): its tabs as
// tables and charts, and the figures as analyze --json names them.
val analyze(const std::string& gameName, const std::string& fromText, const std::string& toText) {
    const Game game = gameName == "n4" ? Game::N4 : Game::N3;
    const RangeBoxes range = rangeBoxes(fromText, toText);
    val v = val::object();
    if (range.refusal) {
        v.set("notice", noticeValue(*range.refusal));
        return v;
    }
    const DrawingsOutcome read =
        readDrawings(state().dataFolder, game, RangeChoice{range.from, range.to, std::nullopt});
    v.set("notice", optionalNotice(read.notice));
    if (!read.drawings) {
        return v;
    }
    // The whole history, for its notice and the payouts' tab.
    const HistoryReading history = readWholeHistory(state().dataFolder);
    const DrawFacts facts = readFactsOrNone(state().dataFolder);
    if (!read.notice) {
        v.set("notice", optionalNotice(historyCountingNotice(history)));
    }
    const Analysis analysis = analyse(*read.drawings);
    v.set("summary", rangeSummary(analysis));
    // The figures as analyze --json writes them, as text: the page parses them.
    v.set("figures", jsonText(analysisJson(analysis, facts)));
    val tabs = val::array();
    for (AnalysisTab tab : kAnalysisTabs) {
        const AnalysisTable table = analysisTable(analysis, tab);
        val rows = val::array();
        for (const auto& row : table.rows) {
            val cells = val::array();
            for (const TableCell& cell : row) {
                cells.call<void>("push", cell.text);
            }
            rows.call<void>("push", cells);
        }
        val charts = val::array();
        const int choices = chartHasColumnChoice(tab)
                                ? gameColumns(game) + (tab == AnalysisTab::Frequency ? 1 : 0)
                                : 1;
        for (int c = 0; c < choices; ++c) {
            charts.call<void>("push", chartValue(chartFigures(analysis, tab, c)));
        }
        tabs.call<void>("push", val(AnalysisTabView{tabCaption(tab), tabNote(tab),
                                                    stringArray(table.headers), rows, charts}));
    }
    // 配当, as the window's last tab: the whole history's payouts, whatever the range, no chart.
    const PopularityTable payouts = popularityTable(history.records, facts);
    tabs.call<void>("push",
                    val(AnalysisTabView{"配当", popularityNote(), stringArray(payouts.header),
                                        rowsValue(payouts.rows), val::array()}));
    v.set("tabs", tabs);
    return v;
}

template <class Grid>
val gridValue(const Grid& grid) {
    val rows = val::array();
    for (const auto& row : grid) {
        rows.call<void>("push", stringArray(row));
    }
    return rows;
}

// 統計: the tally of game ("n3" or "n4") over the range boxes' texts as typed, checked as the
// window's Ｎ４集計 / Ｎ３集計 check them; with no texts (null), the latest drawings the window
// opens on. Missing and damaged drawings are left out, as stats leaves them out.
val stats(const std::string& gameName, const val& fromText, const val& toText) {
    const Game game = gameName == "n3" ? Game::N3 : Game::N4;
    const bool latest =
        fromText.isNull() || fromText.isUndefined() || toText.isNull() || toText.isUndefined();
    std::string start;
    std::string end;
    std::optional<Notice> opening;
    if (latest) {
        const DefaultViewOutcome view = defaultView(state());
        start = view.startText;
        end = view.endText;
        opening = view.tally.notice;
    } else {
        start = fromText.as<std::string>();
        end = toText.as<std::string>();
    }
    // An empty history opens on empty boxes and zero counts, unchecked, as the window does.
    const RangeChecks checks = latest && start.empty() ? RangeChecks::Skip : RangeChecks::Apply;
    const TallyOutcome tally =
        rangeTally(state(), game, start, end, checks, UnreadableDrawings::Skip);
    val v = val::object();
    v.set("startText", start);
    v.set("endText", end);
    v.set("gameIndicator", tally.gameIndicator);
    std::optional<Notice> notice = tally.notice;
    if (latest && !notice) {
        notice = opening ? opening : historyCountingNotice(state().dataFolder);
    }
    v.set("notice", optionalNotice(notice));
    // The range boxes' tips in the window: each drawing's date.
    const DrawFacts facts = readFactsOrNone(state().dataFolder);
    v.set("startDate", drawingDateText(facts, start, state().recordCount, state().now()));
    v.set("endDate", drawingDateText(facts, end, state().recordCount, state().now()));
    if (!tally.cells || !tally.counts) {
        return v;
    }
    v.set("game", std::string(game == Game::N4 ? "n4" : "n3"));
    // An empty history's zero counts are of no range.
    v.set("heading", start.empty() ? std::string() : tallyHeading(tally, start, end));
    // The figures as stats --json writes them, as text: the page parses them.
    v.set("figures", jsonText(statsJson(game, *tally.counts, tally.skipped)));
    v.set("digits", gridValue(tally.cells->digits));
    v.set("totals", stringArray(tally.cells->totals));
    v.set("oddEven", gridValue(tally.cells->oddEven));
    v.set("smallLarge", gridValue(tally.cells->smallLarge));
    return v;
}

// Each method's heading and its straight hits over chance after each target, for the charts.
struct ExcessChartView {
    val targets = val::null();
    val excess = val::null();
    val low = val::null();
    val high = val::null();
};

void putRecordCharts(val& v, const RecordReport& report, std::span<const DrawRecord> history) {
    val headings = val::array();
    val charts = val::array();
    for (const MethodRecord& r : report.methods) {
        headings.call<void>("push", runHeading(r.summary.method));
        if (history.empty()) {
            continue;
        }
        val targets = val::array();
        val excess = val::array();
        val low = val::array();
        val high = val::array();
        for (const ExcessPoint& p :
             excessSeries(r.summary.method, HitKind::Box, report.targets, history)) {
            targets.call<void>("push", p.target);
            excess.call<void>("push", p.excess);
            low.call<void>("push", p.low);
            high.call<void>("push", p.high);
        }
        charts.call<void>("push", val(ExcessChartView{targets, excess, low, high}));
    }
    v.set("headings", headings);
    v.set("charts", charts);
}

// How far a long run has come, told to the page's worker while the core computes (nothing under
// node, where no page listens).
void tellProgress(int done, int total) {
    const val tell = val::global("tevoraProgress");
    if (tell.typeOf().as<std::string>() == "function") {
        tell(done, total);
    }
}

// The record window: the backtest of the range boxes' texts (empty: the default ends), or with
// live the stored predictions.
val record(const std::string& fromText, const std::string& toText, bool live) {
    const RangeBoxes range = rangeBoxes(fromText, toText);
    if (range.refusal) {
        val v = val::object();
        v.set("notice", noticeValue(*range.refusal));
        return v;
    }
    // The page's backtest of the whole history, so that the early period is found once per
    // history and a later range predicts nothing again.
    static BacktestMemory memory;
    RecordRunOptions options;
    options.progress = tellProgress;
    options.memory = &memory;
    // The folder's record files read once, for the backtest and its charts alike.
    const RecordInputs inputs = readRecordInputs(state().dataFolder);
    RecordOutcome outcome;
    if (live) {
        outcome = runLiveRecord(state().dataFolder, range.from, range.to);
    } else if (inputs.notice) {
        outcome.notice = inputs.notice;
        outcome.fileFailure = inputs.fileFailure;
    } else {
        outcome = recordBacktest(inputs.history, range.from, range.to, options);
    }
    if (!outcome.report) {
        val v = val::object();
        v.set("notice", optionalNotice(outcome.notice));
        return v;
    }
    // The real payouts are kept beside the history and may be missing: then every drawing's
    // payout is unknown.
    const HistoryReading history = readWholeHistory(state().dataFolder);
    const DrawFacts facts = readFactsOrNone(state().dataFolder);
    const std::array<RealMethodMoney, 4> real =
        realMoneyOfTargets(outcome.report->targets, history.records, facts);
    val v = val::object();
    // The figures as backtest --json writes them, as text: the page parses them.
    v.set("figures", jsonText(recordJson(*outcome.report, real, facts, live)));
    putRecordCharts(v, *outcome.report, inputs.history);
    // The window's table of the real payouts, two rows (straight, box) per method, and its note.
    v.set("realMoneyTable", recordTableValue(realMoneyTable(real)));
    // The window's tables of hits and of theoretical money, cell by cell as it shows them.
    v.set("hitTable", recordTableValue(hitTable(*outcome.report)));
    v.set("moneyTable", recordTableValue(moneyTable(*outcome.report)));
    // Beside the range, as the record window says it: its dates and the drawings left out.
    v.set("rangeDates", rangeDatesText(facts, outcome.report->from, outcome.report->to));
    v.set("skippedText", skippedDrawingsText(outcome.report->skipped));
    v.set("realMoneyNote", realMoneyNote());
    // The verdict first, as the record window and the command line give it.
    v.set("evidenceLine", evidenceLine(outcome.report->evidence));
    v.set("evidenceShortLine", evidenceShortLine(outcome.report->evidence));
    v.set("evidenceMethods", evidenceMethodsText(outcome.report->evidence));
    // The live record says where it counts from; the early period is the backtest's.
    v.set("earlyPeriodText",
          live ? liveStartText(outcome.report->evidence) : earlyPeriodText(outcome.report->early));
    v.set("includesEarlyText", includesEarlyText(*outcome.report));
    v.set("pValueNote", pValueNote(holmOfReport(*outcome.report).comparisons));
    v.set("laterAndUnknownText", laterAndUnknownText(*outcome.report));
    v.set("chartNote", excessChartNote());
    // As the window does: a history with damaged or missing drawings is named beside the figures.
    v.set("notice",
          optionalNotice(outcome.notice ? outcome.notice : historyCountingNotice(history)));
    return v;
}

// 購入記録: the player's tickets, each drawing's outcome, and the balance beside random tickets,
// as the tickets window shows them.
struct TicketTableView {
    val header = val::null();
    val rows = val::null();
    val ticketIds = val::null();
};

val ticketTableValue(const TicketTable& table) {
    val ids = val::array();
    for (int id : table.ticketIds) {
        ids.call<void>("push", id);
    }
    return val(TicketTableView{stringArray(table.header), rowsValue(table.rows), ids});
}

struct TicketsView {
    val failure = val::null();
    // The log and the balance as tickets list --json and balance --json write them, as text: the
    // page parses them.
    std::string tickets;
    std::string balance;
    val table = val::null();
    val summary = val::null();
    val years = val::null();
    val months = val::null();
    val drawings = val::null();
};

val tickets() {
    const TicketBook book = readTicketBook(state().dataFolder);
    // The real payouts and dates kept beside the history, as the desktop takes them.
    const Balance balance = balanceOf(book.log.tickets, drawingSources(book.history, book.facts));
    return val(TicketsView{
        optionalNotice(book.failure), jsonText(ticketListJson(book.log.tickets)),
        balanceJsonText(balance), ticketTableValue(ticketTable(balance.outcomes)),
        stringArray(balanceSummary(balance)), ticketTableValue(balanceTable(balance.years)),
        ticketTableValue(balanceTable(balance.months)),
        ticketTableValue(balanceTable(balance.drawings))});
}

TicketForm ticketForm(const val& fields) {
    TicketForm form;
    form.game = fields["game"].as<std::string>() == "n4" ? Game::N4 : Game::N3;
    form.kind = playKindNamed(fields["kind"].as<std::string>()).value_or(PlayKind::Straight);
    form.number = fields["number"].as<std::string>();
    form.units = fields["units"].as<std::string>();
    form.firstDraw = fields["from"].as<std::string>();
    form.draws = fields["draws"].as<std::string>();
    form.note = fields["note"].as<std::string>();
    return form;
}

// What the typed ticket costs ("3口 × 2回 = 1,200円"), empty when it is not a ticket.
std::string ticketCost(const val& fields) {
    return readTicketForm(ticketForm(fields)).costText;
}

struct TicketStoredView {
    val notice = val::null();
    bool stored = false;
};

// "追加": the typed ticket into the log, all or nothing; the "注意" when it is not a ticket.
val addTicket(const val& fields) {
    const TicketFormReading reading = readTicketForm(ticketForm(fields));
    if (reading.refusal) {
        return val(TicketStoredView{noticeValue(*reading.refusal), false});
    }
    const TicketChange change = addTickets(state().dataFolder, {*reading.ticket});
    return val(TicketStoredView{optionalNotice(change.failure), !change.failure});
}

PlannerForm plannerForm(const val& f) {
    PlannerForm form;
    form.game = f["game"].as<std::string>() == "n4" ? Game::N4 : Game::N3;
    form.kind = playKindNamed(f["kind"].as<std::string>()).value_or(PlayKind::Straight);
    form.target = f["target"].as<std::string>();
    form.units = f["units"].as<std::string>();
    const std::string source = f["source"].as<std::string>();
    form.source = source == "filters"      ? PlanSource::Filters
                  : source == "candidates" ? PlanSource::Candidates
                                           : PlanSource::Typed;
    form.numbers = f["numbers"].as<std::string>();
    for (std::size_t p = 0; p < form.columns.size(); ++p) {
        form.columns[p] = f["columns"][p].as<std::string>();
    }
    form.sumLow = f["sumLow"].as<std::string>();
    form.sumHigh = f["sumHigh"].as<std::string>();
    const std::string shape = f["shape"].as<std::string>();
    form.shape = shape == "different"  ? PlanShape::AllDifferent
                 : shape == "repeated" ? PlanShape::Repeated
                 : shape == "equal"    ? PlanShape::AllEqual
                                       : PlanShape::Any;
    form.excludeDateLike = f["excludeDateLike"].as<bool>();
    form.excludeRecent = f["excludeRecent"].as<std::string>();
    form.byPayout = f["byPayout"].as<bool>();
    return form;
}

PlannerView plannerViewOf(const val& fields) {
    PlannerForm form = plannerForm(fields);
    const HistoryReading history = readWholeHistoryShared(state().dataFolder);
    const int last = static_cast<int>(history.records.size());
    if (form.source == PlanSource::Candidates) {
        form.candidates = storedCandidates(state().dataFolder, form.game,
                                           numberBoxValue(form.target).value_or(last + 1));
    }
    const DrawFacts facts = readFactsOrNone(state().dataFolder);
    return plannerView(form, payoutModel(facts), facts, last);
}

struct PlanView {
    val notice = val::null();
    val header = val::null();
    val rows = val::null();
    std::string summary;
    std::string note;
    std::string plan;  // as plan --json writes it, "" when refused
};

// 買い目の計画: the plan of the form's numbers, its table and totals, and the plan as plan --json
// writes it, as text.
val plan(const val& fields) {
    const PlannerView view = plannerViewOf(fields);
    return val(PlanView{optionalNotice(view.notice), stringArray(view.header), rowsValue(view.rows),
                        view.summary, view.note,
                        view.notice ? std::string() : jsonText(planJson(view.plan))});
}

// 購入記録に追加: the plan's tickets into the log in one step, all or nothing.
struct AddedView {
    val notice = val::null();
    int added = 0;
};

val addPlan(const val& fields) {
    const PlannerView view = plannerViewOf(fields);
    if (view.notice || view.plan.lines.empty()) {
        return val(AddedView{view.notice ? noticeValue(*view.notice)
                                         : noticeValue(caution("加える数字がありません。")),
                             0});
    }
    std::vector<Ticket> tickets;
    for (const PlanLine& line : view.plan.lines) {
        tickets.push_back(line.ticket);
    }
    const TicketChange change = addTickets(state().dataFolder, std::move(tickets));
    return val(AddedView{optionalNotice(change.failure),
                         change.failure ? 0 : static_cast<int>(change.ids.size())});
}

// 配当の入力: the date and payouts of a stored drawing as the facts file holds them, with the
// captions of its boxes.
struct FactsEntryView {
    std::string date;
    val payouts = val::null();
    val captions = val::null();
};

val factsEntry(const std::string& drawNoText) {
    const FactsEntry entry = factsEntryOf(state(), drawNoText);
    return val(
        FactsEntryView{entry.date, stringArray(entry.payouts), stringArray(payoutFieldCaptions())});
}

struct FactsSavedView {
    val notice = val::null();
    bool saved = false;
};

// Keeps the typed date and payouts of drawing drawNo, as the window's 保存 does.
val enterFacts(const std::string& drawNo, const std::string& date, const val& payouts) {
    FactsEntry entry;
    entry.drawNo = drawNo;
    entry.date = date;
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        entry.payouts[i] = payouts[i].as<std::string>();
    }
    const FactsEntryOutcome outcome = enterDrawFacts(state(), entry);
    return val(FactsSavedView{optionalNotice(outcome.notice), outcome.saved});
}

struct RemovedView {
    val notice = val::null();
    int removed = 0;
};

val removeTicketIds(const val& idList) {
    std::vector<int> ids;
    const auto length = idList["length"].as<unsigned>();
    for (unsigned i = 0; i < length; ++i) {
        ids.push_back(idList[i].as<int>());
    }
    const TicketChange change = removeTickets(state().dataFolder, ids);
    return val(RemovedView{optionalNotice(change.failure), static_cast<int>(change.ids.size())});
}

std::string versionText() {
    return kVersion;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tevora) {
    emscripten::value_object<RegistrationViewValue>("RegistrationViewValue")
        .field("txtkai", &RegistrationViewValue::txtkai)
        .field("txtn3", &RegistrationViewValue::txtn3)
        .field("txtn4", &RegistrationViewValue::txtn4)
        .field("shown", &RegistrationViewValue::shown)
        .field("notice", &RegistrationViewValue::notice)
        .field("n3Length", &RegistrationViewValue::n3Length)
        .field("n4Length", &RegistrationViewValue::n4Length);
    emscripten::value_object<ExcessChartView>("ExcessChartView")
        .field("targets", &ExcessChartView::targets)
        .field("excess", &ExcessChartView::excess)
        .field("low", &ExcessChartView::low)
        .field("high", &ExcessChartView::high);
    emscripten::value_object<AddedView>("AddedView")
        .field("notice", &AddedView::notice)
        .field("added", &AddedView::added);
    emscripten::value_object<TicketsView>("TicketsView")
        .field("failure", &TicketsView::failure)
        .field("tickets", &TicketsView::tickets)
        .field("balance", &TicketsView::balance)
        .field("table", &TicketsView::table)
        .field("summary", &TicketsView::summary)
        .field("years", &TicketsView::years)
        .field("months", &TicketsView::months)
        .field("drawings", &TicketsView::drawings);
    emscripten::value_object<TicketStoredView>("TicketStoredView")
        .field("notice", &TicketStoredView::notice)
        .field("stored", &TicketStoredView::stored);
    emscripten::value_object<PlanView>("PlanView")
        .field("notice", &PlanView::notice)
        .field("header", &PlanView::header)
        .field("rows", &PlanView::rows)
        .field("summary", &PlanView::summary)
        .field("note", &PlanView::note)
        .field("plan", &PlanView::plan);
    emscripten::value_object<AnalysisTabView>("AnalysisTabView")
        .field("caption", &AnalysisTabView::caption)
        .field("note", &AnalysisTabView::note)
        .field("headers", &AnalysisTabView::headers)
        .field("rows", &AnalysisTabView::rows)
        .field("charts", &AnalysisTabView::charts);
    emscripten::value_object<ImportView>("ImportView")
        .field("refusal", &ImportView::refusal)
        .field("storedOtherwise", &ImportView::storedOtherwise)
        .field("failure", &ImportView::failure)
        .field("summary", &ImportView::summary)
        .field("added", &ImportView::added)
        .field("skipped", &ImportView::skipped)
        .field("replaced", &ImportView::replaced)
        .field("factsOnly", &ImportView::factsOnly)
        .field("factsChanged", &ImportView::factsChanged)
        .field("factsFailure", &ImportView::factsFailure);
    emscripten::value_object<ExportView>("ExportView")
        .field("csv", &ExportView::csv)
        .field("failure", &ExportView::failure)
        .field("bytes", &ExportView::bytes);
    emscripten::value_object<BackupView>("BackupView")
        .field("failure", &BackupView::failure)
        .field("name", &BackupView::name)
        .field("bytes", &BackupView::bytes);
    emscripten::value_object<BundledFactsView>("BundledFactsView")
        .field("failure", &BundledFactsView::failure)
        .field("changed", &BundledFactsView::changed)
        .field("summary", &BundledFactsView::summary);
    emscripten::value_object<NextDrawingView>("NextDrawingView")
        .field("failure", &NextDrawingView::failure)
        .field("figures", &NextDrawingView::figures)
        .field("dateText", &NextDrawingView::dateText)
        .field("dueText", &NextDrawingView::dueText)
        .field("clockText", &NextDrawingView::clockText);
    emscripten::value_object<CatchUpRow>("CatchUpRow")
        .field("drawNo", &CatchUpRow::drawNo)
        .field("dateText", &CatchUpRow::dateText)
        .field("n3", &CatchUpRow::n3)
        .field("n4", &CatchUpRow::n4)
        .field("pastedDate", &CatchUpRow::pastedDate);
    emscripten::value_object<CatchUpViewValue>("CatchUpViewValue")
        .field("failure", &CatchUpViewValue::failure)
        .field("caption", &CatchUpViewValue::caption)
        .field("rows", &CatchUpViewValue::rows);
    emscripten::value_object<CatchUpPasteView>("CatchUpPasteView")
        .field("rows", &CatchUpPasteView::rows)
        .field("filled", &CatchUpPasteView::filled)
        .field("problems", &CatchUpPasteView::problems);
    emscripten::value_object<CatchUpRegisterView>("CatchUpRegisterView")
        .field("written", &CatchUpRegisterView::written)
        .field("notice", &CatchUpRegisterView::notice)
        .field("badRow", &CatchUpRegisterView::badRow)
        .field("badN4", &CatchUpRegisterView::badN4);
    emscripten::value_object<FrameView>("FrameView")
        .field("frame", &FrameView::frame)
        .field("method", &FrameView::method)
        .field("key", &FrameView::key)
        .field("labels", &FrameView::labels);
    emscripten::value_object<SheetView>("SheetView")
        .field("refusal", &SheetView::refusal)
        .field("name", &SheetView::name)
        .field("lines", &SheetView::lines);
    emscripten::value_object<RecordSizesView>("RecordSizesView")
        .field("history", &RecordSizesView::history)
        .field("predictions", &RecordSizesView::predictions);
    emscripten::value_object<TableView>("TableView")
        .field("header", &TableView::header)
        .field("rows", &TableView::rows);
    emscripten::value_object<ChartView>("ChartView")
        .field("title", &ChartView::title)
        .field("valueCaption", &ChartView::valueCaption)
        .field("categories", &ChartView::categories)
        .field("values", &ChartView::values)
        .field("expected", &ChartView::expected)
        .field("low", &ChartView::low)
        .field("high", &ChartView::high);
    emscripten::value_object<TicketTableView>("TicketTableView")
        .field("header", &TicketTableView::header)
        .field("rows", &TicketTableView::rows)
        .field("ticketIds", &TicketTableView::ticketIds);
    emscripten::value_object<FactsEntryView>("FactsEntryView")
        .field("date", &FactsEntryView::date)
        .field("payouts", &FactsEntryView::payouts)
        .field("captions", &FactsEntryView::captions);
    emscripten::value_object<FactsSavedView>("FactsSavedView")
        .field("notice", &FactsSavedView::notice)
        .field("saved", &FactsSavedView::saved);
    emscripten::value_object<RemovedView>("RemovedView")
        .field("notice", &RemovedView::notice)
        .field("removed", &RemovedView::removed);
    emscripten::value_object<NoticeView>("NoticeView")
        .field("title", &NoticeView::title)
        .field("text", &NoticeView::text)
        .field("fileFailure", &NoticeView::fileFailure);
    emscripten::value_object<ShownPredictionView>("ShownPredictionView")
        .field("refusal", &ShownPredictionView::refusal)
        .field("txtkai", &ShownPredictionView::txtkai)
        .field("lbln3", &ShownPredictionView::lbln3)
        .field("lbln4", &ShownPredictionView::lbln4)
        .field("labels", &ShownPredictionView::labels)
        .field("odds", &ShownPredictionView::odds)
        .field("hits", &ShownPredictionView::hits)
        .field("payouts", &ShownPredictionView::payouts)
        .field("notice", &ShownPredictionView::notice);
    emscripten::value_object<PredictionValue>("PredictionValue")
        .field("refusal", &PredictionValue::refusal)
        .field("target", &PredictionValue::target)
        .field("lbln3", &PredictionValue::lbln3)
        .field("lbln4", &PredictionValue::lbln4)
        .field("predictionSet", &PredictionValue::predictionSet)
        .field("labels", &PredictionValue::labels)
        .field("odds", &PredictionValue::odds)
        .field("payouts", &PredictionValue::payouts)
        .field("stored", &PredictionValue::stored)
        .field("messages", &PredictionValue::messages);
    emscripten::value_object<LabelHitView>("LabelHitView")
        .field("digits", &LabelHitView::digits)
        .field("straight", &LabelHitView::straight);
    emscripten::value_object<SheetLineView>("SheetLineView")
        .field("points", &SheetLineView::points)
        .field("text", &SheetLineView::text);
    emscripten::function("importCsv", &importCsv);
    emscripten::function("exportCsv", &exportCsv);
    emscripten::function("checkData", &checkData);
    emscripten::function("backup", &backup);
    emscripten::function("restore", &restore);
    emscripten::function("backupRefusal", &backupRefusal);
    emscripten::function("historyEmpty", &historyEmpty);
    emscripten::function("importBundledFacts", &importBundledFacts);
    emscripten::function("nextDrawing", &nextDrawingValue);
    emscripten::function("drawingDate", &drawingDate);
    emscripten::function("openRegistration", &openRegistration);
    emscripten::function("browseRegistration", &browseRegistration);
    emscripten::function("registerEntry", &registerEntry);
    emscripten::function("catchUpView", &catchUpView);
    emscripten::function("catchUpCheck", &catchUpCheck);
    emscripten::function("catchUpPaste", &catchUpPaste);
    emscripten::function("catchUpRegister", &catchUpRegister);
    emscripten::function("frames", &frames);
    emscripten::function("predict", &predict);
    emscripten::function("predictTyped", &predictTyped);
    emscripten::function("sheet", &sheet);
    emscripten::function("shownPrediction", &shownPrediction);
    emscripten::function("labelPayouts", &labelPayouts);
    emscripten::function("stats", &stats);
    emscripten::function("analyze", &analyze);
    emscripten::function("record", &record);
    emscripten::function("tickets", &tickets);
    emscripten::function("ticketCost", &ticketCost);
    emscripten::function("addTicket", &addTicket);
    emscripten::function("removeTickets", &removeTicketIds);
    emscripten::function("plan", &plan);
    emscripten::function("addPlan", &addPlan);
    emscripten::function("factsEntry", &factsEntry);
    emscripten::function("enterFacts", &enterFacts);
    emscripten::function("version", &versionText);
    emscripten::function("recordSizes", &recordSizes);
}

}  // namespace tevora::web
