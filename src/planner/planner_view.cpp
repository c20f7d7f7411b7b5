/*
 * Turns the planner's controls, still raw text, into a finished view: notice, plan, table rows and
 * summary. plannerView checks the target, units and kind first, then gets tickets from typed text,
 * given candidates or filters, and hands them to planOf. The first refusal ends the work with a
 * notice and an empty plan, so a caller looks at the notice before using the plan.
 * storedCandidates is separate: a caller runs it beforehand to fill the form's candidates.
 */
#include "planner/planner_view.h"

#include <algorithm>

#include "payouts/payout_text.h"
#include "prediction/prediction_runs.h"
#include "record/live_record.h"
#include "record/method_record.h"
#include "record/payouts.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// Gives no value both for text that is not plain digits and for a number outside low to high, so
// callers have one failure to handle. Signs and spaces are refused, while leading zeros pass:
// "007" is 7.
std::optional<int> wholeNumber(const std::string& text, int low, int high) {
    // Five digits at most keep the value within 99999, so std::stoi cannot throw for a number too
    // large.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    return value >= low && value <= high ? std::optional(value) : std::nullopt;
}

// Fills the filter from the form and returns a notice at the first bad entry. The filter may then
// be half filled, so the caller must drop it.
std::optional<Notice> readFilter(const PlannerForm& form, PlanFilter& filter) {
    const int places = digitCount(form.game);
    for (int p = 0; p < places; ++p) {
        const std::string& text = form.columns[static_cast<std::size_t>(p)];
        if (text.empty()) {
            continue;
        }
        auto& allowed = filter.columns[static_cast<std::size_t>(p)];
        // An empty column keeps the filter's default, while a typed one starts from nothing
        // allowed and adds its digits: "135" lets through 1, 3 and 5. Repeated digits change
        // nothing.
        allowed.fill(false);
        for (const char c : text) {
            if (c < '0' || c > '9') {
                return caution(decimalText(p + 1) +
                               "桁目の数字は 0〜9 の数字だけで入力して下さい。");
            }
            allowed[static_cast<std::size_t>(c - '0')] = true;
        }
    }
    // The greatest possible digit sum: 27 for three places, 36 for four.
    const int largest = 9 * places;
    // An empty bound becomes the end of the full range, so leaving both empty excludes no sum.
    // Only typed text that fails wholeNumber leaves the bound without a value.
    const std::optional<int> low = form.sumLow.empty() ? 0 : wholeNumber(form.sumLow, 0, largest);
    const std::optional<int> high =
        form.sumHigh.empty() ? largest : wholeNumber(form.sumHigh, 0, largest);
    if (!low || !high || *low > *high) {
        return caution("合計の範囲は 0〜" + decimalText(largest) +
                       " で、小さい方から入力して下さい。");
    }
    filter.sumLow = *low;
    filter.sumHigh = *high;
    const std::optional<int> recent =
        form.excludeRecent.empty() ? 0 : wholeNumber(form.excludeRecent, 0, kMaxDrawNo);
    if (!recent) {
        return caution("除く直前の回数は 0〜" + decimalText(kMaxDrawNo) + " で入力して下さい。");
    }
    filter.excludeRecent = *recent;
    filter.shape = form.shape;
    filter.excludeDateLike = form.excludeDateLike;
    return std::nullopt;
}

std::vector<Ticket> ticketsOf(const PlannerForm& form, const std::vector<Digits>& numbers,
                              int target, int units) {
    std::vector<Ticket> tickets;
    for (const Digits& d : numbers) {
        Ticket t;
        t.game = form.game;
        t.kind = form.kind;
        t.units = units;
        t.firstDraw = target;
        // A mini ticket carries only the last two digits, so the first of the three is cut off: 0,
        // 1, 2 becomes "12". Numbers that differ only in the first digit therefore give equal
        // tickets.
        t.number = form.kind == PlayKind::Mini ? numberText(Game::N3, d).substr(1)
                                               : numberText(form.game, d);
        // A box or set of equal digits cannot be bought: such numbers are left out.
        if (!ticketRefusal(t)) {
            tickets.push_back(std::move(t));
        }
    }
    return tickets;
}

}  // namespace

PlannerView plannerView(const PlannerForm& form, const PayoutModel& model, const DrawFacts& facts,
                        int lastDrawNo) {
    PlannerView view;
    view.note = payoutModelNote();
    // Must keep the order of the cells in the rows built below; the window also aligns columns by
    // their position here.
    view.header = {"数字",         "種類", "配当の見込み（平均の何倍）", "95%区間", "払戻の期待",
                   "当せんの確率", "口数"};
    const std::optional<int> target = form.target.empty() ? std::optional(lastDrawNo + 1)
                                                          : wholeNumber(form.target, 1, kMaxDrawNo);
    if (!target) {
        view.notice = caution("回号は1〜" + decimalText(kMaxDrawNo) + "で入力して下さい。");
        return view;
    }
    const std::optional<int> units = wholeNumber(form.units, 1, kMaxUnits);
    if (!units) {
        view.notice = caution("口数は1〜" + decimalText(kMaxUnits) + "で入力して下さい。");
        return view;
    }
    // Has to come before tickets are built, because the mini branch of ticketsOf writes the number
    // as a three-digit one whatever the game.
    if (form.kind == PlayKind::Mini && form.game == Game::N4) {
        view.notice = caution("ミニはナンバーズ３だけの買い方です。");
        return view;
    }
    std::vector<Ticket> tickets;
    if (form.source == PlanSource::Typed) {
        PlanTickets typed = ticketsOfText(form.game, form.kind, *target, form.numbers);
        if (typed.refusal) {
            view.notice = typed.refusal;
            return view;
        }
        // ticketsOfText knows nothing of units, so the form's number of units is put on each
        // ticket afterwards.
        for (Ticket& t : typed.tickets) {
            t.units = *units;
        }
        tickets = std::move(typed.tickets);
    } else {
        std::vector<Digits> numbers = form.candidates;
        if (form.source == PlanSource::Filters) {
            PlanFilter filter;
            if (std::optional<Notice> refusal = readFilter(form, filter)) {
                view.notice = refusal;
                return view;
            }
            numbers = filteredNumbers(form.game, filter, facts, *target);
        }
        tickets = ticketsOf(form, numbers, *target, *units);
    }
    // Counted after ticketsOf has dropped what cannot be bought, and applied to each source: 1000
    // tickets are planned, 1001 are refused before any estimate is made.
    if (static_cast<int>(tickets.size()) > kMaxPlanNumbers) {
        view.notice = caution(
            "条件に合う数字が " + decimalText(static_cast<long long>(tickets.size())) +
            " 通りあります。" + decimalText(kMaxPlanNumbers) + " 通り以下になるよう絞って下さい。");
        return view;
    }
    view.plan = planOf(model, facts, form.game, *target, tickets);
    if (form.byPayout) {
        sortByPayout(view.plan);
    }
    for (const PlanLine& line : view.plan.lines) {
        // A line without an estimate shows no ratio and an empty interval but still has an
        // expected return, since planOf then reckons with the theoretical payout.
        view.rows.push_back(
            {line.ticket.number, std::string(playKindLabel(line.ticket.kind)),
             line.payout ? ratioText(line.payout->ratio) : "見込みなし",
             line.payout ? ratioText(line.payout->low) + "〜" + ratioText(line.payout->high) : "",
             formatted("%.1f%%", line.expectedReturnRate * 100.0),
             chanceText(line.winningNumbers, view.plan.numbers), decimalText(line.ticket.units)});
    }
    view.summary = view.plan.lines.empty() ? "数字がありません。" : planSummaryText(view.plan);
    return view;
}

std::vector<Digits> storedCandidates(const std::filesystem::path& folder, Game game, int target) {
    const RecordInputs inputs = readRecordInputs(folder, std::chrono::milliseconds(0));
    std::vector<Digits> numbers;
    // Predictions are stored by drawing from 1, so target 1 is entry 0. A failed read or a target
    // outside the stored range gives an empty list, not a notice.
    if (inputs.notice || target < 1 || target > static_cast<int>(inputs.predictions.size())) {
        return numbers;
    }
    const PredictionSet& set = inputs.predictions[static_cast<std::size_t>(target - 1)].candidates;
    for (const PredictionRun method : kContinuousOrder) {
        if (runInfo(method).game != game || !blockIsWhole(set, method)) {
            continue;
        }
        for (const Digits& d : methodCombinations(set, method)) {
            // The same combination can come from several methods; the first one met keeps its
            // place, so the result follows kContinuousOrder.
            if (std::find(numbers.begin(), numbers.end(), d) == numbers.end()) {
                numbers.push_back(d);
            }
        }
    }
    return numbers;
}

}  // namespace tevora
