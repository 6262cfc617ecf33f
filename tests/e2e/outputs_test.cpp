// What the program writes around the game never loses a user's data: every write is checked, a
// run that is refused, fails or is stopped by a signal leaves the files the user had as they
// were and no temporary file behind, and no two outputs write one file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/capture_reading.h"
#include "support/run_binary.h"

namespace {

// Every output kind, with the arguments that ask for it at `path`.
struct OutputKind {
    // Goes into failure messages, and one test compares it with "trace" to choose a second option
    // that does not clash.
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // that captured could not convert to it.
    std::vector<std::string> (*arguments)(const std::string& path);
};

// Three tests loop over this table, so an output option added here is checked for write errors,
// refused runs and failed runs at once.
const OutputKind OUTPUT_KINDS[] = {
    {"trace",
     [](const std::string& p) {
         return std::vector<std::string>{"--trace", p};
     }},
    {"record",
     [](const std::string& p) {
         return std::vector<std::string>{"--record", p};
     }},
    {"wav",
     [](const std::string& p) {
         return std::vector<std::string>{"--wav", p};
     }},
    {"vgm",
     [](const std::string& p) {
         return std::vector<std::string>{"--vgm", p};
     }},
    {"opl-log",
     [](const std::string& p) {
         return std::vector<std::string>{"--opl-log", p};
     }},
    {"screenshot",
     [](const std::string& p) {
         // The 3 is the retrace at which the picture is taken, so "keep" becomes "3:keep" and a
         // run needs at least 3 frames to write it.
         return std::vector<std::string>{"--screenshot", "3:" + p};
     }},
    {"state",
     [](const std::string& p) {
         return std::vector<std::string>{"--save-state", "3:" + p};
     }},
};

// Puts the common options first: headless(5, {"--wav", "a"}) gives --headless --frames 5 --wav a.
// Passing either of the two again in more would give it twice, which the program refuses.
std::vector<std::string> headless(std::uint64_t frames, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The first list is taken as a copy, so the caller's own stays as it was; the options of b come
// last.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool isSymlink(const std::string& path) {
    struct stat status;
    // lstat looks at the link itself, where stat would follow it and report the type of its
    // target.
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The WAV's and VGM's headers give their files' true sizes.
void expectFinishedCaptures(const std::string& wav, const std::string& vgm) {
    WavFile header;
    // A failed ASSERT leaves this helper only; the calling test carries on with its next check.
    ASSERT_TRUE(readWav(wav, header));
    // The samples follow a 44-byte header, and the RIFF size leaves out the 8 bytes of its own tag
    // and length: a file of 1,044 bytes gives 1,000 and 1,036.
    EXPECT_EQ(header.dataSize, wav.size() - 44);
    EXPECT_EQ(header.riffSize, wav.size() - 8);
    EXPECT_GT(header.dataSize, 0u);
    // Makes sure that the header fields read below lie inside the string.
    ASSERT_GE(vgm.size(), 0x80u);
    // The offset counts from its own position, 0x04, so a file of 1,000 bytes holds 996.
    EXPECT_EQ(le32(vgm, 0x04), vgm.size() - 4);  // end-of-file offset
    EXPECT_GT(le32(vgm, 0x18), 0u);              // total samples
    // 0x66 is the VGM command that ends the sound data, so a capture cut short would not normally
    // end with it.
    EXPECT_EQ(static_cast<std::uint8_t>(vgm.back()), 0x66);
}

}  // namespace

TEST(Outputs, AWriteErrorOfAnyOutputIsNamedAndExits2) {
    // /dev/full refuses every write with ENOSPC, whatever the run length.
    for (const OutputKind& kind : OUTPUT_KINDS) {
        // Every length is above 3, so the screenshot and the saved state fall due in each of these
        // runs too.
        for (std::uint64_t frames : {6, 7, 400}) {
            RunResult run = runQuorven(joined(headless(frames), kind.arguments("/dev/full")));
            EXPECT_EQ(run.exitCode, 2) << kind.name << " " << frames;
            // The whole text is compared, so a second message about the same failure would fail
            // the test as well.
            EXPECT_EQ(run.err, "quorven: cannot write /dev/full: no space left on device\n")
                << kind.name;
        }
    }
    // The help on a full standard output.
    RunLimits limits;
    // Opening /dev/full succeeds and only writing to it fails, so the error shows up only if the
    // result of the output is checked.
    limits.stdoutFd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(limits.stdoutFd, 0);
    RunResult help = runQuorven({"--help"}, "", limits);
    ::close(limits.stdoutFd);
    EXPECT_EQ(help.exitCode, 2);
    EXPECT_EQ(help.err, "quorven: cannot write the standard output: no space left on device\n");
}

TEST(Outputs, AFullDiskNamesEveryFileCutShortAndKeepsTheOldOnes) {
    // A 200 KiB tmpfs fills during the run; without the right to mount one, a file size limit
    // cuts each file short instead.
    std::string dir = makeTempDir();
    // Mounting needs privileges, so a failure here is an ordinary case that picks the fallback.
    bool mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=200k") == 0;
    RunLimits limits;
    std::string reason = "no space left on device";
    if (!mounted) {
        // This limit of 102,400 bytes holds for each file on its own, while the tmpfs shares its
        // 200 KiB among them. The system reports another error for it, hence the other reason.
        limits.fileSizeBytes = 100 * 1024;
        reason = "file too large";
        std::fprintf(stderr, "no tmpfs (%s): using a file size limit\n", std::strerror(errno));
    }
    const char* names[] = {"t.jsonl", "a.wav", "a.vgm", "o.log"};
    // Written after the mount, which would otherwise hide them under the new file system.
    for (const char* name : names)
        writeFile(dir + "/" + name, "keep\n");
    RunResult run = runQuorven(headless(3000, {"--trace", "t.jsonl", "--wav", "a.wav", "--vgm",
                                               "a.vgm", "--opl-log", "o.log"}),
                               dir, limits);
    // The checks from here on are EXPECTs, so a failed one still reaches the unmount at the end.
    EXPECT_EQ(run.exitCode, 2);
    std::vector<std::string> lines = splitLines(run.err);
    for (const char* name : {"t.jsonl", "a.wav", "o.log"})
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("quorven: cannot write ") + name + ": " + reason),
                  lines.end())
            << name << "\n"
            << run.err;
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("quorven: cannot write "), 0u) << line;
    // The VGM is small enough to be written whole, but a failed run moves none into place.
    for (const char* name : names)
        EXPECT_EQ(readFile(dir + "/" + name), "keep\n") << name;
    // The list would show a leftover temporary file, since filesIn also returns names that begin
    // with a dot.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.vgm", "a.wav", "o.log", "t.jsonl"}))
        << "no temporary file left";
    if (mounted) ::umount(dir.c_str());
}

TEST(Outputs, ARefusedRunLeavesEveryFileAsItWas) {
    std::string dir = makeTempDir();
    for (const OutputKind& kind : OUTPUT_KINDS) {
        writeFile(dir + "/old", "keep\n");
        // The good output comes first and the impossible one second, so the refusal must come
        // before the first file is replaced. Retrace 9 lies within the 10 frames, so the missing
        // folder is the reason, not the retrace.
        RunResult run = runQuorven(
            joined(headless(10, kind.arguments("old")), {"--screenshot", "9:/nonexistent/x.png"}),
            dir);
        EXPECT_EQ(run.exitCode, 2) << kind.name;
        EXPECT_EQ(run.err, "quorven: cannot write /nonexistent/x.png: no such file or directory\n");
        EXPECT_EQ(readFile(dir + "/old"), "keep\n") << kind.name;
    }
    // Through a symbolic link the link's target is kept too, and no temporary file stays.
    writeFile(dir + "/target", "keep\n");
    // A relative link is resolved from the folder it lies in, so this one points at dir/target.
    ASSERT_EQ(::symlink("target", (dir + "/link").c_str()), 0);
    RunResult refused =
        runQuorven(headless(10, {"--trace", "link", "--vgm", "/nonexistent/x.vgm"}), dir);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(readFile(dir + "/target"), "keep\n");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"link", "old", "target"}));

    // A run that ends writes the link's target and keeps the link.
    RunResult written = runQuorven(headless(10, {"--trace", "link"}), dir);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    // Moving the finished file onto the link's own name would have replaced the link with a plain
    // file.
    EXPECT_TRUE(isSymlink(dir + "/link"));
    EXPECT_EQ(splitLines(readFile(dir + "/target")).size(), 10u);
}

TEST(Outputs, ARunThatFailsMovesNoneOfItsOutputsIntoPlace) {
    // One output that cannot be written (/dev/full) keeps every other output of every kind from
    // replacing the file at its name; only the one that failed is named.
    std::string dir = makeTempDir();
    for (const OutputKind& kind : OUTPUT_KINDS) {
        writeFile(dir + "/keep", "keep\n");
        // The failing option must differ from the one under test: --trace given twice would be
        // refused for the repetition, with another message. So trace is paired with --wav, and the
        // other kinds with --trace.
        std::string failing = std::string(kind.name) == "trace" ? "--wav" : "--trace";
        RunResult run =
            runQuorven(headless(400, joined(kind.arguments("keep"), {failing, "/dev/full"})), dir);
        EXPECT_EQ(run.exitCode, 2) << kind.name;
        EXPECT_EQ(run.err, "quorven: cannot write /dev/full: no space left on device\n");
        EXPECT_EQ(readFile(dir + "/keep"), "keep\n") << kind.name;
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"keep"}) << "no temporary file left";
    }
}

TEST(Outputs, NamesThatCannotBeWrittenAreRefusedBeforeTheRun) {
    std::string dir = makeTempDir();
    // The two links point at each other, so opening either name fails with ELOOP, the "too many
    // levels" of the messages below.
    ASSERT_EQ(::symlink("b", (dir + "/a").c_str()), 0);
    ASSERT_EQ(::symlink("a", (dir + "/b").c_str()), 0);
    writeFile(dir + "/keep", "keep\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The second case names a good file first, which must survive the refusal. The third ends in a
    // slash, so x.jsonl is taken as a folder.
    const Case cases[] = {
        // Written over, the loop would become a plain file.
        {{"--wav", "a"}, "cannot write a: too many levels of symbolic links"},
        {{"--trace", "keep", "--vgm", "b"}, "cannot write b: too many levels of symbolic links"},
        {{"--trace", "x.jsonl/"}, "cannot write x.jsonl/: the folder x.jsonl does not exist"},
    };
    for (const Case& c : cases) {
        RunResult run = runQuorven(headless(200, c.args), dir);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err, "quorven: " + c.message + "\n");
    }
    EXPECT_TRUE(isSymlink(dir + "/a"));
    EXPECT_TRUE(isSymlink(dir + "/b"));
    EXPECT_EQ(readFile(dir + "/keep"), "keep\n");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a", "b", "keep"}));
}

TEST(Outputs, NoOutputMayWriteAFileOfTheProgramsOwn) {
    // The settings file --config names, the default settings file, the window's kept place and
    // volume and its quick state, in a headless run too: they are the user's either way. Refused
    // whether they are there yet or not, before anything is written.
    std::string dir = makeTempDir();
    std::string config = dir + "/config/quorven/quorven.toml";
    std::string place = dir + "/state/quorven/window.txt";
    std::string volume = dir + "/state/quorven/volume.txt";
    std::string quick = dir + "/state/quorven/quick.state";
    std::filesystem::create_directories(dir + "/config/quorven");
    std::filesystem::create_directories(dir + "/state/quorven");
    writeFile(dir + "/my.toml", "[audio]\nvolume = 40\n");
    // The program inherits this environment, so it looks for its default files under dir and not
    // in the user's home.
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The pass without the files has to come first, as the second pass creates them and does not
    // remove them.
    for (bool there : {false, true}) {
        if (there) {
            writeFile(config, "[audio]\nmute = true\n");
            writeFile(place, "100 100 960 720 0\n");
            writeFile(volume, "60 0\n");
            writeFile(quick, "kept\n");
        }
        // The files are named by a bare name, with ./, by a relative and by a full path, so
        // comparing the texts alone would miss some cases. The message repeats the path as it was
        // given, but without the retrace: "2:" does not appear for --save-state.
        const Case cases[] = {
            {{"--config", "my.toml", "--no-vga", "--trace", "my.toml"},
             "--trace my.toml names the settings file of --config"},
            {{"--config", "my.toml", "--no-vga", "--record", "./my.toml"},
             "--record ./my.toml names the settings file of --config"},
            {headless(5, {"--wav", config}),
             "--wav " + config + " names the settings file " + config},
            {{"--no-vga", "--opl-log", "config/quorven/quorven.toml"},
             "--opl-log config/quorven/quorven.toml names the settings file " + config},
            {headless(5, {"--trace", place}),
             "--trace " + place + " names the window's kept place " + place},
            {headless(5, {"--vgm", volume}),
             "--vgm " + volume + " names the kept volume " + volume},
            {headless(5, {"--save-state", "2:" + quick}),
             "--save-state " + quick + " names the quick state " + quick},
        };
        for (const Case& c : cases) {
            RunResult run = runQuorven(c.args, dir);
            EXPECT_EQ(run.exitCode, 2) << c.message;
            EXPECT_EQ(run.err, "quorven: " + c.message + "\n");
        }
        EXPECT_EQ(readFile(dir + "/my.toml"), "[audio]\nvolume = 40\n");
        // In the first pass the folder must still be empty, which shows that a refused run has not
        // even created its output.
        EXPECT_EQ(filesIn(dir + "/config/quorven"),
                  there ? std::vector<std::string>{"quorven.toml"} : std::vector<std::string>{});
        const std::vector<std::string> kept = {"quick.state", "volume.txt", "window.txt"};
        EXPECT_EQ(filesIn(dir + "/state/quorven"), there ? kept : std::vector<std::string>{});
    }
    EXPECT_EQ(readFile(config), "[audio]\nmute = true\n");
    EXPECT_EQ(readFile(quick), "kept\n");
}

TEST(Outputs, AnUnreachedScreenshotLeavesTheFileThere) {
    std::string dir = makeTempDir();
    writeFile(dir + "/keep.png", "keep\n");
    // A retrace that is never reached is reported but is no failure: the exit code stays 0, unlike
    // the 2 for a file that cannot be written.
    RunResult run = runQuorven(headless(10, {"--screenshot", "999:keep.png"}), dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "quorven: screenshot keep.png not taken: the run ended before retrace 999\n");
    EXPECT_EQ(readFile(dir + "/keep.png"), "keep\n");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"keep.png"}));
}

TEST(Outputs, TwoOutputsOnOneFileOrOnTheKeyScriptAreRefused) {
    std::string dir = makeTempDir();
    writeFile(dir + "/in.keys", "5 +esc\n");
    writeFile(dir + "/existing", "keep\n");
    // Gives one inode a second name, so comparing paths cannot show that the two are the same
    // file.
    ASSERT_EQ(::link((dir + "/existing").c_str(), (dir + "/hard").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Names are compared before the run: the screenshot at retrace 100 is refused although 10
    // frames would not reach it. Its message puts --trace first although the screenshot was given
    // first, so the order is not that of the command line. w.wav does not exist yet, so ./w.wav
    // has to be matched by its path, without an inode.
    const Case cases[] = {
        {headless(10, {"--trace", "same.out", "--wav", "same.out"}),
         "--trace and --wav both name same.out"},
        {headless(10, {"--wav", "w.wav", "--vgm", "./w.wav"}),
         "--wav w.wav and --vgm ./w.wav name one file"},
        {headless(10, {"--screenshot", "100:s.png", "--trace", "s.png"}),
         "--trace and --screenshot both name s.png"},
        {headless(10, {"--screenshot", "3:a.png", "--screenshot", "4:a.png"}),
         "--screenshot and --screenshot both name a.png"},
        // An existing file by another name: the same device and inode.
        {headless(10, {"--record", "existing", "--opl-log", "hard"}),
         "--record existing and --opl-log hard name one file"},
        {headless(10, {"--input", "in.keys", "--trace", "in.keys"}),
         "--trace in.keys names the key script of --input"},
        {{"--headless", "--input", "in.keys", "--wav", "./in.keys"},
         "--wav ./in.keys names the key script of --input"},
    };
    for (const Case& c : cases) {
        RunResult run = runQuorven(c.args, dir);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err, "quorven: " + c.message + "\n");
    }
    EXPECT_EQ(readFile(dir + "/in.keys"), "5 +esc\n");
    EXPECT_EQ(readFile(dir + "/existing"), "keep\n");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"existing", "hard", "in.keys"}));

    // Devices may be shared: /dev/null takes any number of outputs.
    RunResult shared =
        runQuorven(headless(10, {"--trace", "/dev/null", "--wav", "/dev/null"}), dir);
    EXPECT_EQ(shared.exitCode, 0) << shared.err;
}

TEST(Outputs, ASignalFinishesEveryOutputAndExitsWith128PlusIt) {
    // The expected exit codes are 129, 130 and 143, from the signal numbers 1, 2 and 15.
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
        std::string dir = makeTempDir();
        // Up goes down at retrace 40 and is not released, which leaves the recording a key to let
        // go of when the run stops.
        writeFile(dir + "/keys", "3 +ctrl\n4 -ctrl\n40 +up\n");
        // The frame count is so large that the signal, not the count, is what ends the run.
        RunningQuorven running =
            startQuorven(headless(100000000, {"--input", "keys", "--trace", "t.jsonl", "--record",
                                              "r.keys", "--wav", "a.wav", "--vgm", "a.vgm",
                                              "--opl-log", "o.log", "--screenshot", "2:s.png"}),
                         dir);
        // Wait until the run is well under way: its trace is being written beside its name.
        for (int i = 0; i < 500; ++i) {
            // There are at most 500 waits of 10 ms, about 5 seconds; after that the signal is sent
            // anyway and the checks below decide.
            bool going = false;
            for (const std::string& name : filesIn(dir)) {
                struct stat status;
                // The trace grows under a temporary name, ".t.jsonl." and a suffix, until it is
                // moved into place. Waiting for more than 200,000 bytes gives the run time to get
                // past the key press at retrace 40.
                if (name.rfind(".t.jsonl.", 0) == 0 &&
                    ::stat((dir + "/" + name).c_str(), &status) == 0 && status.st_size > 200000)
                    going = true;
            }
            if (going) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(running.pid, signal);
        RunResult run = waitQuorven(running);
        // The program has to catch the signal and exit by itself; dying of it would leave the
        // outputs unfinished under their temporary names.
        EXPECT_FALSE(run.killedBySignal);
        EXPECT_EQ(run.exitCode, 128 + signal);
        ASSERT_EQ(splitLines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(signal == SIGHUP   ? "SIGHUP"
                               : signal == SIGINT ? "SIGINT"
                                                  : "SIGTERM"),
                  std::string::npos);
        // These are the key script and the six outputs, with no name that starts with a dot: the
        // temporary files have been moved into place.
        EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.vgm", "a.wav", "keys", "o.log",
                                                          "r.keys", "s.png", "t.jsonl"}));

        expectFinishedCaptures(readFile(dir + "/a.wav"), readFile(dir + "/a.vgm"));
        std::string trace = readFile(dir + "/t.jsonl");
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        std::vector<std::string> lines = splitLines(trace);
        // A line cut in the middle would lack its closing brace, so this shows that the trace
        // stops between two lines.
        for (const std::string& line : lines)
            ASSERT_TRUE(line.front() == '{' && line.back() == '}') << line.substr(0, 80);
        EXPECT_EQ(splitLines(readFile(dir + "/o.log")).back().rfind("end ", 0), 0u);
        PngImage shot;
        EXPECT_TRUE(readIndexedPng(dir + "/s.png", shot));

        // The recording lets go of the held key and presses Esc where the run stopped, so that
        // it replays the same passes and ends by itself.
        std::vector<std::string> recorded = splitLines(readFile(dir + "/r.keys"));
        // Three lines come from the script and two are added at the stop.
        ASSERT_EQ(recorded.size(), 5u) << readFile(dir + "/r.keys");
        // The retrace is the text before the first space, so "5321 -up" gives "5321". It differs
        // from run to run, so both added lines are checked against the number found here.
        std::string stop = recorded[3].substr(0, recorded[3].find(' '));
        EXPECT_EQ(recorded[3], stop + " -up");
        EXPECT_EQ(recorded[4], stop + " +esc");
        RunResult replay =
            runQuorven({"--headless", "--input", "r.keys", "--trace", "t2.jsonl"}, dir);
        EXPECT_EQ(replay.exitCode, 0) << replay.err;
        std::vector<std::string> again = splitLines(readFile(dir + "/t2.jsonl"));
        // The replay may go on for some passes after Esc is pressed, so its trace is cut to the
        // length of the first one. The assertion makes sure that the resize never lengthens it.
        ASSERT_GE(again.size(), lines.size());
        again.resize(lines.size());
        EXPECT_TRUE(again == lines);
    }
}

TEST(Outputs, ASignalDuringThePauseStopsAtTheNextRetrace) {
    std::string dir = makeTempDir();
    writeFile(dir + "/keys", "3 +ctrl\n4 -ctrl\n20 +space\n");
    RunningQuorven running = startQuorven(
        headless(100000000, {"--input", "keys", "--record", "r.keys", "--trace", "t.jsonl"}), dir);
    // The paused run adds no trace lines, so there is no growing file to watch as in the test
    // above; a fixed 400 ms is allowed for reaching the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::kill(running.pid, SIGTERM);
    RunResult run = waitQuorven(running);
    EXPECT_EQ(run.exitCode, 143) << run.err;
    std::vector<std::string> recorded = splitLines(readFile(dir + "/r.keys"));
    ASSERT_EQ(recorded.size(), 5u);
    // The retrace of the stop depends on when the signal arrives, so just the keys are checked.
    EXPECT_NE(recorded[3].find(" -space"), std::string::npos);
    EXPECT_NE(recorded[4].find(" +esc"), std::string::npos);
    // Space goes down at retrace 20, so the trace holds the passes of retraces 1 to 19.
    EXPECT_EQ(splitLines(readFile(dir + "/t.jsonl")).size(), 19u) << "passes stop at the pause";
}

TEST(Outputs, AClosedPipeIsAWriteErrorOfItsOutput) {
    std::string dir = makeTempDir();
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);  // the child keeps only its standard output
    RunLimits limits;
    limits.stdoutFd = ends[1];
    // The parent closes its own copy of the write end next. Kept open, it would make the read
    // below wait for ever if the child ended without writing.
    RunningQuorven running = startQuorven(headless(2000, {"--trace", "/dev/stdout"}), dir, limits);
    ::close(ends[1]);
    char some[1000];
    // Waits for the first bytes, so that the pipe breaks while the trace is under way and not
    // before it begins.
    EXPECT_GT(::read(ends[0], some, sizeof some), 0);
    ::close(ends[0]);  // as `| head -c 1000` does
    RunResult run = waitQuorven(running);
    // Writing to a pipe without a reader raises SIGPIPE, which kills a process by default. The run
    // must instead see EPIPE as an ordinary write error.
    EXPECT_FALSE(run.killedBySignal);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "quorven: cannot write /dev/stdout: broken pipe\n");

    // A WAV or VGM completes its header last: a pipe cannot take one, and that is said first.
    for (const char* option : {"--wav", "--vgm"}) {
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        limits.stdoutFd = ends[1];
        // Both ends are still open here, so the refusal is about the pipe itself and not about a
        // missing reader.
        RunResult piped = runQuorven(headless(100, {option, "/dev/stdout"}), dir, limits);
        ::close(ends[1]);
        ::close(ends[0]);
        EXPECT_EQ(piped.exitCode, 2);
        EXPECT_EQ(piped.err, std::string("quorven: ") + option +
                                 " /dev/stdout: the capture's header is completed last, so it "
                                 "needs a file, not a pipe\n");
    }
}

TEST(Outputs, ExportedDataIsWrittenThroughTheSameWriter) {
    // Every file that fails is named, and none is moved into place: no mix of new and old.
    std::string dir = makeTempDir();
    writeFile(dir + "/palette.bin", "keep\n");
    // Writing follows these links, so two of the exported files fail while palette.bin could be
    // written; it must keep its old text all the same.
    ASSERT_EQ(::symlink("/dev/full", (dir + "/sprites.png").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/full", (dir + "/music.sad").c_str()), 0);
    RunResult run = runQuorven({"--export-data", dir});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "quorven: cannot write " + dir +
                           "/sprites.png: no space left on device\nquorven: cannot write " + dir +
                           "/music.sad: no space left on device\n");
    EXPECT_EQ(readFile(dir + "/palette.bin"), "keep\n");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"music.sad", "palette.bin", "sprites.png"}));

    // The folder's reason in the words of every other message.
    writeFile(dir + "/file", "");
    // The path goes through a plain file, so no folder can be made below it and the system answers
    // ENOTDIR.
    RunResult folder = runQuorven({"--export-data", dir + "/file/sub"});
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_EQ(folder.err,
              "quorven: cannot make the folder " + dir + "/file/sub: not a directory\n");

    ::unlink((dir + "/sprites.png").c_str());
    ::unlink((dir + "/music.sad").c_str());
    // The two links had to go first, or the export would end in /dev/full again. This run also
    // covers the spelling with an equals sign.
    RunResult written = runQuorven({"--export-data=" + dir});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(readFile(dir + "/palette.bin").size(), 768u);
    // One of the 12 names is the plain file made above, so the export accounts for 11, palette.bin
    // among them.
    EXPECT_EQ(filesIn(dir).size(), 12u);
}

TEST(Outputs, StandardOutputIsWrittenAsTheShellGaveIt) {
    // `--trace /dev/stdout >> log` appends to the log; the same through /proc/self/fd/1. A
    // capture whose header is completed last cannot be appended, and says so.
    std::string dir = makeTempDir();
    std::string log = dir + "/log.txt";
    writeFile(log, "old\n");
    RunLimits limits;
    for (const char* name : {"/dev/stdout", "/proc/self/fd/1"}) {
        // O_APPEND puts each write at the end, and without O_TRUNC the old line stays. A program
        // that emptied the file by its path, or moved a new one over it, would lose that line.
        limits.stdoutFd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(limits.stdoutFd, 0);
        RunResult run = runQuorven(headless(3, {"--trace", name}), dir, limits);
        ::close(limits.stdoutFd);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    std::vector<std::string> lines = splitLines(readFile(log));
    // One old line and two runs of 3 frames make 1 + 3 + 3 = 7, so the second run starts at
    // lines[4] and repeats the first line of the first run.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "old");
    EXPECT_EQ(lines[1].rfind("{\"frame\":0,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[4], lines[1]);

    limits.stdoutFd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // Under O_APPEND a write goes to the end whatever the position, so the header could not be
    // completed in its place.
    RunResult wav = runQuorven(headless(3, {"--wav", "/dev/stdout"}), dir, limits);
    ::close(limits.stdoutFd);
    EXPECT_EQ(wav.exitCode, 2);
    EXPECT_EQ(wav.err,
              "quorven: --wav /dev/stdout: the capture's header is completed last, so it cannot "
              "be appended to a file\n");
    EXPECT_EQ(splitLines(readFile(log)).size(), 7u);

    // Written from where the descriptor stands (`1<> file` moved on), header and all.
    writeFile(dir + "/a.wav", "kept");
    // There is no O_APPEND or O_TRUNC this time, so the four bytes stay, and the child inherits
    // the position set below with the descriptor.
    limits.stdoutFd = ::open((dir + "/a.wav").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::lseek(limits.stdoutFd, 4, SEEK_SET), 4);
    RunResult placed = runQuorven(headless(30, {"--wav", "/dev/stdout"}), dir, limits);
    ::close(limits.stdoutFd);
    EXPECT_EQ(placed.exitCode, 0) << placed.err;
    RunResult named = runQuorven(headless(30, {"--wav", "b.wav"}), dir);
    // The late header has to land at byte 4, where the capture began; at byte 0 it would overwrite
    // "kept". The run of the same length written by name supplies the expected bytes.
    EXPECT_EQ(readFile(dir + "/a.wav"), "kept" + readFile(dir + "/b.wav"));
}
