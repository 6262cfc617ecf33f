#include "host/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "host/pause_key.h"
#include "host/web_key_codes.h"
#include "machine/machine.h"

namespace {

// Further behind the wall clock than this (a stalled tab, a debugger stop), the host stops
// catching up and starts its schedule afresh.
constexpr double MAX_LAG_MS = 250;
// The stream's notion of one device buffer: the chip trails machine time by its base latency
// plus this (40 ms in all at 44.1 kHz), which covers the sound handed over on one animation
// frame (16.7 ms at 60 Hz), so that it comes from machine time already settled.
constexpr int AUDIO_BUFFER_FRAMES = 512;
// Sound kept queued in the worklet: enough to ride out a late animation frame. What the player
// hears trails the picture by the stream's latency plus this less one frame's worth: about 65 ms.
constexpr double AUDIO_QUEUE_TARGET_SECONDS = 0.042;
constexpr double AUDIO_NOMINAL_RATE = 48000;

// The page side (web/page.js) is reached through Module.page.
// clang-format off
EM_JS(void, webPresent, (const std::uint32_t* pixels, double frame), {
    Module.page.present(pixels, frame);
});
EM_JS(void, webModeSet, (int mode), { Module.page.modeSet(mode); });
EM_JS(double, webAudioRate, (), { return Module.page.audio.rate(); });
EM_JS(double, webAudioQueued, (), { return Module.page.audio.queued(); });
EM_JS(void, webAudioPost, (const float* samples, int frames), {
    Module.page.audio.post(samples, frames);
});
// clang-format on

WebHost& hostOf(void* user) {
    return *static_cast<WebHost*>(user);
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
    // Keys released while another window has the focus never reach the page.
    hostOf(user).releaseAll();
    return false;
}

EM_BOOL onFocus(int, const EmscriptenFocusEvent*, void* user) {
    // Back from another window (the page may have paused meanwhile): machine time goes on from
    // where it stood.
    hostOf(user).restartClock();
    return false;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    if (event->hidden) {
        hostOf(user).releaseAll();
    } else {
        hostOf(user).restartClock();
    }
    return false;
}

}  // namespace

void WebHost::attach() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_blur_callback(window, this, true, onBlur);
    emscripten_set_focus_callback(window, this, true, onFocus);
    emscripten_set_visibilitychange_callback(this, true, onVisibility);
}

void WebHost::beginRun(Machine& machine) {
    keys_.script = script;
    restartKeys(keys_);
    pending_.clear();
    clockStarted_ = false;
    newest_ = shown_ = 0;
    audio_.reset();
    if (standAt != 0) return;
    // A fresh chip for a fresh machine; the worklet's queue plays on.
    audio_ = std::make_unique<AudioStream>();
    deviceRate_ = webAudioRate();
    audioStreamInit(*audio_, deviceRate_ > 0 ? deviceRate_ : AUDIO_NOMINAL_RATE,
                    AUDIO_BUFFER_FRAMES);
    lastFeedMs_ = -1;
    unheardFrames_ = 0;
    // A stream the card does not feed would play silence: none at all instead. The listener
    // finds the stream through the host, so that a loaded state can start a fresh one.
    if (!oplAddListener(
            machine.opl,
            [](void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
                WebHost& host = *static_cast<WebHost*>(context);
                if (host.audio_) audioQueueWrite(*host.audio_, time, reg, value);
            },
            this))
        audio_.reset();
}

void WebHost::resumeFrom(Machine& machine, const std::vector<std::uint16_t>& heldOrder,
                         std::uint64_t retrace, const Ym3812* chip) {
    keys_.script.clear();
    resumeKeys(keys_, heldOrder, retrace);
    pending_.clear();
    releaseAll();
    clockStarted_ = false;
    if (audio_ && chip) {
        // The sound goes on from the loaded chip, without what was queued for the old moment.
        audio_ = std::make_unique<AudioStream>();
        audioStreamInit(*audio_, deviceRate_ > 0 ? deviceRate_ : AUDIO_NOMINAL_RATE,
                        AUDIO_BUFFER_FRAMES);
        audioStreamResume(*audio_, *chip);
        lastFeedMs_ = -1;
        unheardFrames_ = 0;
    }
    webModeSet(machine.vga.mode);
    snapshot(machine, retrace);
    shown_ = 0;
    present();
}

void WebHost::modeSet(Machine&, std::uint8_t mode) {
    webModeSet(mode);
}

WebHost::PageKey WebHost::pageKey(std::string_view code, bool press, bool repeat) {
    if (isPauseCode(code)) {
        if (press && !repeat) pauseKey();
        return PAGE_KEY_GAME;
    }
    std::optional<WebKey> key = webKeyForCode(code);
    if (!key) return PAGE_KEY_NONE;
    // A held key's repeats only write 1 again on a PC: the keyboard sees presses and releases.
    if (!repeat) keyChange(key->key, press);
    return key->gameKey ? PAGE_KEY_GAME : PAGE_KEY_PC;
}

// Standing at a frame, the machine takes no keys.
void WebHost::keyChange(std::uint16_t key, bool press) {
    if (standAt == 0) pending_.push_back(makeKeyEvent(0, key, press));
}

void WebHost::pauseKey() {
    if (standAt == 0) pending_.push_back(pauseKeyEvent());
}

void WebHost::releaseAll() {
    if (standAt != 0) return;
    for (std::uint16_t key : keys_.heldOrder)
        pending_.push_back(makeKeyEvent(0, key, false));
    releaseGamepads(pads_, pending_);
}

void WebHost::retrace(Machine& machine, std::uint64_t k) {
    if (standAt != 0) {
        if (k != standAt) return;
        if (observer) observer->retraceStarted(machine, k);
        snapshot(machine, k);
        return;
    }
    playKeyScript(keys_, machine, k, observer);
    // While a script replays, the player's keys wait: the replay stays exact.
    if (!replaying()) {
        for (const KeyEvent& event : pending_)
            deliverKeyChange(keys_, machine, event, k, observer);
    }
    pending_.clear();
    if (observer) observer->retraceStarted(machine, k);
    snapshot(machine, k);
}

void WebHost::snapshot(Machine& machine, std::uint64_t k) {
    // The canvas takes R, G, B, A bytes: little-endian words A << 24 | B << 16 | G << 8 | R.
    std::array<std::uint32_t, 256> colours;
    const std::uint8_t* dac = machine.vga.dac.data();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        auto eight = [&](std::size_t c) {
            return std::uint32_t{dacComponentTo8Bits(dac[i * 3 + c])};
        };
        colours[i] = 0xFF000000u | eight(2) << 16 | eight(1) << 8 | eight(0);
    }
    const std::uint8_t* source = videoMemory(machine);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = colours[source[i]];
    newest_ = k;
}

void WebHost::present() {
    if (newest_ == shown_) return;
    webPresent(pixels_.data(), static_cast<double>(newest_));
    shown_ = newest_;
}

std::uint64_t WebHost::clockTime(double nowMs, std::uint64_t nextRetraceAt) {
    const double dueMs = static_cast<double>(nextRetraceAt) / 1000.0;
    if (!clockStarted_ || nowMs - (originMs_ + dueMs) > MAX_LAG_MS) {
        originMs_ = nowMs - dueMs;
        clockStarted_ = true;
    }
    return static_cast<std::uint64_t>(std::max(0.0, (nowMs - originMs_) * 1000.0));
}

void WebHost::frameDone(Machine& machine) {
    // The program stands at a wait point: polling for the next retrace or halted, it makes no
    // register write before the machine's next event, so the sound is settled up to there.
    feedAudio(std::min(retraceStart(machine.nextRetrace), timerNextInterrupt(machine.timer)));
    present();
}

void WebHost::feedAudio(std::uint64_t settled) {
    if (!audio_) return;
    double now = emscripten_get_now();
    audioPublishClock(*audio_, static_cast<std::int64_t>(originMs_ * 1e6), settled);
    double rate = webAudioRate();
    if (rate > 0 && rate != deviceRate_) {
        deviceRate_ = rate;
        audioStreamSetDevice(*audio_, rate, AUDIO_BUFFER_FRAMES);
    }
    double frames;
    if (deviceRate_ > 0) {
        frames = std::floor(AUDIO_QUEUE_TARGET_SECONDS * deviceRate_ - webAudioQueued());
    } else {
        // Before the page may play sound (its first key or click), the chip runs on for a
        // silent device that takes samples at the wall clock, so that it is heard from where
        // the music stands.
        if (lastFeedMs_ >= 0)
            unheardFrames_ += std::min(now - lastFeedMs_, MAX_LAG_MS) * AUDIO_NOMINAL_RATE / 1000;
        frames = std::floor(unheardFrames_);
        unheardFrames_ -= frames;
    }
    lastFeedMs_ = now;
    int count = static_cast<int>(std::max(frames, 0.0));
    if (count == 0) return;
    audioBuffer_.resize(static_cast<std::size_t>(count));
    audioRender(*audio_, audioBuffer_.data(), count, static_cast<std::int64_t>(now * 1e6));
    if (deviceRate_ > 0) webAudioPost(audioBuffer_.data(), count);
}

bool WebHost::padAsksToPlay() {
    const WebGamepads before = pads_;
    pollGamepads();
    for (std::size_t pad = 0; pad < pads_.down.size(); ++pad)
        for (int input : {WEB_BUTTON_A, WEB_BUTTON_START, WEB_BUTTON_BACK})
            if (pads_.down[pad][input] && !before.down[pad][input]) return true;
    return false;
}

void WebHost::pollGamepads() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    int count = std::min(emscripten_get_num_gamepads(), MAX_WEB_GAMEPADS);
    for (int index = 0; index < MAX_WEB_GAMEPADS; ++index) {
        GamepadReading reading;
        EmscriptenGamepadEvent state;
        if (index < count &&
            emscripten_get_gamepad_status(index, &state) == EMSCRIPTEN_RESULT_SUCCESS) {
            reading.connected = state.connected;
            for (int a = 0; a < GAMEPAD_AXES && a < state.numAxes; ++a)
                reading.axes[static_cast<std::size_t>(a)] = state.axis[a];
            for (int b = 0; b < GAMEPAD_BUTTONS && b < state.numButtons; ++b)
                reading.buttons[static_cast<std::size_t>(b)] = state.digitalButton[b];
        }
        updateGamepad(pads_, index, reading, pending_);
    }
}
