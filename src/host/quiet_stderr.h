// Other libraries' complaints while they look for a sound device or a display (ALSA's lines, an
// OpenGL driver that is looked for and missing) go nowhere: the window host says what went wrong
// in one line of its own. Standard error is pointed at /dev/null for the object's lifetime.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// The real standard error while a QuietStderr is in force (-1: none is).
inline int quietSavedStderr = -1;

struct QuietStderr {
    int saved = -1;
    QuietStderr() {
        std::fflush(stderr);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
        if (quietSavedStderr < 0) quietSavedStderr = saved;
    }
    ~QuietStderr() {
        if (saved < 0) return;
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        if (quietSavedStderr == saved) quietSavedStderr = -1;
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};

// Standard error back where it was, for a process about to end from inside a quiet stretch.
inline void unquietStderr() {
    if (quietSavedStderr >= 0) ::dup2(quietSavedStderr, STDERR_FILENO);
}
