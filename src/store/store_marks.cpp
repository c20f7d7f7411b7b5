/*
 * Keeps a text file with a line per marked drawing, telling whether its stored prediction counts
 * as made before the drawing, and ties that to the prediction by a 64-bit digest. A mark counts
 * only while its digest matches the prediction it is compared with. Changes read the whole set,
 * edit the map and replace the file through writeMarks, which needs the writer lock. markStores
 * and dropStoreMarks refuse a file with faults, whereas repairStoreMarks first keeps a copy and
 * then writes back only the marks that hold.
 */
#include "store/store_marks.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "store/data_files.h"
#include "store/draw_facts.h"
#include "store/drawings_due.h"
#include "store/file_replacement.h"
#include "store/folder_commit.h"
#include "store/record_file.h"

namespace tevora {

namespace {

// The first line is this word, a space and the version. The word alone lets parse tell a file in
// another format version from one that is something else.
constexpr std::string_view kMagic = "TEVMARK";
// Far beyond 10000 marks: a larger file is not ours and is not read into memory.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;
// Lower case only: digestValue looks digits up here and so refuses A to F, and storeMarkText
// writes from the same list, which leaves each digest a single spelling.
constexpr char kHex[] = "0123456789abcdef";
// A line for each drawing, the header and as many blank lines again.
constexpr int kMaxMarkLines = 2 * (kMaxDrawNo + 1);
constexpr int kKeptFaults = 20;

std::string markFileName() {
    return "「" + std::string(kStoreMarkFileName) + "」";
}

std::optional<int> drawingNumber(std::string_view text) {
    // Five digits at most keep n below 100000, so the sum cannot overflow. Refusing a leading zero
    // gives each number one spelling: "42" is read, "042" is not.
    if (text.empty() || text.size() > 5 || text[0] == '0') {
        return std::nullopt;
    }
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    return isDrawNoInRange(n) ? std::optional<int>(n) : std::nullopt;
}

std::optional<uint64_t> digestValue(std::string_view text) {
    if (text.size() != 16) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : text) {
        const std::string_view digits(kHex, 16);
        const std::size_t d = digits.find(c);
        if (d == std::string_view::npos) {
            return std::nullopt;
        }
        // Sixteen digits of 4 bits fill the 64 bits exactly, so no digit is shifted out. A text
        // ending in "1f" after fourteen zeros gives 1 * 16 + 15 = 31.
        value = value << 4 | d;
    }
    return value;
}

// The lines of text, each without its "\n" (and a "\r" an editor may have added).
std::vector<std::string_view> lines(std::string_view text) {
    // Blank lines stay in the list so that an index still gives the line number: "a\n\nb\n" yields
    // "a", "" and "b". The views point into text, which must outlive them.
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and a last line without a newline would
        // be read over and over.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        out.push_back(line);
    }
    return out;
}

void parse(std::string_view text, StoreMarks& out) {
    const std::vector<std::string_view> all = lines(text);
    const std::string header = std::string(kMagic) + " " + std::to_string(kStoreMarkVersion);
    // A wrong first line ends the parse with a single fault, since the lines below it cannot be
    // relied on to have this format. An empty file fails here too.
    if (all.empty() || all[0] != header) {
        if (!all.empty() && all[0].starts_with(std::string(kMagic) + " ")) {
            out.foreign = true;
            out.faults.push_back({1, 0, "この版の Tevora では読めない形式です。"});
        } else {
            out.faults.push_back({1, 0, "先頭行が「" + header + "」ではありません。"});
        }
        return;
    }
    int last = 0;
    int faults = 0;
    // The first faults tell what is wrong; a file of nothing else must not fill memory.
    const auto fault = [&](StoreMarkFault found) {
        // Faults 1 to 20 are kept as found, the 21st is replaced by a note that more follow, and
        // later ones are only counted. out.faults thus gets at most 21 entries from the lines
        // below the header.
        if (++faults <= kKeptFaults) {
            out.faults.push_back(std::move(found));
        } else if (faults == kKeptFaults + 1) {
            out.faults.push_back({found.line, 0, "ここから先にも読めない行があります。"});
        }
    };
    for (std::size_t i = 1; i < all.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        if (lineNo > kMaxMarkLines) {
            fault({lineNo, 0, "行の数が多すぎます。"});
            // Ends the loop instead of skipping the line. Marks already read stay in out.marks,
            // but the fault makes marksUnreadable refuse the file.
            return;
        }
        const std::string_view line = all[i];
        const std::size_t first = line.find(' ');
        const std::optional<int> n =
            first == std::string_view::npos ? std::nullopt : drawingNumber(line.substr(0, first));
        const std::string_view rest =
            first == std::string_view::npos ? std::string_view{} : line.substr(first + 1);
        // The 18 characters are the letter, a space and 16 hex digits. For "12 H
        // 00000000000000ff", first is 2, n is 12 and the digest is 255.
        const std::optional<uint64_t> digest =
            rest.size() == 18 && rest[1] == ' ' ? digestValue(rest.substr(2)) : std::nullopt;
        // rest[0] is looked at only once digest is set, which proves that rest is not empty.
        if (!n || !digest || (rest[0] != 'H' && rest[0] != 'L')) {
            fault({lineNo, n.value_or(0), "印の行として読めません。"});
            continue;
        }
        // last moves only with accepted lines: after 5 and 9, both 7 and 8 are faults, while 10 is
        // accepted. The strict order also rules out duplicates.
        if (*n <= last) {
            fault({lineNo, *n, "回の順が前の行と合いません（重複か逆順）。"});
            continue;
        }
        last = *n;
        out.marks[*n] = StoreMark{rest[0] == 'H', *digest};
    }
}

bool registeredNow(HistoryFile& history, int n, bool& readOk) {
    // A false result means "not registered" only if readOk is true; otherwise the state is
    // unknown, so the caller must test readOk first.
    readOk = history.isOpen();
    if (!readOk || n > history.recordCount()) {
        return false;
    }
    DrawRecord record;
    readOk = history.read(n, record);
    return !(record == DrawRecord{});
}

// Replaces the marks file whole with marks, under writer.
std::optional<Notice> writeMarks(const std::filesystem::path& folder, const HistoryLock& writer,
                                 const std::map<int, StoreMark>& marks) {
    const std::filesystem::path path = resolveDataFile(folder, kStoreMarkFileName);
    // Tested here, next to the write, so that every caller in this code passes the check however
    // long it spent reading beforehand.
    if (!stillHeld(writer)) {
        return writer.failure() ? *writer.failure() : lockBusyNotice();
    }
    const DataFileKind kind = dataFileKind(path);
    if (kind == DataFileKind::DanglingLink || kind == DataFileKind::NotRegular) {
        return fileOpenFailure(path, true);
    }
    // Nothing is written that the file's own reader would not give back as it is.
    const std::string text = storeMarkText(marks);
    // A drawing number outside the valid range, for instance, would be written as a line that
    // parse rejects, and the file would then be refused from the next read on.
    StoreMarks back;
    parse(text, back);
    if (!back.faults.empty() || back.marks != marks) {
        return caution("保存時期の印に、ファイルに書けない内容があります。書き込みませんでした。");
    }
    if (!replaceDataFile(writer, path, text)) {
        return fileWriteFailure(path);
    }
    return std::nullopt;
}

// Whether record is a prediction that was stored: neither the all-zero record nor a reset one.
bool isStoredPrediction(int n, const PredictionRecord& record) {
    // The reset record depends on the drawing number, so n must be the drawing the record is
    // stored under.
    return !(record == PredictionRecord{}) && !(record == resetPredictionRecord(n));
}

}  // namespace

std::string_view storeTimingLabel(StoreTiming timing) {
    switch (timing) {
        case StoreTiming::Honest:
            return "抽選前に保存";
        case StoreTiming::Later:
            return "後から保存";
        case StoreTiming::Unknown:
            break;
    }
    return "保存時期不明";
}

uint64_t predictionDigest(const PredictionRecord& record) {
    // This is 64-bit FNV-1a over the encoded record, with the multiplication wrapping modulo 2^64.
    // The digests live in the marks file, so a change to the hash or to the record's encoding
    // would make existing marks stop matching and their timing Unknown.
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t byte : encodePredictionRecord(record)) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

StoreTiming StoreMarks::timing(int n, const PredictionRecord& record) const {
    // A prediction that was replaced without a new mark fails the digest test and becomes Unknown,
    // rather than inheriting the time of the one before it.
    const auto it = marks.find(n);
    if (it == marks.end() || !isStoredPrediction(n, record) ||
        it->second.digest != predictionDigest(record)) {
        return StoreTiming::Unknown;
    }
    return it->second.honest ? StoreTiming::Honest : StoreTiming::Later;
}

std::vector<StoreTiming> storeTimings(const StoreMarks& marks,
                                      std::span<const PredictionRecord> predictions) {
    std::vector<StoreTiming> out(predictions.size(), StoreTiming::Unknown);
    for (std::size_t i = 0; i < predictions.size(); ++i) {
        // Element 0 is taken as drawing 1, so predictions must start with the first drawing and
        // leave no gaps.
        out[i] = marks.timing(static_cast<int>(i) + 1, predictions[i]);
    }
    return out;
}

StoreMarks readStoreMarks(const std::filesystem::path& folder) {
    // Three results need telling apart: present is false when there is no file, failure is set
    // when the file could not be read, and faults are filled when it was read but its content is
    // wrong.
    StoreMarks out;
    const std::filesystem::path path = resolveDataFile(folder, kStoreMarkFileName);
    switch (dataFileKind(path)) {
        case DataFileKind::Missing:
            return out;
        case DataFileKind::DanglingLink:
        case DataFileKind::NotRegular:
            out.present = true;
            out.failure = fileOpenFailure(path);
            return out;
        case DataFileKind::File:
            break;
    }
    out.present = true;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        out.failure = fileOpenFailure(path);
        return out;
    }
    if (size > kMaxFileSize) {
        out.faults.push_back({0, 0, "大きすぎて印のファイルとは考えられません。"});
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that did not open yields an empty text, which parse would report as a bad header.
    // Testing here makes it a read failure, which repairStoreMarks does not try to mend.
    if (!in.is_open() || in.bad()) {
        out.failure = fileReadFailure(path);
        return out;
    }
    parse(text, out);
    return out;
}

std::optional<Notice> marksUnreadable(const std::filesystem::path& folder,
                                      const StoreMarks& marks) {
    if (marks.failure) {
        return marks.failure;
    }
    if (marks.faults.empty()) {
        // A missing file also ends here, having neither failure nor faults, so markStores can
        // create the file with its first mark.
        return std::nullopt;
    }
    const StoreMarkFault& first = marks.faults.front();
    return sideFileUnreadable(
        resolveDataFile(folder, kStoreMarkFileName),
        (first.line > 0 ? std::to_string(first.line) + "行目: " : "") + first.reason);
}

std::string storeMarkText(const std::map<int, StoreMark>& marks) {
    std::string text = std::string(kMagic) + " " + std::to_string(kStoreMarkVersion) + "\n";
    // The map runs in ascending order of drawing number, which parse demands of the lines.
    for (const auto& [n, mark] : marks) {
        std::string hex(16, '0');
        uint64_t bits = mark.digest;
        // Fills the digits from the right, lowest 4 bits first: for 31 the last place gets 'f',
        // the one before it '1', and the others keep their '0'. The fixed width is what
        // digestValue requires.
        for (auto it = hex.rbegin(); it != hex.rend(); ++it) {
            *it = kHex[bits & 15u];
            bits >>= 4;
        }
        text += std::to_string(n) + (mark.honest ? " H " : " L ") + hex + "\n";
    }
    return text;
}

std::optional<Notice> markStores(const std::filesystem::path& folder, const HistoryLock& writer,
                                 std::span<const StoredPrediction> stores, long long now,
                                 const DrawFacts* facts) {
    if (stores.empty()) {
        return std::nullopt;
    }
    // A file that cannot be read whole is left as it is: its marks are not lost for the sake of
    // new ones.
    StoreMarks current = readStoreMarks(folder);
    if (std::optional<Notice> refusal = marksUnreadable(folder, current)) {
        return refusal;
    }
    HistoryFile history(folder, OpenMode::Read);
    // Facts that cannot be read leave the calendar's dates, which the clock is held to alike.
    const DrawFacts read = facts == nullptr ? readDrawFacts(folder, writer).facts : DrawFacts{};
    const DrawFacts& known = facts == nullptr ? read : *facts;
    // The 0 for a history that is not open decides nothing: registeredNow then reports readOk as
    // false and the loop gives the store no mark.
    const int recordCount = history.isOpen() ? static_cast<int>(history.recordCount()) : 0;
    for (const StoredPrediction& store : stores) {
        const uint64_t digest = predictionDigest(store.record);
        const auto it = current.marks.find(store.drawNo);
        // The same prediction stored again keeps its first mark. Otherwise repeating a store after
        // the drawing would turn a mark made before it into a late one.
        if (it != current.marks.end() && it->second.digest == digest) {
            continue;
        }
        bool readOk = false;
        const bool registered = registeredNow(history, store.drawNo, readOk);
        if (!readOk) {
            // Not knowing whether the drawing is in, the store gets no time at all.
            current.marks.erase(store.drawNo);
            continue;
        }
        const bool before = storedBeforeDrawing(known, recordCount, registered, store.drawNo, now);
        current.marks[store.drawNo] = StoreMark{before, digest};
    }
    // Written once after the loop, so the marks of all stores reach the file in the same
    // replacement.
    return writeMarks(folder, writer, current.marks);
}

std::optional<Notice> dropStoreMarks(const std::filesystem::path& folder, const HistoryLock& writer,
                                     std::span<const int> drawings) {
    StoreMarks current = readStoreMarks(folder);
    // Without a file there is nothing to drop; this succeeds and creates none.
    if (!current.present) {
        return std::nullopt;
    }
    if (std::optional<Notice> refusal = marksUnreadable(folder, current)) {
        return refusal;
    }
    bool changed = false;
    for (const int n : drawings) {
        // erase must stand left of the ||. The other way round, the first hit would short-circuit
        // the erasing of all later drawings.
        changed = current.marks.erase(n) > 0 || changed;
    }
    return changed ? writeMarks(folder, writer, current.marks) : std::nullopt;
}

namespace {

// The marks that hold and the faults of all others, read under the lock the caller holds.
StoreMarkCheck checkUnderLock(const std::filesystem::path& folder, std::map<int, StoreMark>& kept,
                              bool& foreign) {
    StoreMarkCheck out;
    const StoreMarks read = readStoreMarks(folder);
    out.present = read.present;
    foreign = read.foreign;
    // A failure leaves kept empty, so callers must test it before they use the marks.
    if (read.failure) {
        out.failure = read.failure;
        return out;
    }
    out.faults = read.faults;
    PredictionFile predictions(folder, OpenMode::Read);
    if (!predictions.isOpen()) {
        out.failure = fileOpenFailure(predictions.path());
        return out;
    }
    for (const auto& [n, mark] : read.marks) {
        PredictionRecord record;
        // A failed read ends the check instead of counting as a fault, because repairStoreMarks
        // would then drop a mark that may be good. Beyond the last record nothing is read, and the
        // next test reports the drawing as having no prediction.
        if (n <= predictions.recordCount() && !predictions.read(n, record)) {
            out.failure = fileReadFailure(predictions.path());
            return out;
        }
        if (n > predictions.recordCount() || !isStoredPrediction(n, record)) {
            out.faults.push_back({0, n, "この回には保存された予想がありません。"});
        } else if (mark.digest != predictionDigest(record)) {
            out.faults.push_back({0, n, "保存された予想が印を付けた時と違います。"});
        } else {
            kept[n] = mark;
        }
    }
    out.marks = static_cast<int>(kept.size());
    return out;
}

}  // namespace

StoreMarkCheck checkStoreMarks(const std::filesystem::path& folder,
                               std::chrono::milliseconds wait) {
    // The temporary lock lives until the end of this full expression, so it is held for the whole
    // check.
    return checkStoreMarks(folder, HistoryLock::take(folder, LockMode::Shared, wait));
}

StoreMarkCheck checkStoreMarks(const std::filesystem::path& folder, const HistoryLock& lock) {
    if (!lock.held()) {
        StoreMarkCheck out;
        out.failure = lock.failure() ? *lock.failure() : lockBusyNotice();
        return out;
    }
    std::map<int, StoreMark> kept;
    bool foreign = false;
    return checkUnderLock(folder, kept, foreign);
}

StoreMarkRepair repairStoreMarks(const std::filesystem::path& folder, int today,
                                 std::chrono::milliseconds wait) {
    StoreMarkRepair out;
    // Exclusive from the start, so that no other writer can change marks or predictions between
    // the check and the rewrite based on it.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Exclusive, wait);
    if (!lock.held()) {
        out.failure = lock.failure() ? *lock.failure() : lockBusyNotice();
        return out;
    }
    std::map<int, StoreMark> kept;
    bool foreign = false;
    StoreMarkCheck check = checkUnderLock(folder, kept, foreign);
    if (check.failure) {
        out.failure = check.failure;
        return out;
    }
    // A file without faults is neither copied nor rewritten, and the empty result says that
    // nothing was dropped.
    if (check.faults.empty()) {
        return out;
    }
    const std::filesystem::path path = resolveDataFile(folder, kStoreMarkFileName);
    // The copy comes before the rewrite, since the dropped lines exist nowhere else. If it cannot
    // be made, the file stays as it is.
    out.keptAs = keepBadCopy(path, today);
    if (out.keptAs.empty()) {
        out.failure = fileCaution("ファイル" + markFileName() +
                                  "の写しを残せないため、直さずにそのままにします。");
        return out;
    }
    if (std::optional<Notice> failure = writeMarks(folder, lock, kept)) {
        out.failure = std::move(failure);
        return out;
    }
    // Filled only after the write succeeded, so dropped never lists marks that are still in the
    // file. If the write fails, keptAs still names the copy.
    out.dropped = std::move(check.faults);
    return out;
}

std::string storeMarkFaultLine(const StoreMarkFault& fault) {
    std::string where = markFileName();
    // 0 means unknown in either field: faults in the header have no drawing, and those found
    // against the predictions have no line. A mark out of order has both.
    if (fault.line > 0) {
        where += " " + std::to_string(fault.line) + "行目";
    }
    if (fault.drawNo > 0) {
        where += " 第" + std::to_string(fault.drawNo) + "回の印";
    }
    return where + "：" + fault.reason;
}

std::string storeMarkSummary(const StoreMarkCheck& check) {
    // parse caps its faults, so for a file with more than 20 unreadable lines this number is lower
    // than the real one.
    return markFileName() + "：保存時期の印 " + std::to_string(check.marks) + " 件、おかしな印 " +
           std::to_string(check.faults.size()) + " 件";
}

}  // namespace tevora
