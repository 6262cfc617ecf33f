/*
 * Runs the machine in an SDL window, paced by the wall clock. The machine calls in at two points:
 * waitUntil sleeps until a machine time is due, and retrace takes events, delivers keys and draws.
 * Both clock and sound hang on origin_, the wall-clock moment of machine time 0, which is moved
 * whenever time has to stand still or start afresh. Window events mostly set flags that a later
 * retrace or the caller picks up. A lost display ends the process while the window is opening,
 * showing or hiding; at other times it becomes a request to quit. start must succeed before the
 * volume is kept.
 */
#include "host/window_host.h"

#include <SDL.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/display_watch.h"
#include "host/kept_volume.h"
#include "host/printable_text.h"
#include "host/quiet_stderr.h"
#include "machine/machine.h"
#include "machine/services.h"

namespace {

// The steps are clamped to 0 and MAX_VOLUME: one step down from 5 gives 0, not -5.
constexpr int VOLUME_STEP = 10;
constexpr auto TITLE_NOTE_TIME = std::chrono::milliseconds(1500);
// Further behind the wall clock than this (a debugger stop, a suspended laptop), the host stops
// catching up and starts its schedule afresh.
constexpr auto MAX_LAG = std::chrono::milliseconds(250);
constexpr const char* NO_DISPLAY =
    "no display to open a window on (set DISPLAY, or use --headless)";
constexpr int EXIT_NO_VGA = 1;
constexpr int EXIT_DISPLAY_LOST = 4;

// endWhileOpening takes no argument, so the host reaches it through this pointer. It is set before
// the hook is installed and cleared after the hook is removed, so the hook never finds it null.
WindowHost* opening = nullptr;  // the host whose window is opening

// Why no window opened although a display is named: nothing answers there (setting DISPLAY is
// no help then).
std::string unansweredDisplay() {
    // DISPLAY is tried first, so it is the one named when both are set. A variable set to nothing
    // counts as unset. DISPLAY=:7 gives "nothing answers at DISPLAY=:7".
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && value[0] != '\0')
            return std::string("no display to open a window on: nothing answers at ") + name + "=" +
                   printable(value) + " (or use --headless)";
    return NO_DISPLAY;
}

}  // namespace

void endWhileOpening() {
    opening->lostWhileOpening();
}

// Whether the window already exists decides the result: without one the run ends as if no display
// had been found (1), with one as a display lost (4). Stderr is restored first, because the loss
// may strike while openVideo has it silenced, and the message would vanish.
void WindowHost::lostWhileOpening() {
    unquietStderr();
    bool made = picture_.window != nullptr;
    int code = made ? EXIT_DISPLAY_LOST : EXIT_NO_VGA;
    const char* message = made ? "lost the display" : "lost the display before the window opened";
    if (endRun) endRun(code, message);  // does not return
    std::fprintf(stderr, "quorven: %s\n", message);
    std::fflush(stderr);
    // _exit runs no exit handlers or static destructors and flushes no stdio, hence the flush just
    // before it.
    _exit(code);
}

// May be called again. Once SDL has started, a later call only repeats the first outcome; a
// failure before that leaves both flags false, so the next call tries afresh. The sound is
// attached ahead of these checks and so does not depend on a window.
bool WindowHost::start(Machine& machine) {
    if (sound && !sound_.stream) {
        soundAttach(sound_, machine);
        if (loadedChip) soundResume(sound_, *loadedChip);
    }
    if (started_ || videoStarted_) return started_;
    if (noVga) {
        noDisplayReason = "no VGA adapter (--no-vga)";
        return false;
    }
    picture_.placement.placePath = placePath;
    picture_.placement.scale = scale;
    picture_.placement.startFullscreen = startFullscreen;
    picture_.placement.settingsScale = settings.scale;
    picture_.placement.settingsFullscreen = settings.fullscreen;
    picture_.integerScaling = settings.integerScaling;
    // Until the window is open, a lost display ends the process from inside the call that
    // noticed it: SDL and the OpenGL driver cannot go on from there.
    opening = this;
    watchDisplay();
    watchOpening(endWhileOpening);
    bool opened = openVideo();
    if (opened) {
        // The rate is that of display 0, or 0 if it cannot be read. It decides the presentation,
        // and vsync has to be settled before pictureOpen receives picture_.
        SDL_DisplayMode mode;
        refreshHz_ = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
        presentation_ = resolvePresentation(settings.presentation, refreshHz_);
        refresh_ = refreshClockOf(refreshHz_);
        picture_.vsync = presentation_ == Presentation::VSYNC;
        opened = pictureOpen(picture_, noDisplayReason);
    }
    // The hook goes on success and failure alike: from here on a lost display is found by
    // displayGone and handled by loseDisplay, which lets the run end in order.
    watchOpening(nullptr);
    opening = nullptr;
    if (!opened) return false;
    input_.keys.script = events;
    // A run begun from a loaded state takes over the keys held in it and the retrace it stood at.
    if (loadedChip) resumeKeys(input_.keys, loadedHeld, loadedRetrace);
    soundOpen(sound_);
    started_ = true;
    return true;
}

// On failure noDisplayReason holds the text for the user. SDL_VIDEODRIVER alone is enough to pass
// the first check, since a driver such as offscreen needs no display.
bool WindowHost::openVideo() {
    // Without any display to talk to, say so ourselves rather than let the video drivers print
    // their own complaints while SDL probes them.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        noDisplayReason = NO_DISPLAY;
        return false;
    }
    int status;
    {
        // The inner block ends the silence right after SDL_Init, so that the warnings printed
        // below are seen.
        QuietStderr quiet;
        status = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
    if (status != 0) {
        noDisplayReason = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // Set before the driver check below, so that close shuts SDL down even when that check fails.
    videoStarted_ = true;
    std::vector<std::string> warnings;
    inputStart(input_, settings, warnings);
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "quorven: %s\n", warning.c_str());
    KeptVolume kept;
    bool haveKept = !volumePath.empty() && readKeptVolume(volumePath, kept);
    KeptVolume starting = startingVolume(settings.volume, settings.mute, haveKept, kept);
    // Not announced: the title should show no volume note that the player did not ask for.
    setVolume(starting.volume, starting.muted, false);
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can fall back to a driver that shows nothing when no display answers. SDL_Init then
    // succeeds, but the player would see no window, so this counts as a failure unless the
    // environment chose the driver.
    bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driver ||
        (!chosen && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0))) {
        noDisplayReason = unansweredDisplay();
        return false;
    }
    return true;
}

// This is the live list, not a copy: it changes as keys are delivered, so a caller that wants to
// keep a moment must copy it.
const std::vector<std::uint16_t>& WindowHost::heldKeys() const {
    return input_.keys.heldOrder;
}

void WindowHost::modeSet(Machine&, std::uint8_t mode) {
    if (!displayLost && displayGone()) loseDisplay();
    if (displayLost) return;
    // Showing and hiding wait for the display's answer, which a lost display never gives: a loss
    // then ends the run from inside the wait, as while the window opens.
    opening = this;
    watchOpening(endWhileOpening);
    // Any other mode leaves the window as it is, shown or hidden.
    if (mode == VIDEO_MODE_13H) {
        pictureShow(picture_);
        updateTitle();
    } else if (mode == VIDEO_MODE_TEXT) {
        pictureHide(picture_);
    }
    watchOpening(nullptr);
    opening = nullptr;
}

// Callers test displayLost first, so this happens once. The quit request makes the next retrace
// end the run through the keyboard, and clearing rewindHeld_ makes showRewound stop.
void WindowHost::loseDisplay() {
    // The window, renderer and textures live on the display that is gone: forget them unfreed.
    displayLost = true;
    pictureForget(picture_);
    quitRequested_ = true;
    rewindHeld_ = false;
}

void WindowHost::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Controller events that the input side takes go no further.
        if (inputControllerEvent(input_, event)) continue;
        switch (event.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                rewindHeld_ = false;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        // The release of the rewind key would go to another window, and the rewind
                        // would never end.
                        rewindHeld_ = false;
                        inputFocusLost(input_);
                        updateTitle();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        updateTitle();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // Only standStill acts on this; while the machine runs, its retraces
                        // redraw the window anyway.
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (picture_.window) placementMoved(picture_.placement, picture_.window);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (event.key.repeat) break;  // a PC's repeat only writes 1 again
                // The input side sees every press and release, and hands back a WindowKey for
                // those meant for the window; NONE does nothing.
                windowKey(inputKey(input_, event.key.keysym.scancode, event.type == SDL_KEYDOWN));
                break;
            default:
                break;
        }
    }
}

// Screenshot, state and rewind keys are only noted here, since the machine is not at hand while
// events are read. retrace saves the picture; the caller asks for the others through takeStateKey
// and rewindHeld.
void WindowHost::windowKey(WindowKey key) {
    switch (key) {
        case WindowKey::FULLSCREEN:
            if (picture_.window) placementToggleFullscreen(picture_.placement, picture_.window);
            break;
        case WindowKey::SCREENSHOT:
            screenshotRequested_ = true;
            break;
        case WindowKey::MUTE:
            // Muting leaves volume_ alone, so unmuting returns to the same loudness. A volume step
            // always unmutes: muted at 40, one step up gives 50, audible.
            setVolume(volume_, !muted_, true);
            break;
        case WindowKey::VOLUME_DOWN:
            setVolume(std::max(0, volume_ - VOLUME_STEP), false, true);
            break;
        case WindowKey::VOLUME_UP:
            setVolume(std::min(MAX_VOLUME, volume_ + VOLUME_STEP), false, true);
            break;
        case WindowKey::SAVE_STATE:
        case WindowKey::LOAD_STATE:
            // One slot: of several presses before takeStateKey is called, the last one counts.
            stateKey_ = key;
            break;
        case WindowKey::REWIND_HELD:
            rewindHeld_ = true;
            break;
        case WindowKey::REWIND_LET_GO:
            rewindHeld_ = false;
            break;
        case WindowKey::NONE:
            break;
    }
}

void WindowHost::setVolume(int volume, bool muted, bool announce) {
    volume_ = volume;
    muted_ = muted;
    soundSetVolume(sound_, volume, muted);
    if (!announce) return;
    showNote(muted ? "muted" : "volume " + std::to_string(volume) + " %");
}

// A new note replaces the old one and restarts its 1.5 seconds; retrace removes it when the time
// is up.
void WindowHost::showNote(const std::string& note) {
    titleNote_ = note;
    titleNoteUntil_ = std::chrono::steady_clock::now() + TITLE_NOTE_TIME;
    updateTitle();
}

// Reading clears the slot, so one press is acted on once.
WindowKey WindowHost::takeStateKey() {
    WindowKey key = stateKey_;
    stateKey_ = WindowKey::NONE;
    return key;
}

bool WindowHost::rewindHeld() const {
    return rewindHeld_;
}

void WindowHost::holdSound() {
    soundHold(sound_);
}

// Draws one picture of a rewind, waits out its period and says whether to go on. Machine time does
// not drive it; rewindDue_ is its own schedule.
bool WindowHost::showRewound(Machine& machine) {
    using namespace std::chrono;
    const auto period = microseconds(RETRACE_PERIOD_US);
    auto now = steady_clock::now();
    // A due time more than one period away belongs to an earlier rewind or a stall, so the
    // schedule restarts now. Smaller errors are kept and made up: with a period of about 14.3 ms,
    // being 5 ms behind shortens the next wait to about 9.3 ms, less the drawing.
    if (rewindDue_ < now - period || rewindDue_ > now + period) rewindDue_ = now;
    if (!displayLost && displayGone()) loseDisplay();
    picturePresent(picture_, videoMemory(machine), machine.vga.dac.data());
    rewindDue_ += period;
    std::this_thread::sleep_until(rewindDue_);
    // Events are read after the sleep, so a key let go during it ends the rewind at this picture.
    if (picture_.window) pumpEvents();
    if (!displayLost && displayGone()) loseDisplay();
    if (stopSignal && stopSignal()) return false;
    return rewindHeld_;
}

void WindowHost::resumeFrom(Machine& machine, const Ym3812& chip,
                            const std::vector<std::uint16_t>& heldOrder) {
    using namespace std::chrono;
    // The state stands before nextRetrace, so the retrace last passed is one less.
    inputResume(input_, heldOrder, machine.nextRetrace - 1);
    // The wall clock's origin moved, so that machine time goes on from the state's moment now.
    origin_ = steady_clock::now() - microseconds(machine.time);
    // Otherwise the next waitUntil would take the clock as new and replace the origin just set.
    // The sound receives the same origin and machine time, which keeps it in step with the
    // picture.
    clockStarted_ = true;
    soundResumeAt(sound_, chip, duration_cast<nanoseconds>(origin_.time_since_epoch()).count(),
                  machine.time);
}

void WindowHost::keepVolume() {
    // Without a successful start the volume may never have been set from the settings or the kept
    // file, so nothing is written.
    if (volumePath.empty() || !started_) return;
    if (!writeKeptVolume(volumePath, {volume_, muted_, settings.volume, settings.mute}))
        std::fprintf(stderr, "quorven: cannot keep the volume in %s\n", volumePath.c_str());
}

void WindowHost::updateTitle() {
    std::string title = "Quorven";
    // The pause text outranks a note. The note stays stored and shows again when the focus
    // returns, until a retrace finds it expired.
    if (!focused_ && settings.pauseWhenUnfocused)
        title += " (paused while the window has no focus)";
    else if (!titleNote_.empty())
        title += " (" + titleNote_ + ")";
    pictureSetTitle(picture_, title);
}

// The order matters: events are read first so that their keys reach the machine at this same
// retrace, and a loss found here already ends the run below. The observer is told after the keys
// are in, and drawing comes last.
void WindowHost::retrace(Machine& machine, std::uint64_t k) {
    if (picture_.window) pumpEvents();
    if (!displayLost && displayGone()) loseDisplay();
    if (picture_.shown) placementSettle(picture_.placement, picture_.window);
    inputDeliver(input_, machine, k, observer);
    // 0 means no limit. The test is for equality, so a run resumed beyond that retrace is not
    // stopped by it.
    if (frames != 0 && k == frames) quitRequested_ = true;
    if (quitRequested_) {
        // Closing the window ends the program through its own Esc.
        inputEndRun(input_, machine, k, observer);
        quitRequested_ = false;
    }
    if (screenshotRequested_) {
        screenshotRequested_ = false;
        // Taken from video memory rather than the window, so it also works at a retrace that vsync
        // leaves undrawn.
        saveScreenshot(machine);
    }
    if (!titleNote_.empty() && std::chrono::steady_clock::now() >= titleNoteUntil_) {
        titleNote_.clear();
        updateTitle();
    }
    if (observer) observer->retraceStarted(machine, k);
    present(machine, k);
    // Drawing may be what reveals the loss, so it is checked once more.
    if (!displayLost && displayGone()) loseDisplay();
}

void WindowHost::present(Machine& machine, std::uint64_t k) {
    if (!picture_.shown) return;
    // retraces_ counts retraces with the window shown, presents_ those drawn. With vsync at 60 Hz,
    // about 60 of every 70 are drawn.
    ++retraces_;
    // In vsync, only the picture a refresh of the display will show: the others would be drawn
    // over unseen, or tear.
    if (presentation_ == Presentation::VSYNC &&
        !retraceShown(refresh_, k, static_cast<double>(RETRACE_PERIOD_US)))
        return;
    ++presents_;
    auto before = std::chrono::steady_clock::now();
    picturePresent(picture_, videoMemory(machine), machine.vga.dac.data());
    if (firstPresentNs_ == 0)
        firstPresentNs_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // Without vsync, or drawn in software, the return time says nothing about a refresh; before
    // the clock has started, origin_ has no meaning.
    if (!picture_.vsync || picture_.direct || !clockStarted_) return;
    // A present that waited returned at a refresh: the display's clock, in machine time.
    auto after = std::chrono::steady_clock::now();
    // A quicker return may not have waited for a refresh, so the old phase stays. One that ends
    // 14,300 µs after origin_ sets phaseUs to 14300.
    if (after - before >= std::chrono::milliseconds(2))
        refresh_.phaseUs = static_cast<double>(
            std::chrono::duration_cast<std::chrono::microseconds>(after - origin_).count());
}

void WindowHost::saveScreenshot(Machine& machine) {
    // Numbered files in the current folder, never overwriting an earlier one.
    char name[64];
    // Takes the lowest number not in use: with 0001 and 0003 present, the name is
    // quorven-0002.png.
    for (int n = 1; n < 10000; ++n) {
        std::snprintf(name, sizeof name, "quorven-%04d.png", n);
        std::FILE* existing = std::fopen(name, "rb");
        if (!existing) break;
        std::fclose(existing);
    }
    if (screenshotWriter) {
        std::string error;
        if (!screenshotWriter(name, videoMemory(machine), machine.vga.dac.data(), error))
            std::fprintf(stderr, "quorven: %s\n", error.c_str());
        else
            std::fprintf(stderr, "quorven: saved %s\n", name);
    }
}

void WindowHost::letGo(Machine& machine, std::uint64_t k) {
    inputEndRun(input_, machine, k, observer);
}

void WindowHost::standStill(Machine& machine) {
    // No retrace, no sound, no machine time passes until the focus comes back; then the clock
    // goes on from where it stood.
    auto start = std::chrono::steady_clock::now();
    soundPause(sound_, true);
    // Closing the window or a stop signal must end the pause too, or the program could not be
    // ended while unfocused.
    while (!focused_ && !quitRequested_ && picture_.window && !(stopSignal && stopSignal())) {
        // The null pointer leaves the event queued for pumpEvents. The 100 ms limit makes the loop
        // look at stopSignal even when no event comes.
        SDL_WaitEventTimeout(nullptr, 100);
        pumpEvents();
        if (exposed_) picturePresent(picture_, videoMemory(machine), machine.vga.dac.data());
        exposed_ = false;
    }
    // A pause of 3 s moves the origin 3 s later, so waitUntil sees no lag and does not hurry to
    // catch up.
    origin_ += std::chrono::steady_clock::now() - start;
    soundPause(sound_, false);
}

// Holds the machine until wall-clock time origin_ + t. The first call sets the origin so that t is
// due at once.
void WindowHost::waitUntil(Machine& machine, std::uint64_t t) {
    using namespace std::chrono;
    if (!focused_ && settings.pauseWhenUnfocused && picture_.shown && clockStarted_)
        standStill(machine);
    if (!clockStarted_) {
        // Linux may by default delay a thread's wake-up by some 50 µs to group timers; 1 ns makes
        // the sleeps below end closer to their due time.
        prctl(PR_SET_TIMERSLACK, 1);
        origin_ = steady_clock::now() - microseconds(t);
        clockStarted_ = true;
    }
    auto due = origin_ + microseconds(t);
    auto now = steady_clock::now();
    bool late = now - due > MAX_LAG;
    // 300 ms behind, t becomes now and the lost time is never made up. 100 ms behind, the origin
    // stays and the sleeps are skipped until the machine has caught up.
    if (late) origin_ = now - microseconds(t);
    // Time jumps to t with no port access on the way: every write before t is queued.
    soundPublishClock(sound_, duration_cast<nanoseconds>(origin_.time_since_epoch()).count(), t);
    if (!late && due > now) std::this_thread::sleep_until(due);
}

void WindowHost::close() {
    if (std::getenv("QUORVEN_PRESENT_STATS") && retraces_ != 0)
        std::fprintf(stderr,
                     "quorven: presented %llu of %llu retraces (%s, display at %d Hz, drawn %s); "
                     "the first at %lld.%09lld\n",
                     static_cast<unsigned long long>(presents_),
                     static_cast<unsigned long long>(retraces_),
                     PRESENTATION_NAMES[static_cast<std::size_t>(presentation_)].data(), refreshHz_,
                     picture_.direct ? "in software" : "by the renderer",
                     static_cast<long long>(firstPresentNs_ / 1000000000),
                     static_cast<long long>(firstPresentNs_ % 1000000000));
    // Sound and input do not live on the display, so they are closed, and the volume kept, even
    // when the display is lost.
    keepVolume();
    soundClose(sound_);
    inputClose(input_);
    if (displayLost) return;  // the display is gone: nothing on it can be closed
    pictureClose(picture_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    // Keeps a second close from shutting the SDL subsystems down twice.
    videoStarted_ = false;
}
