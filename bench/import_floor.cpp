// The floor of `tevora-cli import <csv>` into an empty folder, as a whole process of its own:
// the CSV read and split into its drawings, the history and prediction files of the sizes the
// import leaves written into the current folder with a sync each, and both read back. Nothing of
// the project is linked, so that its start is that of the smallest C++ program.
//
//   tevora_import_floor <csv>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kDrawRecordSize = 73;
constexpr std::size_t kPredictionRecordSize = 59;

bool readWhole(const char* path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bytes.clear();
    uint8_t chunk[1 << 16];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return got == 0;
}

bool writeAndSync(const char* path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tevora_import_floor <csv>\n", stderr);
        return 2;
    }
    std::vector<uint8_t> csv;
    if (!readWhole(argv[1], csv)) {
        return 1;
    }
    // One record per line after the header, its digits put where a record keeps them.
    std::vector<uint8_t> history;
    history.reserve(csv.size() * 4);
    std::size_t lines = 0;
    for (std::size_t at = 0, start = 0; at < csv.size(); ++at) {
        if (csv[at] != '\n') {
            continue;
        }
        if (lines++ > 0) {
            const std::size_t end = at > start && csv[at - 1] == '\r' ? at - 1 : at;
            uint8_t record[kDrawRecordSize] = {};
            std::memcpy(record, csv.data() + start, std::min(end - start, kDrawRecordSize));
            history.insert(history.end(), record, record + kDrawRecordSize);
        }
        start = at + 1;
    }
    const std::size_t drawings = history.size() / kDrawRecordSize;
    std::vector<uint8_t> predictions((drawings + 1) * kPredictionRecordSize, '-');
    std::vector<uint8_t> back;
    const bool ok = writeAndSync("TEVEXP.dat", predictions) &&
                    writeAndSync("TEVORA.dat", history) && readWhole("TEVEXP.dat", back) &&
                    back.size() == predictions.size() && readWhole("TEVORA.dat", back) &&
                    back.size() == history.size();
    if (!ok) {
        std::fputs("a write or read failed\n", stderr);
        return 1;
    }
    std::printf("%zu\n", drawings);
    return 0;
}
