/*
 * Plays the frontend side of libretro so that tests can drive the built core and inspect what it
 * hands back. The callbacks at the top answer the core and record its calls in one shared object,
 * while the functions at the bottom load the library and step it. A test calls startCore first,
 * then runFrame or runFrames, reads the results through frontend(), and ends with stopCore.
 */
#include "libretro/test_frontend.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The libretro callbacks carry no user pointer, so they can only find their state through a
// global.
TestFrontend current;

bool environment(unsigned command, void* data) {
    TestFrontend& f = current;
    switch (command) {
        case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
            f.noGame = *static_cast<const bool*>(data);
            return true;
        case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
            f.pixelFormat = *static_cast<const retro_pixel_format*>(data);
            return true;
        case RETRO_ENVIRONMENT_GET_INPUT_BITMASKS:
            return f.bitmasks;
        // Announcing version 2 pairs with the V2 case below; the older option calls fall to the
        // default and are refused.
        case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
            *static_cast<unsigned*>(data) = 2;
            return true;
        case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
            const auto* options = static_cast<const retro_core_options_v2*>(data);
            // Both lists end at a null entry rather than carrying a count. Values of all options
            // land in one flat list, and optionDefault keeps only the last definition's default.
            for (const retro_core_option_v2_definition* d = options->definitions; d->key; ++d) {
                f.optionKeys.push_back(d->key);
                f.optionDefault = d->default_value ? d->default_value : "";
                for (const retro_core_option_value* v = d->values; v->value; ++v)
                    f.optionValues.push_back(v->value);
            }
            return true;
        }
        case RETRO_ENVIRONMENT_GET_VARIABLE: {
            auto* variable = static_cast<retro_variable*>(data);
            if (std::strcmp(variable->key, "quorven_keyboard") != 0) return false;
            // The core gets a pointer into the string held here, so it is good only until
            // keyboardOption is next changed.
            variable->value = f.keyboardOption.c_str();
            return true;
        }
        case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
            *static_cast<bool*>(data) = f.optionChanged;
            // Cleared once reported, so a change set by a test is seen by a single query.
            f.optionChanged = false;
            return true;
        case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
            for (const auto* d = static_cast<const retro_input_descriptor*>(data); d->description;
                 ++d) {
                f.descriptors.push_back(*d);
                // The descriptor copied above still points at the core's own text; this keeps a
                // copy that outlives it.
                f.descriptorTexts.push_back(d->description);
            }
            return true;
        case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
            f.keyboard = static_cast<const retro_keyboard_callback*>(data)->callback;
            return true;
        case RETRO_ENVIRONMENT_SHUTDOWN:
            f.shutdownAsked = true;
            return true;
        default:
            return false;
    }
}

void videoRefresh(const void* data, unsigned width, unsigned height, std::size_t pitch) {
    TestFrontend& f = current;
    ++f.frames;
    f.frameWidth = width;
    f.frameHeight = height;
    f.framePitch = pitch;
    // Null means the previous picture is repeated: the call is counted, but the stored pixels
    // stay.
    if (!data) return;
    const auto* pixels = static_cast<const std::uint32_t*>(data);
    f.frame.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
}

void audioSample(std::int16_t, std::int16_t) {
    ADD_FAILURE() << "the core hands its sound over in batches";
}

std::size_t audioBatch(const std::int16_t* data, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        // Samples are interleaved and a frame is one left/right pair: two frames put data[0] and
        // data[2] on the left, data[1] and data[3] on the right.
        current.left.push_back(data[2 * i]);
        current.right.push_back(data[2 * i + 1]);
    }
    return frames;
}

void inputPoll() {
    ++current.polls;
}

std::int16_t inputState(unsigned port, unsigned device, unsigned index, unsigned id) {
    TestFrontend& f = current;
    // Logged before the filter, so tests also see queries that are answered with 0.
    f.reads.push_back({port, device, index, id});
    if (port != 0 || device != RETRO_DEVICE_JOYPAD || index != 0) return 0;
    if (id == RETRO_DEVICE_ID_JOYPAD_MASK) return static_cast<std::int16_t>(f.pad);
    // With pad 0x0009, ids 0 and 3 read 1 and id 1 reads 0.
    return id < 16 ? static_cast<std::int16_t>((f.pad >> id) & 1) : 0;
}

template <typename F>
void bind(void* library, F& function, const char* name) {
    function = reinterpret_cast<F>(dlsym(library, name));
    // ASSERT_NE needs a void function and leaves only this one, so after a missing symbol the
    // remaining binds still run.
    ASSERT_NE(function, nullptr) << name;
}

}  // namespace

TestFrontend& frontend() {
    return current;
}

CoreApi& core() {
    // Loaded once per process, even if loading fails, so the core's globals persist from one test
    // to the next.
    static CoreApi api = [] {
        CoreApi a{};
        a.library = dlopen(QUORVEN_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(a.library, nullptr) << dlerror();
        if (!a.library) return a;
        bind(a.library, a.init, "retro_init");
        bind(a.library, a.deinit, "retro_deinit");
        bind(a.library, a.apiVersion, "retro_api_version");
        bind(a.library, a.getSystemInfo, "retro_get_system_info");
        bind(a.library, a.getAvInfo, "retro_get_system_av_info");
        bind(a.library, a.setEnvironment, "retro_set_environment");
        bind(a.library, a.setVideoRefresh, "retro_set_video_refresh");
        bind(a.library, a.setAudioSample, "retro_set_audio_sample");
        bind(a.library, a.setAudioBatch, "retro_set_audio_sample_batch");
        bind(a.library, a.setInputPoll, "retro_set_input_poll");
        bind(a.library, a.setInputState, "retro_set_input_state");
        bind(a.library, a.loadGame, "retro_load_game");
        bind(a.library, a.unloadGame, "retro_unload_game");
        bind(a.library, a.reset, "retro_reset");
        bind(a.library, a.run, "retro_run");
        bind(a.library, a.serializeSize, "retro_serialize_size");
        bind(a.library, a.serialize, "retro_serialize");
        bind(a.library, a.unserialize, "retro_unserialize");
        return a;
    }();
    return api;
}

void startCore(const TestFrontend& settings) {
    // Must come before setEnvironment, since the core may call back from inside it.
    current = settings;
    CoreApi& c = core();
    ASSERT_NE(c.library, nullptr);
    // In RetroArch's order: the environment first, then init, the other callbacks, the game.
    c.setEnvironment(environment);
    c.init();
    c.setVideoRefresh(videoRefresh);
    c.setAudioSample(audioSample);
    c.setAudioBatch(audioBatch);
    c.setInputPoll(inputPoll);
    c.setInputState(inputState);
    ASSERT_TRUE(c.loadGame(nullptr));
}

void stopCore() {
    // The recorded results stay readable until the next startCore replaces them.
    core().unloadGame();
    core().deinit();
}

void runFrame(std::uint16_t pad) {
    current.pad = pad;
    // Only reads and polls restart here; sound and the frame count build up across frames.
    current.reads.clear();
    current.polls = 0;
    core().run();
}

void runFrames(const std::vector<std::uint16_t>& pads) {
    for (std::uint16_t pad : pads)
        runFrame(pad);
}
