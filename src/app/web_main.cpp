// The program in a browser page: power on, run the game in the web host, and when it ends (Esc,
// or a key script dropped on the page) power on again. The page reaches the program through the
// exported functions below.
#include <emscripten.h>

#include <optional>
#include <string>

#include "app/trace.h"
#include "frame/program.h"
#include "game/game.h"
#include "host/key_script.h"
#include "host/web_host.h"
#include "machine/machine.h"

namespace {

// Every key the host delivers this run, as a key script that replays it from power-on.
struct Recorder : HostObserver {
    std::string script;
    void retraceStarted(Machine&, std::uint64_t) override {}
    void keyDelivered(const KeyEvent& event) override { script += formatKeyEvent(event); }
};

Machine machine;
std::optional<Game> game;
WebHost host;
Recorder recorder;
std::vector<KeyEvent> nextScript;  // the script the next run replays
std::string fault;                 // the last rejected script's fault
bool tracing = false;
std::string lastTrace;

void keepTrace(void*, const Game& current) {
    formatTraceLine(current, lastTrace);
}

// clang-format off
EM_JS(double, webStandAt, (), { return Module.page.standAt; });
EM_JS(void, webRunEnded, (int code), { Module.page.runEnded(code); });
EM_ASYNC_JS(void, webWaitForPlay, (), { await Module.page.waitForPlay(); });
// clang-format on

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
    host.requestRestart();
    return "";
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
    for (;;) {
        resetMachine(machine, &host);
        game.emplace(machine);
        if (tracing) game->passObserver = keepTrace;
        host.script = std::move(nextScript);
        nextScript.clear();
        recorder.script.clear();
        host.beginRun(machine);
        int code = 0;
        try {
            code = runProgramToEnd(*game);
        } catch (const WebRestart&) {
            continue;
        }
        webRunEnded(code);
        webWaitForPlay();
    }
}
