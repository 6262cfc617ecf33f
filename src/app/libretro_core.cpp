// The libretro core, quorven_libretro.so: the game for RetroArch and every frontend of its kind,
// with no content to load. A frame is a retrace: retro_run number n (counting from 1 after
// power-on, and from R + 1 after a state saved at retrace R is loaded) takes the pad's changes as
// key events stamped n, runs the program to its first wait point after the start of retrace n,
// shows the screen as it stood at the start of retrace n and hands over the chip's samples up to
// where the program stopped. A movie played in the frontend is so the same game as the key
// script with the same events, sample for sample.
//
// Only the entry points of the API are visible; everything the core links stays inside it.

#include <libretro.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "game/game.h"
#include "host/libretro_host.h"
#include "host/pause_key.h"
#include "host/retro_key_codes.h"
#include "host/retro_pad.h"
#include "machine/machine.h"
#include "state/state_file.h"

static_assert(RETRO_DEVICE_ID_JOYPAD_B == 0 && RETRO_DEVICE_ID_JOYPAD_A == 8 &&
                  RETRO_DEVICE_ID_JOYPAD_SELECT == 2 && RETRO_DEVICE_ID_JOYPAD_START == 3 &&
                  RETRO_DEVICE_ID_JOYPAD_UP == 4 && RETRO_DEVICE_ID_JOYPAD_R3 == 15,
              "retro_pad.h numbers the RetroPad's buttons as libretro.h does");

namespace {

constexpr const char* KEYBOARD_OPTION = "quorven_keyboard";
constexpr const char* PAD_ONLY = "pad only";
constexpr const char* KEYBOARD_TOO = "keyboard too";
constexpr unsigned RETRO_KEYS = RETROK_LAST;

struct Core {
    retro_environment_t environment = nullptr;
    retro_video_refresh_t videoRefresh = nullptr;
    retro_audio_sample_batch_t audioBatch = nullptr;
    retro_input_poll_t inputPoll = nullptr;
    retro_input_state_t inputState = nullptr;
    retro_log_printf_t log = nullptr;
    bool bitmasks = false;  // the frontend reads the whole pad in one call

    Machine machine;
    std::unique_ptr<Game> game;  // made at power-on, with the machine
    LibretroHost host;
    bool ended = false;               // the program has ended: the frontend was asked to shut down
    std::vector<std::uint8_t> state;  // the latest state written, kept for its room

    std::uint16_t pad = 0;  // the RetroPad's buttons as last read, bit n = id n
    bool keyboard = false;  // the quorven_keyboard option: the keyboard reaches the game too
    std::array<bool, RETRO_KEYS> keyDown{};  // keys the frontend reports held
};

Core& core() {
    static Core instance;
    return instance;
}

void say(retro_log_level level, const char* format, ...) {
    Core& c = core();
    if (!c.log) return;
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    c.log(level, "[quorven] %s\n", line);
}

// The PC keys the pad and the keyboard hold now.
std::vector<std::uint16_t> holding(const Core& c) {
    std::vector<std::uint16_t> codes;
    for (int id = 0; id < RETRO_PAD_BUTTONS; ++id)
        if ((c.pad >> id) & 1 && retroPadCode(id) != 0) codes.push_back(retroPadCode(id));
    for (unsigned key = 0; key < RETRO_KEYS; ++key)
        if (c.keyDown[key] && pcKeyOfRetroKey(key) != 0) codes.push_back(pcKeyOfRetroKey(key));
    return codes;
}

bool powerOn(Core& c) {
    resetMachine(c.machine, &c.host);
    c.game.reset();
    c.game = std::make_unique<Game>(c.machine);
    c.ended = false;
    if (!startLibretroHost(c.host, c.machine)) {
        say(RETRO_LOG_ERROR, "the sound card has no room for the chip");
        return false;
    }
    // What the pad and the keyboard hold now is pressed at the first retrace, as a PC sees keys
    // held while it starts.
    holdAfterLoad(c.host, holding(c));
    return true;
}

// The keyboard's keys as PC keys, from the frontend's keyboard callback.
void keyboardEvent(bool down, unsigned keycode, std::uint32_t, std::uint16_t) {
    Core& c = core();
    if (!c.keyboard || keycode >= RETRO_KEYS) return;
    if (c.keyDown[keycode] == down) return;  // a key's repeats change nothing on a PC
    c.keyDown[keycode] = down;
    if (keycode == RETROK_PAUSE) {
        if (down) c.host.changes.pending.push_back(pauseKeyEvent());
        return;
    }
    if (std::uint16_t code = pcKeyOfRetroKey(keycode)) keyCodeChanged(c.host.changes, code, down);
}

// Lets go of every key the keyboard holds (the option turned to the pad alone).
void releaseKeyboard(Core& c) {
    for (unsigned key = 0; key < RETRO_KEYS; ++key) {
        if (!c.keyDown[key]) continue;
        c.keyDown[key] = false;
        if (std::uint16_t code = pcKeyOfRetroKey(key)) keyCodeChanged(c.host.changes, code, false);
    }
}

void readOptions(Core& c) {
    retro_variable variable{KEYBOARD_OPTION, nullptr};
    bool keyboard = c.environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) && variable.value &&
                    std::string_view(variable.value) == KEYBOARD_TOO;
    if (c.keyboard && !keyboard) releaseKeyboard(c);
    c.keyboard = keyboard;
}

void declareOptions(retro_environment_t environment) {
    unsigned version = 0;
    if (environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 2) {
        static retro_core_option_v2_category categories[] = {{nullptr, nullptr, nullptr}};
        static retro_core_option_v2_definition definitions[] = {
            {KEYBOARD_OPTION,
             "Keyboard",
             nullptr,
             "Pad only: the keyboard reaches the game as the RetroPad the frontend maps it to. "
             "Keyboard too: each key also reaches it as the PC key it is.",
             nullptr,
             nullptr,
             {{PAD_ONLY, "Pad only"}, {KEYBOARD_TOO, "Keyboard too"}, {nullptr, nullptr}},
             PAD_ONLY},
            {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
        };
        static retro_core_options_v2 options{categories, definitions};
        environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &options);
        return;
    }
    static const retro_variable variables[] = {
        {KEYBOARD_OPTION, "Keyboard; pad only|keyboard too"},
        {nullptr, nullptr},
    };
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(variables));
}

// The names the frontend's remapping screen shows for the pad's buttons: what each control does.
void declareInputs(retro_environment_t environment) {
    static std::array<retro_input_descriptor, RETRO_PAD_BUTTONS + 1> descriptors{};
    std::size_t count = 0;
    for (int id = 0; id < RETRO_PAD_BUTTONS; ++id) {
        int control = RETRO_PAD_CONTROLS[static_cast<std::size_t>(id)];
        if (control < 0) continue;
        descriptors[count++] = {0, RETRO_DEVICE_JOYPAD, 0, static_cast<unsigned>(id),
                                GAME_CONTROLS[static_cast<std::size_t>(control)].what.data()};
    }
    descriptors[count] = {0, 0, 0, 0, nullptr};
    environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors.data());
}

// The pad as the frontend has it now: one call for the whole pad where the frontend can, else
// the buttons the game uses one by one in id order.
std::uint16_t readPad(Core& c) {
    if (c.bitmasks)
        return static_cast<std::uint16_t>(
            c.inputState(0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK));
    std::uint16_t pad = 0;
    for (int id = 0; id < RETRO_PAD_BUTTONS; ++id)
        if (retroPadCode(id) != 0 &&
            c.inputState(0, RETRO_DEVICE_JOYPAD, 0, static_cast<unsigned>(id)) != 0)
            pad = static_cast<std::uint16_t>(pad | 1u << id);
    return pad;
}

void handOverSound(Core& c) {
    catchUpChip(c.host.chip, c.machine.time);
    std::vector<std::int16_t>& sound = c.host.sound;
    std::size_t frames = sound.size() / 2, done = 0;
    while (done < frames) {
        std::size_t taken = c.audioBatch(sound.data() + 2 * done, frames - done);
        if (taken == 0) break;  // a frontend that takes nothing more this frame
        done += taken;
    }
    sound.clear();
}

void showFrame(Core& c) {
    c.videoRefresh(c.host.frame.data(), SCREEN_WIDTH, SCREEN_HEIGHT,
                   SCREEN_WIDTH * sizeof(std::uint32_t));
}

}  // namespace

// Everything below is the libretro API (libretro.h): plain C entry points.

RETRO_API unsigned retro_api_version(void) {
    return RETRO_API_VERSION;
}

RETRO_API void retro_set_environment(retro_environment_t environment) {
    Core& c = core();
    c.environment = environment;
    bool noGame = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    declareOptions(environment);
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t refresh) {
    core().videoRefresh = refresh;
}
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch) {
    core().audioBatch = batch;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) {
    core().inputPoll = poll;
}
RETRO_API void retro_set_input_state(retro_input_state_t state) {
    core().inputState = state;
}

RETRO_API void retro_init(void) {
    Core& c = core();
    retro_log_callback log{};
    c.log = c.environment && c.environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log
                                                                                      : nullptr;
    c.bitmasks = c.environment && c.environment(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, nullptr);
}

RETRO_API void retro_deinit(void) {
    core().game.reset();
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = "Quorven";
    info->library_version = QUORVEN_VERSION;
    info->valid_extensions = "";
    info->need_fullpath = false;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = SCREEN_WIDTH;
    info->geometry.base_height = SCREEN_HEIGHT;
    info->geometry.max_width = SCREEN_WIDTH;
    info->geometry.max_height = SCREEN_HEIGHT;
    info->geometry.aspect_ratio = 4.0f / 3.0f;
    info->timing.fps = 1e6 / static_cast<double>(RETRACE_PERIOD_US);
    info->timing.sample_rate = OPL_SAMPLE_RATE;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
    Core& c = core();
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!c.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        say(RETRO_LOG_ERROR, "the frontend cannot show XRGB8888 pictures");
        return false;
    }
    declareInputs(c.environment);
    retro_keyboard_callback keyboard{keyboardEvent};
    c.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    readOptions(c);
    c.pad = 0;
    c.keyDown.fill(false);
    c.state.reserve(stateFixedSize());
    return powerOn(c);
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) {
    return false;
}

RETRO_API void retro_unload_game(void) {}

RETRO_API void retro_reset(void) {
    powerOn(core());
}

RETRO_API void retro_run(void) {
    Core& c = core();
    bool updated = false;
    if (c.environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) readOptions(c);
    c.inputPoll();
    std::uint16_t pad = readPad(c);
    if (c.ended) {
        // Nothing runs after the program's end; the frontend keeps its last picture.
        c.pad = pad;
        showFrame(c);
        return;
    }
    retroPadChanges(c.pad, pad, [&](std::uint16_t code, bool press) {
        keyCodeChanged(c.host.changes, code, press);
    });
    c.pad = pad;
    // The retraces go on from the one the machine last passed: from 1 after power-on, from
    // R + 1 after a state of retrace R.
    if (runToRetrace(*c.game, stateRetrace(*c.game) + 1) == ProgramPhase::ENDED) {
        c.ended = true;
        say(RETRO_LOG_INFO, "the game has ended (exit code %d)", c.game->frame.exitCode);
    }
    handOverSound(c);
    showFrame(c);
    if (c.ended) c.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
}

// States are the fixed part of the program's state files (state/state_file.h): the same size
// all session, the keys held in them, no key history.
RETRO_API std::size_t retro_serialize_size(void) {
    return stateFixedSize();
}

RETRO_API bool retro_serialize(void* data, std::size_t size) {
    Core& c = core();
    if (c.ended || !c.game || size < stateFixedSize()) return false;  // no wait point to save
    StateKeys keys;
    keys.heldOrder = c.host.keys.heldOrder;
    std::string error;
    if (!saveState(*c.game, c.host.chip, keys, c.state, error)) {
        say(RETRO_LOG_ERROR, "no state: %s", error.c_str());
        return false;
    }
    std::memcpy(data, c.state.data(), c.state.size());
    return true;
}

// Takes a state of this build: the core's own, or a file the program wrote with --save-state
// (its fixed part alone, or whole with its key history). Anything else changes nothing.
RETRO_API bool retro_unserialize(const void* data, std::size_t size) {
    Core& c = core();
    if (!c.game) return false;
    std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), size);
    StateKeys keys;
    std::string error;
    bool loaded = size > stateFixedSize()
                      ? loadState(bytes, *c.game, c.host.chip, keys, error)
                      : loadStateFixedPart(bytes, *c.game, c.host.chip, keys, error);
    if (!loaded) {
        say(RETRO_LOG_WARN, "state refused: %s", error.c_str());
        return false;
    }
    c.ended = c.game->frame.phase == ProgramPhase::ENDED;
    resumeKeys(c.host.keys, keys.heldOrder, stateRetrace(*c.game));
    c.host.sound.clear();
    // The pad is taken to hold what the state holds, so that the next frame's changes are the
    // changes from there; whatever else holds a key now is made to agree at the next edge.
    c.pad = 0;
    for (int id = 0; id < RETRO_PAD_BUTTONS; ++id)
        if (retroPadCode(id) != 0 && c.host.keys.held[retroPadCode(id)])
            c.pad = static_cast<std::uint16_t>(c.pad | 1u << id);
    holdAfterLoad(c.host, holding(c));
    return true;
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API unsigned retro_get_region(void) {
    return RETRO_REGION_NTSC;
}

RETRO_API void* retro_get_memory_data(unsigned) {
    return nullptr;
}

RETRO_API std::size_t retro_get_memory_size(unsigned) {
    return 0;
}
