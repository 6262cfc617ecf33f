// The program from outside: command line, key scripts, trace, screenshots and exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "support/run_binary.h"

namespace {

// The value of a numeric key of one trace line.
long long traceValue(const std::string& line, const std::string& key) {
    // The quotes and the colon in the pattern pin the whole key, so "wave" does not match
    // "waveActive". Only a run of digits with an optional minus counts as a value; a missing key,
    // or one holding a list or null, gives -999999, which no expectation here asks for.
    std::smatch match;
    std::regex pattern("\"" + key + "\":(-?[0-9]+)");
    if (!std::regex_search(line, match, pattern)) return -999999;
    return std::stoll(match[1]);
}

}  // namespace

TEST(Spine, FiveFramesGiveAScreenshotAndATraceLinePerPass) {
    std::string dir = makeTempDir();
    RunResult run = runQuorven(
        {"--headless", "--frames", "5", "--screenshot", "2:a.png", "--trace", "t.jsonl"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    PngImage image;
    // Asserted, not expected: the palette and pixel lookups below index straight into what this
    // call fills.
    ASSERT_TRUE(readIndexedPng(dir + "/a.png", image));
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    ASSERT_EQ(image.palette.size(), 768u);
    // The palette is the DAC's: entry 10 is 0/10/10, entry 31 is 0/32/32, in 8 bits.
    EXPECT_EQ(image.palette[10 * 3 + 1], (10 * 255 + 31) / 63);
    // Adding 31 before dividing by 63 rounds to the nearest value: 32 * 255 / 63 is about 129.5,
    // and (8160 + 31) / 63 gives 130.
    EXPECT_EQ(image.palette[31 * 3 + 2], (32 * 255 + 31) / 63);
    // Compares palette indices, not colours, so two entries of the same colour would still be told
    // apart.
    auto rowIs = [&](int row, std::uint8_t index) {
        for (int x = 0; x < 320; ++x)
            if (image.pixels[row * 320 + x] != index) return false;
        return true;
    };
    // Rows 8 to 177 are one solid band of entry 10; the loop after it samples rows on both sides,
    // with 7 and 178 fixing the band's exact edges.
    for (int row = 8; row <= 177; ++row)
        EXPECT_TRUE(rowIs(row, 10)) << "row " << row;
    for (int row : {6, 7, 178, 179, 198, 199})
        EXPECT_TRUE(rowIs(row, 0)) << "row " << row;

    std::vector<std::string> lines = splitLines(readFile(dir + "/t.jsonl"));
    ASSERT_EQ(lines.size(), 5u);
    const char* keys[] = {"frame",
                          "retrace",
                          "state",
                          "colourPhase",
                          "score",
                          "highScore",
                          "lives",
                          "shipState",
                          "selectedSlot",
                          "highlightPhase",
                          "respawnCountdown",
                          "waveActive",
                          "waveCountdown",
                          "wave",
                          "rng",
                          "ship",
                          "weapons",
                          "slots",
                          "enemies",
                          "playerShots",
                          "enemyShots",
                          "capsules",
                          "explosions",
                          "music"};
    // The key check looks for the name and colon alone, so it holds for lists and null as well as
    // numbers. Frames count from 0, but retraces and the colour phase from 1: the first line has
    // frame 0, retrace 1, phase 1. The phase equals i + 1 only in a short run, since it returns to
    // 0 at the 60th pass.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const char* key : keys)
            EXPECT_NE(lines[i].find(std::string("\"") + key + "\":"), std::string::npos) << key;
        EXPECT_EQ(traceValue(lines[i], "frame"), static_cast<long long>(i));
        EXPECT_EQ(traceValue(lines[i], "retrace"), static_cast<long long>(i + 1));
        EXPECT_EQ(traceValue(lines[i], "colourPhase"), static_cast<long long>(i + 1));
    }
}

TEST(Spine, WithoutVgaTheProgramEndsWithCode1AndPrintsNothing) {
    RunResult run = runQuorven({"--headless", "--frames", "5", "--no-vga"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
}

TEST(Spine, BadInputIsRefusedBeforeAnythingRuns) {
    std::string dir = makeTempDir();
    struct Case {
        std::string script;
        std::string expect;  // in stderr: the file, the line and the fault
    };
    const Case cases[] = {
        {"5 +ctrl\n6 +jump\n", "keys.txt:2: unknown key \"jump\""},
        {"5 +ctrl\n3 -ctrl\n", "keys.txt:2: retrace 3 comes before"},
        {"# fine\n\nhello world\n", "keys.txt:3: expected a retrace number"},
        {"7 bytes E1,1\n", "keys.txt:1: expected two hex digits"},
        {"7 +sc:80\n", "keys.txt:1: unknown key \"sc:80\" (sc:XX takes a make code, 00 to 7F)"},
    };
    for (const Case& c : cases) {
        writeFile(dir + "/keys.txt", c.script);
        RunResult run = runQuorven(
            {"--headless", "--frames", "5", "--input", "keys.txt", "--trace", "t.jsonl"}, dir);
        // Code 2 means refused arguments, input or output paths. Code 1 is kept for a missing VGA
        // or display, and code 3 for a headless run that gives up.
        EXPECT_EQ(run.exitCode, 2) << c.script;
        EXPECT_NE(run.err.find(c.expect), std::string::npos) << run.err;
        EXPECT_EQ(readFile(dir + "/t.jsonl"), "") << "nothing ran";
    }
    // In order: no end given for a headless run, zero frames, an option without its value, an
    // unknown option, a screenshot without its retrace, an unreadable script and an unwritable
    // trace. The first list spells out its type so that the compiler can deduce the element type;
    // the others convert to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless"},
          {"--headless", "--frames", "0"},
          {"--frames"},
          {"--bogus"},
          {"--headless", "--frames", "5", "--screenshot", "x.png"},
          {"--headless", "--frames", "5", "--input", "/nonexistent/keys.txt"},
          {"--headless", "--frames", "5", "--trace", "/nonexistent/dir/t.jsonl"}}) {
        RunResult run = runQuorven(args, dir);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_NE(run.err, "");
    }
}

// No --frames here: the Esc in the script is what ends the run.
TEST(Spine, CtrlStartsAGameEscEndsTheRunSpacePauses) {
    std::string dir = makeTempDir();
    writeFile(dir + "/keys.txt",
              "3 +ctrl\n4 -ctrl\n"
              "10 +space\n20 -space\n"  // held in play: the loop stands still
              "30 +esc\n");
    RunResult run = runQuorven(
        {"--headless", "--input", "keys.txt", "--trace", "t.jsonl", "--record", "r.txt"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = splitLines(readFile(dir + "/t.jsonl"));
    ASSERT_FALSE(lines.empty());
    // Until the pause, line i belongs to retrace i + 1, so lines[1] is the pass before Ctrl goes
    // down. The state is the one left by the pass, which is why lines[2] already shows the game.
    EXPECT_EQ(traceValue(lines[1], "state"), 0);
    EXPECT_EQ(traceValue(lines[2], "state"), 1);  // the pass of retrace 3 saw Ctrl
    // The pass of retrace 10 sits in the pause until Space goes up at retrace 20; the next
    // pass starts at retrace 21.
    long long paused = -1;
    // The single allowed jump is from retrace 10 to 21, a step of 11. Any other jump fails the
    // check for 21, and with no jump at all paused stays -1 and fails after the loop.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        long long step = traceValue(lines[i], "retrace") - traceValue(lines[i - 1], "retrace");
        if (step != 1) {
            paused = traceValue(lines[i - 1], "retrace");
            EXPECT_EQ(traceValue(lines[i], "retrace"), 21);
        }
    }
    EXPECT_EQ(paused, 10);
    EXPECT_EQ(traceValue(lines.back(), "retrace"), 30);  // Esc ends after completing that pass
    // The record must equal the script byte for byte, so the script has to be written just as the
    // recorder writes it: one event per line and no comments.
    EXPECT_EQ(readFile(dir + "/r.txt"), readFile(dir + "/keys.txt"));
}

TEST(Spine, TheSameCommandLineGivesTheSameBytes) {
    // Separate folders with the same relative file names keep the command lines identical while
    // neither run can overwrite the other's output.
    std::string first = makeTempDir(), second = makeTempDir();
    std::vector<std::string> args = {"--headless", "--frames", "300",    "--screenshot",
                                     "250:s.png",  "--trace",  "t.jsonl"};
    writeFile(first + "/keys.txt", "40 +ctrl\n45 -ctrl\n");
    writeFile(second + "/keys.txt", "40 +ctrl\n45 -ctrl\n");
    args.insert(args.end(), {"--input", "keys.txt"});
    ASSERT_EQ(runQuorven(args, first).exitCode, 0);
    ASSERT_EQ(runQuorven(args, second).exitCode, 0);
    EXPECT_EQ(readFile(first + "/t.jsonl"), readFile(second + "/t.jsonl"));
    EXPECT_EQ(readFile(first + "/s.png"), readFile(second + "/s.png"));
    // Two empty strings would also compare equal, so this shows that there was a picture to
    // compare.
    EXPECT_FALSE(readFile(first + "/s.png").empty());
}

TEST(Spine, ExportWritesThePalette) {
    std::string dir = makeTempDir();
    RunResult run = runQuorven({"--export-data", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string palette = readFile(dir + "/palette.bin");
    ASSERT_EQ(palette.size(), 768u);
    // The export holds the DAC's own values of 0 to 63, not the 8-bit ones of a screenshot: the 63
    // of entry 140 would be 255 there.
    EXPECT_EQ(palette[16 * 3 + 1], 17);
    EXPECT_EQ(palette[140 * 3], 63);
}

TEST(Spine, ExportMakesAMissingFolderAndRefusesOneItCannotMake) {
    std::string dir = makeTempDir();
    // Neither new nor new/data exists yet, so both levels have to be made.
    RunResult made = runQuorven({"--export-data", dir + "/new/data"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(readFile(dir + "/new/data/music.sad").size(), 7758u);

    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // program starts. A plain file in the middle of the path stops the folder from being made
    // whatever rights the user running the tests has.
    std::ofstream(dir + "/plain") << "a file, not a folder";
    RunResult refused = runQuorven({"--export-data", dir + "/plain/data"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(dir + "/plain/data"), std::string::npos) << refused.err;
}

TEST(Spine, HelpAndVersion) {
    RunResult help = runQuorven({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--headless", "--frames", "--input", "--record", "--trace", "--screenshot", "--wav",
          "--vgm", "--opl-log", "--no-sound", "--no-vga", "--scale", "--fullscreen",
          "--export-data", "--config", "--write-config"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    RunResult version = runQuorven({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 tests for a prefix only, leaving the version text itself free to
    // change.
    EXPECT_EQ(version.out.rfind("quorven ", 0), 0u);
}

TEST(Spine, AHeadlessRunThatDoesNotEndGivesUpWithCode3) {
    std::string dir = makeTempDir();
    // Space held in play never lets the pass finish, so the Esc is never seen.
    writeFile(dir + "/keys.txt", "3 +ctrl\n4 -ctrl\n10 +space\n20 +esc\n");
    // Without --frames nothing releases Space for the script, so the run can end only by giving
    // up.
    RunResult run = runQuorven({"--headless", "--input", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("4200"), std::string::npos);
}

TEST(Spine, FramesReleasesHeldKeysSoAPauseEnds) {
    std::string dir = makeTempDir();
    writeFile(dir + "/keys.txt", "3 +ctrl\n4 -ctrl\n10 +space\n");
    RunResult run = runQuorven(
        {"--headless", "--frames", "50", "--input", "keys.txt", "--record", "r.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The last two lines are not in the script: at retrace 50 the host lets go of Space, the one
    // key still down, and then presses Esc. The release must come first, or the paused pass would
    // never finish and see the Esc.
    EXPECT_EQ(readFile(dir + "/r.txt"), "3 +ctrl\n4 -ctrl\n10 +space\n50 -space\n50 +esc\n");
}

TEST(Spine, WithoutADisplayTheWindowHostEndsWithCode1AndSaysWhy) {
    setenv("XDG_CONFIG_HOME", makeTempDir().c_str(), 1);  // no settings to warn of
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // SDL takes its video driver from this variable, and one such as "dummy" would open a window
    // without any display.
    unsetenv("SDL_VIDEODRIVER");
    RunResult run = runQuorven({"--frames", "5"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The whole of stderr is compared, so one extra warning line would fail this.
    EXPECT_EQ(run.err,
              "quorven: no display to open a window on (set DISPLAY, or use --headless)\n");
    // DISPLAY set, and nothing there: setting it is no help.
    setenv("DISPLAY", ":7919", 1);
    RunResult unanswered = runQuorven({"--frames", "5"});
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_EQ(unanswered.err,
              "quorven: no display to open a window on: nothing answers at DISPLAY=:7919 (or use "
              "--headless)\n");
}

TEST(Spine, EveryKeyByteOfARetraceIsSeenByThePassItStarts) {
    std::string dir = makeTempDir();
    // Sixteen bytes at one retrace keep the keyboard handler busy for longer than the retrace
    // pulse; the pass of that retrace still runs, with all of them taken.
    writeFile(dir + "/keys.txt",
              "10 bytes 36,B6,36,B6,36,B6,36,B6,36,B6,36,B6,36,B6,36,B6\n10 +ctrl\n");
    // B6 is 36 with the top bit set, the release of the same key, so the sixteen bytes are eight
    // presses and releases that leave no key down.
    RunResult run = runQuorven(
        {"--headless", "--frames", "14", "--input", "keys.txt", "--trace", "t.jsonl"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = splitLines(readFile(dir + "/t.jsonl"));
    ASSERT_EQ(lines.size(), 14u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(traceValue(lines[i], "retrace"), static_cast<long long>(i + 1));
    EXPECT_EQ(traceValue(lines[9], "state"), 1);  // Ctrl, after the sixteen bytes, was seen
}

// A game started, paused for 2,579 retraces, then left to end and stand in game over: the
// pause is the only time the frame loop may fall behind the display. Between any other two
// passes the retrace goes up by exactly one (a timer interrupt just before the end of a
// retrace pulse once made the wait miss the bit's fall and lose a whole retrace).
TEST(Spine, EveryPassOutsideThePauseStartsAtTheNextRetrace) {
    std::string dir = makeTempDir();
    writeFile(dir + "/game.keys", "10 +ctrl\n12 -ctrl\n100 +space\n2679 -space\n");
    RunResult run = runQuorven(
        {"--headless", "--frames", "25730", "--input", "game.keys", "--trace", "t.jsonl"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = splitLines(readFile(dir + "/t.jsonl"));
    ASSERT_GT(lines.size(), 23137u);
    auto retraceOf = [](const std::string& line) {
        std::size_t at = line.find("\"retrace\":");
        // The 10 skips the quoted key and its colon; stoll then stops at the first character that
        // is not a digit.
        return at == std::string::npos ? -1 : std::stoll(line.substr(at + 10));
    };
    int lateStarts = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        long long before = retraceOf(lines[i - 1]);
        long long now = retraceOf(lines[i]);
        // The pass of retrace 100 lasts until Space goes up at 2679, so the next starts at 2680
        // and 2,579 retraces have no line.
        if (before == 100) {
            EXPECT_EQ(now, 2680) << "the pass after the pause";
        } else if (now != before + 1) {
            ++lateStarts;
            ADD_FAILURE() << "pass " << i << " starts at retrace " << now << " after " << before;
        }
    }
    EXPECT_EQ(lateStarts, 0);
    // After the pause, line i belongs to retrace i + 2580: the plain offset of 1 plus the 2,579
    // skipped. So 23135 + 2580 is 25715.
    EXPECT_EQ(retraceOf(lines[23135]), 25715);
    EXPECT_EQ(retraceOf(lines[23136]), 25716);
    EXPECT_EQ(traceValue(lines.back(), "state"), 2);  // still in game over
}
