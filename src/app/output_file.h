// Every file the program writes goes through here, so that no output ever loses a user's data.
// A plain file (new, or one the user already has) is written as a temporary file beside its
// final name and renamed over it only once every byte is written: a run that is refused, fails
// or is stopped leaves the file at that name exactly as it was. A name that is a symbolic link
// keeps the link: the file it points to is the one replaced. Devices, pipes and sockets
// (/dev/null, a FIFO) are written directly, as they are not files to replace; a name for one of
// the program's own descriptors (/dev/stdout, /proc/self/fd/N) writes that descriptor as the
// shell gave it, never reopened: appended where it appends, at its position where it does not.
// Every write is checked; the first fault of each output is kept and reported when it closes.
// The outputs of one run are committed together: one that fails keeps all the others from
// being moved into place.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Where an output will go, worked out before anything is written.
struct OutputTarget {
    std::string name;       // the path as the user gave it, for messages
    std::string finalPath;  // the file that ends up written (a link followed to its target)
    bool direct = false;    // a device, pipe or socket: written in place
    int descriptor = -1;    // the program's own descriptor the name stands for (/dev/fd/N)
    bool exists = false;
    bool shareable = false;  // a character device (/dev/null, a terminal): outputs may share it
    dev_t device = 0;        // with `inode`, the existing file's identity
    ino_t inode = 0;
};

// Follows the name to the file it will write. False, with `error`, when it cannot be one (a
// folder, a folder that is not there, a loop of links).
bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error);
// True when writing both would write one file (a shareable device excepted).
bool sameOutput(const OutputTarget& a, const OutputTarget& b);
// True when the output would write the file at `path` (an input of the run, one of the program's
// own files): the same file when it is there, else the same name once links are followed.
bool outputNamesFile(const OutputTarget& target, const std::string& path);

// An output being written. Not copyable; an output neither committed nor discarded when it goes
// is discarded.
struct OutputFile {
    OutputTarget target;
    std::string temporaryPath;  // the file written beside the final name (empty: direct)
    std::FILE* file = nullptr;
    int fault = 0;    // errno of the first write that failed (0: all well so far)
    long origin = 0;  // where a direct output's descriptor stood when it was opened

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();
};

// Opens the output: the temporary file beside the final name, or the device itself.
bool openOutput(OutputFile& out, const OutputTarget& target, std::string& error);
// Resolves and opens in one step (outputs with no other output to be checked against).
bool openOutput(OutputFile& out, const std::string& path, std::string& error);
// Appends bytes; after a fault, further writes are skipped.
void writeOutput(OutputFile& out, const void* bytes, std::size_t size);
void writeOutput(OutputFile& out, std::string_view text);
// Moves the write position to `offset` from where the output began (headers completed last); a
// fault like a failed write.
void seekOutput(OutputFile& out, long offset);
// Whether the write position can be moved (not on a pipe, socket or terminal, nor on a file
// opened to append, where every write lands at the end).
bool outputSeekable(const OutputFile& out);
// Whether the output is a descriptor opened to append (`>> file`).
bool outputAppends(const OutputFile& out);
// Records a fault found outside this file (an encoder's own error), if none came first.
void failOutput(OutputFile& out, int fault);
// Flushes and closes every open output and, only when each one was written whole, moves each
// into place. False, with one line in `errors` ("cannot write NAME: reason") for each output
// that failed, when any did: then every temporary file is removed and every name left alone.
bool commitOutputs(const std::vector<OutputFile*>& outputs, std::vector<std::string>& errors);
// The same for one output, with its one line in `error`.
bool commitOutput(OutputFile& out, std::string& error);
// Closes the output and removes its temporary file: the file at its name stays as it was.
void discardOutput(OutputFile& out);

// "cannot write NAME: reason" for a fault (an errno value).
std::string writeFaultMessage(const std::string& name, int fault);
