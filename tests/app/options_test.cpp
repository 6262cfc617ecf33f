// The command line: one table gives parsing, the checks and --help, so every option the parser
// takes is in the help, once, and every output option is checked against the others.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

// What one call of parse leaves behind: the verdict, the filled options and the message, kept
// together so that a test can judge all three. The tests compare error only where ok is false;
// elsewhere it just explains a failed check.
struct Parsed {
    bool ok;
    Options options;
    std::string error;
};

// Puts a program name in front, since parseOptions takes its arguments in the shape main gets
// them, and so the tests list only the options. args is a copy, so the caller's vector stays as it
// was and can be used again. No null pointer closes the list: the count alone bounds it.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quorven");
    Parsed result;
    result.ok =
        parseOptions(static_cast<int>(args.size()), args.data(), result.options, result.error);
    return result;
}

// Kept by hand: the help test walks just these names, so a new option is checked by it only once
// its name stands here.
const char* const EVERY_OPTION[] = {
    "--headless",   "--frames",       "--input",      "--record",      "--trace",
    "--screenshot", "--wav",          "--vgm",        "--opl-log",     "--no-sound",
    "--no-vga",     "--scale",        "--fullscreen", "--export-data", "--help",
    "--version",    "--presentation", "--save-state", "--load-state",
};

// A value each option takes.
const char* valueFor(const std::string& name) {
    // A bare 5 is refused by --screenshot, which wants a retrace and a file name joined by a
    // colon.
    if (name == "--screenshot") return "3:a.png";
    if (name == "--save-state") return "3:a.state";
    if (name == "--presentation") return "vsync";
    // 5 is both a number within range (--frames, --scale) and a usable file name (--trace, --wav),
    // so the other options need no case of their own.
    return "5";
}

}  // namespace

TEST(Options, HelpShowsEveryOptionOnceAndTheParserTakesEachOne) {
    std::string help = usageText();
    for (const char* name : EVERY_OPTION) {
        // The line break, the two spaces and the space after the name tie the match to the start
        // of an option's own line, so the name used inside another option's description does not
        // count.
        std::string line = std::string("\n  ") + name + " ";
        std::size_t at = help.find(line);
        EXPECT_NE(at, std::string::npos) << name;
        EXPECT_EQ(help.find(line, at + 1), std::string::npos) << name;
        // The character after the name and its one space tells the two kinds apart: another space
        // is padding before the description, anything else begins the name of a value.
        bool takesValue = help[at + line.size()] != ' ';
        std::vector<const char*> args = {name};
        if (takesValue) args.push_back(valueFor(name));
        Parsed once = parse(args);
        // The single parse of --export-data is not judged here; the test of joined values takes it
        // alone, as --export-data=d.
        if (std::string(name) != "--export-data") {
            EXPECT_TRUE(once.ok) << name << once.error;
        }
        // These two may be given several times, as the next test does with --screenshot, so no
        // error about a repeat is expected.
        if (std::string(name) == "--screenshot" || std::string(name) == "--save-state") continue;
        args.insert(args.end(), args.begin(), args.end());
        Parsed twice = parse(args);
        EXPECT_FALSE(twice.ok) << name;
        EXPECT_EQ(twice.error, std::string(name) + " given more than once");
    }
    // Each phrase is sought as it stands, so it has to stay unbroken on one line of the help:
    // wrapping the text in the middle of one fails the test.
    for (const char* line :
         {"Exit status: 0 after Esc", "4 when the window lost its display", "128 + N when",
          "SIGHUP", "SIGINT", "SIGTERM", "64 MiB", "4096 bytes", "2048 key bytes in one retrace",
          "a bytes event sends at most 16 bytes", "00 to 7F", "--scale=3", "at most 1 MiB"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
}

// The outputs come in a fixed order of options, not in that of the command line: --wav is given
// first and comes fifth. Screenshots among themselves keep the order given, so retrace 4 stays
// ahead of retrace 2.
TEST(Options, OutputsComeWithTheOptionsThatNamedThem) {
    Parsed p = parse({"--wav", "a.wav", "--screenshot", "4:b.png", "--trace", "t", "--screenshot",
                      "2:c.png", "--record", "r", "--opl-log", "o", "--vgm", "v"});
    ASSERT_TRUE(p.ok) << p.error;
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const NamedOutput& output : outputsOf(p.options))
        outputs.emplace_back(output.option, output.path);
    // The path is what follows the colon: 4:b.png is listed as b.png.
    EXPECT_EQ(outputs, (std::vector<std::pair<std::string, std::string>>{{"--record", "r"},
                                                                         {"--trace", "t"},
                                                                         {"--screenshot", "b.png"},
                                                                         {"--screenshot", "c.png"},
                                                                         {"--wav", "a.wav"},
                                                                         {"--vgm", "v"},
                                                                         {"--opl-log", "o"}}));
}

TEST(Options, FaultsSayWhatIsWanted) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // 100000000001 is one past the limit. 18446744073709551617 is 2^64 + 1, which would wrap to 1
    // in 64 bits and pass the range check, so overflow has to be caught while the digits are read.
    // An empty value counts as none, and -h counts as --help in the check for repeats.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--trace", ""}, "--trace needs a value"},
        {{"--frames", "100000000001"},
         "--frames needs a whole number from 1 to 100000000000, got \"100000000001\""},
        {{"--frames", "18446744073709551617"},
         "--frames needs a whole number from 1 to 100000000000, got \"18446744073709551617\""},
        {{"--scale", "17"}, "--scale needs a whole number from 1 to 16, got \"17\""},
        {{"--presentation", "fast"}, "--presentation needs auto, vsync or exact, got \"fast\""},
        {{"--screenshot", "5"},
         "--screenshot needs R:FILE.png with a retrace R from 1 to 100000000000, got \"5\""},
        {{"--export-data", "d", "--headless"}, "--export-data DIR takes no other option"},
        {{"--bogus"}, "unknown option \"--bogus\" (see --help)"},
        {{"-h", "--help"}, "--help given more than once"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
    // The limit itself is still accepted, both as a frame count and as a screenshot's retrace. It
    // does not fit in 32 bits.
    Parsed top = parse({"--frames", "100000000000", "--screenshot", "100000000000:x"});
    EXPECT_TRUE(top.ok) << top.error;
    EXPECT_EQ(top.options.frames, 100000000000u);
    EXPECT_FALSE(top.options.presentation) << "not given: the settings' presentation stands";
    Parsed exact = parse({"--presentation", "exact"});
    // Stops the test if no presentation was set, since the next check dereferences it.
    ASSERT_TRUE(exact.ok && exact.options.presentation) << exact.error;
    EXPECT_EQ(*exact.options.presentation, Presentation::EXACT);
}

TEST(Options, AValueMayBeJoinedToItsOptionWithAnEqualsSign) {
    // Only the first equals sign parts option from value: --screenshot=4:a=b.png gives the value
    // 4:a=b.png, and so the path a=b.png.
    Parsed p = parse({"--scale=3", "--screenshot=4:a=b.png", "--trace=t.jsonl", "--frames", "9",
                      "--input=keys", "--config=c.toml"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.scale, 3);
    ASSERT_EQ(p.options.screenshots.size(), 1u);
    EXPECT_EQ(p.options.screenshots[0].path, "a=b.png");
    EXPECT_EQ(p.options.trace, "t.jsonl");
    EXPECT_EQ(p.options.frames, 9u);
    EXPECT_EQ(p.options.input, "keys");
    EXPECT_EQ(p.options.config, "c.toml");
    // Alone, as the options that go alone are, however their values are given.
    EXPECT_TRUE(parse({"--export-data=d"}).ok);
    // --config is let through beside --write-config, while --headless beside --export-data is
    // refused below.
    EXPECT_TRUE(parse({"--config=c.toml", "--write-config"}).ok);

    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // Joined and separate forms share one set of rules: nothing after the sign is a missing value,
    // an unknown option is quoted without its value, and --trace=a followed by --trace b is a
    // repeat.
    const Case cases[] = {
        {{"--frames="}, "--frames needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--scale=17"}, "--scale needs a whole number from 1 to 16, got \"17\""},
        {{"--scal=3"}, "unknown option \"--scal\" (see --help)"},
        {{"--trace=a", "--trace", "b"}, "--trace given more than once"},
        {{"--export-data=d", "--headless"}, "--export-data DIR takes no other option"},
    };
    for (const Case& c : cases) {
        Parsed failed = parse(c.args);
        EXPECT_FALSE(failed.ok) << c.error;
        EXPECT_EQ(failed.error, c.error);
    }
}
