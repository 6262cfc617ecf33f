#include "app/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/export_data.h"
#include "app/options.h"
#include "app/output_file.h"
#include "app/png_writer.h"
#include "app/sound_capture.h"
#include "app/stop_signals.h"
#include "app/trace.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "host/printable_text.h"
#include "host/window_settings.h"
#include "machine/machine.h"
#ifdef QUORVEN_WINDOW
#include "app/settings_file.h"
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
    OutputFile* trace = nullptr;
    OutputFile* wav = nullptr;
    OutputFile* vgm = nullptr;
    OutputFile* oplLog = nullptr;
    std::vector<OutputFile*> screenshots;  // one per request, in order
};

// Screenshots at their retraces and the recording of key events.
struct RunObserver : HostObserver {
    std::vector<ScreenshotRequest> requests;
    std::vector<OutputFile*> screenshots;
    std::vector<bool> taken;
    OutputFile* record = nullptr;

    void retraceStarted(Machine& machine, std::uint64_t k) override {
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (requests[i].retrace != k || taken[i]) continue;
            encodeScreenshot(*screenshots[i], videoMemory(machine), machine.vga.dac.data());
            taken[i] = true;
        }
    }
    void keyDelivered(const KeyEvent& event) override {
        if (record) writeOutput(*record, formatKeyEvent(event));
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
// would write one file and an output that would overwrite the key script.
bool planOutputs(const Options& options, const std::vector<NamedOutput>& named,
                 std::vector<OutputTarget>& targets, std::string& error) {
    targets.resize(named.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (!resolveOutput(named[i].path, targets[i], error)) return false;
        if (!options.input.empty() && outputNamesFile(targets[i], options.input)) {
            error = std::string(named[i].option) + " " + printablePath(named[i].path) +
                    " names the key script of --input";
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
        if (field == &Options::trace) outputs.trace = out;
        if (field == &Options::wav) outputs.wav = out;
        if (field == &Options::vgm) outputs.vgm = out;
        if (field == &Options::oplLog) outputs.oplLog = out;
        if (!field) outputs.screenshots.push_back(out);
        // A WAV or VGM header is completed last, once the sizes are known.
        if ((out == outputs.wav || out == outputs.vgm) && !outputSeekable(*out)) {
            error = std::string(outputs.named[i].option) + " " +
                    printablePath(outputs.named[i].path) +
                    ": the capture's header is completed last, so it needs a file, not a pipe";
            return false;
        }
    }
    return true;
}

// Runs the program until it ends; returns its exit code. A host that ends the run itself says
// why in one line.
int runToTheEnd(Game& game, const Machine& machine) {
    try {
        programEntry(game);
    } catch (const ProgramExit& exit) {
        return exit.code;
    } catch (const HostGaveUp& gaveUp) {
        say("the program did not end within " + std::to_string(HEADLESS_GIVE_UP_RETRACES) +
            " retraces of Esc");
        return gaveUp.code;
    } catch (const HostStopped& stopped) {
        say(std::string("stopped by ") + signalName(stopped.signal) + " at retrace " +
            std::to_string(machine.nextRetrace - 1) + "; the outputs are complete to there");
        return EXIT_SIGNAL_BASE + stopped.signal;
    }
    return 0;
}

int finishOutputs(const Options& options, RunOutputs& outputs, RunObserver& observer,
                  SoundCapture& sound, const Machine& machine, int code);

#ifdef QUORVEN_WINDOW
// The run under way, for a host that must end the process from inside a call it cannot return
// from (the display lost while the window opens).
struct ActiveRun {
    const Options* options = nullptr;
    RunOutputs* outputs = nullptr;
    RunObserver* observer = nullptr;
    SoundCapture* sound = nullptr;
    const Machine* machine = nullptr;
};
ActiveRun activeRun;

[[noreturn]] void endRunNow(int code, const std::string& message) {
    say(message);
    code = finishOutputs(*activeRun.options, *activeRun.outputs, *activeRun.observer,
                         *activeRun.sound, *activeRun.machine, code);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}
#endif

// Runs the program in the host the options ask for, until it ends; returns its exit code.
int playGame(const Options& options, [[maybe_unused]] const WindowSettings& settings,
             const std::vector<KeyEvent>& events, RunOutputs& outputs, RunObserver& observer,
             SoundCapture& sound, Machine& machine, Game& game) {
    HeadlessHost headless;
    std::string noWindowReason;
#ifdef QUORVEN_WINDOW
    WindowHostHandle window;  // loaded only when a window is wanted
#endif
    Host* host = &headless;
    if (options.headless) {
        headless.events = events;
        headless.frames = options.frames;
        headless.vga = !options.noVga;
        headless.observer = &observer;
        headless.stopSignal = stopSignal;
    } else {
#ifdef QUORVEN_WINDOW
        std::string reason;
        window = loadWindowHost(reason);
        if (window) {
            window->events = events;
            window->frames = options.frames;
            window->noVga = options.noVga;
            window->sound = !options.noSound;
            window->scale = options.scale;
            window->startFullscreen = options.fullscreen;
            window->settings = settings;
            window->placePath = windowPlacePath();
            window->observer = &observer;
            window->screenshotWriter = writeScreenshot;
            window->endRun = endRunNow;
            activeRun = {&options, &outputs, &observer, &sound, &machine};
            host = window.get();
        } else {
            // Without its window host the program finds no VGA, and says why below.
            headless.vga = false;
            noWindowReason = reason;
        }
#else
        headless.vga = false;
#endif
    }
    resetMachine(machine, host);
    machine.opl.connected = !options.noSound;
    startSoundCapture(sound, machine.opl);
#ifdef QUORVEN_WINDOW
    if (window) window->start(machine);  // the window, its input and sound, before the program
#endif
    if (outputs.trace) {
        game.passObserver = writeTracePass;
        game.passObserverContext = outputs.trace;
    }

    int code = runToTheEnd(game, machine);
#ifdef QUORVEN_WINDOW
    if (window) {
        window->close();
        noWindowReason = window->noDisplayReason;
    }
    if (code == EXIT_NO_VGA && !options.headless && !options.noVga) say(noWindowReason);
    if (window && window->displayLost) {
        say("lost the display");
        code = EXIT_DISPLAY_LOST;
    }
#endif
    if (code == EXIT_NO_VGA && options.noVga) say("no VGA adapter (--no-vga): the game needs one");
    if (machine.keyboard.dropped != 0)
        say(std::to_string(machine.keyboard.dropped) +
            " key bytes were lost: the keyboard buffer was full");
    return code;
}

// Completes and moves every output into place. Each one that could not be written is named on
// its own line; then the run's code becomes 2.
int finishOutputs(const Options& options, RunOutputs& outputs, RunObserver& observer,
                  SoundCapture& sound, const Machine& machine, int code) {
    finishSoundCapture(sound, machine.time);
    bool allWritten = true;
    std::size_t shot = 0;
    for (std::size_t i = 0; i < outputs.files.size(); ++i) {
        OutputFile& out = *outputs.files[i];
        if (!outputs.named[i].field) {
            std::size_t request = shot++;
            if (!observer.taken[request]) {
                // Never reached: the file the user has at that name stays as it was.
                discardOutput(out);
                say("screenshot " + printablePath(options.screenshots[request].path) +
                    " not taken: the run ended before retrace " +
                    std::to_string(options.screenshots[request].retrace));
                continue;
            }
        }
        std::string error;
        if (!commitOutput(out, error)) {
            say(error);
            allWritten = false;
        }
    }
    return allWritten ? code : EXIT_BAD_INPUT;
}

}  // namespace

int runProgram(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    ignoreWriteSignals();
    if (options.help) return printText(usageText());
    if (options.version) return printText(versionText());
    if (!options.exportDirectory.empty())
        return exportData(options.exportDirectory, error) ? 0 : fail(error);
    WindowSettings settings;
    if (!windowSettings(options, settings, error)) return error.empty() ? 0 : fail(error);

    std::vector<KeyEvent> events;
    if (!loadKeyScript(options, events, error)) return fail(error);
    if (options.headless && options.frames == 0 && !scriptPressesEsc(events))
        return fail("a headless run needs --frames N or a key script that presses esc");

    RunOutputs outputs;
    if (!openOutputs(options, outputs, error)) return fail(error);  // temporary files go with it
    // The window host leaves these signals to SDL, which turns them into a closed window.
    if (options.headless) watchStopSignals();

    RunObserver observer;
    observer.requests = options.screenshots;
    observer.screenshots = outputs.screenshots;
    observer.taken.assign(options.screenshots.size(), false);
    observer.record = outputs.record;
    SoundCapture sound;
    sound.wav = outputs.wav;
    sound.vgm = outputs.vgm;
    sound.oplLog = outputs.oplLog;

    static Machine machine;
    static Game game(machine);
    int code = playGame(options, settings, events, outputs, observer, sound, machine, game);
    return finishOutputs(options, outputs, observer, sound, machine, code);
}
