// The wave script converter: what a source turns into, and the faults it refuses with the place
// of the fault, so that an edited script cannot build a broken game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include <sys/wait.h>

#include "support/run_binary.h"

namespace {

// Runs the make_waves tool as a separate process and judges it by its exit code, its error text
// and the bytes in the header it writes. convert does one run in a fresh directory and returns the
// three as a Conversion. simpleWaves and restAfter fill up sources to the required eleven waves,
// so that a case contains only the fault or feature it is about. One test checks the bytes of a
// good source, the other the message and line number for each bad one.
struct Conversion {
    int exitCode = -1;
    std::string message;
    std::vector<int> bytes;
};

Conversion convert(const std::string& source) {
    std::string dir = makeTempDir();
    writeFile(dir + "/waves.txt", source);
    std::string command = std::string("'") + QUORVEN_BUILD_DIR + "/tools/make_waves' '" + dir +
                          "/waves.txt' '" + dir + "/out.h' 2> '" + dir + "/err.txt'";
    int status = std::system(command.c_str());
    Conversion result;
    // system returns a wait status, not the exit code itself. A tool ended by a signal gives -1
    // here, which matches neither the 0 nor the 1 the tests expect.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.message = readFile(dir + "/err.txt");
    // The header is read only after success; on a refusal bytes stays empty.
    if (result.exitCode == 0) {
        std::string header = readFile(dir + "/out.h");
        // The search for numbers starts behind the opening brace, so digits earlier in the header
        // are not taken for script bytes.
        std::string body = header.substr(header.find("= {") + 3);
        // Matches runs of decimal digits, so the tool has to write its bytes in decimal.
        std::regex number("[0-9]+");
        for (std::sregex_iterator it(body.begin(), body.end(), number), end; it != end; ++it)
            result.bytes.push_back(std::stoi(it->str()));
    }
    return result;
}

// In order: frame set 3, offset 0, class 1, no capsule, path 1, start point 0, delay 40, base 400,
// 73. The newline at its end makes it count as exactly one line in the line numbers below.
const std::string ENEMY = "enemy 3 0 1 - 1 0 40 400 73\n";

// Waves `from`..`to` of one enemy each (lines of two).
std::string simpleWaves(int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n)
        text += "wave " + std::to_string(n) + " mode 0\n" + ENEMY;
    return text;
}

// The rest of a whole script after wave `last`: the waves up to the eleventh, then its end.
std::string restAfter(int last) {
    // After wave 2 this adds waves 3 to 11, nine in all, and the end line.
    return simpleWaves(last + 1, 11) + "end\n";
}

}  // namespace

TEST(WaveSource, ConvertsToTheBinaryScriptWithItsEndMarker) {
    // Wave 2 is chosen for its extremes: a fractional negative step, the capsule flag, the largest
    // 16-bit delay and negative bases. In the bytes below, low byte first, class 5 with its flag
    // is 5, 0x80, the delay 65535 is FF FF, and -100 is 9C FF.
    Conversion result = convert(
        "# a comment\n"
        "wave 1 mode 0\n" +
        ENEMY +
        "wave 2 mode 1 scroll 400 to -50 step -0.69482421875\n"
        "enemy 4 9 5 capsule 7 179 65535 -100 -2\n" +
        restAfter(2));
    ASSERT_EQ(result.exitCode, 0) << result.message;
    // clang-format off
    const std::vector<int> expected = {
        1, 0,  0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  1, 0,                 // wave 1
        3, 0,  0, 0,  1, 0,  1, 0,  0, 0,  40, 0,  0x90, 1,  73, 0,                // its enemy
        1, 0,  1, 0,  0, 0, 0x90, 1,  0, 0, 0xCE, 0xFF,  0x20, 0x4E, 0xFF, 0xFF,  1, 0,
        4, 0,  9, 0,  5, 0x80,  7, 0,  179, 0,  0xFF, 0xFF,  0x9C, 0xFF,  0xFE, 0xFF,
    };
    // clang-format on
    // Then nine waves of 34 bytes and the end marker.
    ASSERT_EQ(result.bytes.size(), expected.size() + 9 * 34 + 2);
    // The first two waves take 2 x (18 + 16) = 68 bytes, so a full script of this shape has 68 +
    // 306 + 2 = 376.
    EXPECT_EQ(std::vector<int>(result.bytes.begin(), result.bytes.begin() + expected.size()),
              expected);
    EXPECT_EQ(std::vector<int>(result.bytes.end() - 2, result.bytes.end()),
              (std::vector<int>{0xFF, 0xFF}));
}

TEST(WaveSource, RefusesFaultsNamingTheLine) {
    std::string thirtyOne;
    for (int i = 0; i < 31; ++i)
        thirtyOne += ENEMY;
    struct Case {
        std::string source;
        int line;
        const char* fault;
    };
    const Case cases[] = {
        {"wave 1 mode 0\n" + thirtyOne, 32, "at most 30 enemies"},
        {"wave 1 mode 1\n" + ENEMY, 1, "needs \"scroll"},
        {"wave 1 mode 0 scroll 1 to 2 step 1\n" + ENEMY, 1, "does not scroll"},
        {"wave 1 mode 3\n" + ENEMY, 1, "mode 3 outside 0..2"},
        {"wave 1 mode 2 scroll 500 to 240 step -1.5\n" + ENEMY, 1, "at most 1.0"},
        {"wave 1 mode 2 scroll 500 to 240 step 1\n" + ENEMY, 1, "moves away from the scroll end"},
        {"wave 1 mode 2 scroll 500 to 240 step -0.1\n" + ENEMY, 1, "multiple of 1/65536"},
        {"wave 1 mode 0\nenemy 3 0 1 - 0 382 0 400 0\n", 2, "start point 382 outside 0..381"},
        {"wave 1 mode 0\nenemy 5 0 1 - 0 0 0 400 0\n", 2, "frame set 5 outside 0..4"},
        {"wave 1 mode 0\nenemy 3 0 12 - 0 0 0 400 0\n", 2, "class 12 outside 0..11"},
        {"wave 1 mode 0\nenemy 3 0 1 maybe 0 0 0 400 0\n", 2, "\"capsule\" or \"-\""},
        {"wave 1 mode 0\nenemy 3 0 1 - 8 0 0 400 0\n", 2, "path 8 outside 0..7"},
        {"wave 1 mode 0\nenemy 3 0 1 - 0 0 0 400\n", 2, "expected base y"},
        {"wave 1 mode 0\nenemy 3 0 1 - 0 0 0 400 0 7\n", 2, "unexpected text: 7"},
        {"wave 2 mode 0\n" + ENEMY, 1, "numbered 1, 2, ..."},
        {ENEMY, 1, "before the first wave"},
        {"wave 1 mode 0\nwave 2 mode 0\n" + ENEMY, 1, "no enemies"},
        // A script cut short, after a wave or inside one, has no end line and builds nothing.
        {"", 0, "stops after 0 waves without its end line"},
        {simpleWaves(1, 5), 10, "stops after 5 waves without its end line"},
        {simpleWaves(1, 5) + "wave 6 mode 0\n" + ENEMY + "enemy 3 0 1", 13,
         "expected \"capsule\" or \"-\""},
        {simpleWaves(1, 5) + "wave 6 mode 0\n" + ENEMY, 12, "stops after 6 waves"},
        {simpleWaves(1, 10) + "end\n", 21, "the end line after wave 10; the script holds 11"},
        {simpleWaves(1, 11) + "wave 12 mode 0\n" + ENEMY + "end\n", 23, "11 waves, no more"},
        {simpleWaves(1, 11) + "end\n" + ENEMY, 24, "nothing may follow the end line"},
        {simpleWaves(1, 11) + "wave 12 mode 0\nend\n", 23, "11 waves, no more"},
    };
    for (const Case& c : cases) {
        Conversion result = convert(c.source);
        EXPECT_EQ(result.exitCode, 1) << c.fault;
        EXPECT_NE(result.message.find("waves.txt:" + std::to_string(c.line) + ": "),
                  std::string::npos)
            << result.message;
        EXPECT_NE(result.message.find(c.fault), std::string::npos) << result.message;
    }
}
