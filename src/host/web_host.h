// The web host: the machine in a browser page, built with emscripten. The page's main thread may
// not block, so the program runs in steps (frame/program.h): on each animation frame the page
// steps it until machine time has caught up with the wall clock (clockTime), then the host shows
// the newest finished screen and hands the sound over (frameDone). So 60, 120 and 144 Hz
// displays all see the machine's own 70.086 Hz; a hidden tab gets no animation frames, and
// machine time stands still until it is shown again. Inside a step the machine never waits.
//
// Keys arrive through html5.h as KeyboardEvent.code and become the window host's set-1 bytes;
// pads through the Gamepad API; the on-screen touch controls send scan codes through
// webHostKey. The sound card's register writes, stamped with machine time, go to the chip model
// in the page (the live audio stream of the window host); its output, resampled to the audio
// context's rate, is handed to an AudioWorklet on the page.
//
// `?frames=N` runs without the clock to the first wait point after the start of retrace N, shows
// the screen as it stood at N and stands there: the same picture as the headless host's
// screenshot at N, for tests and links.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/audio_stream.h"
#include "host/host_keys.h"
#include "host/web_gamepad.h"
#include "machine/host.h"
#include "machine/key_event.h"

struct WebHost : Host {
    // Set before each run.
    std::uint64_t standAt = 0;     // ?frames=N: no clock, stand at the start of retrace N
    std::vector<KeyEvent> script;  // a key script replaying; the player's keys wait for its end
    HostObserver* observer = nullptr;

    bool vgaPresent() override { return true; }
    void modeSet(Machine& machine, std::uint8_t mode) override;
    void retrace(Machine& machine, std::uint64_t k) override;
    void waitUntil(Machine&, std::uint64_t) override {}  // the page's frames keep the pace

    // Listens to the page's focus and visibility (once).
    void attach();
    // A new run: forgets held keys and the clock (what the pads hold stays as read, so that only
    // a new press is heard); the chip hears the card from now on (not when standing at a frame).
    void beginRun(Machine& machine);

    // The program goes on from a loaded state (a quick state, a dropped file, rewind) standing
    // after `retrace`: the keys the state holds are let go at the next edge, as after a focus
    // loss (the keys are the player's now), any key script is dropped, the clock starts again
    // there, the sound goes on from `chip` (nullptr: silent until the next fresh start), and the
    // loaded screen is shown.
    void resumeFrom(Machine& machine, const std::vector<std::uint16_t>& heldOrder,
                    std::uint64_t retrace, const Ym3812* chip);
    // The keys held now, in the order they were pressed (what a state keeps).
    const std::vector<std::uint16_t>& heldOrder() const { return keys_.heldOrder; }
    // The machine time the page's clock stands at (`nowMs`, performance.now()). The schedule
    // starts with the machine's next retrace (at `nextRetraceAt`) due at once, at the first call
    // after beginRun or restartClock, and again whenever the machine has fallen further behind
    // than a stalled tab would.
    std::uint64_t clockTime(double nowMs, std::uint64_t nextRetraceAt);
    // The start of an animation frame on the clock: the pads are read (their changes go in at
    // the next retrace).
    void frameStarts() { pollGamepads(); }
    // After the end of a run, on each animation frame: reads the pads and says whether A, Start
    // or Back went down on one of them (the player wants another game). A button held when the
    // next run powers on stays held, unheard, as a key held then does.
    bool padAsksToPlay();
    // The end of an animation frame's steps: the sound of everything before the machine's next
    // event goes to the page, and the newest screen is shown.
    void frameDone(Machine& machine);
    // Shows the newest screen, if not shown yet (standing at ?frames=N).
    void present();

    // From the page: a key of the browser's keyboard by its KeyboardEvent.code (the page has
    // decided that it is the game's to hear); what the key is, so that the page can keep the
    // browser's own action from the keys the game reads.
    enum PageKey : int { PAGE_KEY_NONE = 0, PAGE_KEY_PC = 1, PAGE_KEY_GAME = 2 };
    PageKey pageKey(std::string_view code, bool press, bool repeat);
    // From the page: a key change (touch controls), and every held key let go (focus loss).
    void keyChange(std::uint16_t key, bool press);
    void pauseKey();
    void releaseAll();
    // The tab is shown again, or the window has the focus again: machine time goes on from
    // where it stood.
    void restartClock() { clockStarted_ = false; }

    bool replaying() const { return keyScriptPlaying(keys_); }
    // The live sound's counters (nullptr while standing at a frame).
    const AudioCounters* audioCounters() const { return audio_ ? &audio_->counters : nullptr; }

  private:
    HostKeys keys_;                  // the script as it replays, and the keys held
    std::vector<KeyEvent> pending_;  // key changes since the previous edge
    WebGamepads pads_;

    bool clockStarted_ = false;
    double originMs_ = 0;  // the page's clock at machine time 0

    std::array<std::uint32_t, 320 * 200> pixels_{};  // RGBA of the newest screen
    std::uint64_t newest_ = 0, shown_ = 0;

    std::unique_ptr<AudioStream> audio_;
    std::vector<float> audioBuffer_;
    double deviceRate_ = 0;  // the audio context's rate (0: no sound heard yet)
    double lastFeedMs_ = -1;
    double unheardFrames_ = 0;  // owed to the silent stand-in device

    void snapshot(Machine& machine, std::uint64_t k);
    void feedAudio(std::uint64_t settled);
    void pollGamepads();
};
