#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/printable_text.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

#ifdef __EMSCRIPTEN__
// The C library's getpid is a constant under Node.js: the process's own id, that two runs at
// once name their temporary files apart.
// clang-format off
EM_JS(int, processId, (), { return typeof process == "object" ? process.pid : 0; });
// clang-format on
#else
int processId() {
    return static_cast<int>(::getpid());
}
#endif

constexpr int MAX_LINK_HOPS = 40;  // as the kernel's own limit on a path's links
// In the same words in every build (the C library of the Node.js build says "symbolic link loop").
constexpr const char* LINK_LOOP = "too many levels of symbolic links";

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The kernel's own files: /dev/stdout and its kind lead through /proc/self/fd to whatever the
// shell connected, which must be written where it is.
bool isSystemPath(const std::string& path) {
    return startsWith(path, "/dev/") || startsWith(path, "/proc/");
}

// The descriptor that one of the kernel's names for the program's own descriptors stands for
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N of this process); -1 for any other.
int descriptorNamed(const std::string& path) {
    constexpr std::string_view STANDARD[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int n = 0; n < 3; ++n)
        if (path == STANDARD[n]) return n;
    const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                    "/proc/" + std::to_string(processId()) + "/fd/"};
    for (const std::string& prefix : prefixes) {
        if (!startsWith(path, prefix)) continue;
        std::string_view number = std::string_view(path).substr(prefix.size());
        if (number.empty() || number.size() > 9) return -1;
        int n = 0;
        for (char c : number) {
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return -1;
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

// The program's own descriptor that the target names, as it was given: opening its name again
// would truncate what `>>` appends to. A stream on a copy of it ("w" truncates nothing there)
// shares its position and its appending.
int openDescriptor(const OutputTarget& target) {
#ifdef __EMSCRIPTEN__
    // Under Node.js the program's descriptors are not its own to copy: the name is opened again,
    // never truncated, and a file is written on from its end, where `>` or `>>` left it.
    int fd = ::open(target.finalPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        (void)::lseek(fd, 0, SEEK_END);
    return fd;
#else
    return ::dup(target.descriptor);
#endif
}

unsigned temporaryCounter = 0;  // with the process id, names each temporary file apart

// Callers clear errno before the stdio calls, so an old value is not taken for this fault; a
// failure that sets none becomes EIO, as 0 would mean no fault.
void rememberFault(OutputFile& out) {
    if (out.fault == 0) out.fault = errno != 0 ? errno : EIO;
}

// Flushes and closes the output, keeping the first fault.
void closeOutput(OutputFile& out) {
    errno = 0;
    if (std::fflush(out.file) != 0 || std::ferror(out.file)) rememberFault(out);
    errno = 0;
    if (std::fclose(out.file) != 0) rememberFault(out);
    out.file = nullptr;
}

}  // namespace

std::string writeFaultMessage(const std::string& name, int fault) {
    return "cannot write " + printablePath(name) + ": " + faultReason(fault);
}

bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error) {
    target = {};
    target.name = path;
    auto refuse = [&](const std::string& why) {
        error = "cannot write " + printablePath(path) + ": " + why;
        return false;
    };
    struct stat status;
    // What the name finally reaches, links followed.
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return refuse("it is a folder");
        target.exists = true;
        target.device = status.st_dev;
        target.inode = status.st_ino;
        target.shareable = S_ISCHR(status.st_mode);
        target.direct = !S_ISREG(status.st_mode);
    } else if (int fault = errno; fault == ELOOP) {
        // Links that lead round to themselves: written over, the loop would become a plain file.
        return refuse(LINK_LOOP);
    } else if (!path.empty() && path.back() == '/') {
        // A name ending in a slash names a folder, and one that is not there.
        if (fault != ENOENT) return refuse(faultReason(fault));
        std::string folder = path.substr(0, path.find_last_not_of('/') + 1);
        return refuse("the folder " + printablePath(folder) + " does not exist");
    }
    // Follow the links by hand, so that a link to a file not yet there still writes its target.
    std::string at = path;
    for (int hop = 0;; ++hop) {
        if (isSystemPath(at)) target.direct = true;
        if (target.descriptor < 0) target.descriptor = descriptorNamed(at);
        struct stat link;
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        if (hop == MAX_LINK_HOPS) return refuse(LINK_LOOP);
        char buffer[PATH_MAX];
        ssize_t length = ::readlink(at.c_str(), buffer, sizeof buffer - 1);
        if (length <= 0) break;
        std::string next(buffer, static_cast<std::size_t>(length));
        at = next[0] == '/' ? next : folderOf(at) + "/" + next;
    }
    if (target.direct) {
        target.finalPath = path;
        return true;
    }
    std::string leaf = leafOf(at);
    if (leaf.empty() || leaf == "." || leaf == "..") return refuse("it is a folder");
    char folder[PATH_MAX];
    if (!::realpath(folderOf(at).c_str(), folder)) {
        error = writeFaultMessage(path, errno);
        return false;
    }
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
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISCHR(status.st_mode)) return false;
        return target.exists && target.device == status.st_dev && target.inode == status.st_ino;
    }
    // Not there yet: the output would make it.
    OutputTarget file;
    std::string unused;
    return !target.direct && resolveOutput(path, file, unused) && !file.direct &&
           file.finalPath == target.finalPath;
}

OutputFile::~OutputFile() {
    discardOutput(*this);
}

bool openOutput(OutputFile& out, const OutputTarget& target, std::string& error) {
    out.target = target;
    out.fault = 0;
    if (target.direct) {
        if (target.descriptor >= 0) {
            int fd = openDescriptor(target);
            out.file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
            if (!out.file) {
                int fault = errno;
                if (fd >= 0) ::close(fd);
                error = writeFaultMessage(target.name, fault);
                return false;
            }
        } else {
            out.file = std::fopen(target.finalPath.c_str(), "wb");
            if (!out.file) {
                error = writeFaultMessage(target.name, errno);
                return false;
            }
        }
        off_t at = ::lseek(::fileno(out.file), 0, SEEK_CUR);
        out.origin = at > 0 ? static_cast<long>(at) : 0;
        return true;
    }
    // Hidden, beside the final name (one file system, so the rename is atomic), and unique.
    // Made with the mode a new file gets (0666 less the umask), as fopen would make it.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        std::string suffix =
            ".quorven-" + std::to_string(processId()) + "-" + std::to_string(temporaryCounter++);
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
        int fault = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        error = writeFaultMessage(target.name, fault);
        return false;
    }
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
    if (std::fseek(out.file, out.origin + offset, SEEK_SET) != 0) rememberFault(out);
}

bool outputSeekable(const OutputFile& out) {
    return out.file && ::lseek(::fileno(out.file), 0, SEEK_CUR) >= 0 && !outputAppends(out);
}

bool outputAppends(const OutputFile& out) {
    int flags = out.file ? ::fcntl(::fileno(out.file), F_GETFL) : -1;
    return flags >= 0 && (flags & O_APPEND) != 0;
}

void failOutput(OutputFile& out, int fault) {
    if (out.fault == 0) out.fault = fault;
}

bool commitOutputs(const std::vector<OutputFile*>& outputs, std::vector<std::string>& errors) {
    bool whole = true;
    for (OutputFile* out : outputs) {
        if (out->file) closeOutput(*out);
        if (out->fault != 0) whole = false;
    }
    // Only once every output is whole does any take its name. A rename is all that is left to
    // fail, and in one folder with a file just made there it fails only as the folder goes: the
    // outputs after it are then left unplaced too.
    for (OutputFile* out : outputs) {
        if (!whole || out->temporaryPath.empty()) continue;
        if (std::rename(out->temporaryPath.c_str(), out->target.finalPath.c_str()) == 0) {
            out->temporaryPath.clear();
        } else {
            rememberFault(*out);
            whole = false;
        }
    }
    for (OutputFile* out : outputs) {
        if (out->fault != 0) errors.push_back(writeFaultMessage(out->target.name, out->fault));
        discardOutput(*out);  // a temporary file not moved into place goes
    }
    return whole;
}

bool commitOutput(OutputFile& out, std::string& error) {
    std::vector<std::string> errors;
    if (commitOutputs({&out}, errors)) return true;
    error = errors.front();
    return false;
}

// Can be called more than once, and does nothing after a commit. Bytes already sent to a direct
// output stay there.
void discardOutput(OutputFile& out) {
    if (out.file) std::fclose(out.file);
    out.file = nullptr;
    if (!out.temporaryPath.empty()) ::unlink(out.temporaryPath.c_str());
    out.temporaryPath.clear();
}
