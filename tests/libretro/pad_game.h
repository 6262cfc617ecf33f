// A game played on the RetroPad frame by frame, the same game as a key script, and what the
// headless program makes of that script: the frames and sound a frontend must get from the core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RetroPad button bits as libretro numbers them (bit n = RETRO_DEVICE_ID_JOYPAD id n).
constexpr std::uint16_t PAD_B = 1u << 0;
constexpr std::uint16_t PAD_SELECT = 1u << 2;
constexpr std::uint16_t PAD_START = 1u << 3;
constexpr std::uint16_t PAD_UP = 1u << 4;
constexpr std::uint16_t PAD_DOWN = 1u << 5;
constexpr std::uint16_t PAD_LEFT = 1u << 6;
constexpr std::uint16_t PAD_RIGHT = 1u << 7;
constexpr std::uint16_t PAD_A = 1u << 8;

// From `frame` on (counting retro_run calls from 1) the pad holds `buttons`.
struct PadChange {
    std::uint64_t frame;
    std::uint16_t buttons;
};

// The pad's buttons for frames 1..frames (index 0 is frame 1).
std::vector<std::uint16_t> padFrames(const std::vector<PadChange>& changes, std::uint64_t frames);

// The key script of the same game: each frame's changes as events stamped with it, in the
// RetroPad's id order, each button as the PC key at its place on the window's controller.
std::string keyScriptOf(const std::vector<std::uint16_t>& pads);

// A screenshot of the program (an 8-bit palette PNG) as 0x00RRGGBB pixels; empty when the file is
// not one.
std::vector<std::uint32_t> readScreenshot(const std::string& path);

// A headless run of a key script: the screens at the asked retraces (XRGB, the X byte zero) and
// the whole WAV.
struct HeadlessGame {
    std::vector<std::vector<std::uint32_t>> screens;  // one per asked retrace, in order
    std::vector<std::int16_t> wav;
};
HeadlessGame playHeadless(const std::string& script, const std::vector<std::uint64_t>& retraces,
                          std::uint64_t frames);

// The chip samples from power-on to the first wait point after the start of retrace `retrace`
// (or to the program's end) in the game of the key script.
std::uint64_t samplesToRetrace(const std::string& script, std::uint64_t retrace);

// Whether the running environment has a display and the programs the RetroArch tests need.
bool haveRetroArch(std::string& missing);
