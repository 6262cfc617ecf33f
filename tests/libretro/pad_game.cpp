/*
 * Turns a list of pad changes into one button mask per frame, and those masks into a key script,
 * so that one game can drive both the core and the headless program. The script then goes two
 * ways: the built program plays it in a child process and leaves screenshots and a WAV to be read
 * back, while an in-process machine plays it to tell how many chip samples precede a retrace.
 */
#include "libretro/pad_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "machine/machine.h"
#include "support/capture_reading.h"
#include "support/run_binary.h"

namespace {

// The RetroPad's buttons in id order, each named as the key of the window's controller button
// at its place: the bottom face button is the RetroPad's B and the controller's "a" (Ctrl), the
// right one the RetroPad's A and the controller's "b" (Alt).
struct PadKey {
    std::uint16_t button;
    const char* key;
};
constexpr PadKey PAD_KEYS[] = {
    {PAD_B, "ctrl"},    {PAD_SELECT, "esc"}, {PAD_START, "space"}, {PAD_UP, "up"},
    {PAD_DOWN, "down"}, {PAD_LEFT, "left"},  {PAD_RIGHT, "right"}, {PAD_A, "alt"},
};

}  // namespace

std::vector<std::uint16_t> padFrames(const std::vector<PadChange>& changes, std::uint64_t frames) {
    std::vector<std::uint16_t> pads(frames, 0);
    // Each change fills to the end and the next overwrites its tail, so changes must come in
    // ascending frame order, with frames from 1. With {40, PAD_B} and {44, 0}, indexes 39 to 42
    // keep PAD_B.
    for (const PadChange& change : changes)
        for (std::uint64_t frame = change.frame; frame <= frames; ++frame)
            pads[frame - 1] = change.buttons;
    return pads;
}

std::string keyScriptOf(const std::vector<std::uint16_t>& pads) {
    std::string script;
    std::uint16_t before = 0;
    for (std::size_t i = 0; i < pads.size(); ++i) {
        // The XOR leaves just the buttons that differ from the frame before: PAD_UP becoming
        // PAD_UP | PAD_B at index 89 gives "90 +ctrl". A bit without an entry in PAD_KEYS yields
        // no event.
        for (const PadKey& pad : PAD_KEYS)
            if ((before ^ pads[i]) & pad.button)
                script +=
                    std::to_string(i + 1) + ((pads[i] & pad.button) ? " +" : " -") + pad.key + "\n";
        before = pads[i];
    }
    return script;
}

std::vector<std::uint32_t> readScreenshot(const std::string& path) {
    PngImage image;
    if (!readIndexedPng(path, image)) return {};
    std::vector<std::uint32_t> screen(image.pixels.size());
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const std::uint8_t* rgb = &image.palette[3 * image.pixels[i]];
        screen[i] = static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
    }
    return screen;
}

HeadlessGame playHeadless(const std::string& script, const std::vector<std::uint64_t>& retraces,
                          std::uint64_t frames) {
    std::string dir = makeTempDir();
    writeFile(dir + "/game.keys", script);
    std::vector<std::string> arguments = {
        "--headless",           "--input", dir + "/game.keys", "--frames",
        std::to_string(frames), "--wav",   dir + "/game.wav"};
    for (std::uint64_t retrace : retraces)
        arguments.insert(arguments.end(),
                         {"--screenshot", std::to_string(retrace) + ":" + dir + "/" +
                                              std::to_string(retrace) + ".png"});
    RunResult run = runQuorven(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    HeadlessGame game;
    // A failed screenshot still adds its empty entry, so screens[i] stays matched to retraces[i].
    for (std::uint64_t retrace : retraces) {
        game.screens.push_back(readScreenshot(dir + "/" + std::to_string(retrace) + ".png"));
        EXPECT_FALSE(game.screens.back().empty()) << "screenshot " << retrace;
    }
    WavFile wav;
    EXPECT_TRUE(readWav(readFile(dir + "/game.wav"), wav));
    game.wav = wav.samples;
    std::filesystem::remove_all(dir);
    return game;
}

std::uint64_t samplesToRetrace(const std::string& script, std::uint64_t retrace) {
    static Machine machine;
    HeadlessHost host;
    KeyScriptError error;
    EXPECT_TRUE(parseKeyScript(script, host.keys.script, error)) << error.fault;
    // The machine is static and outlives the call, so it is reset with this call's host before a
    // new Game starts on it.
    resetMachine(machine, &host);
    auto game = std::make_unique<Game>(machine);
    runToRetrace(*game, retrace);
    return oplSampleAt(machine.time);
}

bool haveRetroArch(std::string& missing) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        missing = "no DISPLAY";
        return false;
    }
    for (const char* program : {"retroarch", "ffmpeg"}) {
        // "command -v" is built into the shell, hence the sh.
        RunResult found = runCommand({"sh", "-c", std::string("command -v ") + program});
        if (found.exitCode != 0) {
            missing = std::string("no ") + program + " (Debian's " + program + " package)";
            return false;
        }
    }
    return true;
}
