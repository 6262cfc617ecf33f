// The built program in the window host when its display goes away under it (the X connection
// killed, or the window destroyed by another client): the run ends as a closed window ends it,
// captures finished and held keys released in the recording, with exit code 4 and one line.
// And --frames works in the window host as in the headless one, and so does SIGHUP. Needs a
// display and xdotool (the CI runs these under Xvfb).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/capture_reading.h"
#include "support/run_binary.h"

namespace {

bool haveXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// The id of the game's window once it is shown, or "" after ten seconds.
std::string waitForWindow() {
    for (int i = 0; i < 100; ++i) {
        std::FILE* found = ::popen("xdotool search --name '^Quorven$' 2>/dev/null", "r");
        char line[64] = {};
        bool got = found && std::fgets(line, sizeof line, found) != nullptr;
        if (found) ::pclose(found);
        if (got) return std::string(line, std::strcspn(line, "\n"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// Waits for the program, ending it after `seconds` (a run that would never end by itself).
RunResult waitWithin(const RunningQuorven& running, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        siginfo_t info{};
        // Ended? Asked without reaping it, so that waitQuorven still reads its status.
        if (::waitid(P_PID, static_cast<id_t>(running.pid), &info, WEXITED | WNOHANG | WNOWAIT) ==
                0 &&
            info.si_pid == running.pid)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(running.pid, SIGKILL);  // nothing when it has ended: it waits as a zombie
    return waitQuorven(running);
}

}  // namespace

TEST(DisplayLoss, LosingTheDisplayFinishesTheCapturesAndExits4) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (!haveXdotool()) GTEST_SKIP() << "no xdotool";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const char* how : {"windowkill", "windowclose"}) {
        std::string dir = makeTempDir();
        writeFile(dir + "/keys", "3 +ctrl\n4 -ctrl\n10 +up\n");
        RunningQuorven running = startQuorven(
            {"--input", "keys", "--record", "r.keys", "--wav", "a.wav", "--vgm", "a.vgm"}, dir);
        std::string window = waitForWindow();
        ASSERT_FALSE(window.empty()) << how;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_EQ(std::system(("xdotool " + std::string(how) + " " + window).c_str()), 0);
        RunResult run = waitWithin(running, 20);
        EXPECT_EQ(run.exitCode, 4) << how << "\n" << run.err;
        EXPECT_EQ(run.err, "quorven: lost the display\n") << how;

        std::string wav = readFile(dir + "/a.wav"), vgm = readFile(dir + "/a.vgm");
        WavFile header;
        ASSERT_TRUE(readWav(wav, header)) << how;
        EXPECT_EQ(header.dataSize, wav.size() - 44) << how;
        EXPECT_GT(header.dataSize, 0u);
        ASSERT_GE(vgm.size(), 0x80u);
        EXPECT_EQ(le32(vgm, 0x04), vgm.size() - 4) << how;
        EXPECT_GT(le32(vgm, 0x18), 0u) << how;

        std::vector<std::string> recorded = splitLines(readFile(dir + "/r.keys"));
        ASSERT_EQ(recorded.size(), 5u) << readFile(dir + "/r.keys");
        std::string end = recorded[3].substr(0, recorded[3].find(' '));
        EXPECT_EQ(recorded[3], end + " -up");
        EXPECT_EQ(recorded[4], end + " +esc");
    }
}

TEST(DisplayLoss, FramesPressesEscInTheWindowToo) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dir = makeTempDir();
    writeFile(dir + "/keys", "3 +ctrl\n4 -ctrl\n20 +space\n");
    RunResult run = waitWithin(
        startQuorven({"--frames", "70", "--input", "keys", "--record", "r.keys"}, dir), 20);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(dir + "/r.keys"), "3 +ctrl\n4 -ctrl\n20 +space\n70 -space\n70 +esc\n");
}

TEST(DisplayLoss, AHangUpFinishesTheOutputsAndExits129) {
    // SDL makes SIGINT and SIGTERM a closed window; SIGHUP (the terminal gone) stops the run as
    // it stops a headless one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dir = makeTempDir();
    writeFile(dir + "/keys", "3 +ctrl\n4 -ctrl\n10 +up\n");
    RunningQuorven running = startQuorven(
        {"--input", "keys", "--record", "r.keys", "--trace", "t.jsonl", "--wav", "a.wav"}, dir);
    // Under way past retrace 10: some 60 passes of the trace written beside its name.
    bool going = false;
    for (int i = 0; i < 200 && !going; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const std::string& name : filesIn(dir)) {
            struct stat status;
            if (name.rfind(".t.jsonl.", 0) == 0 &&
                ::stat((dir + "/" + name).c_str(), &status) == 0 && status.st_size > 60000)
                going = true;
        }
    }
    ASSERT_TRUE(going);
    ::kill(running.pid, SIGHUP);
    RunResult run = waitWithin(running, 20);
    EXPECT_FALSE(run.killedBySignal);
    EXPECT_EQ(run.exitCode, 129) << run.err;
    EXPECT_NE(run.err.find("stopped by SIGHUP"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.wav", "keys", "r.keys", "t.jsonl"}));
    std::string wav = readFile(dir + "/a.wav");
    WavFile header;
    ASSERT_TRUE(readWav(wav, header));
    EXPECT_EQ(header.dataSize, wav.size() - 44);
    std::vector<std::string> recorded = splitLines(readFile(dir + "/r.keys"));
    ASSERT_EQ(recorded.size(), 5u) << readFile(dir + "/r.keys");
    std::string end = recorded[3].substr(0, recorded[3].find(' '));
    EXPECT_EQ(recorded[3], end + " -up");
    EXPECT_EQ(recorded[4], end + " +esc");
    EXPECT_EQ(std::to_string(splitLines(readFile(dir + "/t.jsonl")).size() + 1), end)
        << "the trace ends with the pass before the stop";
}
