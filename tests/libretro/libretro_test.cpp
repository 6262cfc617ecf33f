// The libretro core in a frontend of the test's own: a frame is a retrace, the pad is the key
// script, the picture and the sound are the headless program's to the pixel and the sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

#include "libretro/pad_game.h"
#include "libretro/test_frontend.h"
#include "support/run_binary.h"

namespace {

constexpr std::uint64_t LAST_FRAME = 330;

// Start a game, steer and fire, take a power-up, pause (with a press of fire inside the pause
// that the game must not see as a shot), steer on.
const std::vector<PadChange> GAME = {
    {40, PAD_B},
    {44, 0},
    {60, PAD_UP},
    {90, PAD_UP | PAD_B},
    {120, PAD_B},
    {150, PAD_B | PAD_A},
    {153, PAD_B},
    {180, 0},
    {200, PAD_START},
    {210, PAD_START | PAD_B},
    {214, PAD_START},
    {232, 0},
    {240, PAD_RIGHT | PAD_DOWN},
    {300, PAD_LEFT},
    {320, 0},
};
const std::vector<std::uint64_t> CHECKPOINTS = {1, 45, 100, 155, 205, 220, 233, 300, LAST_FRAME};

std::vector<std::uint32_t> colours(const std::vector<std::uint32_t>& xrgb) {
    std::vector<std::uint32_t> rgb(xrgb.size());
    std::transform(xrgb.begin(), xrgb.end(), rgb.begin(),
                   [](std::uint32_t v) { return v & 0xFFFFFF; });
    return rgb;
}

// The game of GAME: the pads, its key script, and the headless program's game of that script.
struct Reference {
    std::vector<std::uint16_t> pads = padFrames(GAME, LAST_FRAME);
    std::string script = keyScriptOf(pads);
    HeadlessGame headless = playHeadless(script, CHECKPOINTS, LAST_FRAME + 10);
};
const Reference& reference() {
    static const Reference made;
    return made;
}

// Plays GAME in the core from power-on and checks each checkpoint's frame and, at the end, the
// sound against the headless game of the same key script; `eachFrame` looks at every frame.
template <typename EachFrame>
void expectTheKeyScriptsGame(EachFrame&& eachFrame) {
    const Reference& r = reference();
    frontend().left.clear();
    frontend().right.clear();
    std::size_t checkpoint = 0;
    for (std::size_t n = 1; n <= r.pads.size(); ++n) {
        runFrame(r.pads[n - 1]);
        eachFrame(n);
        if (checkpoint < CHECKPOINTS.size() && CHECKPOINTS[checkpoint] == n) {
            ASSERT_EQ(colours(frontend().frame), r.headless.screens[checkpoint]) << "frame " << n;
            ++checkpoint;
        }
    }
    const TestFrontend& f = frontend();
    std::uint64_t samples = samplesToRetrace(r.script, r.pads.size());
    ASSERT_EQ(f.left.size(), samples);
    EXPECT_EQ(f.left, f.right) << "the mono signal in both channels";
    ASSERT_GE(r.headless.wav.size(), samples);
    EXPECT_TRUE(std::equal(f.left.begin(), f.left.end(), r.headless.wav.begin()));
}
void expectTheKeyScriptsGame() {
    expectTheKeyScriptsGame([](std::size_t) {});
}

TEST(Core, TellsTheFrontendWhatItIs) {
    retro_system_info system{};
    core().getSystemInfo(&system);
    EXPECT_STREQ(system.library_name, "Quorven");
    EXPECT_STREQ(system.valid_extensions, "");
    EXPECT_FALSE(system.need_fullpath);
    EXPECT_EQ(core().apiVersion(), RETRO_API_VERSION);

    startCore();
    retro_system_av_info av{};
    core().getAvInfo(&av);
    EXPECT_EQ(av.timing.fps, 1e6 / 14268);
    EXPECT_EQ(av.timing.sample_rate, 3579545.0 / 72);
    EXPECT_EQ(av.geometry.base_width, 320u);
    EXPECT_EQ(av.geometry.base_height, 200u);
    EXPECT_EQ(av.geometry.max_width, 320u);
    EXPECT_EQ(av.geometry.max_height, 200u);
    EXPECT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);

    const TestFrontend& f = frontend();
    EXPECT_TRUE(f.noGame);
    EXPECT_EQ(f.pixelFormat, RETRO_PIXEL_FORMAT_XRGB8888);
    EXPECT_NE(f.keyboard, nullptr);
    EXPECT_EQ(f.optionKeys, std::vector<std::string>{"quorven_keyboard"});
    EXPECT_EQ(f.optionValues, (std::vector<std::string>{"pad only", "keyboard too"}));
    EXPECT_EQ(f.optionDefault, "pad only");
    // The remapping screen names what each button does, by its place on the pad.
    struct Named {
        unsigned id;
        std::string text;
    };
    std::vector<Named> named;
    for (std::size_t i = 0; i < f.descriptors.size(); ++i) {
        EXPECT_EQ(f.descriptors[i].port, 0u);
        EXPECT_EQ(f.descriptors[i].device, static_cast<unsigned>(RETRO_DEVICE_JOYPAD));
        named.push_back({f.descriptors[i].id, f.descriptorTexts[i]});
    }
    ASSERT_EQ(named.size(), 8u);
    const Named expected[] = {
        {RETRO_DEVICE_ID_JOYPAD_B, "start a game; fire while held"},
        {RETRO_DEVICE_ID_JOYPAD_SELECT, "quit"},
        {RETRO_DEVICE_ID_JOYPAD_START, "pause while held; leave the game-over screen"},
        {RETRO_DEVICE_ID_JOYPAD_UP, "steer up"},
        {RETRO_DEVICE_ID_JOYPAD_DOWN, "steer down"},
        {RETRO_DEVICE_ID_JOYPAD_LEFT, "steer left"},
        {RETRO_DEVICE_ID_JOYPAD_RIGHT, "steer right"},
        {RETRO_DEVICE_ID_JOYPAD_A, "activate the highlighted power-up"},
    };
    for (std::size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(named[i].id, expected[i].id) << i;
        EXPECT_EQ(named[i].text, expected[i].text) << i;
    }

    runFrame(0);
    EXPECT_EQ(f.frameWidth, 320u);
    EXPECT_EQ(f.frameHeight, 200u);
    EXPECT_EQ(f.framePitch, 320u * 4);
    stopCore();
}

TEST(Core, PadGameIsTheKeyScriptsGame) {
    startCore();
    // Each frame reads the pad once, whole, and shows one picture.
    expectTheKeyScriptsGame([](std::size_t n) {
        const TestFrontend& f = frontend();
        ASSERT_EQ(f.polls, 1) << "frame " << n;
        ASSERT_EQ(f.reads.size(), 1u) << "frame " << n;
        EXPECT_EQ(f.reads[0].port, 0u);
        EXPECT_EQ(f.reads[0].device, static_cast<unsigned>(RETRO_DEVICE_JOYPAD));
        EXPECT_EQ(f.reads[0].index, 0u);
        EXPECT_EQ(f.reads[0].id, static_cast<unsigned>(RETRO_DEVICE_ID_JOYPAD_MASK));
        ASSERT_EQ(f.frames, static_cast<int>(n));
    });
    EXPECT_FALSE(frontend().shutdownAsked);
    stopCore();
}

TEST(Core, ReadsTheButtonsOneByOneWhereTheFrontendHasNoBitmasks) {
    TestFrontend settings;
    settings.bitmasks = false;
    startCore(settings);
    runFrame(0);
    std::vector<unsigned> ids;
    for (const InputRead& read : frontend().reads)
        ids.push_back(read.id);
    EXPECT_EQ(ids, (std::vector<unsigned>{RETRO_DEVICE_ID_JOYPAD_B, RETRO_DEVICE_ID_JOYPAD_SELECT,
                                          RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_UP,
                                          RETRO_DEVICE_ID_JOYPAD_DOWN, RETRO_DEVICE_ID_JOYPAD_LEFT,
                                          RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_A}));
    core().reset();
    expectTheKeyScriptsGame();
    stopCore();
}

TEST(Core, SelectEndsTheGameThroughItsShutdown) {
    constexpr std::uint64_t SELECT_FRAME = 50;
    std::vector<std::uint16_t> pads =
        padFrames({{40, PAD_B}, {44, 0}, {SELECT_FRAME, PAD_SELECT}}, SELECT_FRAME);
    std::string script = keyScriptOf(pads);
    HeadlessGame headless = playHeadless(script, {SELECT_FRAME}, SELECT_FRAME + 10);
    startCore();
    for (std::size_t n = 1; n < SELECT_FRAME; ++n) {
        runFrame(pads[n - 1]);
        ASSERT_FALSE(frontend().shutdownAsked) << "frame " << n;
    }
    runFrame(PAD_SELECT);
    TestFrontend& f = frontend();
    EXPECT_TRUE(f.shutdownAsked);
    EXPECT_EQ(colours(f.frame), headless.screens[0]);
    // The sound to the program's own end: the whole WAV of the headless run that ended there.
    EXPECT_EQ(f.left, headless.wav);
    EXPECT_EQ(f.right, headless.wav);

    // After the end the frontend keeps the last picture and gets no more sound.
    std::vector<std::uint32_t> last = f.frame;
    for (std::uint16_t pad : {std::uint16_t{0}, PAD_B, PAD_START}) {
        runFrame(pad);
        EXPECT_EQ(f.frame, last);
    }
    EXPECT_EQ(f.frames, static_cast<int>(SELECT_FRAME) + 3);
    EXPECT_EQ(f.left.size(), headless.wav.size());
    stopCore();
}

TEST(Core, ResetPowersTheMachineOnAgain) {
    startCore();
    runFrames(padFrames(GAME, 190));  // into the game, the pad let go
    core().reset();
    expectTheKeyScriptsGame();
    stopCore();
}

TEST(Core, KeyboardReachesTheGameOnlyWhenTheOptionSaysSo) {
    // The keyboard's Ctrl held over frames 40-43 and tapped (pressed and let go between two
    // frames) before frame 100, Up held with the pad's Up at the same time over 60-90 (one key
    // on the PC, let go with the last of the two), a key's repeats.
    const std::vector<std::uint64_t> shots = {45, 75, 85, 95, 102, 120};
    auto playKeyboard = [&shots](std::uint16_t padUp) {
        std::vector<std::vector<std::uint32_t>> screens;
        retro_keyboard_event_t key = frontend().keyboard;
        for (std::uint64_t n = 1; n <= 120; ++n) {
            if (n == 40) key(true, RETROK_LCTRL, 0, 0);
            if (n == 41) key(true, RETROK_LCTRL, 0, 0);  // a repeat
            if (n == 44) key(false, RETROK_LCTRL, 0, 0);
            if (n == 60) key(true, RETROK_UP, 0, 0);
            if (n == 80) key(false, RETROK_UP, 0, 0);
            if (n == 100) {
                key(true, RETROK_LCTRL, 0, 0);
                key(false, RETROK_LCTRL, 0, 0);
            }
            runFrame(n >= 70 && n < 90 ? padUp : 0);
            if (std::find(shots.begin(), shots.end(), n) != shots.end())
                screens.push_back(colours(frontend().frame));
        }
        return screens;
    };
    HeadlessGame keys =
        playHeadless("40 +ctrl\n44 -ctrl\n60 +up\n90 -up\n100 +ctrl\n101 -ctrl\n", shots, 130);
    HeadlessGame nothing = playHeadless("", {120}, 130);

    TestFrontend settings;
    startCore(settings);
    EXPECT_EQ(playKeyboard(0).back(), nothing.screens[0]) << "pad only: no key reaches it";
    stopCore();

    settings.keyboardOption = "keyboard too";
    startCore(settings);
    EXPECT_EQ(playKeyboard(PAD_UP), keys.screens);
    EXPECT_TRUE(std::equal(frontend().left.begin(), frontend().left.end(), keys.wav.begin()));
    stopCore();
}

// `cmake --install` puts the core and its info file where Debian's RetroArch looks for them, and
// the info file says what a frontend must know before it loads the core.
TEST(Install, PutsTheCoreAndItsInfoWhereRetroArchLooks) {
    std::string prefix = makeTempDir();
    RunResult install = runCommand({"cmake", "--install", QUORVEN_BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    const std::string core = prefix + "/" QUORVEN_INSTALL_LIBDIR "/libretro/quorven_libretro.so";
    const std::string info =
        prefix + "/" QUORVEN_INSTALL_DATADIR "/libretro/info/quorven_libretro.info";
    EXPECT_EQ(readFile(core), readFile(QUORVEN_LIBRETRO_CORE));
    std::map<std::string, std::string> fields;
    const std::regex field("^([a-z_]+) = \"(.*)\"$");
    for (const std::string& line : splitLines(readFile(info))) {
        std::smatch match;
        if (std::regex_match(line, match, field)) fields[match[1]] = match[2];
    }
    const std::pair<std::string, std::string> expected[] = {
        {"display_name", "Quorven"},     {"corename", "Quorven"},
        {"license", "GPL-3.0-or-later"}, {"supports_no_game", "true"},
        {"savestate", "true"},           {"savestate_features", "deterministic"},
        {"categories", "Game"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(fields[name], value) << name;
    EXPECT_FALSE(fields["authors"].empty());
    std::filesystem::remove_all(prefix);
}

std::vector<std::uint8_t> saveCore() {
    std::vector<std::uint8_t> state(core().serializeSize());
    EXPECT_TRUE(core().serialize(state.data(), state.size()));
    return state;
}

struct Played {
    std::vector<std::vector<std::uint32_t>> frames;  // the pictures of the frames played
    std::vector<std::int16_t> sound;
};

// Plays frames from..to of the pads in the core as it stands, keeping pictures and sound.
Played play(const std::vector<std::uint16_t>& pads, std::size_t from, std::size_t to) {
    frontend().left.clear();
    frontend().right.clear();
    Played played;
    for (std::size_t n = from; n <= to; ++n) {
        runFrame(pads[n - 1]);
        played.frames.push_back(colours(frontend().frame));
    }
    played.sound = frontend().left;
    return played;
}

// A frontend's states are the state files' fixed part: the same size all session, taken before
// the first frame and between any two, and a game loaded from one goes on as the game that never
// stopped, picture for picture and sample for sample, in a chain of saves and loads too.
TEST(CoreStates, ALoadedGameGoesOnAsTheOneThatNeverStopped) {
    const std::vector<std::uint16_t>& pads = reference().pads;
    startCore();
    const std::size_t size = core().serializeSize();
    std::vector<std::uint8_t> powerOn = saveCore();
    EXPECT_EQ(std::string(powerOn.begin(), powerOn.begin() + 8), "QRVSTATE");
    Played whole = play(pads, 1, LAST_FRAME);
    EXPECT_EQ(core().serializeSize(), size);

    // Saved in the pause (Start held from 200) and in play with fire held.
    for (std::size_t saved : {std::size_t{0}, std::size_t{95}, std::size_t{205}}) {
        SCOPED_TRACE(saved);
        core().reset();
        play(pads, 1, saved);
        std::vector<std::uint8_t> state = saveCore();
        ASSERT_EQ(state.size(), size);
        play(pads, saved + 1, saved + 30);  // a way the game did not go on: the pad let go
        ASSERT_TRUE(core().unserialize(state.data(), state.size()));
        // Loaded, saved again later, and that loaded in turn.
        Played first = play(pads, saved + 1, 250);
        std::vector<std::uint8_t> later = saveCore();
        play(pads, 251, 260);
        ASSERT_TRUE(core().unserialize(later.data(), later.size()));
        Played second = play(pads, 251, LAST_FRAME);
        for (std::size_t n = saved + 1; n <= LAST_FRAME; ++n)
            ASSERT_EQ(n <= 250 ? first.frames[n - saved - 1] : second.frames[n - 251],
                      whole.frames[n - 1])
                << "frame " << n;
        std::uint64_t from = saved == 0 ? 0 : samplesToRetrace(reference().script, saved);
        std::uint64_t middle = samplesToRetrace(reference().script, 250);
        ASSERT_EQ(first.sound.size(), middle - from);
        EXPECT_TRUE(std::equal(first.sound.begin(), first.sound.end(), whole.sound.begin() + from));
        EXPECT_TRUE(
            std::equal(second.sound.begin(), second.sound.end(), whole.sound.begin() + middle));
    }
    stopCore();
}

// A state that is not whole and ours is refused and changes nothing: the game goes on as if the
// frontend had never offered it.
TEST(CoreStates, RefusesWhatIsNotAWholeStateOfThisBuild) {
    const std::vector<std::uint16_t>& pads = reference().pads;
    startCore();
    play(pads, 1, 100);
    std::vector<std::uint8_t> good = saveCore();
    Played expected = play(pads, 101, 160);

    struct Bad {
        const char* what;
        std::vector<std::uint8_t> (*make)(std::vector<std::uint8_t>);
    };
    const Bad bad[] = {
        {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }},
        {"truncated",
         [](std::vector<std::uint8_t> s) {
             s.pop_back();
             return s;
         }},
        {"one byte changed",
         [](std::vector<std::uint8_t> s) {
             s[s.size() / 2] ^= 0x01;
             return s;
         }},
        {"another format version",
         [](std::vector<std::uint8_t> s) {
             s[8] ^= 0x02;
             return s;
         }},
        {"not a state",
         [](std::vector<std::uint8_t> s) { return std::vector<std::uint8_t>(s.size(), 0); }},
        {"a byte more than the state",
         [](std::vector<std::uint8_t> s) {
             s.push_back(0);
             return s;
         }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        ASSERT_TRUE(core().unserialize(good.data(), good.size()));
        std::vector<std::uint8_t> state = b.make(good);
        EXPECT_FALSE(core().unserialize(state.data(), state.size()));
        Played after = play(pads, 101, 160);
        EXPECT_EQ(after.frames, expected.frames);
        EXPECT_EQ(after.sound, expected.sound);
    }
    stopCore();
}

// After Select has ended the game there is no wait point to save; a good state brings the game
// back, and it goes on as before.
TEST(CoreStates, AfterTheEndNoStateIsSavedAndALoadBringsTheGameBack) {
    std::vector<std::uint16_t> pads = padFrames({{40, PAD_B}, {44, 0}, {80, PAD_SELECT}}, 120);
    startCore();
    play(pads, 1, 60);
    std::vector<std::uint8_t> state = saveCore();
    Played expected = play(pads, 61, 79);
    runFrame(PAD_SELECT);
    ASSERT_TRUE(frontend().shutdownAsked);
    std::vector<std::uint8_t> none(core().serializeSize());
    EXPECT_FALSE(core().serialize(none.data(), none.size()));
    ASSERT_TRUE(core().unserialize(state.data(), state.size()));
    EXPECT_EQ(play(pads, 61, 79).frames, expected.frames);
    stopCore();
}

// The core's states and the program's state files are one format: a core state loads with
// --load-state and goes on as the core does; a --save-state file loads in the core, whole (with
// its key history) or its fixed part alone, as a movie's header carries it.
TEST(CoreStates, AreTheProgramsStateFiles) {
    const std::vector<std::uint16_t>& pads = reference().pads;
    const std::string& script = reference().script;
    std::string dir = makeTempDir();
    writeFile(dir + "/game.keys", script);
    constexpr std::size_t SAVED = 210;  // in the pause, fire held

    startCore();
    play(pads, 1, SAVED);
    std::vector<std::uint8_t> coreState = saveCore();
    Played onward = play(pads, SAVED + 1, LAST_FRAME);
    writeFile(dir + "/core.state", std::string(coreState.begin(), coreState.end()));
    RunResult loaded =
        runQuorven({"--headless", "--load-state", dir + "/core.state", "--input",
                    dir + "/game.keys", "--frames", std::to_string(LAST_FRAME + 5), "--screenshot",
                    std::to_string(LAST_FRAME) + ":" + dir + "/last.png"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(readScreenshot(dir + "/last.png"), onward.frames.back());

    RunResult saved = runQuorven({"--headless", "--input", dir + "/game.keys", "--frames",
                                  std::to_string(SAVED + 5), "--save-state",
                                  std::to_string(SAVED) + ":" + dir + "/native.state"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    std::string native = readFile(dir + "/native.state");
    ASSERT_GT(native.size(), coreState.size()) << "a state with its key history";
    for (std::size_t size : {native.size(), coreState.size()}) {
        SCOPED_TRACE(size);
        core().reset();
        play(pads, 1, 20);
        ASSERT_TRUE(core().unserialize(native.data(), size));
        EXPECT_EQ(saveCore(), coreState) << "the same state, the same bytes";
        Played fromNative = play(pads, SAVED + 1, LAST_FRAME);
        EXPECT_EQ(fromNative.frames, onward.frames);
        EXPECT_EQ(fromNative.sound, onward.sound);
    }
    stopCore();
    std::filesystem::remove_all(dir);
}

}  // namespace
