// Untrusted text in messages: what a terminal would act on is escaped, UTF-8 text stays as it is,
// and long text is cut after its limit.
#include <gtest/gtest.h>

#include <cerrno>

#include "host/printable_text.h"

TEST(PrintableText, EscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain words", "plain words"},
        {"\x1b]0;PWNED\x07\x1b[2J", "\\x1B]0;PWNED\\x07\\x1B[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"\x7f", "\\x7F"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae"},
        {"\xc2\x9b"
         "2J",
         "\\xC2\\x9B2J"},                     // C1 control (CSI) in UTF-8
        {"\xc0\xaf", "\\xC0\\xAF"},           // overlong
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // surrogate
        {"\xe2\x82", "\\xE2\\x82"},           // cut sequence
        {"\xff", "\\xFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

TEST(PrintableText, LongTextIsCutAfterItsLimit) {
    EXPECT_EQ(printable(std::string(60, 'x')), std::string(60, 'x'));
    EXPECT_EQ(printable(std::string(61, 'x')), std::string(60, 'x') + "…");
    EXPECT_EQ(printable(std::string(50000000, 'x')).size(), 60 + std::string("…").size());
    // An escape counts as one character.
    EXPECT_EQ(printable(std::string(70, '\x01'), 2), "\\x01\\x01…");
    EXPECT_EQ(printablePath(std::string(300, 'p')), std::string(240, 'p') + "…");
}

TEST(PrintableText, FaultReasonsReadOnAfterAColon) {
    EXPECT_EQ(faultReason(ENOSPC), "no space left on device");
    EXPECT_EQ(faultReason(EPIPE), "broken pipe");
    EXPECT_EQ(faultReason(EIO), "input/output error");
}
