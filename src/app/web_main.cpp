// The program in a browser page: power on, step the game in the web host on the page's animation
// frames, and when it ends (Esc) or a key script is dropped on the page, power on again when the
// page says so. The page reaches the program through the exported functions below; between two
// calls the program stands at one of its wait points.
#include <emscripten.h>

#include <optional>
#include <string>

#include "app/game_rewind.h"
#include "app/trace.h"
#include "frame/program.h"
#include "game/game.h"
#include "host/key_names.h"
#include "host/key_script.h"
#include "host/web_host.h"
#include "machine/chip_in_step.h"
#include "machine/machine.h"
#include "state/state_file.h"

namespace {

// Every key the host delivers this run: as a key script that replays it from power-on, and as
// the key history a state carries. After a state without history is loaded, neither is known.
struct Recorder : HostObserver {
    std::string script;
    std::vector<KeyEvent> history;
    bool known = true;
    void retraceStarted(Machine&, std::uint64_t) override {}
    void keyDelivered(const KeyEvent& event) override {
        history.push_back(event);
        if (known) script += formatKeyEvent(event);
    }
    void restart() {
        script.clear();
        history.clear();
        known = true;
    }
    // The history as a loaded state has it (or none: the events from the load on are kept for
    // rewind, but the recording is not known from power-on).
    void resume(const StateKeys& keys) {
        known = keys.hasHistory;
        history = known ? keys.history : std::vector<KeyEvent>{};
        rewrite();
    }
    void rewrite() {
        script.clear();
        if (!known) return;
        for (const KeyEvent& event : history)
            script += formatKeyEvent(event);
    }
};

// What quorven_frame returns besides an exit code (0..255) of a run that has ended.
constexpr int FRAME_RUNNING = -1;
constexpr int FRAME_STANDING = -2;  // at ?frames=N, shown
// Without the clock the page gets a turn this often, so that it stays responsive.
constexpr double STAND_SLICE_MS = 30;

// While Backspace is held, rewind goes back at REWIND_SPEED times real time.
constexpr double REWIND_SPEED = 2;

Machine machine;
std::optional<Game> game;
ChipInStep chip;                       // the chip where the card's stands: states hold it
std::vector<std::uint8_t> stateBytes;  // the state just saved, or the one to load
std::string stateFault;
GameRewind gameRewind;
bool rewinding = false;
double rewindTarget = 0;  // the retrace rewind is going back to
double rewindLastMs = 0;
WebHost host;
Recorder recorder;
std::vector<KeyEvent> nextScript;  // the script the next run replays
std::string fault;                 // the last rejected script's fault
bool tracing = false;
std::string lastTrace;
bool powerOnWanted = true;

// clang-format off
EM_JS(double, webStandAt, (), { return Module.page.standAt; });
// clang-format on

void keepTrace(void*, const Game& current) {
    formatTraceLine(current, lastTrace);
}

bool ended() {
    return game->frame.phase == ProgramPhase::ENDED;
}

void powerOn() {
    powerOnWanted = false;
    resetMachine(machine, &host);
    game.emplace(machine);
    if (tracing) game->passObserver = keepTrace;
    host.script = std::move(nextScript);
    nextScript.clear();
    recorder.restart();
    resetChipInStep(chip);
    // The card has room for the host's stream and the chip, always.
    if (!attachChipInStep(machine.opl, chip)) emscripten_log(EM_LOG_ERROR, "no room for the chip");
    host.beginRun(machine);
    rewindClear(gameRewind.buffer);
    rewinding = false;
}

// The state of the program as it stands (at a wait point) into `out`: with the key history
// when it is known. False, with stateFault, after the end (no wait point follows it).
bool saveNow(std::vector<std::uint8_t>& out, bool withHistory) {
    if (ended()) {
        stateFault = "the game has ended: there is nothing to save";
        return false;
    }
    StateKeys keys;
    keys.heldOrder = host.heldOrder();
    keys.hasHistory = withHistory && recorder.known;
    if (keys.hasHistory) keys.history = recorder.history;
    return saveState(*game, chip, keys, out, stateFault);
}

// Goes on from a state that has been loaded into the game and the chip.
void resumeLoaded(const StateKeys& keys) {
    powerOnWanted = false;
    const std::uint64_t retrace = stateRetrace(*game);
    host.resumeFrom(machine, keys.heldOrder, retrace, &chip.chip);
    if (tracing) game->passObserver = keepTrace;
}

// Backspace held: each frame goes back as far as REWIND_SPEED times the wall clock asks (no
// further than rewind reaches), the picture with it; the sound stays silent until rewind lets go.
void rewindFrame(double nowMs) {
    rewindTarget -= REWIND_SPEED * (nowMs - rewindLastMs) * RETRACES_PER_SECOND / 1000.0;
    rewindLastMs = nowMs;
    const auto reach = static_cast<double>(rewindReach(gameRewind));
    if (rewindTarget < reach) rewindTarget = reach;
    const auto retrace = static_cast<std::uint64_t>(rewindTarget);
    if (reach == 0 || retrace >= stateRetrace(*game)) return;
    std::vector<std::uint16_t> heldOrder;
    if (!rewindGame(gameRewind, *game, chip, recorder.history, retrace, heldOrder)) return;
    recorder.rewrite();
    host.resumeFrom(machine, heldOrder, retrace, nullptr);
}

// ?frames=N: a slice of the steps to the first wait point after the start of retrace N.
int standStep() {
    const double until = emscripten_get_now() + STAND_SLICE_MS;
    while (!ended() && machine.nextRetrace <= host.standAt) {
        stepProgram(*game);
        if (emscripten_get_now() >= until) return FRAME_RUNNING;
    }
    if (ended()) return game->frame.exitCode;
    host.present();
    return FRAME_STANDING;
}

}  // namespace

extern "C" {

// The key script of this run so far.
EMSCRIPTEN_KEEPALIVE const char* quorven_recording() {
    return recorder.script.c_str();
}

// Replays a key script from power-on; on a fault nothing changes and the result is
// "NAME:LINE: fault".
EMSCRIPTEN_KEEPALIVE const char* quorven_replay(const char* name, const char* text) {
    std::vector<KeyEvent> events;
    KeyScriptError error;
    if (!parseKeyScript(text, events, error)) {
        fault = std::string(name) + ":" + std::to_string(error.line) + ": " + error.fault;
        return fault.c_str();
    }
    nextScript = std::move(events);
    powerOnWanted = true;
    return "";
}

// Powers on afresh at the next frame (after the end of a run: the player wants another).
EMSCRIPTEN_KEEPALIVE void quorven_power_on() {
    powerOnWanted = true;
}

// The page's animation frame (or, at ?frames=N, its next turn): steps the program until machine
// time has caught up with the page's clock `nowMs`, then shows the newest screen and hands over
// the sound. Returns -1 while the run goes on, -2 once standing at ?frames=N, or the exit code
// of a run that has ended.
EMSCRIPTEN_KEEPALIVE int quorven_frame(double nowMs) {
    if (powerOnWanted) powerOn();
    if (host.standAt != 0) return ended() ? game->frame.exitCode : standStep();
    if (ended()) {
        // A pad's A, Start or Back plays again, as a key or a click on the page does.
        if (!host.padAsksToPlay()) return game->frame.exitCode;
        powerOn();
    }
    if (rewinding) {
        rewindFrame(nowMs);
        return FRAME_RUNNING;
    }
    host.frameStarts();
    const std::uint64_t due = host.clockTime(nowMs, retraceStart(machine.nextRetrace));
    while (!ended() && retraceStart(machine.nextRetrace) <= due)
        stepProgram(*game);
    host.frameDone(machine);
    if (!ended() && !keepKeyframe(gameRewind, *game, chip, host.heldOrder()))
        emscripten_log(EM_LOG_WARN, "rewind keeps no state here: %s", gameRewind.error.c_str());
    return ended() ? game->frame.exitCode : FRAME_RUNNING;
}

// Saves the state as the program stands, with its key history, for the page to keep: its size
// (the bytes at quorven_state_data), or 0 with quorven_state_fault.
EMSCRIPTEN_KEEPALIVE int quorven_save_state() {
    if (!game || !saveNow(stateBytes, true)) return 0;
    return static_cast<int>(stateBytes.size());
}

// The page's state buffer: `size` bytes for the page to fill with a state to load.
EMSCRIPTEN_KEEPALIVE std::uint8_t* quorven_state_buffer(int size) {
    stateBytes.resize(static_cast<std::size_t>(std::max(size, 0)));
    return stateBytes.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quorven_state_data() {
    return stateBytes.data();
}
EMSCRIPTEN_KEEPALIVE const char* quorven_state_fault() {
    return stateFault.c_str();
}

// Loads the state in the page's buffer (a state file of this build, whole or its fixed part
// alone): 1, the program going on from it, even after the end; 0 with quorven_state_fault,
// nothing changed.
EMSCRIPTEN_KEEPALIVE int quorven_load_state() {
    if (powerOnWanted) powerOn();
    StateKeys keys;
    const bool loaded = stateBytes.size() > stateFixedSize()
                            ? loadState(stateBytes, *game, chip, keys, stateFault)
                            : loadStateFixedPart(stateBytes, *game, chip, keys, stateFault);
    if (!loaded) return 0;
    recorder.resume(keys);
    rewindClear(gameRewind.buffer);
    rewinding = false;
    resumeLoaded(keys);
    return 1;
}

// Backspace down (1) and up (0): rewind goes back while it is held; let go, the game goes on
// from there, its sound with it.
EMSCRIPTEN_KEEPALIVE void quorven_rewind(int on, double nowMs) {
    if (!game || host.standAt != 0 || (on != 0) == rewinding) return;
    if (on) {
        if (ended()) return;
        rewinding = true;
        rewindTarget = static_cast<double>(stateRetrace(*game));
        rewindLastMs = nowMs;
        return;
    }
    rewinding = false;
    StateKeys keys;
    keys.heldOrder = host.heldOrder();
    resumeLoaded(keys);
}

// Whether a key script replays or the history is not known (after a state without it): the
// recording then does not replay from power-on.
EMSCRIPTEN_KEEPALIVE int quorven_history_known() {
    return recorder.known ? 1 : 0;
}

// The newest retrace whose start the machine has passed.
EMSCRIPTEN_KEEPALIVE double quorven_retrace() {
    return static_cast<double>(machine.nextRetrace - 1);
}

// A key of the keyboard, by its KeyboardEvent.code: 0 none the PC has, 1 a PC key, 2 one the game
// reads (see WebHost::pageKey).
EMSCRIPTEN_KEEPALIVE int quorven_page_key(const char* code, int press, int repeat) {
    return host.pageKey(code, press != 0, repeat != 0);
}

// The game's state in this run: 0 title, 1 playing, 2 game over.
EMSCRIPTEN_KEEPALIVE int quorven_game_state() {
    return game ? game->frame.gameState : 0;
}

// The PC key a key script names by a word ("up", "ctrl"), or 0: the page's own controls name
// their keys so.
EMSCRIPTEN_KEEPALIVE int quorven_key_id(const char* name) {
    std::optional<std::uint16_t> key = keyByName(name);
    return key ? *key : 0;
}

// A key from the page's own controls (the on-screen pad and buttons).
EMSCRIPTEN_KEEPALIVE void quorven_key(int key, int press) {
    host.keyChange(static_cast<std::uint16_t>(key), press != 0);
}

// The live sound's counters: 0 callbacks, 1 underruns, 2 gaps, 3 late writes, 4 dropped writes,
// 5 resyncs (see host/audio_stream.h).
EMSCRIPTEN_KEEPALIVE double quorven_audio_counter(int which) {
    const AudioCounters* c = host.audioCounters();
    if (!c) return 0;
    const std::atomic<std::uint64_t>* counters[] = {&c->callbacks,  &c->underruns, &c->gaps,
                                                    &c->lateWrites, &c->dropped,   &c->resyncs};
    if (which < 0 || which >= 6) return 0;
    return static_cast<double>(counters[which]->load());
}

EMSCRIPTEN_KEEPALIVE int quorven_replaying() {
    return host.replaying() ? 1 : 0;
}

// The trace line of the newest pass (from when tracing was turned on), for tests and curious
// players.
EMSCRIPTEN_KEEPALIVE void quorven_trace(int on) {
    tracing = on != 0;
    if (game) game->passObserver = tracing ? keepTrace : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* quorven_last_trace() {
    return lastTrace.c_str();
}

}  // extern "C"

int main() {
    host.standAt = static_cast<std::uint64_t>(webStandAt());
    host.observer = &recorder;
    host.attach();
    powerOn();
    // The runtime stays: the page steps the program from here on.
    return 0;
}
