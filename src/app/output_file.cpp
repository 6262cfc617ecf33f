/*
 * Carries each output from a name to a finished file. resolveOutput turns the name into an
 * OutputTarget, which sameOutput and outputNamesFile can compare before openOutput creates
 * anything. Writes and seeks then go to out.file, and the first fault stays in out.fault, turning
 * later ones into no-ops. commitOutput must come last to put the file in place; without it the
 * destructor discards the work.
 */
#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/printable_text.h"

namespace {

constexpr int MAX_LINK_HOPS = 40;  // as the kernel's own limit on a path's links

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The kernel's own files: /dev/stdout and its kind lead through /proc/self/fd to whatever the
// shell connected, which must be written where it is.
bool isSystemPath(const std::string& path) {
    return startsWith(path, "/dev/") || startsWith(path, "/proc/");
}

// a.png gives ".", /a.png gives "/" and out/a.png gives "out".
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

unsigned temporaryCounter = 0;  // with the process id, names each temporary file apart

// Callers clear errno before the stdio calls, so an old value is not taken for this fault; a
// failure that sets none becomes EIO, as 0 would mean no fault.
void rememberFault(OutputFile& out) {
    if (out.fault == 0) out.fault = errno != 0 ? errno : EIO;
}

}  // namespace

std::string writeFaultMessage(const std::string& name, int fault) {
    return "cannot write " + printablePath(name) + ": " + faultReason(fault);
}

bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error) {
    target = {};
    target.name = path;
    struct stat status;
    // What the name finally reaches, links followed.
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            error = "cannot write " + printablePath(path) + ": it is a folder";
            return false;
        }
        target.exists = true;
        target.device = status.st_dev;
        target.inode = status.st_ino;
        target.shareable = S_ISCHR(status.st_mode);
        target.direct = !S_ISREG(status.st_mode);
    }
    // Follow the links by hand, so that a link to a file not yet there still writes its target.
    std::string at = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        // Tested before the link is followed, and not reset later: /dev/stdout, or a link that
        // leads to it, stays direct wherever it goes on to.
        if (isSystemPath(at)) target.direct = true;
        struct stat link;
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        char buffer[PATH_MAX];
        ssize_t length = ::readlink(at.c_str(), buffer, sizeof buffer - 1);
        if (length <= 0) break;
        std::string next(buffer, static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: out/a.png linking to b.png leads to
        // out/b.png.
        at = next[0] == '/' ? next : folderOf(at) + "/" + next;
    }
    if (target.direct) {
        target.finalPath = path;
        return true;
    }
    std::string leaf = leafOf(at);
    if (leaf.empty() || leaf == "." || leaf == "..") {
        error = "cannot write " + printablePath(path) + ": it is a folder";
        return false;
    }
    char folder[PATH_MAX];
    // Only the folder is resolved, as the file itself may not exist yet. This gives a.png and
    // ./a.png the same finalPath, which sameOutput relies on.
    if (!::realpath(folderOf(at).c_str(), folder)) {
        error = writeFaultMessage(path, errno);
        return false;
    }
    // folder[1] is the terminator only for the root, where another slash would give //a.png.
    target.finalPath = std::string(folder) + (folder[1] ? "/" : "") + leaf;
    return true;
}

// Two existing files are compared by identity, which also catches hard links. If either is not
// there yet, the resolved paths decide; a direct target keeps the name as given, so its path
// proves nothing.
bool sameOutput(const OutputTarget& a, const OutputTarget& b) {
    if (a.shareable && b.shareable) return false;
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return !a.direct && !b.direct && a.finalPath == b.finalPath;
}

bool outputNamesFile(const OutputTarget& target, const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || S_ISCHR(status.st_mode)) return false;
    return target.exists && target.device == status.st_dev && target.inode == status.st_ino;
}

OutputFile::~OutputFile() {
    discardOutput(*this);
}

bool openOutput(OutputFile& out, const OutputTarget& target, std::string& error) {
    out.target = target;
    out.fault = 0;
    if (target.direct) {
        out.file = std::fopen(target.finalPath.c_str(), "wb");
        if (!out.file) {
            error = writeFaultMessage(target.name, errno);
            return false;
        }
        return true;
    }
    // Hidden, beside the final name (one file system, so the rename is atomic), and unique.
    // Made with the mode a new file gets (0666 less the umask), as fopen would make it.
    std::string temporary;
    int fd = -1;
    // O_EXCL refuses a name already there, and the counter gives the next attempt a new one. Any
    // fault but EEXIST ends the loop at once, with errno still set for the message.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        std::string suffix =
            ".quorven-" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++);
        temporary = folderOf(target.finalPath) + "/." + leafOf(target.finalPath) + suffix;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == ENAMETOOLONG) {
            // A name near the longest allowed has no room for the suffix: a shorter one serves.
            temporary = folderOf(target.finalPath) + "/" + suffix;
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        }
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = writeFaultMessage(target.name, errno);
        return false;
    }
    // A file that is there keeps its permissions.
    struct stat status;
    if (target.exists && ::stat(target.finalPath.c_str(), &status) == 0)
        (void)::fchmod(fd, status.st_mode & 07777);  // on failure: the new file's mode
    out.file = ::fdopen(fd, "wb");
    if (!out.file) {
        // Saved now, as close and unlink may change errno.
        int fault = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        error = writeFaultMessage(target.name, fault);
        return false;
    }
    // Set only once the stream is open: from here on discardOutput removes the file.
    out.temporaryPath = temporary;
    return true;
}

bool openOutput(OutputFile& out, const std::string& path, std::string& error) {
    OutputTarget target;
    return resolveOutput(path, target, error) && openOutput(out, target, error);
}

void writeOutput(OutputFile& out, const void* bytes, std::size_t size) {
    if (!out.file || out.fault != 0 || size == 0) return;
    errno = 0;
    if (std::fwrite(bytes, 1, size, out.file) != size) rememberFault(out);
}

void writeOutput(OutputFile& out, std::string_view text) {
    writeOutput(out, text.data(), text.size());
}

void seekOutput(OutputFile& out, long offset) {
    if (!out.file || out.fault != 0) return;
    errno = 0;
    if (std::fseek(out.file, offset, SEEK_SET) != 0) rememberFault(out);
}

bool outputSeekable(const OutputFile& out) {
    // Moving by 0 from the current place changes nothing and fails where there is no position.
    return out.file && ::lseek(::fileno(out.file), 0, SEEK_CUR) >= 0;
}

void failOutput(OutputFile& out, int fault) {
    if (out.fault == 0) out.fault = fault;
}

// Flush, close and rename come in this order because buffered bytes may fail as late as the close,
// and the old file must not be replaced before that is known. An output that is not open returns
// false and leaves error as it was.
bool commitOutput(OutputFile& out, std::string& error) {
    if (!out.file) return false;
    errno = 0;
    if (std::fflush(out.file) != 0 || std::ferror(out.file)) rememberFault(out);
    errno = 0;
    if (std::fclose(out.file) != 0) rememberFault(out);
    // fclose ends the stream even when it fails, so the pointer must not be used again.
    out.file = nullptr;
    if (out.fault == 0 && !out.temporaryPath.empty() &&
        std::rename(out.temporaryPath.c_str(), out.target.finalPath.c_str()) != 0)
        rememberFault(out);
    if (out.fault != 0) {
        if (!out.temporaryPath.empty()) ::unlink(out.temporaryPath.c_str());
        out.temporaryPath.clear();
        error = writeFaultMessage(out.target.name, out.fault);
        return false;
    }
    out.temporaryPath.clear();
    return true;
}

// Can be called more than once, and does nothing after a commit. Bytes already sent to a direct
// output stay there.
void discardOutput(OutputFile& out) {
    if (out.file) std::fclose(out.file);
    out.file = nullptr;
    if (!out.temporaryPath.empty()) ::unlink(out.temporaryPath.c_str());
    out.temporaryPath.clear();
}
