// Writes that fail part way: a full disk (a file size limit, with SIGXFSZ ignored, in a forked
// child so the limit binds nothing else: the new file written beside the old one cannot be
// completed), and a device such as /dev/full in a data file's place, which is refused. Each
// operation must give its "注意" message and leave both data files byte for byte as they were,
// with no partial file beside them.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "prediction/continuous_prediction.h"
#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "reliability/file_size_limit.h"
#include "store/data_files.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs body in a child process whose files may not grow beyond limit bytes (no limit when 0) and
// returns what it reported.
std::string inChild(rlim_t limit, const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        test::limitFileSizes(limit);
        const std::string report = body();
        const ssize_t put = write(fds[1], report.data(), report.size());
        _exit(put == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string report;
    char chunk[512];
    for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child ended abnormally: " + report;
    }
    return report;
}

std::string reportOf(const std::optional<Notice>& notice) {
    return notice ? notice->title + " " + notice->text : "no notice";
}

Bytes predictionRecords(int count) {
    Bytes bytes;
    for (int n = 1; n <= count; ++n) {
        const PredictionRecordBytes b = encodePredictionRecord(resetPredictionRecord(n));
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

struct Files {
    test::TempFolder folder;

    Files(int drawings, int predictions) {
        test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(drawings)));
        test::writeBytes(folder.file("TEVEXP.dat"), predictionRecords(predictions));
    }
    Bytes history() const { return bytesOf("TEVORA.dat"); }
    Bytes predictions() const { return bytesOf("TEVEXP.dat"); }
    // A link to /dev/full is refused before anything is read: it stands for an empty file.
    Bytes bytesOf(const std::string& name) const {
        return std::filesystem::is_symlink(folder.file(name)) ? Bytes{}
                                                              : test::readBytes(folder.file(name));
    }
    // Puts a link to /dev/full in place of a data file.
    void fullDevice(const std::string& name) const {
        std::filesystem::remove(folder.file(name));
        std::filesystem::create_symlink("/dev/full", folder.file(name));
    }

    std::string registration(const std::string& kai, const std::string& n3,
                             const std::string& n4) const {
        auto state = std::make_unique<AppState>();
        state->dataFolder = folder.path();
        RegistrationInput input{kai, n3, n4, {}, {}};
        input.n3CodeTexts = changeN3Entry(*state, n3);
        input.n4CodeTexts = changeN4Entry(*state, n4);
        const RegistrationOutcome outcome = registerDrawing(*state, input);
        return (outcome.stored ? "stored " : "refused ") + reportOf(outcome.notice);
    }

    // A state as the prediction window leaves it when it opens: the history counted.
    std::unique_ptr<AppState> predictionState() const {
        auto state = std::make_unique<AppState>();
        state->dataFolder = folder.path();
        state->recordCount = HistoryFile(folder.path(), OpenMode::Read).recordCount();
        return state;
    }

    std::string prediction(PredictionRun run, const std::string& kai) const {
        return reportOf(runPrediction(*predictionState(), run, kai).notice);
    }

    std::string continuous(const std::string& kai) const {
        return reportOf(runContinuousPrediction(*predictionState(), kai).notice);
    }
};

std::string writeFailure(const Files& files, const char* name) {
    return "注意 " + fileWriteFailure(files.folder.file(name)).text;
}

std::string deviceRefusal(const Files& files, const char* name) {
    return "注意 " + fileOpenFailure(files.folder.file(name)).text;
}

struct FaultCase {
    const char* name;
    int drawings;
    int predictions;
    rlim_t limit;
    const char* fullDevice;  // a data file replaced by /dev/full, or nullptr
    const char* failingFile;
    std::function<std::string(const Files&)> operation;
    std::size_t tail = 0;  // bytes of a partial record after the history's whole records
};

TEST(DiskFaults, AFailedWriteGivesItsNoticeAndLeavesBothFilesAsTheyWere) {
    const FaultCase cases[] = {
        {"registration of the next drawing on a full disk", 60, 61, 60 * 73, nullptr, "TEVORA.dat",
         [](const Files& f) { return f.registration("61", "123", "4567"); }},
        {"registration beyond the end, the gap half written", 60, 61, 60 * 73 + 500, nullptr,
         "TEVORA.dat", [](const Files& f) { return f.registration("80", "123", "4567"); }},
        {"registration over a partial tail, cut short", 60, 61, 60 * 73 + 50, nullptr, "TEVORA.dat",
         [](const Files& f) { return f.registration("61", "123", "4567"); }, 40},
        // Room for the new prediction file, not for the new history beside the old one.
        {"registration again, no room to rewrite it", 60, 61, 61 * 59 + 100, nullptr, "TEVORA.dat",
         [](const Files& f) { return f.registration("30", "505", "1234"); }},
        // The reset of the next drawing's predictions, written first, is cut short.
        {"first registration, the prediction reset cut short", 0, 1, 100, nullptr, "TEVEXP.dat",
         [](const Files& f) { return f.registration("1", "123", "4567"); }},
        {"first registration, predictions on /dev/full", 0, 0, 0, "TEVEXP.dat", "TEVEXP.dat",
         [](const Files& f) { return f.registration("1", "123", "4567"); }},
        {"registration, history on /dev/full", 0, 1, 0, "TEVORA.dat", "TEVORA.dat",
         [](const Files& f) { return f.registration("1", "123", "4567"); }},
        {"approximate search storing beyond the end", 60, 1, 1000, nullptr, "TEVEXP.dat",
         [](const Files& f) { return f.prediction(PredictionRun::N4Approx, "61"); }},
        {"accumulation analysis replacing its record", 60, 61, 100, nullptr, "TEVEXP.dat",
         [](const Files& f) { return f.prediction(PredictionRun::N3Accum, "61"); }},
        {"連続予想 storing beyond the end", 60, 1, 1000, nullptr, "TEVEXP.dat",
         [](const Files& f) { return f.continuous("61"); }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Files files(c.drawings, c.predictions);
        if (c.tail != 0) {
            Bytes bytes = files.history();
            bytes.resize(bytes.size() + c.tail, 0x5A);
            test::writeBytes(files.folder.file("TEVORA.dat"), bytes);
        }
        if (c.fullDevice != nullptr) {
            files.fullDevice(c.fullDevice);
        }
        const Bytes history = files.history();
        const Bytes predictions = files.predictions();

        const std::string report = inChild(c.limit, [&] { return c.operation(files); });

        EXPECT_EQ(report.find("stored"), std::string::npos) << report;
        const std::string expected = c.fullDevice != nullptr ? deviceRefusal(files, c.failingFile)
                                                             : writeFailure(files, c.failingFile);
        EXPECT_NE(report.find(expected), std::string::npos) << report;
        EXPECT_EQ(files.history(), history);
        EXPECT_EQ(files.predictions(), predictions);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.folder.path()), {}), 2)
            << "no partial file is left";
    }
}

TEST(DiskFaults, TheSameOperationsSucceedWithoutTheLimit) {
    // The limits above are what makes them fail: with room enough each one writes.
    Files files(60, 1);
    EXPECT_EQ(inChild(60 * 73 + 73, [&] { return files.registration("61", "123", "4567"); }),
              "stored 登録 当選数字を登録しました。");
    EXPECT_EQ(inChild(0, [&] { return files.prediction(PredictionRun::N4Approx, "62"); }),
              "no notice");
    EXPECT_EQ(files.predictions().size(), 62u * 59);
}

}  // namespace
}  // namespace tevora
