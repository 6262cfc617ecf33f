// Inputs that are endless, huge or hostile: refused quickly with the file and line, messages that
// never echo bytes a terminal would act on, and keys that are never dropped without a word.
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace {

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

}  // namespace

TEST(HostileInput, EndlessAndHugeKeyScriptsAreRefusedWithTheirPlace) {
    std::string dir = makeTempDir();
    writeFile(dir + "/long-line.keys", "5 +esc\n" + std::string(4097, '#') + "\n");
    writeFile(dir + "/edge.keys", "5 +esc\n" + std::string(4096, '#') + "\n");
    // Over 64 MiB of comments, so that no line is too long.
    writeFile(dir + "/huge.keys", "5 +esc\n" + repeated(std::string(1023, '#') + "\n", 64 * 1024));
    struct Case {
        const char* input;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"/dev/zero", 2, "quorven: /dev/zero:1: a line longer than 4096 bytes\n"},
        {"/dev/urandom", 2, "quorven: /dev/urandom:"},
        {"long-line.keys", 2, "quorven: long-line.keys:2: a line longer than 4096 bytes\n"},
        {"edge.keys", 0, ""},
        {"huge.keys", 2, "quorven: huge.keys: longer than 64 MiB\n"},
    };
    for (const Case& c : cases) {
        RunResult run = runQuorven({"--headless", "--input", c.input}, dir);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.input;
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.input;
        EXPECT_EQ(splitLines(run.err).size(), c.message.empty() ? 0u : 1u) << run.err;
    }
}

TEST(HostileInput, MessagesShowUntrustedTextEscapedAndCut) {
    std::string dir = makeTempDir();
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"5 +\x1b]0;PWNED\x07\x1b[2J\n",
         "quorven: k:1: unknown key \"\\x1B]0;PWNED\\x07\\x1B[2J\"\n"},
        {std::string("5 +esc\x00tail\n", 12), "quorven: k:1: unknown key \"esc\\x00tail\"\n"},
        {"5 +" + std::string(3000, 'a') + "\n",
         "quorven: k:1: unknown key \"" + std::string(60, 'a') + "…\"\n"},
        {"5 +caf\xc3\xa9\n", "quorven: k:1: unknown key \"caf\xc3\xa9\"\n"},  // UTF-8 as it is
        {"5 +\xc2\x9b"
         "2J\n",
         "quorven: k:1: unknown key \"\\xC2\\x9B2J\"\n"},  // C1 control
        {"\xff\xfe +esc\n", "quorven: k:1: expected a retrace number, got \"\\xFF\\xFE\"\n"},
        {"5 bytes 1B,\x1b[\n", "quorven: k:1: expected two hex digits per byte, got \"\\x1B[\"\n"},
    };
    for (const Case& c : cases) {
        writeFile(dir + "/k", c.script);
        RunResult run = runQuorven({"--headless", "--frames", "5", "--input", "k"}, dir);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.message);
    }
    RunResult option = runQuorven({"--frames", "\x1b[2J"});
    EXPECT_EQ(option.err,
              "quorven: --frames needs a whole number from 1 to 100000000000, got \"\\x1B[2J\"\n");
    RunResult unknown = runQuorven({"--\x1b]0;x\x07"});
    EXPECT_EQ(unknown.err, "quorven: unknown option \"--\\x1B]0;x\\x07\" (see --help)\n");
    RunResult path = runQuorven({"--headless", "--frames", "5", "--trace", "/nope/\x1b[2J"});
    EXPECT_EQ(path.err, "quorven: cannot write /nope/\\x1B[2J: no such file or directory\n");
}

TEST(HostileInput, RetracesBeyondTheRangeSayTheRange) {
    for (const char* value : {"100000000001", "0", "99999999999999999999999"}) {
        RunResult run = runQuorven({"--headless", "--frames", value});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, std::string("quorven: --frames needs a whole number from 1 to "
                                       "100000000000, got \"") +
                               value + "\"\n");
    }
    RunResult shot = runQuorven({"--headless", "--frames", "5", "--screenshot", "100000000001:a"});
    EXPECT_EQ(shot.err,
              "quorven: --screenshot needs R:FILE.png with a retrace R from 1 to 100000000000, "
              "got \"100000000001:a\"\n");
}

TEST(HostileInput, AKeyFloodIsRefusedAndTheHostsOwnEscAlwaysArrives) {
    std::string dir = makeTempDir();
    const std::string sixteen = "50 bytes 1D,1D,1D,1D,1D,1D,1D,1D,1D,1D,1D,1D,1D,1D,1D,1D\n";
    // 256 lines of 16 bytes would fill the whole buffer and push out the Esc of --frames.
    writeFile(dir + "/flood.keys", repeated(sixteen, 256));
    RunResult flood = runQuorven({"--headless", "--frames", "50", "--input", "flood.keys"}, dir);
    EXPECT_EQ(flood.exitCode, 2);
    EXPECT_EQ(flood.err,
              "quorven: flood.keys:129: more than 2048 key bytes at retrace 50 (the keyboard "
              "buffer holds 4096, half of it kept for the host)\n");

    // The most a script may send, in every retrace for a while: every byte and the Esc arrive.
    std::string most = "3 +ctrl\n4 -ctrl\n";
    for (int retrace = 5; retrace <= 300; ++retrace)
        for (int line = 0; line < 128; ++line)
            most += std::to_string(retrace) +
                    " bytes 2A,AA,2A,AA,2A,AA,2A,AA,2A,AA,2A,AA,2A,AA,"
                    "2A,AA\n";
    writeFile(dir + "/most.keys", most);
    RunResult full = runQuorven(
        {"--headless", "--frames", "300", "--input", "most.keys", "--trace", "t.jsonl"}, dir);
    EXPECT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(full.err, "");
    EXPECT_EQ(splitLines(readFile(dir + "/t.jsonl")).size(), 300u);
}

TEST(HostileInput, AnEscTheGameIgnoresDoesNotStartTheGiveUpClock) {
    std::string dir = makeTempDir();
    // The Esc comes during the pause, which rightly ignores it; --frames then ends the run.
    writeFile(dir + "/k", "5 +ctrl\n10 -ctrl\n300 +space\n400 +esc\n401 -esc\n");
    RunResult run =
        runQuorven({"--headless", "--frames", "10000", "--input", "k", "--record", "r"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(dir + "/r"),
              "5 +ctrl\n10 -ctrl\n300 +space\n400 +esc\n401 -esc\n10000 -space\n10000 +esc\n");

    // Without --frames the last Esc starts the clock: the pause never ends, so 4,200 retraces on.
    writeFile(dir + "/k", "5 +ctrl\n10 -ctrl\n300 +space\n400 +esc\n401 -esc\n500 +esc\n");
    RunResult stuck = runQuorven({"--headless", "--input", "k", "--trace", "t.jsonl"}, dir);
    EXPECT_EQ(stuck.exitCode, 3);
    EXPECT_EQ(stuck.err, "quorven: the program did not end within 4200 retraces of Esc\n");
}
