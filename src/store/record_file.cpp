#include "store/record_file.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace tevora {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool seekTo(std::FILE* file, long long offset) {
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

}  // namespace

RecordFile::RecordFile(const std::filesystem::path& path, std::size_t recordSize, OpenMode mode)
    : path_(path), recordSize_(recordSize) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        // Opening creates the file, so a missing file behaves as an empty one.
        if (std::FILE* created = std::fopen(path_.c_str(), "ab")) {
            std::fclose(created);
        } else {
            return;
        }
    }
    if (std::filesystem::is_directory(path_, ec)) {
        return;
    }
    file_ = std::fopen(path_.c_str(), mode == OpenMode::Read ? "rb" : "r+b");
    if (file_ == nullptr) {
        return;
    }
    if (fseeko(file_, 0, SEEK_END) != 0) {
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    byteSize_ = static_cast<long long>(ftello(file_));
    if (byteSize_ < 0) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

RecordFile::~RecordFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool RecordFile::read(long long n, std::span<uint8_t> out) {
    std::fill(out.begin(), out.end(), uint8_t{0});
    if (file_ == nullptr || out.size() != recordSize_) {
        return false;
    }
    if (n < 1 || n > recordCount()) {
        return true;
    }
    const long long offset = (n - 1) * static_cast<long long>(recordSize_);
    // A seek drops the stdio buffer, so records read in order skip it.
    if (offset != position_ && !seekTo(file_, offset)) {
        position_ = -1;
        return false;
    }
    if (std::fread(out.data(), 1, out.size(), file_) != out.size()) {
        position_ = -1;
        return false;
    }
    position_ = offset + static_cast<long long>(recordSize_);
    return true;
}

bool RecordFile::write(long long n, std::span<const uint8_t> bytes) {
    if (file_ == nullptr || n < 1 || bytes.size() != recordSize_) {
        return false;
    }
    position_ = -1;
    const auto size = static_cast<long long>(recordSize_);
    const long long wholeEnd = recordCount() * size;
    const long long offset = (n - 1) * size;
    if (offset > wholeEnd) {
        if (!seekTo(file_, wholeEnd)) {
            return false;
        }
        const std::vector<uint8_t> zeros(static_cast<std::size_t>(offset - wholeEnd), 0);
        if (std::fwrite(zeros.data(), 1, zeros.size(), file_) != zeros.size()) {
            return false;
        }
    } else if (!seekTo(file_, offset)) {
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
        std::fflush(file_) != 0) {
        return false;
    }
    byteSize_ = std::max(byteSize_, offset + size);
    return true;
}

std::filesystem::path resolveDataFile(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path exact = folder / std::string(name);
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) {
        return exact;
    }
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (sameIgnoringCase(it->path().filename().string(), name)) {
            return it->path();
        }
    }
    return exact;
}

}  // namespace tevora
