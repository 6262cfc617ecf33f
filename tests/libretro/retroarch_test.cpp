// The core in Debian's RetroArch, run unthrottled on the virtual display: a movie played there is
// the game of the same key script, frame for frame and sample for sample. Movies are written here
// in RetroArch 1.14's layout; the frames and the sound come back through its lossless recording.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "libretro/pad_game.h"
#include "libretro/test_frontend.h"
#include "support/run_binary.h"

namespace {

constexpr std::uint64_t LAST_FRAME = 330;
constexpr std::size_t SCREEN_PIXELS = 320 * 200;

const std::vector<PadChange> GAME = {
    {40, PAD_B},          {44, 0},         {60, PAD_UP}, {90, PAD_UP | PAD_B}, {120, PAD_B},
    {150, PAD_B | PAD_A}, {153, PAD_B},    {180, 0},     {200, PAD_START},     {232, 0},
    {240, PAD_RIGHT},     {300, PAD_LEFT}, {320, 0},
};
const std::vector<std::uint64_t> CHECKPOINTS = {1, 45, 150, 210, 233, 300, LAST_FRAME};

void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// RetroArch 1.14's movie: "BSV1", 0, the content's CRC (none here), the state's size, the state,
// then one little-endian int16 for each input_state call in call order: one a frame here.
std::string movie(const std::string& state, const std::vector<std::uint16_t>& pads) {
    std::string out = "BSV1";
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(state.size()));
    out += state;
    for (std::uint16_t pad : pads) {
        out += static_cast<char>(pad & 0xFF);
        out += static_cast<char>(pad >> 8);
    }
    return out;
}

// The core's state as it stands after power-on and `pads` played (the frontend of the tests).
std::string coreState(const std::vector<std::uint16_t>& pads) {
    startCore();
    runFrames(pads);
    std::string state(core().serializeSize(), '\0');
    EXPECT_TRUE(core().serialize(state.data(), state.size()));
    stopCore();
    return state;
}

struct RetroArchRun {
    RunResult result;
    std::vector<std::uint8_t> lastFrame;  // --max-frames-ss: RGBA
    std::vector<std::uint8_t> video;      // the recording's frames, B, G, R, 0 per pixel
    std::vector<std::int16_t> left, right;
    std::string log;
};

// RetroArch as the README says to start it, with a configuration of the test's own and the
// movie played from the first frame; `settings` are added to the configuration.
// RetroArch's configuration for the tests, written into `dir` with `settings` added: its folders
// there, nothing of the user's read or kept.
std::vector<std::string> retroArchCommand(const std::string& dir, const std::string& settings) {
    const std::pair<std::string, std::string> config[] = {
        {"video_driver", "gl"},
        {"audio_driver", "null"},
        {"video_vsync", "false"},
        {"audio_sync", "false"},
        {"video_gpu_screenshot", "false"},  // the screenshot is the core's own frame
        {"config_save_on_exit", "false"},
        {"history_list_enable", "false"},
        {"pause_nonactive", "false"},
        {"video_font_enable", "false"},
        {"menu_driver", "rgui"},  // the one menu that needs no assets
        // RetroArch knows a core by its info file only when it is in its folder of cores.
        {"libretro_directory", QUORVEN_LIBRETRO_DIR},
        {"libretro_info_path", dir + "/info"},  // RetroArch writes its cache of them there
        {"core_info_cache_enable", "false"},
        {"savestate_directory", dir},
        {"savefile_directory", dir},
        {"system_directory", dir},
        {"screenshot_directory", dir},
    };
    std::filesystem::create_directory(dir + "/info");
    std::filesystem::copy_file(QUORVEN_SOURCE_DIR "/dist/quorven_libretro.info",
                               dir + "/info/quorven_libretro.info");
    std::string text;
    for (const auto& [name, value] : config)
        text += name + " = \"" + value + "\"\n";
    writeFile(dir + "/retroarch.cfg", text + settings);
    return {"retroarch",           "--config",  dir + "/retroarch.cfg", "-L",
            QUORVEN_LIBRETRO_CORE, "--verbose", "--log-file",           dir + "/retroarch.log"};
}

std::vector<std::string> retroArchEnvironment(const std::string& dir) {
    return {"DBUS_FATAL_WARNINGS=0", "HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config"};
}

RetroArchRun playInRetroArch(const std::string& moviePath, std::uint64_t frames,
                             const std::string& settings = "") {
    std::string dir = makeTempDir();
    std::vector<std::string> command = retroArchCommand(dir, settings);
    writeFile(dir + "/record.cfg",
              "format = matroska\nvcodec = ffv1\npix_fmt = bgr0\nacodec = pcm_s16le\n");
    RetroArchRun run;
    command.insert(command.end(),
                   {"--bsvplay", moviePath, "--max-frames", std::to_string(frames),
                    "--max-frames-ss", "--max-frames-ss-path", dir + "/last.png", "--record",
                    dir + "/game.mkv", "--recordconfig", dir + "/record.cfg"});
    run.result = runCommand(command, dir, retroArchEnvironment(dir));
    run.log = readFile(dir + "/retroarch.log");
    int width = 0, height = 0;
    EXPECT_TRUE(readRgbaPng(dir + "/last.png", width, height, run.lastFrame)) << run.log;
    RunResult video =
        runCommand({"ffmpeg", "-v", "error", "-i", dir + "/game.mkv", "-map", "0:v", "-fps_mode",
                    "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr0", dir + "/video.raw"});
    EXPECT_EQ(video.exitCode, 0) << video.err;
    std::string raw = readFile(dir + "/video.raw");
    run.video.assign(raw.begin(), raw.end());
    RunResult audio = runCommand({"ffmpeg", "-v", "error", "-i", dir + "/game.mkv", "-map", "0:a",
                                  "-f", "s16le", "-acodec", "pcm_s16le", dir + "/audio.raw"});
    EXPECT_EQ(audio.exitCode, 0) << audio.err;
    std::string pcm = readFile(dir + "/audio.raw");
    for (std::size_t at = 0; at + 3 < pcm.size(); at += 4) {
        auto sample = [&](std::size_t i) {
            return static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[i]) |
                                             static_cast<std::uint8_t>(pcm[i + 1]) << 8);
        };
        run.left.push_back(sample(at));
        run.right.push_back(sample(at + 2));
    }
    std::filesystem::remove_all(dir);  // the raw frames alone are some 80 MB
    return run;
}

// Frame k (from 1) of the recording, as 0x00RRGGBB.
std::vector<std::uint32_t> recordedFrame(const RetroArchRun& run, std::size_t k) {
    std::vector<std::uint32_t> screen(SCREEN_PIXELS);
    const std::uint8_t* p = run.video.data() + (k - 1) * SCREEN_PIXELS * 4;
    for (std::size_t i = 0; i < SCREEN_PIXELS; ++i)
        screen[i] = static_cast<std::uint32_t>(p[4 * i + 2]) << 16 | p[4 * i + 1] << 8 | p[4 * i];
    return screen;
}

std::vector<std::uint32_t> screenshotColours(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint32_t> screen(rgba.size() / 4);
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] =
            static_cast<std::uint32_t>(rgba[4 * i]) << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
    return screen;
}

class RetroArch : public testing::Test {
  protected:
    void SetUp() override {
        std::string missing;
        if (haveRetroArch(missing)) return;
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "CI runs the core in RetroArch: " << missing;
        GTEST_SKIP() << missing;
    }

    // Plays the game's movie from `first` (a state saved at retrace first - 1 heads it), and
    // checks RetroArch's frames and sound against the headless game of the same key script.
    void expectTheKeyScriptsGame(const std::string& state, std::uint64_t first,
                                 const std::string& settings = "") {
        std::vector<std::uint16_t> pads = padFrames(GAME, LAST_FRAME);
        std::string script = keyScriptOf(pads);
        HeadlessGame headless = playHeadless(script, CHECKPOINTS, LAST_FRAME + 10);
        std::string dir = makeTempDir();
        std::vector<std::uint16_t> played(pads.begin() + static_cast<std::ptrdiff_t>(first - 1),
                                          pads.end());
        writeFile(dir + "/game.bsv", movie(state, played));
        RetroArchRun run = playInRetroArch(dir + "/game.bsv", played.size(), settings);
        ASSERT_EQ(run.result.exitCode, 0) << run.log;

        EXPECT_EQ(screenshotColours(run.lastFrame), headless.screens.back());
        ASSERT_EQ(run.video.size(), played.size() * SCREEN_PIXELS * 4) << "every frame recorded";
        for (std::size_t i = 0; i < CHECKPOINTS.size(); ++i) {
            if (CHECKPOINTS[i] < first) continue;
            EXPECT_EQ(recordedFrame(run, CHECKPOINTS[i] - first + 1), headless.screens[i])
                << "frame " << CHECKPOINTS[i];
        }
        std::uint64_t from = first == 1 ? 0 : samplesToRetrace(script, first - 1);
        std::uint64_t to = samplesToRetrace(script, LAST_FRAME);
        ASSERT_EQ(run.left.size(), to - from);
        EXPECT_EQ(run.left, run.right);
        EXPECT_TRUE(std::equal(run.left.begin(), run.left.end(),
                               headless.wav.begin() + static_cast<std::ptrdiff_t>(from)));
        log = run.log;
        std::filesystem::remove_all(dir);
    }

    std::string log;
};

TEST_F(RetroArch, MovieFromPowerOnIsTheKeyScriptsGame) {
    expectTheKeyScriptsGame(coreState({}), 1);
    EXPECT_NE(log.find("Quorven"), std::string::npos);
}

TEST_F(RetroArch, RewindSavingEveryFrameChangesNothing) {
    expectTheKeyScriptsGame(coreState({}), 1,
                            "rewind_enable = \"true\"\nrewind_granularity = \"1\"\n");
    EXPECT_NE(log.find("Initializing rewind buffer"), std::string::npos) << log;
}

// A movie whose header carries a state the program saved (--save-state, the fixed part that
// RetroArch takes as the core's state), going on to the program's own screenshots and sound.
TEST_F(RetroArch, MovieFromTheProgramsStateGoesOnAsTheKeyScript) {
    constexpr std::uint64_t SAVED = 150;  // fire and power-up held
    std::string dir = makeTempDir();
    writeFile(dir + "/game.keys", keyScriptOf(padFrames(GAME, LAST_FRAME)));
    RunResult saved = runQuorven({"--headless", "--input", dir + "/game.keys", "--frames",
                                  std::to_string(SAVED + 5), "--save-state",
                                  std::to_string(SAVED) + ":" + dir + "/game.state"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    std::string native = readFile(dir + "/game.state");
    ASSERT_GT(native.size(), core().serializeSize());
    expectTheKeyScriptsGame(native.substr(0, core().serializeSize()), SAVED + 1);
    std::filesystem::remove_all(dir);
}

// A state saved in RetroArch (its save-state command, over its command port on the loopback),
// in the frontend's own wrapping, compressed or not, loads with --load-state and goes on as the
// game that never stopped: here the title screen, whose colours turn every frame.
TEST_F(RetroArch, AStateSavedInRetroArchLoadsWithLoadState) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "not compressed");
        std::string dir = makeTempDir();
        const int port = 40000 + static_cast<int>(getpid() % 10000) * 2 + compressed;
        std::vector<std::string> command =
            retroArchCommand(dir, "network_cmd_enable = \"true\"\nnetwork_cmd_port = \"" +
                                      std::to_string(port) + "\"\nsavestate_file_compression = \"" +
                                      (compressed ? "true" : "false") + "\"\n");
        RunningQuorven retroArch = startCommand(command, dir, retroArchEnvironment(dir));
        int sender = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto send = [&](const char* what) {
            sendto(sender, what, std::strlen(what), 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
        };
        const std::string saved = dir + "/Quorven.state";
        for (int i = 0; i < 100 && !std::filesystem::exists(saved); ++i) {
            send("SAVE_STATE");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // written whole
        // Asked to quit until it has (a command is read once a frame).
        int status = -1;
        bool quit = false;
        for (int i = 0; i < 100 && !quit; ++i) {
            send("QUIT");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            quit = waitpid(retroArch.pid, &status, WNOHANG) == retroArch.pid;
        }
        close(sender);
        if (!quit) {
            kill(retroArch.pid, SIGKILL);
            waitpid(retroArch.pid, &status, 0);
        }
        EXPECT_TRUE(quit && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << readFile(dir + "/retroarch.log");
        ASSERT_TRUE(std::filesystem::exists(saved)) << readFile(dir + "/retroarch.log");
        std::string bytes = readFile(saved);
        EXPECT_EQ(bytes.substr(0, compressed ? 6 : 7), compressed ? "#RZIPv" : "RASTATE");

        RunResult loaded = runQuorven({"--headless", "--load-state", saved, "--frames", "100000",
                                       "--trace", dir + "/trace.jsonl"});
        ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
        std::string first = splitLines(readFile(dir + "/trace.jsonl")).at(0);
        std::size_t at = first.find("\"retrace\":");
        ASSERT_NE(at, std::string::npos);
        const std::uint64_t retrace = std::stoull(first.substr(at + 10));
        const std::uint64_t shot = retrace + 20;
        RunResult fromState =
            runQuorven({"--headless", "--load-state", saved, "--frames", std::to_string(shot + 5),
                        "--screenshot", std::to_string(shot) + ":" + dir + "/loaded.png"});
        ASSERT_EQ(fromState.exitCode, 0) << fromState.err;
        RunResult whole =
            runQuorven({"--headless", "--frames", std::to_string(shot + 5), "--screenshot",
                        std::to_string(shot) + ":" + dir + "/whole.png"});
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        EXPECT_EQ(readScreenshot(dir + "/loaded.png"), readScreenshot(dir + "/whole.png"));
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
