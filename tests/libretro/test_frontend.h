// A small libretro frontend for the tests: loads the built core (dlopen), answers its
// environment calls, feeds it a pad per frame and keeps what it hands back (the latest frame,
// the sound, the input reads, what it asked for).
#pragma once

#include <libretro.h>

#include <cstdint>
#include <string>
#include <vector>

struct InputRead {
    unsigned port, device, index, id;
};

struct TestFrontend {
    // Answers to the core.
    bool bitmasks = true;
    std::string keyboardOption = "pad only";
    bool optionChanged = false;  // GET_VARIABLE_UPDATE says so once
    std::uint16_t pad = 0;       // the RetroPad's buttons for the next frame

    // What the core did.
    bool noGame = false;
    int pixelFormat = -1;
    bool shutdownAsked = false;
    std::vector<retro_input_descriptor> descriptors;
    std::vector<std::string> descriptorTexts;
    std::vector<std::string> optionKeys, optionValues;
    std::string optionDefault;
    retro_keyboard_event_t keyboard = nullptr;
    std::vector<std::uint32_t> frame;  // the latest picture, 320 x 200
    unsigned frameWidth = 0, frameHeight = 0;
    std::size_t framePitch = 0;
    int frames = 0;  // video_refresh calls
    std::vector<std::int16_t> left, right;
    std::vector<InputRead> reads;  // input_state calls of the latest frame
    int polls = 0;                 // input_poll calls of the latest frame
};

// The core's entry points.
struct CoreApi {
    void* library = nullptr;
    void (*init)();
    void (*deinit)();
    unsigned (*apiVersion)();
    void (*getSystemInfo)(retro_system_info*);
    void (*getAvInfo)(retro_system_av_info*);
    void (*setEnvironment)(retro_environment_t);
    void (*setVideoRefresh)(retro_video_refresh_t);
    void (*setAudioSample)(retro_audio_sample_t);
    void (*setAudioBatch)(retro_audio_sample_batch_t);
    void (*setInputPoll)(retro_input_poll_t);
    void (*setInputState)(retro_input_state_t);
    bool (*loadGame)(const retro_game_info*);
    void (*unloadGame)();
    void (*reset)();
    void (*run)();
    std::size_t (*serializeSize)();
    bool (*serialize)(void*, std::size_t);
    bool (*unserialize)(const void*, std::size_t);
};

// The frontend every call of the core reaches (one core is loaded at a time).
TestFrontend& frontend();
// Loads the core once (QUORVEN_LIBRETRO_CORE), with the callbacks above.
CoreApi& core();
// A fresh frontend, then the core started as RetroArch starts a core with no content.
void startCore(const TestFrontend& settings = {});
void stopCore();
// One frame with the pad holding `pad`.
void runFrame(std::uint16_t pad);
// Frames with the pads given, one each.
void runFrames(const std::vector<std::uint16_t>& pads);
