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
#include <cstring>
#include <thread>

#include "app/capture_reading.h"
#include "support/run_binary.h"

namespace {

// Every output kind, with the arguments that ask for it at `path`.
struct OutputKind {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    std::vector<std::string> (*arguments)(const std::string& path);
};

// The write-error and refused-run tests loop over this table, so a new output option is covered by
// them once it has a row here.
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
         // Retrace 3 lies within the shortest run made with this table, 6 frames, so the picture
         // is due before the run ends.
         return std::vector<std::string>{"--screenshot", "3:" + p};
     }},
};

// The options in `more` follow the common ones, so a test can add outputs without repeating how a
// bounded headless run is asked for.
std::vector<std::string> headless(std::uint64_t frames, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// lstat looks at the link itself; stat would follow it and report on the target.
bool isSymlink(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The WAV's and VGM's headers give their files' true sizes.
void expectFinishedCaptures(const std::string& wav, const std::string& vgm) {
    WavFile header;
    // A failed ASSERT returns from this helper only; the calling test goes on with its other
    // checks.
    ASSERT_TRUE(readWav(wav, header));
    // The samples follow a 44-byte header, and the RIFF size leaves out its own tag and size
    // field, 8 bytes. A file of 1,044 bytes must therefore say 1,000 here and 1,036 below.
    EXPECT_EQ(header.dataSize, wav.size() - 44);
    EXPECT_EQ(header.riffSize, wav.size() - 8);
    EXPECT_GT(header.dataSize, 0u);
    // Checked first so that the header fields read below lie inside the string.
    ASSERT_GE(vgm.size(), 0x80u);
    // The VGM format counts this offset from the field's own position, 4, and not from the start
    // of the file.
    EXPECT_EQ(le32(vgm, 0x04), vgm.size() - 4);  // end-of-file offset
    EXPECT_GT(le32(vgm, 0x18), 0u);              // total samples
    // 0x66 is the VGM command that ends the sound data; as the last byte it shows that the stream
    // was closed.
    EXPECT_EQ(static_cast<std::uint8_t>(vgm.back()), 0x66);
}

}  // namespace

TEST(Outputs, AWriteErrorOfAnyOutputIsNamedAndExits2) {
    // /dev/full refuses every write with ENOSPC, whatever the run length.
    for (const OutputKind& kind : OUTPUT_KINDS) {
        // Short runs and a long one, so that the error must be reported both for little output and
        // for much.
        for (std::uint64_t frames : {6, 7, 400}) {
            RunResult run = runQuorven(joined(headless(frames), kind.arguments("/dev/full")));
            EXPECT_EQ(run.exitCode, 2) << kind.name << " " << frames;
            // The whole of stderr is compared, so the failure must be told once and not again for
            // each later write.
            EXPECT_EQ(run.err, "quorven: cannot write /dev/full: no space left on device\n")
                << kind.name;
        }
    }
    // The help on a full standard output.
    RunLimits limits;
    // The test owns this descriptor and closes it after the run. O_CLOEXEC keeps this extra copy
    // from staying open in the program that is started.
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
    // Mounting needs a privilege that ordinary accounts lack, so a failure here only selects the
    // other way of running out of room. No ASSERT may stand between this line and the umount at
    // the end: it would return and leave the tmpfs mounted.
    bool mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=200k") == 0;
    RunLimits limits;
    std::string reason = "no space left on device";
    if (!mounted) {
        // The limit holds for each file by itself, while the 200 KiB of the tmpfs are shared by
        // all four.
        limits.fileSizeBytes = 100 * 1024;
        reason = "file too large";
        std::fprintf(stderr, "no tmpfs (%s): using a file size limit\n", std::strerror(errno));
    }
    const char* names[] = {"t.jsonl", "a.wav", "a.vgm", "o.log"};
    // Written after the mount, which would hide whatever the folder held before.
    for (const char* name : names)
        writeFile(dir + "/" + name, "keep\n");
    RunResult run = runQuorven(headless(3000, {"--trace", "t.jsonl", "--wav", "a.wav", "--vgm",
                                               "a.vgm", "--opl-log", "o.log"}),
                               dir, limits);
    EXPECT_EQ(run.exitCode, 2);
    std::vector<std::string> lines = splitLines(run.err);
    // a.vgm is missing from this list because it may fit. If it fails too, its line is still held
    // to the common form by the next loop.
    for (const char* name : {"t.jsonl", "a.wav", "o.log"})
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("quorven: cannot write ") + name + ": " + reason),
                  lines.end())
            << name << "\n"
            << run.err;
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("quorven: cannot write "), 0u) << line;
    for (const char* name : names) {
        std::string now = readFile(dir + "/" + name);
        // The VGM is small enough to be written whole, then it is complete.
        if (std::string(name) == "a.vgm" && now != "keep\n") continue;
        EXPECT_EQ(now, "keep\n") << name;
    }
    // A leftover would be an extra name: filesIn also gives names that begin with a dot, as the
    // temporary files do.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.vgm", "a.wav", "o.log", "t.jsonl"}))
        << "no temporary file left";
    if (mounted) ::umount(dir.c_str());
}

TEST(Outputs, ARefusedRunLeavesEveryFileAsItWas) {
    std::string dir = makeTempDir();
    for (const OutputKind& kind : OUTPUT_KINDS) {
        // Written anew for each kind, so that damage done by one kind cannot show up under the
        // next.
        writeFile(dir + "/old", "keep\n");
        // The output under test could be written; it is the second one, in a folder that does not
        // exist, that makes the program refuse the run.
        RunResult run = runQuorven(
            joined(headless(10, kind.arguments("old")), {"--screenshot", "9:/nonexistent/x.png"}),
            dir);
        EXPECT_EQ(run.exitCode, 2) << kind.name;
        EXPECT_EQ(run.err, "quorven: cannot write /nonexistent/x.png: no such file or directory\n");
        EXPECT_EQ(readFile(dir + "/old"), "keep\n") << kind.name;
    }
    // Through a symbolic link the link's target is kept too, and no temporary file stays.
    writeFile(dir + "/target", "keep\n");
    // The link's text is relative and is resolved from the link's own folder, whatever the working
    // directory is.
    ASSERT_EQ(::symlink("target", (dir + "/link").c_str()), 0);
    RunResult refused =
        runQuorven(headless(10, {"--trace", "link", "--vgm", "/nonexistent/x.vgm"}), dir);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(readFile(dir + "/target"), "keep\n");
    // "old" is still there from the loop above.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"link", "old", "target"}));

    // A run that ends writes the link's target and keeps the link.
    RunResult written = runQuorven(headless(10, {"--trace", "link"}), dir);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    // Renaming a finished temporary file over the link's own name would turn the link into a plain
    // file.
    EXPECT_TRUE(isSymlink(dir + "/link"));
    EXPECT_EQ(splitLines(readFile(dir + "/target")).size(), 10u);
}

TEST(Outputs, AnUnreachedScreenshotLeavesTheFileThere) {
    std::string dir = makeTempDir();
    writeFile(dir + "/keep.png", "keep\n");
    RunResult run = runQuorven(headless(10, {"--screenshot", "999:keep.png"}), dir);
    // A screenshot that was never due is reported on stderr but is not a failure of the run.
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
    // A hard link is a second name for the same inode, so comparing or resolving the paths would
    // not reveal that the two are one file.
    ASSERT_EQ(::link((dir + "/existing").c_str(), (dir + "/hard").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The wording depends on the spelling: "both name" when the two paths are the same text, "name
    // one file" when they differ. The order in the message is not that of the command line: the
    // third case gives --screenshot first and is still told "--trace and --screenshot". That case
    // also shows that a screenshot past the end of the run, 100 of 10, counts as an output.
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
    // None of the new names in the cases, such as same.out or w.wav, may appear: the refusal has
    // to come before an output is created.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"existing", "hard", "in.keys"}));

    // Devices may be shared: /dev/null takes any number of outputs.
    RunResult shared =
        runQuorven(headless(10, {"--trace", "/dev/null", "--wav", "/dev/null"}), dir);
    EXPECT_EQ(shared.exitCode, 0) << shared.err;
}

TEST(Outputs, ASignalFinishesEveryOutputAndExitsWith128PlusIt) {
    for (int signal : {SIGINT, SIGTERM}) {
        std::string dir = makeTempDir();
        // Up is pressed at 40 and never released here, which gives the recording a held key to let
        // go of.
        writeFile(dir + "/keys", "3 +ctrl\n4 -ctrl\n40 +up\n");
        // With this many frames the run cannot end by itself in the time of the test; the signal
        // has to end it.
        RunningQuorven running =
            startQuorven(headless(100000000, {"--input", "keys", "--trace", "t.jsonl", "--record",
                                              "r.keys", "--wav", "a.wav", "--vgm", "a.vgm",
                                              "--opl-log", "o.log", "--screenshot", "2:s.png"}),
                         dir);
        // Wait until the run is well under way: its trace is being written beside its name.
        for (int i = 0; i < 500; ++i) {
            // Polls at most 500 times 10 ms, about five seconds, and then sends the signal in
            // either case. The checks of the recording need the run to be past retrace 40.
            bool going = false;
            for (const std::string& name : filesIn(dir)) {
                struct stat status;
                if (name.rfind(".t.jsonl.", 0) == 0 &&
                    ::stat((dir + "/" + name).c_str(), &status) == 0 && status.st_size > 200000)
                    going = true;
            }
            if (going) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(running.pid, signal);
        RunResult run = waitQuorven(running);
        // The program must catch the signal and exit by itself: 130 for SIGINT, which is 2, and
        // 143 for SIGTERM, which is 15.
        EXPECT_FALSE(run.killedBySignal);
        EXPECT_EQ(run.exitCode, 128 + signal);
        ASSERT_EQ(splitLines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(signal == SIGINT ? "SIGINT" : "SIGTERM"), std::string::npos);
        EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.vgm", "a.wav", "keys", "o.log",
                                                          "r.keys", "s.png", "t.jsonl"}));

        expectFinishedCaptures(readFile(dir + "/a.wav"), readFile(dir + "/a.vgm"));
        std::string trace = readFile(dir + "/t.jsonl");
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        std::vector<std::string> lines = splitLines(trace);
        for (const std::string& line : lines)
            ASSERT_TRUE(line.front() == '{' && line.back() == '}') << line.substr(0, 80);
        // The log closes with an "end" line, so a log that was cut short would end with some other
        // line.
        EXPECT_EQ(splitLines(readFile(dir + "/o.log")).back().rfind("end ", 0), 0u);
        PngImage shot;
        EXPECT_TRUE(readIndexedPng(dir + "/s.png", shot));

        // The recording lets go of the held key and presses Esc where the run stopped, so that
        // it replays the same passes and ends by itself.
        std::vector<std::string> recorded = splitLines(readFile(dir + "/r.keys"));
        // The three lines of the script, then the release and the Esc added at the stop.
        ASSERT_EQ(recorded.size(), 5u) << readFile(dir + "/r.keys");
        // Where the run stops depends on timing, so the retrace is taken from the recording; both
        // added lines must carry the same one.
        std::string stop = recorded[3].substr(0, recorded[3].find(' '));
        EXPECT_EQ(recorded[3], stop + " -up");
        EXPECT_EQ(recorded[4], stop + " +esc");
        // No --frames here, so only the recorded Esc can end the replay.
        RunResult replay =
            runQuorven({"--headless", "--input", "r.keys", "--trace", "t2.jsonl"}, dir);
        EXPECT_EQ(replay.exitCode, 0) << replay.err;
        std::vector<std::string> again = splitLines(readFile(dir + "/t2.jsonl"));
        // The replay may trace more passes than the stopped run did; only the passes both have are
        // compared.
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
    // The trace stops growing during the pause, so its size cannot tell when to go on; a fixed
    // wait lets the run get past retrace 20.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::kill(running.pid, SIGTERM);
    RunResult run = waitQuorven(running);
    EXPECT_EQ(run.exitCode, 143) << run.err;
    std::vector<std::string> recorded = splitLines(readFile(dir + "/r.keys"));
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_NE(recorded[3].find(" -space"), std::string::npos);
    EXPECT_NE(recorded[4].find(" +esc"), std::string::npos);
    // Passes 1 to 19 are traced; Space arrives at retrace 20, and the pass held by the pause
    // leaves no line.
    EXPECT_EQ(splitLines(readFile(dir + "/t.jsonl")).size(), 19u) << "passes stop at the pause";
}

TEST(Outputs, AClosedPipeIsAWriteErrorOfItsOutput) {
    std::string dir = makeTempDir();
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);  // the child keeps only its standard output
    RunLimits limits;
    limits.stdoutFd = ends[1];
    RunningQuorven running = startQuorven(headless(2000, {"--trace", "/dev/stdout"}), dir, limits);
    ::close(ends[1]);
    char some[1000];
    // Blocks until the program has written something, so the pipe breaks in the middle of its
    // output. The test's own write end is closed by now; otherwise a program that died early would
    // leave this read waiting for ever.
    EXPECT_GT(::read(ends[0], some, sizeof some), 0);
    ::close(ends[0]);  // as `| head -c 1000` does
    RunResult run = waitQuorven(running);
    // Writing to a pipe without a reader raises SIGPIPE, which kills a process by default; the run
    // has to turn it into an ordinary write error.
    EXPECT_FALSE(run.killedBySignal);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "quorven: cannot write /dev/stdout: broken pipe\n");

    // A WAV or VGM completes its header last: a pipe cannot take one, and that is said first.
    for (const char* option : {"--wav", "--vgm"}) {
        // The read end stays open until the run is over, so the refusal must come from the output
        // being a pipe and not from a broken one.
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        limits.stdoutFd = ends[1];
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
    std::string dir = makeTempDir();
    writeFile(dir + "/palette.bin", "keep\n");
    // Makes just one file of the export fail, through a link to a device that refuses every write.
    ASSERT_EQ(::symlink("/dev/full", (dir + "/sprites.png").c_str()), 0);
    RunResult run = runQuorven({"--export-data", dir});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "quorven: cannot write " + dir + "/sprites.png: no space left on device\n");
    // 768 bytes instead of the 5 of "keep\n": the old file was replaced although the export as a
    // whole failed.
    EXPECT_EQ(readFile(dir + "/palette.bin").size(), 768u) << "complete files are in place";
    // Temporary files have names that begin with a dot, so this finds one left behind by the
    // failed export.
    for (const std::string& name : filesIn(dir))
        EXPECT_NE(name[0], '.') << name;
}
