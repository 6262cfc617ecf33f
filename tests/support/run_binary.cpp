/*
 * Starts programs as child processes with output sent to files in a new temporary folder, and
 * reads back what they leave behind. The start functions all go through one fork-and-exec routine,
 * which returns the pid and the two output paths; the wait function takes these, blocks until the
 * child ends and loads both files. Every folder made is noted in a process-wide list that an exit
 * handler empties from the disk. The rest decodes PNGs through libpng and reads, writes, splits
 * and lists files for tests to compare.
 */
#include "support/run_binary.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads until end of file; a read error, or a descriptor that never opened, ends the loop the same
// way, so the caller gets whatever came before it, possibly nothing.
std::string drain(int fd) {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

namespace {

RunningQuorven startProgram(const std::vector<std::string>& command, const std::string& directory,
                            const RunLimits& limits, const std::vector<std::string>& environment) {
    RunningQuorven running;
    // Made before the fork so that the folder enters this process's clean-up list; a folder made
    // in the child would be noted only in the child's copy of the list.
    running.outPath = makeTempDir() + "/out";
    running.errPath = running.outPath + ".err";
    running.pid = fork();
    if (running.pid == 0) {
        // The child leaves through _exit, here and after a failed exec, because a plain exit would
        // run the inherited exit handler and delete the parent's temporary folders. A test sees
        // either failure as exit code 127.
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
        int out = open(running.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(running.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The file at outPath has been created even when the caller supplies its own descriptor,
        // so waitQuorven still finds one to read and reports empty output.
        if (limits.stdoutFd >= 0) {
            dup2(limits.stdoutFd, 1);
            close(limits.stdoutFd);
        } else {
            dup2(out, 1);
        }
        dup2(err, 2);
        // Set after the output files are opened, yet it still binds writes to them: captured
        // output counts against the limit like any other file the program writes.
        if (limits.fileSizeBytes != 0) {
            struct rlimit limit = {limits.fileSizeBytes, limits.fileSizeBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> variables = environment;  // putenv keeps them: kept to exec
        for (std::string& entry : variables)
            putenv(entry.data());
        std::vector<char*> argv;
        // execvp wants pointers to mutable characters and a null at the end. The pointers lead
        // into these copies, so the vector must not change once they are being collected.
        std::vector<std::string> copies = command;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return running;
}

}  // namespace

RunningQuorven startQuorven(const std::vector<std::string>& arguments, const std::string& directory,
                            const RunLimits& limits) {
    std::vector<std::string> command = {QUORVEN_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return startProgram(command, directory, limits, {});
}

RunningQuorven startCommand(const std::vector<std::string>& command, const std::string& directory,
                            const std::vector<std::string>& environment) {
    return startProgram(command, directory, {}, environment);
}

RunResult runCommand(const std::vector<std::string>& command, const std::string& directory,
                     const std::vector<std::string>& environment) {
    return waitQuorven(startCommand(command, directory, environment));
}

// Reads the files only after the child has ended, so both are complete, and large output cannot
// stall the child as a full pipe would. Call it once per child, since the wait reaps the process.
RunResult waitQuorven(const RunningQuorven& running) {
    int status = 0;
    waitpid(running.pid, &status, 0);
    RunResult result;
    // A child ended by SIGKILL (9) gives 137. A program may also exit with 137 by itself;
    // killedBySignal tells the two apart.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.killedBySignal = WIFSIGNALED(status);
    int out = open(running.outPath.c_str(), O_RDONLY),
        err = open(running.errPath.c_str(), O_RDONLY);
    result.out = drain(out);
    result.err = drain(err);
    close(out);
    close(err);
    return result;
}

RunResult runQuorven(const std::vector<std::string>& arguments, const std::string& directory,
                     const RunLimits& limits) {
    return waitQuorven(startQuorven(arguments, directory, limits));
}

// Pass a fresh PngImage, as palette entries are appended. Size, bit depth and colour type are
// filled in even when the result is false because the PNG is of another kind.
bool readIndexedPng(const std::string& path, PngImage& image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so damaged data met in any later call ends in
    // this clean-up and a false result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bitDepth = png_get_bit_depth(png, info);
    image.colourType = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    // The colours belong to libpng's info structure, so they are copied out before it is
    // destroyed. Three entries become nine bytes.
    if (png_get_PLTE(png, info, &colours, &count)) {
        for (int i = 0; i < count; ++i) {
            image.palette.push_back(colours[i].red);
            image.palette.push_back(colours[i].green);
            image.palette.push_back(colours[i].blue);
        }
    }
    bool indexed = image.colourType == PNG_COLOR_TYPE_PALETTE && image.bitDepth == 8;
    if (indexed) {
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        for (int row = 0; row < image.height; ++row)
            png_read_row(png, image.pixels.data() + static_cast<std::size_t>(row) * image.width,
                         nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return indexed;
}

bool readRgbaPng(const std::string& path, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // The size follows from the format, which must therefore be set first: a 320 by 200 picture
    // takes 320 * 200 * 4 = 256000 bytes.
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is on file before the
// caller goes on.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

namespace {

// The folders made for this test process, removed when it exits so that a suite run many times
// does not fill the disk; QUORVEN_KEEP_TEST_FILES=1 keeps them to look at a failure.
std::vector<std::string>& madeTempDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

void removeTempDirs() {
    const char* keep = std::getenv("QUORVEN_KEEP_TEST_FILES");
    // Unset, empty and "0" all mean remove; any other value keeps the folders.
    if (keep && *keep && std::string(keep) != "0") return;
    for (const std::string& dir : madeTempDirs()) {
        std::error_code ignored;
        // The error_code form does not throw on a failed removal, so the loop goes on to the
        // remaining folders.
        std::filesystem::remove_all(dir, ignored);
    }
}

}  // namespace

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/quorven-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) std::abort();
    // Registered once, with the first folder. Calling madeTempDirs() beforehand matters: its
    // static list is built before the handler is registered, and so is destroyed after the handler
    // has run.
    if (madeTempDirs().empty()) std::atexit(removeTempDirs);
    madeTempDirs().push_back(pattern);
    return pattern;
}

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A folder that cannot be opened gives an empty list. Sorting is needed because readdir promises
// no order.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
