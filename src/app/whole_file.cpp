/*
 * Reads a file in blocks of up to 4096 bytes, checking type and size on the open descriptor rather
 * than on the path, so that the file checked is the file read.
 */
#include "app/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "host/printable_text.h"

namespace {

// Whole multiples of 1 MiB are given in MiB, others in bytes: 2097152 gives "2 MiB", 1500000 gives
// "1500000 bytes".
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t MIB = std::size_t{1} << 20;
    return bytes % MIB == 0 ? std::to_string(bytes / MIB) + " MiB"
                            : std::to_string(bytes) + " bytes";
}

}  // namespace

bool readRegularFile(const std::string& path, std::size_t limit, std::string& text,
                     FileFault& fault) {
    fault = {};
    auto fail = [&](int error, std::string reason) {
        fault.error = error;
        fault.reason = reason.empty() ? faultReason(error) : std::move(reason);
        return false;
    };
    // Opened without waiting: a FIFO opens at once, to be refused below, instead of waiting for
    // a writer that may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno, "");
    struct stat status;
    std::string refused;
    if (::fstat(fd, &status) != 0)
        refused = faultReason(errno);
    else if (S_ISDIR(status.st_mode))
        refused = "it is a folder";
    else if (!S_ISREG(status.st_mode))
        refused = "it is not a regular file";
    else if (static_cast<std::uintmax_t>(status.st_size) > limit)
        refused = "it is larger than " + sizeText(limit);
    if (!refused.empty()) {
        ::close(fd);
        return fail(0, refused);
    }
    // A refusal up to here leaves the caller's text untouched; a failure further on leaves in it
    // what was read so far.
    text.clear();
    char block[4096];
    for (;;) {
        ssize_t count = ::read(fd, block, sizeof block);
        // A signal came before any byte was read, so the read is repeated.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            // close may change errno, so the read's error is kept first.
            int error = errno;
            ::close(fd);
            return fail(error, "");
        }
        if (count == 0) break;
        text.append(block, static_cast<std::size_t>(count));
        // A file that grows while it is read is held to the same bound.
        if (text.size() > limit) {
            ::close(fd);
            return fail(0, "it is larger than " + sizeText(limit));
        }
    }
    ::close(fd);
    return true;
}
