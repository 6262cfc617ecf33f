#include "app/run.h"

#include <cstdio>
#include <memory>

#include <sys/stat.h>

#include "app/export_data.h"
#include "app/options.h"
#include "app/png_writer.h"
#include "app/sound_capture.h"
#include "app/trace.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "host/key_script.h"
#include "machine/machine.h"
#ifdef QUORVEN_WINDOW
#include "host/window_host.h"
#include "host/window_module.h"
#endif

namespace {

constexpr int EXIT_NO_VGA = 1;
constexpr int EXIT_BAD_INPUT = 2;

// Removes an output the run made but did not fill. Only plain files: a device given as an output
// (/dev/null, /dev/full) or anything else at that path stays.
void removeOutput(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) std::remove(path.c_str());
}

int fail(const std::string& message) {
    std::fprintf(stderr, "quorven: %s\n", message.c_str());
    return EXIT_BAD_INPUT;
}

// Screenshots at their retraces and the recording of key events.
struct RunObserver : HostObserver {
    std::vector<ScreenshotRequest> screenshots;
    std::vector<bool> taken;
    std::vector<bool> reached;
    std::FILE* record = nullptr;
    std::string error;

    void retraceStarted(Machine& machine, std::uint64_t k) override {
        for (std::size_t i = 0; i < screenshots.size(); ++i) {
            if (screenshots[i].retrace != k) continue;
            reached[i] = true;
            std::string fault;
            if (writeScreenshot(screenshots[i].path, videoMemory(machine), machine.vga.dac.data(),
                                fault)) {
                taken[i] = true;
            } else if (error.empty()) {
                error = fault;
            }
        }
    }
    void keyDelivered(const KeyEvent& event) override {
        if (!record) return;
        std::string line = formatKeyEvent(event);
        std::fwrite(line.data(), 1, line.size(), record);
    }
};

// Opens every output before anything runs, so that a path that cannot be written stops the run
// before it starts. Files made here and never filled are removed at the end.
struct OutputFiles {
    std::vector<std::pair<std::string, std::FILE*>> files;
    std::vector<std::string> probed;  // created only to check that they can be written

    std::FILE* open(const std::string& path, std::string& error) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            error = "cannot write " + path;
        else
            files.emplace_back(path, file);
        return file;
    }
    bool probe(const std::string& path, std::string& error) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) {
            error = "cannot write " + path;
            return false;
        }
        std::fclose(file);
        probed.push_back(path);
        return true;
    }
    bool closeAll(std::string& error) {
        bool ok = true;
        for (auto& [path, file] : files) {
            if (std::fclose(file) != 0 && ok) {
                error = "cannot write " + path;
                ok = false;
            }
        }
        files.clear();
        return ok;
    }
    void removeAll() {
        for (auto& [path, file] : files) {
            std::fclose(file);
            removeOutput(path);
        }
        files.clear();
        for (const std::string& path : probed)
            removeOutput(path);
    }
};

// False when the file cannot be opened or read to its end (a folder opens but cannot be read).
bool readWholeFile(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    text.clear();
    char block[4096];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, count);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool scriptPressesEsc(const std::vector<KeyEvent>& events) {
    for (const KeyEvent& event : events)
        if (pressesEsc(event)) return true;
    return false;
}

}  // namespace

int runProgram(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    if (!options.exportDirectory.empty()) {
        if (!exportData(options.exportDirectory, error)) return fail(error);
        return 0;
    }

    std::vector<KeyEvent> events;
    if (!options.input.empty()) {
        std::string text;
        if (!readWholeFile(options.input, text))
            return fail(options.input + ": cannot read the key script");
        KeyScriptError scriptError;
        if (!parseKeyScript(text, events, scriptError))
            return fail(options.input + ":" + std::to_string(scriptError.line) + ": " +
                        scriptError.fault);
    }
    if (options.headless && options.frames == 0 && !scriptPressesEsc(events))
        return fail("a headless run needs --frames N or a key script that presses esc");

    OutputFiles outputs;
    RunObserver observer;
    std::FILE* trace = nullptr;
    bool opened = true;
    if (opened && !options.record.empty())
        opened = (observer.record = outputs.open(options.record, error)) != nullptr;
    if (opened && !options.trace.empty())
        opened = (trace = outputs.open(options.trace, error)) != nullptr;
    for (const ScreenshotRequest& request : options.screenshots)
        if (opened) opened = outputs.probe(request.path, error);
    SoundCapture sound;
    if (opened && !options.wav.empty())
        opened = (sound.wav = outputs.open(options.wav, error)) != nullptr;
    if (opened && !options.vgm.empty())
        opened = (sound.vgm = outputs.open(options.vgm, error)) != nullptr;
    if (opened && !options.oplLog.empty())
        opened = (sound.oplLog = outputs.open(options.oplLog, error)) != nullptr;
    if (!opened) {
        outputs.removeAll();
        return fail(error);
    }
    observer.screenshots = options.screenshots;
    observer.taken.assign(options.screenshots.size(), false);
    observer.reached.assign(options.screenshots.size(), false);

    static Machine machine;
    static Game game(machine);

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
    } else {
#ifdef QUORVEN_WINDOW
        std::string reason;
        window = loadWindowHost(reason);
        if (window) {
            window->events = events;
            window->noVga = options.noVga;
            window->scale = options.scale;
            window->startFullscreen = options.fullscreen;
            window->observer = &observer;
            window->screenshotWriter = writeScreenshot;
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
    if (window && !options.noSound) window->startAudio(machine);
#endif
    if (trace) {
        game.passObserver = writeTracePass;
        game.passObserverContext = trace;
    }

    int code = 0;
    try {
        programEntry(game);
    } catch (const ProgramExit& exit) {
        code = exit.code;
    } catch (const HostGaveUp& gaveUp) {
        code = gaveUp.code;
        std::fprintf(stderr, "quorven: the program did not end within %llu retraces of Esc\n",
                     static_cast<unsigned long long>(HEADLESS_GIVE_UP_RETRACES));
    }
#ifdef QUORVEN_WINDOW
    if (window) {
        window->close();
        noWindowReason = window->noDisplayReason;
    }
    if (code == EXIT_NO_VGA && !options.headless && !options.noVga)
        std::fprintf(stderr, "quorven: %s\n", noWindowReason.c_str());
#endif
    if (code == EXIT_NO_VGA && options.noVga)
        std::fprintf(stderr, "quorven: no VGA adapter (--no-vga): the game needs one\n");
    for (std::size_t i = 0; i < observer.screenshots.size(); ++i) {
        if (observer.taken[i]) continue;
        removeOutput(observer.screenshots[i].path);
        if (observer.reached[i]) continue;  // it could not be written: said below
        std::fprintf(stderr,
                     "quorven: screenshot %s not taken: the run ended before retrace %llu\n",
                     observer.screenshots[i].path.c_str(),
                     static_cast<unsigned long long>(observer.screenshots[i].retrace));
    }
    bool captured = finishSoundCapture(sound, machine.time, error);
    if (!outputs.closeAll(error) || !captured || !observer.error.empty()) {
        if (error.empty()) error = observer.error;
        std::fprintf(stderr, "quorven: %s\n", error.c_str());
        return EXIT_BAD_INPUT;
    }
    return code;
}
