// Key scripts: what each line form sends, the faults named, and recordings that read back.
#include <gtest/gtest.h>

#include <random>

#include "host/key_script.h"
#include "support/run_binary.h"

namespace {

// Only the first `length` entries of `event.bytes` belong to the event. Copying just those makes a
// vector comparison check the number of bytes as well as their values.
std::vector<std::uint8_t> bytesOf(const KeyEvent& event) {
    return {event.bytes.begin(), event.bytes.begin() + event.length};
}

}  // namespace

TEST(KeyScript, EveryKeyNameSendsItsBytes) {
    struct Case {
        const char* line;
        std::vector<std::uint8_t> bytes;
    };
    // A release is the press code with bit 7 set: esc 0x01 becomes 0x81. A prefixed key keeps E0
    // as it is and only its second byte changes, so down, 0x50, is let go as E0 D0. The digits
    // after `sc:` may be in either case.
    const Case cases[] = {
        {"1 +esc", {0x01}},         {"1 -esc", {0x81}},
        {"1 +ctrl", {0x1D}},        {"1 +alt", {0x38}},
        {"1 +space", {0x39}},       {"1 +lshift", {0x2A}},
        {"1 -rshift", {0xB6}},      {"1 +kp8", {0x48}},
        {"1 +kp2", {0x50}},         {"1 +kp4", {0x4B}},
        {"1 +kp6", {0x4D}},         {"1 +rctrl", {0xE0, 0x1D}},
        {"1 -ralt", {0xE0, 0xB8}},  {"1 +up", {0xE0, 0x48}},
        {"1 -down", {0xE0, 0xD0}},  {"1 +left", {0xE0, 0x4B}},
        {"1 +right", {0xE0, 0x4D}}, {"1 +sc:1e", {0x1E}},
        {"1 -sc:1E", {0x9E}},       {"1 bytes E1,1D,45", {0xE1, 0x1D, 0x45}},
    };
    for (const Case& c : cases) {
        std::vector<KeyEvent> events;
        KeyScriptError error;
        ASSERT_TRUE(parseKeyScript(c.line, events, error)) << c.line << ": " << error.fault;
        // Has to stop the test here, since `events[0]` below would be out of range on an empty
        // vector.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(bytesOf(events[0]), c.bytes) << c.line;
    }
}

// Retraces may repeat, and events of one retrace keep the order of their lines: the press at 5
// stays before the release at 5.
TEST(KeyScript, CommentsBlanksAndOrder) {
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript("# a game\n\n  5 +ctrl   # fire\n5 -ctrl\n9 +esc\n", events, error));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].retrace, 5u);
    EXPECT_EQ(events[1].retrace, 5u);
    EXPECT_FALSE(events[1].press);
    EXPECT_EQ(events[2].retrace, 9u);
    // A byte-order mark at the start, as some editors write one, is passed over; anywhere else
    // it is a fault of its line.
    ASSERT_TRUE(
        parseKeyScript("\xEF\xBB\xBF"
                       "5 +ctrl\n",
                       events, error))
        << error.fault;
    // `events` held three entries from the parse above, so a count of one also shows that a parse
    // replaces the old contents instead of adding to them.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].retrace, 5u);
    EXPECT_FALSE(
        parseKeyScript("5 +ctrl\n\xEF\xBB\xBF"
                       "6 -ctrl\n",
                       events, error));
    EXPECT_EQ(error.line, 2);
}

TEST(KeyScript, FaultsNameTheLine) {
    struct Case {
        const char* script;
        int line;
    };
    for (const Case& c :
         {Case{"1 +ctrl\nx +ctrl\n", 2}, Case{"4 +ctrl\n2 -ctrl\n", 2}, Case{"1 +fire\n", 1},
          Case{"1 ctrl\n", 1}, Case{"1 +ctrl extra\n", 1}, Case{"1 bytes\n", 1},
          Case{"1 bytes 1G\n", 1}, Case{"1 bytes ,\n", 1}, Case{"1 +\n", 1}, Case{"-1 +ctrl\n", 1},
          Case{"0 +ctrl\n", 1}, Case{"# retraces count from 1\n00 bytes 1D\n", 2},
          Case{"99999999999999999999 +ctrl\n", 1}}) {
        std::vector<KeyEvent> events;
        KeyScriptError error;
        EXPECT_FALSE(parseKeyScript(c.script, events, error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_FALSE(error.fault.empty());
    }
}

TEST(KeyScript, RecordingsReadBackAsTheSameEvents) {
    // The text is already in the form `formatKeyEvent` writes: names where a key has one,
    // upper-case hex, one newline after each event. Otherwise the comparison with `recorded` would
    // fail even for equal events.
    const char* script = "3 +ctrl\n3 +up\n10 -up\n12 +sc:2C\n20 bytes E1,1D,45,E1,9D,C5\n";
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript(script, events, error));
    std::string recorded;
    for (const KeyEvent& event : events)
        recorded += formatKeyEvent(event);
    EXPECT_EQ(recorded, script);
    // A prefixed key without a name is written as its bytes.
    EXPECT_EQ(formatKeyEvent(makeKeyEvent(7, keyId(0xE0, 0x47), true)), "7 bytes E0,47\n");
}

TEST(KeyScript, ArbitraryTextNeverBreaksTheParser) {
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    std::mt19937 random(12345);
    const std::string alphabet = "0123456789 +-#\n:,bytesscEeLlupdownrightctrlaltXxF\t\r\x80\xff";
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 63, so the empty script is tried too.
        std::string text(random() % 64, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        std::vector<KeyEvent> events;
        KeyScriptError error;
        if (parseKeyScript(text, events, error)) {
            for (const KeyEvent& event : events)
                EXPECT_LE(event.length, MAX_EVENT_BYTES);
        } else {
            EXPECT_GE(error.line, 1);
        }
    }
}

TEST(KeyScript, LinesRetracesAndScriptsHaveTheirLimits) {
    struct Case {
        std::string script;
        int line;  // of the fault; -1: the script is taken
    };
    std::string fullRetrace;  // 2048 bytes at retrace 9, the most one retrace takes
    for (int i = 0; i < 128; ++i)
        fullRetrace += "9 bytes 2A,AA,2A,AA,2A,AA,2A,AA,2A,AA,2A,AA,2A,AA,2A,AA\n";
    // The line limit leaves out the newline and holds for comments too: exactly
    // KEY_SCRIPT_MAX_LINE characters are taken, one more is refused.
    const Case cases[] = {
        {"1 +esc\n" + std::string(KEY_SCRIPT_MAX_LINE, '#') + "\n", -1},
        {"1 +esc\n" + std::string(KEY_SCRIPT_MAX_LINE + 1, '#') + "\n", 2},
        {"1 +esc\n" + std::string(KEY_SCRIPT_MAX_LINE + 1, '#'), 2},  // no newline at the end
        {fullRetrace, -1},
        {fullRetrace + "9 +esc\n", 129},  // one byte more in that retrace
        {fullRetrace + "10 +esc\n", -1},  // the next retrace starts afresh
    };
    for (const Case& c : cases) {
        std::vector<KeyEvent> events;
        KeyScriptError error;
        bool taken = parseKeyScript(c.script, events, error);
        EXPECT_EQ(taken, c.line < 0) << error.fault;
        if (!taken) {
            EXPECT_EQ(error.line, c.line) << error.fault;
        }
    }
    // Past 64 MiB the script as a whole is refused (line 0), however short its lines.
    std::string huge;
    // Stops at the first length above the limit, at most 1001 bytes over. The text is all
    // comments, so no event in it can be the cause of the refusal.
    while (huge.size() <= KEY_SCRIPT_MAX_BYTES)
        huge += std::string(1000, '#') + "\n";
    std::vector<KeyEvent> events;
    KeyScriptError error;
    EXPECT_FALSE(parseKeyScript(huge, events, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.fault, "longer than 64 MiB");
}

TEST(KeyScript, AFileIsReadAsAStreamWithTheSameRules) {
    std::string dir = makeTempDir();
    writeFile(dir + "/k", "3 +ctrl\n\n4 -ctrl\n9 +esc");  // the last line has no newline
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(readKeyScript(dir + "/k", events, error)) << error.fault;
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].retrace, 9u);
    writeFile(dir + "/k", "\xEF\xBB\xBF# saved by an editor\n3 +ctrl\n");
    ASSERT_TRUE(readKeyScript(dir + "/k", events, error)) << error.fault;
    EXPECT_EQ(events.size(), 1u);
    // A line longer than the read block is followed across blocks.
    writeFile(dir + "/k", "3 +ctrl\n" + std::string(70000, '#') + "\n");
    EXPECT_FALSE(readKeyScript(dir + "/k", events, error));
    EXPECT_EQ(error.line, 2);
    EXPECT_FALSE(readKeyScript(dir, events, error)) << "a folder";
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.fault, "cannot read the key script: is a directory");
    EXPECT_FALSE(readKeyScript(dir + "/none", events, error));
    EXPECT_EQ(error.fault, "cannot read the key script: no such file or directory");
}
