#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/notice.h"
#include "store/prediction_record.h"

namespace tevora {

// The file beside TEVEXP.dat that says, for each stored prediction, whether its drawing was still
// unregistered when it was stored. TEVEXP.dat keeps its format, so this lives apart; a folder
// without it is a folder whose stored predictions all have no known storing time.
//
// Version 1 is text, so that a user can read it:
//   TEVMARK 1
//   <drawing> <H|L> <16 lowercase hex digits>
// one line per marked drawing in rising order, each ending in "\n". H: stored before its drawing
// was registered; L: stored after. The hex digits are the FNV-1a 64 digest of the drawing's
// 59-byte prediction record as stored: a mark vouches for those bytes only, so a record changed
// by anything that left the mark alone (a kill between the two files, a registration's reset, an
// older program) shows as having no known time, never as stored in time.
inline constexpr std::string_view kStoreMarkFileName = "TEVMARK.txt";
inline constexpr int kStoreMarkVersion = 1;

// When the prediction of a drawing was stored.
enum class StoreTiming {
    Honest,   // before its drawing was registered: the live record counts it
    Later,    // after its drawing was registered ("後から保存")
    Unknown,  // no mark, or a mark for other bytes than those stored ("保存時期不明")
};

// The words a window or the command line shows for a timing.
std::string_view storeTimingLabel(StoreTiming timing);

struct StoreMark {
    bool honest = false;
    uint64_t digest = 0;

    bool operator==(const StoreMark&) const = default;
};

// The digest a mark keeps of a prediction record.
uint64_t predictionDigest(const PredictionRecord& record);

// One line of the file that is not a mark (or the file as a whole, line 0).
struct StoreMarkFault {
    int line = 0;
    int drawNo = 0;      // 0 when the line names none
    std::string reason;  // Japanese

    bool operator==(const StoreMarkFault&) const = default;
};

// The marks of a folder as read.
struct StoreMarks {
    bool present = false;  // the file exists
    bool foreign = false;  // written by a later version: read as no marks, and left alone
    std::map<int, StoreMark> marks;
    std::vector<StoreMarkFault> faults;  // lines dropped on reading
    std::optional<Notice> failure;       // the file could not be read: no marks

    // The timing of drawing n whose prediction file holds record.
    StoreTiming timing(int n, const PredictionRecord& record) const;
};

// The timing of every drawing of a prediction file read whole (predictions[0] is drawing 1), for
// the live record, which counts only Honest ones: read with the records under one shared lock.
std::vector<StoreTiming> storeTimings(const StoreMarks& marks,
                                      std::span<const PredictionRecord> predictions);

// Reads the marks of folder under the lock the caller holds (shared or exclusive). Reading
// creates nothing; a missing file is no marks and no fault.
StoreMarks readStoreMarks(const std::filesystem::path& folder);

// Why the marks read cannot be written anew without losing some: the file could not be read, is of
// a later version, or has lines that are no marks. Empty when every line was read.
std::optional<Notice> marksUnreadable(const std::filesystem::path& folder, const StoreMarks& marks);

// The bytes of a version-1 file holding marks.
std::string storeMarkText(const std::map<int, StoreMark>& marks);

// A prediction record just made durable in the prediction file.
struct StoredPrediction {
    int drawNo = 0;
    PredictionRecord record;
};

// Marks the stores just written at now (seconds since 1970 UTC): stored before its drawing when the
// history under writer does not hold it yet and its drawing time has not passed. A store whose
// bytes an existing mark already vouches for keeps that mark: those candidates were fixed when it
// was made. The file is replaced whole or not at all; one that cannot be read whole is left as it
// is and refuses (marksUnreadable). The failure is the "注意" of a file that cannot be read or
// written. facts, when given, are the draw facts as the caller read them under the same lock.
std::optional<Notice> markStores(const std::filesystem::path& folder, const HistoryLock& writer,
                                 std::span<const StoredPrediction> stores, long long now,
                                 const DrawFacts* facts = nullptr);

// Drops the marks of drawings whose predictions were reset, under the same rules.
std::optional<Notice> dropStoreMarks(const std::filesystem::path& folder, const HistoryLock& writer,
                                     std::span<const int> drawings);

// What check finds in the marks: faults of the file, and marks that vouch for no stored
// prediction (a drawing beyond the prediction file, a reset or empty record, other bytes).
struct StoreMarkCheck {
    bool present = false;
    std::vector<StoreMarkFault> faults;
    int marks = 0;                  // marks that hold
    std::optional<Notice> failure;  // the files could not be read, or the lock was not had
};

// Checks the marks of folder against its prediction file under the lock taken shared.
StoreMarkCheck checkStoreMarks(const std::filesystem::path& folder,
                               std::chrono::milliseconds wait = kLockWait);
// The same under the lock the caller holds, for a check of the whole folder at one moment.
StoreMarkCheck checkStoreMarks(const std::filesystem::path& folder, const HistoryLock& lock);

struct StoreMarkRepair {
    std::vector<StoreMarkFault> dropped;  // what each dropped line had wrong
    std::string keptAs;                   // the name of the copy of the file as it was
    std::optional<Notice> failure;        // then nothing was written and dropped is empty
};

// Rewrites the marks of folder with only those that hold, under the writer lock, after keeping a
// copy of the file as it was (keepBadCopy, dated today). A file of a later version holds no mark
// this program can vouch for: it is kept as the copy and replaced by an empty one.
StoreMarkRepair repairStoreMarks(const std::filesystem::path& folder, int today = 0,
                                 std::chrono::milliseconds wait = kLockWait);

// One line of a check's list, as the history's faults are listed.
std::string storeMarkFaultLine(const StoreMarkFault& fault);

// The closing line of a check of the marks: how many hold and how many do not.
std::string storeMarkSummary(const StoreMarkCheck& check);

}  // namespace tevora
