// Reading a whole small input file (the settings file) with a bound: only a regular file of at
// most a given size is read, so that an endless or blocking input (/dev/zero, a FIFO with no
// writer) is refused at once instead of eating the memory or hanging the program.
#pragma once

#include <cstddef>
#include <string>

struct FileFault {
    int error = 0;       // the errno value, when the system refused (ENOENT: nothing there)
    std::string reason;  // why, to follow a colon ("it is a folder", "permission denied")
};

// False, with `fault`, when the file cannot be opened or read to its end, is not a regular file
// or holds more than `limit` bytes.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& text,
                     FileFault& fault);
