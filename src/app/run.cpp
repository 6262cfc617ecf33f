#include "app/run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/export_data.h"
#include "app/options.h"
#include "app/output_file.h"
#include "app/own_files.h"
#include "app/png_writer.h"
#include "app/run_states.h"
#ifdef QUORVEN_WINDOW
#include "app/settings_table.h"
#endif
#include "app/sound_capture.h"
#include "app/stop_signals.h"
#include "app/trace.h"
#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "host/printable_text.h"
#include "host/window_settings.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "state/state_file.h"
#ifdef QUORVEN_WINDOW
#include "app/settings_file.h"
#include "app/window_states.h"
#include "host/window_host.h"
#include "host/window_module.h"
#endif

namespace {

constexpr int EXIT_NO_VGA = 1;
constexpr int EXIT_BAD_INPUT = 2;
#ifdef QUORVEN_WINDOW
constexpr int EXIT_DISPLAY_LOST = 4;
#endif
constexpr int EXIT_SIGNAL_BASE = 128;  // as a shell reports a process ended by signal N

void say(const std::string& message) {
    std::fprintf(stderr, "quorven: %s\n", message.c_str());
}

int fail(const std::string& message) {
    say(message);
    return EXIT_BAD_INPUT;
}

// --help and --version: standard output is checked as any output is.
int printText(const std::string& text) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        return fail("cannot write the standard output: " + faultReason(errno ? errno : EIO));
    return 0;
}

// The files of a run, opened before it starts, each with the option that named it.
struct RunOutputs {
    std::vector<NamedOutput> named;
    std::vector<std::unique_ptr<OutputFile>> files;  // one per entry of `named`
    OutputFile* record = nullptr;
    TraceWriter trace;  // its output is null when there is no trace
    OutputFile* wav = nullptr;
    OutputFile* vgm = nullptr;
    OutputFile* oplLog = nullptr;
    std::vector<OutputFile*> screenshots;  // one per request, in order
    std::vector<OutputFile*> states;       // one per --save-state, in order
    // The window writes the recording from the key history when the run ends, as the game was
    // finally played (a load or a rewind takes back what came after its moment).
    bool recordAtEnd = false;
    std::vector<OutputFile*> endedEarly;  // captures a load or rewind ended and committed
    bool endedEarlyFailed = false;
};

// Screenshots at their retraces, the recording of key events and the history states keep.
struct RunObserver : HostObserver {
    std::vector<ScreenshotRequest> requests;
    std::vector<OutputFile*> screenshots;
    std::vector<bool> taken;
    OutputFile* record = nullptr;
    RunStates states;

    void retraceStarted(Machine& machine, std::uint64_t k) override {
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (requests[i].retrace != k || taken[i]) continue;
            encodeScreenshot(*screenshots[i], videoMemory(machine), machine.vga.dac.data());
            taken[i] = true;
        }
    }
    void keyDelivered(const KeyEvent& event) override {
        if (record) writeOutput(*record, formatKeyEvent(event));
        if (states.keepHistory) states.history.push_back(event);
    }
};

bool loadKeyScript(const Options& options, std::vector<KeyEvent>& events, std::string& error) {
    if (options.input.empty()) return true;
    KeyScriptError fault;
    if (readKeyScript(options.input, events, fault)) return true;
    error = printablePath(options.input);
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "literal" + string&&.
    if (fault.line > 0) {
        error += ':';
        error += std::to_string(fault.line);
    }
    error += ": ";
    error += fault.fault;
    return false;
}

bool scriptPressesEsc(const std::vector<KeyEvent>& events) {
    for (const KeyEvent& event : events)
        if (pressesEsc(event)) return true;
    return false;
}

// The window's settings: --write-config writes the defaults and ends the run (false, no error);
// a window run reads them, a headless run reads none, so that its outputs follow from the
// command line alone. False with `error` for a settings file named and not readable.
bool windowSettings(const Options& options, WindowSettings& settings, std::string& error) {
#ifdef QUORVEN_WINDOW
    if (options.writeConfig) {
        std::string written;
        if (!writeDefaultSettings(options.config, written, error)) return false;
        say("wrote the default settings to " + printablePath(written));
        return false;
    }
    if (options.headless) return true;
    std::vector<std::string> warnings;
    if (!loadSettings(options.config, settings, warnings, error)) return false;
    for (const std::string& warning : warnings)
        say(warning);
    return true;
#else
    (void)settings;
    if (!options.writeConfig && options.config.empty()) return true;
    error = "this build has no window, and so no settings file";
    return false;
#endif
}

// Works out where every output goes and refuses, before anything is written, two outputs that
// would write one file and an output that would overwrite the key script or a file of the
// program's own.
bool planOutputs(const Options& options, const std::vector<NamedOutput>& named,
                 std::vector<OutputTarget>& targets, std::string& error) {
    std::vector<OwnFile> kept = ownFiles(options);
    if (!options.input.empty())
        kept.insert(kept.begin(), {options.input, "the key script of --input"});
    if (!options.loadState.empty())
        kept.push_back({options.loadState, "the state of --load-state"});
    targets.resize(named.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (!resolveOutput(named[i].path, targets[i], error)) return false;
        for (const OwnFile& file : kept) {
            if (!outputNamesFile(targets[i], file.path)) continue;
            error = std::string(named[i].option) + " " + printablePath(named[i].path) + " names " +
                    file.what;
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (!sameOutput(targets[j], targets[i])) continue;
            if (named[j].path == named[i].path)
                error = std::string(named[j].option) + " and " + std::string(named[i].option) +
                        " both name " + printablePath(named[i].path);
            else
                error = std::string(named[j].option) + " " + printablePath(named[j].path) +
                        " and " + std::string(named[i].option) + " " +
                        printablePath(named[i].path) + " name one file";
            return false;
        }
    }
    return true;
}

bool openOutputs(const Options& options, RunOutputs& outputs, std::string& error) {
    outputs.named = outputsOf(options);
    std::vector<OutputTarget> targets;
    if (!planOutputs(options, outputs.named, targets, error)) return false;
    for (std::size_t i = 0; i < outputs.named.size(); ++i)
        outputs.files.push_back(std::make_unique<OutputFile>());
    // Devices and pipes first: opening a FIFO waits for its reader, and a Ctrl-C then must find
    // no temporary file made yet.
    for (bool direct : {true, false})
        for (std::size_t i = 0; i < outputs.named.size(); ++i)
            if (targets[i].direct == direct && !openOutput(*outputs.files[i], targets[i], error))
                return false;
    for (std::size_t i = 0; i < outputs.named.size(); ++i) {
        std::string Options::*field = outputs.named[i].field;
        OutputFile* out = outputs.files[i].get();
        if (field == &Options::record) outputs.record = out;
        if (field == &Options::trace) outputs.trace.output = out;
        if (field == &Options::wav) outputs.wav = out;
        if (field == &Options::vgm) outputs.vgm = out;
        if (field == &Options::oplLog) outputs.oplLog = out;
        if (!field && outputs.named[i].option == "--save-state") outputs.states.push_back(out);
        if (!field && outputs.named[i].option == "--screenshot") outputs.screenshots.push_back(out);
        // A WAV or VGM header is completed last, once the sizes are known.
        if ((out == outputs.wav || out == outputs.vgm) && !outputSeekable(*out)) {
            error =
                std::string(outputs.named[i].option) + " " + printablePath(outputs.named[i].path) +
                ": the capture's header is completed last, so it " +
                (outputAppends(*out) ? "cannot be appended to a file" : "needs a file, not a pipe");
            return false;
        }
    }
    return true;
}

// Everything a run holds between its steps. One run per process, in static storage: the machine
// and the game are large, and the Node.js build keeps them from one batch of steps to the next.
struct ActiveRun {
    Options options;
    WindowSettings settings;
    std::vector<KeyEvent> events;
    RunOutputs outputs;
    RunObserver observer;
    SoundCapture sound;
    HeadlessHost headless;
    std::string noWindowReason;
#ifdef QUORVEN_WINDOW
    WindowHostHandle window;  // loaded only when a window is wanted
#endif
    Machine machine;
    Game game{machine};
    ChipInStep chip;  // in step with the machine when the run writes its samples or its state
#ifdef QUORVEN_WINDOW
    WindowStates windowStates;  // F2, F4 and the rewind
#endif
    bool loaded = false;  // the run goes on from --load-state's state
    int endAtOnce = 0;    // an exit code the run ends with before its first step (0: none)
    StateKeys loadedKeys;
};

ActiveRun& activeRun() {
    static ActiveRun run;
    return run;
}

int finishOutputs(const Options& options, RunOutputs& outputs, RunObserver& observer,
                  SoundCapture& sound, const Machine& machine, int code);

#ifdef QUORVEN_WINDOW
// For a host that must end the process from inside a call it cannot return from (the display
// lost while the window opens): the run's outputs finished, then the exit.
[[noreturn]] void endRunNow(int code, const std::string& message) {
    ActiveRun& run = activeRun();
    say(message);
    code = finishOutputs(run.options, run.outputs, run.observer, run.sound, run.machine, code);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}
#endif

// The host the options ask for: the headless one, or the window host when it loads (without it
// the program finds no VGA, and says why at the end).
Host* chooseHost(ActiveRun& run) {
    const Options& options = run.options;
    if (options.headless) {
        run.headless.keys.script = run.events;
        run.headless.frames = options.frames;
        run.headless.vga = !options.noVga;
        run.headless.observer = &run.observer;
    } else {
#ifdef QUORVEN_WINDOW
        std::string reason;
        run.window = loadWindowHost(reason);
        if (WindowHost* window = run.window.get()) {
            window->events = run.events;
            window->frames = options.frames;
            window->noVga = options.noVga;
            window->sound = !options.noSound;
            window->scale = options.scale;
            window->startFullscreen = options.fullscreen;
            window->settings = run.settings;
            if (options.presentation) window->settings.presentation = *options.presentation;
            window->placePath = windowPlacePath();
            window->volumePath = keptVolumePath();
            window->observer = &run.observer;
            if (run.loaded) {
                window->loadedChip = &run.chip.chip;
                window->loadedHeld = run.loadedKeys.heldOrder;
                window->loadedRetrace = stateRetrace(run.game);
            }
            window->screenshotWriter = writeScreenshot;
            window->endRun = endRunNow;
            window->stopSignal = stopSignal;
            return window;
        } else {
            // Without its window host the program finds no VGA, and says why at the end.
            run.headless.vga = false;
            run.noWindowReason = reason;
        }
#else
        run.headless.vga = false;
#endif
    }
    return &run.headless;
}

// Whether the run has a window, whose F2, F4 and rewind keep states.
bool windowKeepsStates(const ActiveRun& run) {
#ifdef QUORVEN_WINDOW
    return run.window != nullptr;
#else
    (void)run;
    return false;
#endif
}

#ifdef QUORVEN_WINDOW
// The game is about to leave the course it played (a quick load, a rewind): the trace and the
// sound captures end at this moment, finished and moved into place.
void endCapturesAt(void* context, const std::string& moment) {
    ActiveRun& run = *static_cast<ActiveRun*>(context);
    RunOutputs& outputs = run.outputs;
    finishSoundCapture(run.sound, run.machine.time);
    run.chip.sink = nullptr;
    std::vector<std::string> names;
    auto end = [&](OutputFile*& output, const char* option) {
        if (!output) return;
        outputs.endedEarly.push_back(output);
        names.emplace_back(option);
        output = nullptr;
    };
    if (outputs.trace.output) run.game.passObserver = nullptr;
    end(outputs.trace.output, "--trace");
    end(run.sound.wav, "--wav");
    end(run.sound.vgm, "--vgm");
    end(run.sound.oplLog, "--opl-log");
    if (names.empty()) return;
    std::vector<std::string> errors;
    outputs.endedEarlyFailed = !commitOutputs(outputs.endedEarly, errors);
    for (const std::string& error : errors)
        say(error);
    say(moment + " ended " + listed(names, " and ") +
        (outputs.endedEarlyFailed ? "" : ": complete to there"));
}

// The window's quick state and rewind, done between two steps.
void startWindowStates(ActiveRun& run) {
    WindowStates& states = run.windowStates;
    states.quickPath = quickStatePath();
    states.recording = run.outputs.record != nullptr;
    states.departing = endCapturesAt;
    states.context = &run;
}
#endif

// Powers the machine on in `host`, or puts the loaded one into it, with the chip and the
// captures attached.
void powerOn(ActiveRun& run, Host* host) {
    const Options& options = run.options;
    if (run.loaded) {
        // The state holds the machine as it stood: only its body is new.
        run.machine.host = host;
        resumeKeys(run.headless.keys, run.loadedKeys.heldOrder, stateRetrace(run.game));
        if (run.outputs.record && !run.outputs.recordAtEnd)
            for (const KeyEvent& event : run.loadedKeys.history)
                writeOutput(*run.outputs.record, formatKeyEvent(event));
    } else {
        resetMachine(run.machine, host);
        run.machine.opl.connected = !options.noSound;
        resetChipInStep(run.chip);
    }
    if (run.outputs.wav || !options.saveStates.empty() || windowKeepsStates(run)) {
        // Without room for the chip on the card the WAV would be silence and the states without
        // their chip: they fail instead.
        if (!attachChipInStep(run.machine.opl, run.chip)) {
            if (run.outputs.wav) failOutput(*run.outputs.wav, EBUSY);
            for (OutputFile* state : run.outputs.states)
                failOutput(*state, EBUSY);
        }
    }
    // A loaded chip also says where the captures begin and what the registers hold.
    if (run.outputs.wav || !options.saveStates.empty() || run.loaded) run.sound.chip = &run.chip;
    startSoundCapture(run.sound, run.machine.opl, run.loaded);
}

// Builds the host the options ask for and powers the machine on in it.
void startGame(ActiveRun& run) {
    powerOn(run, chooseHost(run));
#ifdef QUORVEN_WINDOW
    if (run.window) {
        run.window->start(run.machine);  // the window, its input and sound, first
        startWindowStates(run);
    }
    if (run.loaded && !run.options.headless) {
        // As start-up would have: no window is no VGA; a state in mode 13h shows the window.
        if (!run.window || !run.window->vgaPresent())
            run.endAtOnce = EXIT_NO_VGA;
        else if (run.machine.vga.mode == VIDEO_MODE_13H)
            run.window->modeSet(run.machine, VIDEO_MODE_13H);
    }
#endif
    if (run.outputs.trace.output) {
        run.game.passObserver = writeTracePass;
        run.game.passObserverContext = &run.outputs.trace;
    }
}

// The keys the run's host holds now, in the order pressed.
const std::vector<std::uint16_t>& heldKeysOf(const ActiveRun& run) {
#ifdef QUORVEN_WINDOW
    if (run.window) return run.window->heldKeys();
#endif
    return run.headless.keys.heldOrder;
}

// One step of the program. False once the run has ended, with its exit code; a host that ends
// the run itself, and a stop from outside, say why in one line.
bool stepRun(ActiveRun& run, int& code) {
    if (run.endAtOnce != 0) {
        code = run.endAtOnce;
        return false;
    }
    Machine& machine = run.machine;
    if (int signal = stopSignal()) {
        // Stopped from outside, between two steps: the recording lets go of every key and
        // presses Esc at the next retrace, as a closed window does, so that it replays to here
        // and then ends.
#ifdef QUORVEN_WINDOW
        if (run.window)
            run.window->letGo(machine, machine.nextRetrace);
        else
#endif
            releaseKeysAndPressEsc(run.headless.keys, machine, machine.nextRetrace,
                                   run.headless.observer);
        say(std::string("stopped by ") + signalName(signal) + " at retrace " +
            std::to_string(machine.nextRetrace - 1) + "; the outputs are complete to there");
        code = EXIT_SIGNAL_BASE + signal;
        return false;
    }
    try {
        if (stepProgram(run.game) != ProgramPhase::ENDED) {
            std::string error;
            if (saveDueStates(run.observer.states, run.game, run.chip, heldKeysOf(run), error)) {
#ifdef QUORVEN_WINDOW
                if (run.window)
                    windowStatesStep(run.windowStates, *run.window, run.game, run.chip,
                                     run.observer.states);
#endif
                return true;
            }
            say("cannot save a state: " + error);
            code = EXIT_BAD_INPUT;
            return false;
        }
        code = run.game.frame.exitCode;
    } catch (const HostGaveUp& gaveUp) {
        say("the program did not end within " + std::to_string(HEADLESS_GIVE_UP_RETRACES) +
            " retraces of Esc");
        code = gaveUp.code;
    }
    return false;
}

// Closes the host and says what the end of the run needs said; returns the run's exit code.
int endGame(ActiveRun& run, int code) {
    const Options& options = run.options;
#ifdef QUORVEN_WINDOW
    if (run.window) {
        run.window->close();
        run.noWindowReason = run.window->noDisplayReason;
    }
    if (code == EXIT_NO_VGA && !options.headless && !options.noVga) say(run.noWindowReason);
    if (run.window && run.window->displayLost) {
        say("lost the display");
        code = EXIT_DISPLAY_LOST;
    }
#endif
    if (code == EXIT_NO_VGA && options.noVga) say("no VGA adapter (--no-vga): the game needs one");
    if (run.machine.keyboard.dropped != 0)
        say(std::to_string(run.machine.keyboard.dropped) +
            " key bytes were lost: the keyboard buffer was full");
    return code;
}

// Completes every output and moves them into place together: when one of them could not be
// written, each such is named on its own line, none is moved into place and the code becomes 2.
int finishOutputs(const Options& options, RunOutputs& outputs, RunObserver& observer,
                  SoundCapture& sound, const Machine& machine, int code) {
    finishSoundCapture(sound, machine.time);
    if (outputs.recordAtEnd && outputs.record)
        for (const KeyEvent& event : observer.states.history)
            writeOutput(*outputs.record, formatKeyEvent(event));
    std::vector<OutputFile*> finished;
    std::size_t shot = 0, state = 0;
    for (std::size_t i = 0; i < outputs.files.size(); ++i) {
        OutputFile& out = *outputs.files[i];
        if (outputs.named[i].option == "--save-state") {
            std::size_t request = state++;
            if (!observer.states.saved[request]) {
                discardOutput(out);
                const StateRequest& asked = options.saveStates[request];
                say("state " + printablePath(asked.path) + " not saved: " +
                    (asked.retrace < observer.states.firstRetrace
                         ? "the run began after retrace " + std::to_string(asked.retrace)
                         : "the run ended before a wait point after retrace " +
                               std::to_string(asked.retrace)));
                continue;
            }
        } else if (!outputs.named[i].field) {
            std::size_t request = shot++;
            if (!observer.taken[request]) {
                // Never reached: the file the user has at that name stays as it was.
                discardOutput(out);
                const ScreenshotRequest& asked = options.screenshots[request];
                say("screenshot " + printablePath(asked.path) + " not taken: " +
                    (asked.retrace <= observer.states.firstRetrace
                         ? "the run began after the start of retrace "
                         : "the run ended before retrace ") +
                    std::to_string(asked.retrace));
                continue;
            }
        }
        if (std::find(outputs.endedEarly.begin(), outputs.endedEarly.end(), &out) ==
            outputs.endedEarly.end())
            finished.push_back(&out);
    }
    std::vector<std::string> errors;
    if (commitOutputs(finished, errors)) return outputs.endedEarlyFailed ? EXIT_BAD_INPUT : code;
    for (const std::string& error : errors)
        say(error);
    return EXIT_BAD_INPUT;
}

// Reads and checks --load-state's state and puts it into the run's game and chip, before any
// output is opened. False, with `error`, for a file that is not a whole state of this build or a
// command line that cannot go on from it.
bool loadStartState(ActiveRun& run, std::string& error) {
    const Options& options = run.options;
    const std::string name = printablePath(options.loadState);
    std::vector<std::uint8_t> bytes;
    std::string fault;
    if (!readStateFile(options.loadState, bytes, fault) ||
        !loadState(bytes, run.game, run.chip, run.loadedKeys, fault)) {
        error = name + ": " + fault;
        return false;
    }
    const std::uint64_t retrace = stateRetrace(run.game);
    if (options.frames != 0 && options.frames <= retrace) {
        error = "--frames " + std::to_string(options.frames) +
                " is not after the state's retrace " + std::to_string(retrace) + " (" + name + ")";
        return false;
    }
    if (!options.record.empty() && !run.loadedKeys.hasHistory) {
        error = "--record: the recording could not replay from power-on: " + name +
                " holds no key history";
        return false;
    }
    // The script's events up to the state are its past: they neither play nor count as an Esc.
    std::erase_if(run.events, [&](const KeyEvent& event) { return event.retrace <= retrace; });
    run.loaded = true;
    RunStates& states = run.observer.states;
    states.firstRetrace = retrace;
    states.historyKnown = run.loadedKeys.hasHistory;
    states.history = run.loadedKeys.history;
    return true;
}

// Hands the opened outputs to what writes them: the screenshots, the recording and the states to
// the run's observer, the sound files to the captures.
void connectOutputs(ActiveRun& run) {
    const Options& options = run.options;
    run.observer.requests = options.screenshots;
    run.observer.screenshots = run.outputs.screenshots;
    run.observer.taken.assign(options.screenshots.size(), false);
    // The window's recording is written at the end, from the key history it keeps.
    run.outputs.recordAtEnd = !options.headless;
    run.observer.record = run.outputs.recordAtEnd ? nullptr : run.outputs.record;
    RunStates& states = run.observer.states;
    states.requests = options.saveStates;
    states.files = run.outputs.states;
    states.saved.assign(options.saveStates.size(), false);
    // The window keeps it for its recording, its quick states and the rewind, which plays it
    // forward (from a state without history, the events since).
    states.keepHistory = (!options.saveStates.empty() && states.historyKnown) || !options.headless;
    run.sound.wav = run.outputs.wav;
    run.sound.vgm = run.outputs.vgm;
    run.sound.oplLog = run.outputs.oplLog;
}

// What a run reads before it starts (the window's settings, the key script, the state to load),
// checked, and its outputs opened. False with the exit code when the run ends here.
bool readInputsAndOpenOutputs(ActiveRun& run, int& code) {
    const Options& options = run.options;
    std::string error;
    if (!windowSettings(options, run.settings, error)) {
        code = error.empty() ? 0 : fail(error);
        return false;
    }
    if (!loadKeyScript(options, run.events, error)) {
        code = fail(error);
        return false;
    }
    if (!options.loadState.empty() && !loadStartState(run, error)) {
        code = fail(error);
        return false;
    }
    if (options.headless && options.frames == 0 && !scriptPressesEsc(run.events)) {
        code =
            fail(run.loaded ? "a headless run from a state needs --frames N or a key script "
                              "that presses esc after the state's retrace"
                            : "a headless run needs --frames N or a key script that presses esc");
        return false;
    }
    if (!openOutputs(options, run.outputs, error)) {  // temporary files go with it
        code = fail(error);
        return false;
    }
    return true;
}

}  // namespace

bool beginRun(int argc, char** argv, int& code) {
    ActiveRun& run = activeRun();
    Options& options = run.options;
    std::string error;
    code = 0;
    if (!parseOptions(argc, argv, options, error)) {
        code = fail(error);
        return false;
    }
    ignoreWriteSignals();
    if (options.help || options.version) {
        code = printText(options.help ? usageText() : versionText());
        return false;
    }
    if (!options.exportDirectory.empty()) {
        std::vector<std::string> errors;
        code = exportData(options.exportDirectory, errors) ? 0 : EXIT_BAD_INPUT;
        for (const std::string& line : errors)
            say(line);
        return false;
    }
    if (!readInputsAndOpenOutputs(run, code)) return false;
    // The window host leaves SIGINT and SIGTERM to SDL, which turns them into a closed window.
    if (options.headless)
        watchStopSignals();
    else
        watchHangUpSignal();

    connectOutputs(run);
    startGame(run);
    // A state asked for at the loaded state's own retrace is the loaded moment itself.
    if (run.loaded &&
        !saveDueStates(run.observer.states, run.game, run.chip, heldKeysOf(run), error)) {
        say("cannot save a state: " + error);
        code = finishOutputs(run.options, run.outputs, run.observer, run.sound, run.machine,
                             EXIT_BAD_INPUT);
        return false;
    }
    return true;
}

bool continueRun(int steps, int& code) {
    ActiveRun& run = activeRun();
    for (int i = 0; i < steps; ++i) {
        if (stepRun(run, code)) continue;
        code = endGame(run, code);
        code = finishOutputs(run.options, run.outputs, run.observer, run.sound, run.machine, code);
        return false;
    }
    return true;
}

int runProgram(int argc, char** argv) {
    int code = 0;
    if (!beginRun(argc, argv, code)) return code;
    while (continueRun(1 << 20, code)) {
    }
    return code;
}
