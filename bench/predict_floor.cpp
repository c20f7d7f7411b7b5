// The floor of `tevora-cli predict --json` as a whole process: the least a program must do for the
// same answer. It reads TEVORA.dat and TEVFACT.csv of the working folder in one read each, runs the
// four predictions for the drawing after the last with the core's kernels on the records in
// memory, fits the straight payout models, writes the 59-byte record into TEVEXP.dat and the mark
// file by replacement, each synced, and prints the JSON. No locks, no checks, no Qt.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "json/plan_json.h"
#include "payouts/payout_model.h"
#include "prediction/accumulation_run.h"
#include "prediction/approx_run.h"
#include "prediction/combination_text.h"
#include "prediction/point_ranking.h"
#include "prediction/point_tally.h"
#include "prediction/prediction_data.h"
#include "prediction/prediction_runs.h"
#include "prediction/transition_counters.h"
#include "store/draw_record.h"
#include "store/drawings_due.h"
#include "store/prediction_record.h"
#include "store/store_marks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using namespace tevora;

// A file that cannot be opened gives an empty string, which the callers read as no drawings.
std::string wholeFile(const char* name) {
    std::string bytes;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return bytes;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One read may deliver less than asked for, so it goes on until the size from fstat is reached
    // or nothing more comes.
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // Cuts off the zero bytes of the resize that no read has filled.
    bytes.resize(done);
    ::close(fd);
    return bytes;
}

// What the answer needs of the facts: each line's numbers and straight payouts.
DrawFacts straightFacts(std::string_view text) {
    DrawFacts facts;
    facts.drawings.reserve(10000);
    text.remove_prefix(std::min(text.size(), text.find('\n') + 1));  // the header
    while (!text.empty()) {
        // A last line without a newline ends at the end of the text; the bounds on remove_prefix
        // here and below keep the step over the separator from running past the end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(text.size(), end + 1));
        std::array<std::string_view, 13> field{};
        // Fields that a short line lacks stay empty: "5,a,123,4567" fills fields 0 to 3 only.
        for (std::size_t f = 0; f < field.size() && !line.empty(); ++f) {
            const std::size_t comma = std::min(line.find(','), line.size());
            field[f] = line.substr(0, comma);
            line.remove_prefix(std::min(line.size(), comma + 1));
        }
        // Takes each character for a digit without a check: "407" runs through 4, 40 and 407.
        const auto number = [](std::string_view digits) {
            long long value = 0;
            for (const char c : digits) {
                value = value * 10 + (c - '0');
            }
            return value;
        };
        if (field[0].empty()) {
            continue;
        }
        DrawFact& fact = facts.at(static_cast<int>(number(field[0])));
        fact.n3.assign(field[2]);
        fact.n4.assign(field[3]);
        // An empty field must not reach number(), which would make it a payout of 0. Payout 0
        // comes from field 4 and payout 5 from field 9, the same distance of 4.
        if (!field[4].empty()) {
            fact.payouts[0] = number(field[4]);
        }
        if (!field[9].empty()) {
            fact.payouts[5] = number(field[9]);
        }
    }
    return facts;
}

// A short write counts as a failure, and the sync is only tried after a full one.
bool writeSynced(int fd, std::string_view bytes, long long offset) {
    return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
               static_cast<ssize_t>(bytes.size()) &&
           ::fsync(fd) == 0;
}

}  // namespace

int main() {
#if defined(__GLIBC__)
    // As the command line does: freed lists stay in the heap.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    const std::string history = wholeFile("TEVORA.dat");
    // The division drops an incomplete record at the end of the file.
    const int last = static_cast<int>(history.size() / kDrawRecordSize);
    std::vector<DrawRecord> records(static_cast<std::size_t>(last));
    for (std::size_t d = 0; d < records.size(); ++d) {
        DrawRecordBytes bytes{};
        std::copy_n(history.data() + d * kDrawRecordSize, kDrawRecordSize, bytes.begin());
        records[d] = decodeDrawRecord(bytes);
    }
    const DrawFacts facts = straightFacts(wholeFile("TEVFACT.csv"));

    const int target = last + 1;
    auto state = std::make_unique<AppState>();
    state->recordCount = last;
    // The runs start from the candidates of a reset record for the target, not from what
    // TEVEXP.dat holds.
    state->predictionSet = resetPredictionRecord(target).candidates;
    for (int d = 1; d <= last; ++d) {
        // Drawings count from 1 and the vector from 0.
        state->drawHistory.keep(d, records[static_cast<std::size_t>(d - 1)]);
    }
    // The four runs work on one state, and the labels and the stored record are taken from it
    // after the last.
    for (const PredictionRun run : kContinuousOrder) {
        const Game game = runInfo(run).game;
        if (runInfo(run).method == PredictionMethod::Approx) {
            predictApprox(*state, game, target, records);
        } else {
            // These steps hand their results on through the state alone, so nothing but their
            // order here ties them together.
            countTransitionsIn(*state, game, records);
            generatePredictionDataIn(*state, game, records);
            tallyPoints(*state, game);
            pointRankingStep(*state, game);
            sortRanks(*state, game);
        }
    }
    std::vector<std::string> labels;
    for (int label = 0; label < kResultLabelCount; ++label) {
        labels.push_back(combinationText(state->predictionSet, label));
    }
    // Has to match straightFacts, which keeps no payouts but the straight ones; another kind would
    // have nothing to be fitted from.
    constexpr std::array kinds{TicketKind::Straight};
    nlohmann::json answer;
    answer["target"] = target;
    answer["labels"] = labels;
    answer["payouts"] = candidatePayoutsJson(PayoutModel::fit(facts, kinds), facts, target, labels);

    const PredictionRecord record =
        storedPredictionRecord(target, state->predictionSet, state->scaledTransitions());
    const PredictionRecordBytes bytes = encodePredictionRecord(record);
    // Opened without O_CREAT: if TEVEXP.dat is not there, nothing is stored and the exit code is
    // 1.
    const int predictions = ::open("TEVEXP.dat", O_RDWR | O_CLOEXEC);
    const bool before =
        storedBeforeDrawing(facts, last, false, target, state->now());  // the clock, as the mark
    // The mark carries a digest of the very record that is written below, so both must come from
    // the same record.
    const std::string marks =
        storeMarkText({{target, StoreMark{before, predictionDigest(record)}}});
    // Written under a temporary name, so that a failure before the rename leaves an earlier
    // TEVMARK.txt as it was.
    const int mark = ::open("TEVMARK.txt.part", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The folder itself is opened because the rename is only durable once its directory is synced.
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The order matters: the record is synced before the mark that describes it takes its name,
    // and the first failure stops the rest. The record of drawing d starts at (d - 1) * 59 bytes,
    // so drawing 10000 goes to byte 589941.
    const bool written =
        predictions >= 0 && mark >= 0 && folder >= 0 &&
        writeSynced(predictions,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    static_cast<long long>(target - 1) * kPredictionRecordSize) &&
        writeSynced(mark, marks, 0) && ::rename("TEVMARK.txt.part", "TEVMARK.txt") == 0 &&
        ::fsync(folder) == 0;
    // A failed store still prints the whole answer, with stored false and exit code 1.
    answer["stored"] = written;
    const std::string text = answer.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return written ? 0 : 1;
}
