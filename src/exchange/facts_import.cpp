/*
 * Dates and payouts reach the facts file by three routes: a CSV import, the bundled history and
 * payouts, and one typed drawing. Each reads the facts under a lock that lasts through the write,
 * copies them, changes them in memory and writes them back in one call, so an early return leaves
 * the file as it was. Both CSV routes go through mergeDrawFacts, which adds to what is known,
 * while a typed entry replaces its drawing outright. importDrawFacts and enterDrawFacts hand the
 * old and new facts to reviewFactValues before writing; the bundled route writes without that
 * review.
 */
#include "exchange/facts_import.h"

#include <algorithm>
#include <string>

#include "exchange/facts_values.h"
#include "store/data_files.h"
#include "store/draw_calendar.h"
#include "store/history_report.h"
#include "store/numbers.h"

namespace tevora {

namespace {}  // namespace

// Works row by row in memory and leaves reading, reviewing and writing to the caller. Drawing
// numbers must be at least 1, because drawNo - 1 is used as an index.
int mergeDrawFacts(DrawFacts& facts, const HistoryCsv& csv, std::span<const DrawRecord> stored) {
    int changed = 0;
    int last = 0;
    for (const CsvDrawing& d : csv.drawings) {
        last = std::max(last, d.drawNo);
    }
    // Reserving for the highest number in the file spares repeated reallocation as later rows
    // extend the list.
    facts.drawings.reserve(static_cast<std::size_t>(last));
    const DrawFact none;
    for (const CsvDrawing& d : csv.drawings) {
        std::string n3 = d.n3;
        std::string n4 = d.n4;
        if (csv.factsOnly) {
            const auto at = static_cast<std::size_t>(d.drawNo);
            // The size test must come first, since it guards the index in the second test. A
            // record equal to a default DrawRecord is a gap in the history and counts as not
            // stored.
            if (at > stored.size() || stored[at - 1] == DrawRecord{}) {
                continue;
            }
            n3 = n3DigitText(stored[at - 1]);
            n4 = n4DigitText(stored[at - 1]);
        }
        const auto k = static_cast<std::size_t>(d.drawNo);
        // A drawing past the end of the list is compared with an empty fact, so new and existing
        // drawings take the same path below.
        const DrawFact& before = k <= facts.drawings.size() ? facts.drawings[k - 1] : none;
        DrawFact after = before;
        // Payouts of other digits belonged to the drawing these replace; its date stays.
        if ((!after.n3.empty() && after.n3 != n3) || (!after.n4.empty() && after.n4 != n4)) {
            // A change in either number clears the payouts of both games: going from n3 "123" to
            // "124" drops the n4 payouts too, even if n4 is the same. Empty old digits mean
            // unknown, not different, so payouts held without digits survive.
            after.payouts = {};
        }
        after.n3 = n3;
        after.n4 = n4;
        // Date 0 means the row gives none, so a date already held is kept rather than erased.
        if (d.date != 0) {
            after.date = d.date;
        }
        for (std::size_t i = 0; i < kPayoutFields; ++i) {
            // A payout missing from the row leaves the held one in place, so a merge can add or
            // overwrite amounts but not blank them one by one.
            if (d.payouts[i] && payoutCanExist(i, n3, n4)) {
                after.payouts[i] = d.payouts[i];
            }
        }
        // Testing before.known() as well lets through a drawing that loses its facts in this
        // merge. The comparison has to come before the assignment below, because before may refer
        // to the very element being overwritten.
        if (after != before && (after.known() || before.known())) {
            facts.at(d.drawNo) = std::move(after);
            ++changed;
        }
    }
    return changed;
}

FactsImport importDrawFacts(const std::filesystem::path& folder, const HistoryLock& lock,
                            const HistoryCsv& csv, std::span<const DrawRecord> stored,
                            bool confirmed) {
    FactsImport outcome;
    DrawFactsReading reading = readDrawFacts(folder, lock);
    if ((outcome.failure = factsUnreadable(folder, reading))) {
        return outcome;
    }
    // The copy must be taken before the merge, as the review needs both states to tell new values
    // from old ones.
    const DrawFacts before = reading.facts;
    outcome.changed = mergeDrawFacts(reading.facts, csv, stored);
    // A payouts-only file is left out here, because its rows are not the registration of a
    // drawing.
    if (reading.present && !csv.factsOnly) {
        // As a registration does: a drawing the file gives no date takes the calendar's.
        for (const CsvDrawing& d : csv.drawings) {
            DrawFact& fact = reading.facts.at(d.drawNo);
            if (fact.date == 0) {
                // Rows are filled in file order, and each call sees the dates that earlier rows
                // have just received. A result of 0 leaves the drawing undated and adds nothing to
                // the count.
                fact.date = expectedDrawDate(reading.facts, d.drawNo);
                fact.n3 = d.n3;
                fact.n4 = d.n4;
                outcome.changed += fact.date != 0 ? 1 : 0;
            }
        }
    }
    // With nothing changed, the review is skipped too, so importing the same file again raises no
    // doubts and does not rewrite the facts.
    if (outcome.changed == 0) {
        return outcome;
    }
    std::vector<int> changed;
    std::vector<int> lines(static_cast<std::size_t>(kMaxDrawNo) + 1, 0);
    for (const CsvDrawing& d : csv.drawings) {
        changed.push_back(d.drawNo);
        lines[static_cast<std::size_t>(d.drawNo)] = d.line;
    }
    const FactsValueReview review = reviewFactValues(before, reading.facts, changed);
    const auto lineOf = [&](int drawNo) {
        return static_cast<std::size_t>(drawNo) < lines.size()
                   ? lines[static_cast<std::size_t>(drawNo)]
                   : 0;
    };
    for (const FactsValueFinding& fault : review.faults) {
        const int line = lineOf(fault.drawNo);
        // The fault may fall on a drawing the file does not contain. If the file dates drawing 10
        // later than the date already held for 11, the fault names 11 with 10 as its opposite, so
        // the line of 10 is reported.
        outcome.problems.push_back({line != 0 ? line : lineOf(fault.against), fault.reason + "。"});
    }
    // Confirmation silences doubts only; faults were added above whatever confirmed says.
    if (!confirmed) {
        for (const FactsValueFinding& doubt : review.doubts) {
            outcome.problems.push_back({lineOf(doubt.drawNo), doubt.reason + "。"});
        }
    }
    if (!outcome.problems.empty()) {
        outcome.onlyDoubts = review.faults.empty();
        // The merge has already counted its changes, but nothing will be written, so the count
        // goes back to zero. The same holds when the write fails below.
        outcome.changed = 0;
        return outcome;
    }
    outcome.failure = writeDrawFacts(folder, reading.facts, lock);
    if (outcome.failure) {
        outcome.changed = 0;
    }
    return outcome;
}

BundledFactsImport importBundledFacts(AppState& state, const HistoryCsv& history,
                                      const HistoryCsv& payouts) {
    BundledFactsImport outcome;
    // The lock is held until the function returns, so the digits compared here cannot be changed
    // by another lock holder before the facts are written.
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Exclusive);
    if (!lock.held()) {
        outcome.failure = lock.failure();
        return outcome;
    }
    const HistoryReading reading = readWholeHistory(state.dataFolder);
    if (reading.failure) {
        outcome.failure = reading.failure;
        return outcome;
    }
    const std::vector<DrawRecord>& stored = reading.records;
    HistoryCsv agreeing;
    // One element more than the records lets drawing numbers index it directly; element 0 stays
    // unused and false.
    std::vector<bool> agrees(stored.size() + 1, false);
    for (const CsvDrawing& d : history.drawings) {
        const auto k = static_cast<std::size_t>(d.drawNo);
        if (k > stored.size() || stored[k - 1] == DrawRecord{}) {
            continue;
        }
        if (n3DigitText(stored[k - 1]) == d.n3 && n4DigitText(stored[k - 1]) == d.n4) {
            agreeing.drawings.push_back(d);
            agrees[k] = true;
            ++outcome.agreeing;
        } else {
            ++outcome.differing;
        }
    }
    HistoryCsv paid;
    // This flag makes mergeDrawFacts take the digits from stored, so the digits in the payouts
    // file play no part.
    paid.factsOnly = true;
    for (const CsvDrawing& d : payouts.drawings) {
        // Payouts are accepted only for drawings whose digits matched in the bundled history, so
        // one that is stored but absent from that history gets none.
        if (static_cast<std::size_t>(d.drawNo) < agrees.size() &&
            agrees[static_cast<std::size_t>(d.drawNo)]) {
            paid.drawings.push_back(d);
        }
    }
    DrawFactsReading facts = readDrawFacts(state.dataFolder, lock);
    if ((outcome.failure = factsUnreadable(state.dataFolder, facts))) {
        return outcome;
    }
    const DrawFacts before = facts.facts;
    mergeDrawFacts(facts.facts, agreeing);
    mergeDrawFacts(facts.facts, paid, stored);
    for (std::size_t i = 0; i < facts.facts.drawings.size(); ++i) {
        const DrawFact none;
        const DrawFact& old = i < before.drawings.size() ? before.drawings[i] : none;
        // The return values of the two merges are not added up, because a drawing that gains a
        // date in the first and payouts in the second would count as 2. Comparing the end state
        // with the copy counts it once.
        outcome.changed += facts.facts.drawings[i] != old ? 1 : 0;
    }
    if (outcome.changed > 0) {
        outcome.failure = writeDrawFacts(state.dataFolder, facts.facts, lock);
        if (outcome.failure) {
            outcome.changed = 0;
        }
    }
    return outcome;
}

std::string bundledFactsSummary(const BundledFactsImport& outcome) {
    std::string text = "登録済みの " + decimalText(outcome.agreeing) +
                       " 回が付属の履歴と同じ当選数字で、そのうち " + decimalText(outcome.changed) +
                       " 回の抽選日・配当を取り込みました。";
    if (outcome.differing > 0) {
        text += "付属の履歴と当選数字が違う " + decimalText(outcome.differing) +
                " 回には取り込んでいません。";
    }
    return text;
}

// The order is a contract: index i here, in FactsEntry::payouts, in payoutCanExist and in
// payoutFieldKind must mean the same field. The array is static, so the returned reference stays
// valid.
const std::array<std::string_view, kPayoutFields>& payoutFieldCaptions() {
    static constexpr std::array<std::string_view, kPayoutFields> captions = {
        "ﾅﾝﾊﾞｰｽﾞ3 ストレート",
        "ﾅﾝﾊﾞｰｽﾞ3 ボックス",
        "ﾅﾝﾊﾞｰｽﾞ3 セット(ストレート)",
        "ﾅﾝﾊﾞｰｽﾞ3 セット(ボックス)",
        "ﾅﾝﾊﾞｰｽﾞ3 ミニ",
        "ﾅﾝﾊﾞｰｽﾞ4 ストレート",
        "ﾅﾝﾊﾞｰｽﾞ4 ボックス",
        "ﾅﾝﾊﾞｰｽﾞ4 セット(ストレート)",
        "ﾅﾝﾊﾞｰｽﾞ4 セット(ボックス)",
    };
    return captions;
}

FactsEntry factsEntryOf(const AppState& state, std::string_view drawNoText) {
    FactsEntry entry;
    // The typed text is echoed back even when it is no valid drawing number, so the box keeps its
    // content.
    entry.drawNo = std::string(drawNoText);
    const std::optional<int16_t> drawNo = numberBoxValue(drawNoText);
    if (!drawNo || !isDrawNoInRange(*drawNo)) {
        return entry;
    }
    const DrawFacts facts = readFactsOrNone(state.dataFolder);
    if (static_cast<std::size_t>(*drawNo) > facts.drawings.size()) {
        return entry;
    }
    const DrawFact& fact = facts.drawings[static_cast<std::size_t>(*drawNo - 1)];
    entry.date = isoDate(fact.date);
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        // This tests for presence, not for the amount, so a held payout of 0 is shown while an
        // unknown one leaves its box empty.
        if (fact.payouts[i]) {
            entry.payouts[i] = decimalText(*fact.payouts[i]);
        }
    }
    return entry;
}

// The typed texts are parsed before the lock is taken, so a typing mistake is answered without
// touching the files. Everything that depends on stored data then happens under one lock.
FactsEntryOutcome enterDrawFacts(AppState& state, const FactsEntry& entry, bool confirmed) {
    FactsEntryOutcome outcome;
    const std::optional<int16_t> drawNo = numberBoxValue(entry.drawNo);
    if (!drawNo || !isDrawNoInRange(*drawNo)) {
        outcome.notice = caution("抽選回数は1〜10000の数字で入力して下さい。");
        return outcome;
    }
    CsvDrawing drawing;
    drawing.drawNo = *drawNo;
    if (!entry.date.empty()) {
        const std::optional<int> date = dateOfText(entry.date);
        if (!date) {
            outcome.notice = caution("抽選日は YYYY-MM-DD か YYYY/MM/DD で入力して下さい。");
            return outcome;
        }
        drawing.date = *date;
    }
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        // The two levels of optional differ: an empty outer one means the text is not an amount,
        // while an empty inner one means no payout is given, which is accepted.
        const std::optional<std::optional<long long>> yen = payoutOfText(entry.payouts[i]);
        if (!yen) {
            outcome.notice =
                caution(std::string(payoutFieldCaptions()[i]) +
                        " の配当を金額（円）で入力して下さい。分からなければ空にします。");
            return outcome;
        }
        drawing.payouts[i] = *yen;
    }
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Exclusive);
    if (!lock.held()) {
        outcome.notice = lock.failure();
        return outcome;
    }
    const HistoryReading reading = readWholeHistory(state.dataFolder);
    if (reading.failure) {
        outcome.notice = reading.failure;
        return outcome;
    }
    const auto k = static_cast<std::size_t>(*drawNo);
    if (k > reading.records.size() || reading.records[k - 1] == DrawRecord{}) {
        outcome.notice = caution("第" + decimalText(*drawNo) +
                                 "回は登録されていません。当選数字を先に登録して下さい。");
        return outcome;
    }
    const std::string n3 = n3DigitText(reading.records[k - 1]);
    const std::string n4 = n4DigitText(reading.records[k - 1]);
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        // mergeDrawFacts silently passes over such a payout, but a typed one is refused so that
        // the user learns why it cannot be kept. With n3 "777", for example, an amount in the N3
        // box field ends here and the message quotes 777.
        if (drawing.payouts[i] && !payoutCanExist(i, n3, n4)) {
            const std::string& digits = payoutFieldKind(i).first == Game::N3 ? n3 : n4;
            outcome.notice =
                caution("すべて同じ数字（" + digits + "）には " +
                        std::string(payoutFieldCaptions()[i]) + " の配当がありません。");
            return outcome;
        }
    }
    DrawFactsReading facts = readDrawFacts(state.dataFolder, lock);
    if ((outcome.notice = factsUnreadable(state.dataFolder, facts))) {
        return outcome;
    }
    // What is typed is the whole truth of the drawing: an emptied box makes its payout unknown.
    const DrawFacts before = facts.facts;
    DrawFact& fact = facts.facts.at(*drawNo);
    fact = DrawFact{drawing.date, n3, n4, drawing.payouts};
    // The review takes a span of int while drawNo holds an int16_t, so a named int is needed that
    // outlives the call.
    const int entered = *drawNo;
    const FactsValueReview review =
        reviewFactValues(before, facts.facts, std::span<const int>(&entered, 1));
    if (!review.faults.empty()) {
        outcome.notice = caution(review.faults.front().reason + "。");
        return outcome;
    }
    // Returning the question releases the lock with nothing written. The confirmed call starts
    // over from the files, so changes made in the meantime are seen and faults are checked again.
    if (!review.doubts.empty() && !confirmed) {
        std::string question;
        for (const FactsValueFinding& doubt : review.doubts) {
            question += doubt.reason + "。\n";
        }
        outcome.question = question + "このまま保存しますか？";
        return outcome;
    }
    if (std::optional<Notice> failure = writeDrawFacts(state.dataFolder, facts.facts, lock)) {
        outcome.notice = failure;
        return outcome;
    }
    outcome.saved = true;
    outcome.notice = Notice{NoticeIcon::Information, "配当の入力",
                            "第" + decimalText(*drawNo) + "回の抽選日・配当を保存しました。"};
    return outcome;
}

}  // namespace tevora
