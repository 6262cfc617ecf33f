#include "host/window_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/display_watch.h"
#include "host/headless_host.h"
#include "host/picture_scaler.h"
#include "host/sdl_scan_codes.h"
#include "host/volume.h"
#include "host/window_place.h"
#include "machine/machine.h"
#include "machine/services.h"

namespace {

constexpr int VOLUME_STEP = 10;
constexpr auto TITLE_NOTE_TIME = std::chrono::milliseconds(1500);

// Other libraries' complaints while they look for a sound device or a display (ALSA's lines,
// for one) go nowhere: the host says what went wrong in one line of its own.
struct QuietStderr {
    int saved = -1;
    QuietStderr() {
        std::fflush(stderr);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};
// Further behind the wall clock than this (a debugger stop, a suspended laptop), the host stops
// catching up and starts its schedule afresh.
constexpr auto MAX_LAG = std::chrono::milliseconds(250);

// True for SDL's own software renderer and for OpenGL drawn by a software rasteriser (as under
// a virtual display), where every extra full-window pass costs the frame loop milliseconds.
bool drawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return SDL_strstr(text, "llvmpipe") || SDL_strstr(text, "softpipe") ||
           SDL_strstr(text, "Software Rasterizer");
}

}  // namespace

bool WindowHost::vgaPresent() {
    if (noVga) {
        noDisplayReason = "no VGA adapter (--no-vga)";
        return false;
    }
    if (!videoStarted_) {
        // Without any display to talk to, say so ourselves rather than let the video drivers
        // print their own complaints while SDL probes them.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
            !std::getenv("SDL_VIDEODRIVER")) {
            noDisplayReason = "no display to open a window on (set DISPLAY, or use --headless)";
            return false;
        }
        int status;
        {
            QuietStderr quiet;
            status = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        }
        if (status != 0) {
            noDisplayReason = std::string("no display: ") + SDL_GetError();
            return false;
        }
        videoStarted_ = true;
        std::vector<std::string> warnings;
        bindings_ = resolveBindings(settings, warnings);
        for (const std::string& warning : warnings)
            std::fprintf(stderr, "quorven: %s\n", warning.c_str());
        controllers_.buttonControl = bindings_.buttonControl;
        setVolume(settings.volume, settings.mute, false);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driver ||
        (!chosen && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0))) {
        noDisplayReason = "no display to open a window on (set DISPLAY, or use --headless)";
        return false;
    }
    if (!window_) {
        openWindow();
        if (!window_) return false;
    }
    openAudio();
    return true;
}

void WindowHost::openWindow() {
    int factor = scale ? scale : settings.scale;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    window_ =
        SDL_CreateWindow("Quorven", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * factor,
                         240 * factor, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    {
        QuietStderr quiet;  // OpenGL drivers that are looked for and not there say so
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ && drawsInSoftware(renderer_) && useWindowSurface()) direct_ = true;
    }
    if (renderer_ && !direct_)
        screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, 320, 200);
    if (!screen_ && !direct_) {
        noDisplayReason = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    watchDisplay(window_);
    placeOnDesktop();
}

void WindowHost::placeOnDesktop() {
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return;
    WindowPlace kept;
    bool fromCommandLine = scale != 0 || startFullscreen;
    if (!fromCommandLine && !placePath.empty() && readWindowPlace(placePath, kept) &&
        kept.scale == settings.scale) {
        // Where the player left it, as long as it is still on a display and fits there.
        SDL_Rect wanted{kept.x, kept.y, kept.width, kept.height};
        SDL_Rect seen;
        bool onScreen = false;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 &&
                SDL_IntersectRect(&wanted, &bounds, &seen) && seen.w >= 64 && seen.h >= 64)
                onScreen = true;
        }
        if (onScreen && kept.width <= usable.w && kept.height <= usable.h && kept.width >= 320 &&
            kept.height >= 240) {
            SDL_SetWindowSize(window_, kept.width, kept.height);
            SDL_SetWindowPosition(window_, kept.x, kept.y);
            keptFullscreen_ = kept.fullscreen ? 1 : 0;
            return;
        }
    }
    fitOnDesktop(false);
}

void WindowHost::fitOnDesktop(bool onlyIfTooLarge) {
    // Never larger than the usable desktop, with the window's frame where it has one (known
    // once the window is shown), and centred on it.
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    int room = std::max(1, usable.w - left - right),
        roomHigh = std::max(1, usable.h - top - bottom);
    int width, height;
    SDL_GetWindowSize(window_, &width, &height);
    bool tooLarge = width > room || height > roomHigh;
    if (onlyIfTooLarge && !tooLarge) return;
    if (tooLarge) {
        int factor = std::min(room / 320, roomHigh / 240);
        if (factor >= 1) {
            width = 320 * factor;
            height = 240 * factor;
        } else {
            PictureRect fit = fitPicture(room, roomHigh);
            width = fit.width;
            height = fit.height;
        }
        SDL_SetWindowSize(window_, width, height);
    }
    SDL_SetWindowPosition(window_, usable.x + left + (room - width) / 2,
                          usable.y + top + (roomHigh - height) / 2);
}

void WindowHost::keepPlace() {
    // A size or fullscreen chosen on the command line is for this run only.
    if (placePath.empty() || !window_ || scale != 0 || startFullscreen) return;
    WindowPlace place{windowedX_,      windowedY_,  windowedWidth_,
                      windowedHeight_, fullscreen_, settings.scale};
    if (place.width <= 0) return;
    if (!writeWindowPlace(placePath, place))
        std::fprintf(stderr, "quorven: cannot keep the window's place in %s\n", placePath.c_str());
}

bool WindowHost::useWindowSurface() {
    // The window's own pixels, written through the display server's shared memory, in place of
    // the renderer: only where they hold 32-bit RGB as the picture is made.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    Uint32 format = surface ? surface->format->format : 0u;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) return true;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    return false;
}

void WindowHost::modeSet(Machine&, std::uint8_t mode) {
    if (!window_) return;
    if (mode == VIDEO_MODE_13H && !shown_) {
        SDL_ShowWindow(window_);
        fitOnDesktop(true);  // the frame a window manager put round it may not fit
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        bool kept = keptFullscreen_ >= 0 ? keptFullscreen_ == 1 : settings.fullscreen;
        if (startFullscreen || (scale == 0 && kept)) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            SDL_ShowCursor(SDL_DISABLE);
            fullscreen_ = true;
        }
        shown_ = true;
        updateTitle();
    } else if (mode == VIDEO_MODE_TEXT && shown_) {
        keepPlace();
        SDL_HideWindow(window_);
        shown_ = false;
    }
}

void WindowHost::loseDisplay() {
    // The window, renderer and textures live on the display that is gone: forget them unfreed.
    displayLost = true;
    window_ = nullptr;
    renderer_ = nullptr;
    screen_ = scaled_ = nullptr;
    direct_ = false;
    surface_ = nullptr;
    shown_ = false;
    quitRequested_ = true;
}

void WindowHost::pumpEvents() {
    SDL_Event event;
    std::vector<KeyEvent> fromControllers;
    while (SDL_PollEvent(&event)) {
        if (handleControllerEvent(controllers_, event, fromControllers)) {
            for (const KeyEvent& change : fromControllers)
                inputChanged(change.key, change.press);
            fromControllers.clear();
            continue;
        }
        switch (event.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        releaseHeldInputs();
                        updateTitle();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        updateTitle();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (!fullscreen_ && window_) {
                            SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
                            SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
                        }
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (event.key.repeat) break;  // a PC's repeat only writes 1 again
                keyChanged(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
                break;
            default:
                break;
        }
    }
}

void WindowHost::keyChanged(int sdlScancode, bool press) {
    auto key = static_cast<SDL_Scancode>(sdlScancode);
    int control = key < SDL_NUM_SCANCODES ? bindings_.keyControl[key] : NO_CONTROL;
    const SdlScanCode* own = findScanCode(key);
    std::uint16_t ownCode = own ? keyId(own->prefix, own->code) : 0;
    if (control != NO_CONTROL) {
        inputChanged(boundCode(control, ownCode), press);
    } else if (isWindowKey(key)) {
        if (press) windowKey(key);
    } else if (key == SDL_SCANCODE_PAUSE) {
        if (press) pending_.push_back(pauseKeyEvent());
    } else if (own && !isControlCode(ownCode)) {
        inputChanged(ownCode, press);
    }
}

void WindowHost::inputChanged(std::uint16_t code, bool press) {
    // Two keys or buttons on one code press it once and let go of it with the last of them.
    std::uint8_t& holders = holders_[code];
    if (press) {
        if (holders++ == 0) pending_.push_back(makeKeyEvent(0, code, true));
    } else if (holders > 0 && --holders == 0) {
        pending_.push_back(makeKeyEvent(0, code, false));
    }
}

void WindowHost::releaseHeldInputs() {
    // Keys released while another window has the focus never reach us: at the next edge every
    // key held then is let go, those pressed since the last edge too.
    releaseAtEdge_ = true;
    std::vector<KeyEvent> ignored;
    releaseControllers(controllers_, ignored);
    holders_.fill(0);
}

void WindowHost::windowKey(int sdlScancode) {
    switch (sdlScancode) {
        case SDL_SCANCODE_F11:
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
            break;
        case SDL_SCANCODE_F12:
            screenshotRequested_ = true;
            break;
        case SDL_SCANCODE_F8:
        case SDL_SCANCODE_MUTE:
        case SDL_SCANCODE_AUDIOMUTE:
            setVolume(volume_, !muted_, true);
            break;
        case SDL_SCANCODE_F9:
        case SDL_SCANCODE_VOLUMEDOWN:
            setVolume(std::max(0, volume_ - VOLUME_STEP), false, true);
            break;
        case SDL_SCANCODE_F10:
        case SDL_SCANCODE_VOLUMEUP:
            setVolume(std::min(MAX_VOLUME, volume_ + VOLUME_STEP), false, true);
            break;
        default:
            break;
    }
}

void WindowHost::setVolume(int volume, bool muted, bool announce) {
    volume_ = volume;
    muted_ = muted;
    audioOutput_.gain.store(volumeGain(volume, muted), std::memory_order_relaxed);
    if (!announce) return;
    titleNote_ = muted ? "muted" : "volume " + std::to_string(volume) + " %";
    titleNoteUntil_ = std::chrono::steady_clock::now() + TITLE_NOTE_TIME;
    updateTitle();
}

void WindowHost::updateTitle() {
    if (!window_) return;
    std::string title = "Quorven";
    if (!focused_ && settings.pauseWhenUnfocused)
        title += " (paused while the window has no focus)";
    else if (!titleNote_.empty())
        title += " (" + titleNote_ + ")";
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_, title.c_str());
    }
}

void WindowHost::deliverPending(Machine& machine, std::uint64_t k) {
    // A key pressed and let go again since the last edge would come and go unseen by the game:
    // its release (and whatever follows for that key) waits for the next edge.
    std::vector<KeyEvent> changes;
    changes.swap(deferred_);
    changes.insert(changes.end(), pending_.begin(), pending_.end());
    pending_.clear();
    std::vector<std::uint16_t> pressedNow, heldBack;
    auto contains = [](const std::vector<std::uint16_t>& keys, std::uint16_t key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    for (KeyEvent& event : changes) {
        if (event.key != RAW_BYTES_KEY &&
            (contains(heldBack, event.key) || (!event.press && contains(pressedNow, event.key)))) {
            if (!contains(heldBack, event.key)) heldBack.push_back(event.key);
            deferred_.push_back(event);
            continue;
        }
        event.retrace = k;
        // A release of a key that is not held (after a focus loss) sends nothing.
        if (event.key != RAW_BYTES_KEY && !event.press && !held_[event.key]) continue;
        if (event.key != RAW_BYTES_KEY && event.press) pressedNow.push_back(event.key);
        deliverKeyEvent(machine, event, held_, heldOrder_, observer);
    }
}

void WindowHost::retrace(Machine& machine, std::uint64_t k) {
    if (window_) pumpEvents();
    if (!displayLost && displayGone()) loseDisplay();
    while (nextEvent_ < events.size() && events[nextEvent_].retrace <= k) {
        KeyEvent event = events[nextEvent_++];
        event.retrace = k;
        deliverKeyEvent(machine, event, held_, heldOrder_, observer);
    }
    deliverPending(machine, k);
    if (releaseAtEdge_) {
        releaseHeldKeys(machine, k, held_, heldOrder_, observer);
        deferred_.clear();
        releaseAtEdge_ = false;
    }
    if (frames != 0 && k == frames) quitRequested_ = true;
    if (quitRequested_) {
        // Closing the window ends the program through its own Esc.
        releaseKeysAndPressEsc(machine, k, held_, heldOrder_, observer);
        quitRequested_ = false;
    }
    if (screenshotRequested_) {
        screenshotRequested_ = false;
        saveScreenshot(machine);
    }
    if (!titleNote_.empty() && std::chrono::steady_clock::now() >= titleNoteUntil_) {
        titleNote_.clear();
        updateTitle();
    }
    if (observer) observer->retraceStarted(machine, k);
    if (shown_) present(machine);
    if (!displayLost && displayGone()) loseDisplay();
}

void WindowHost::present(Machine& machine) {
    std::uint32_t colours[256];
    expandPalette(machine.vga.dac.data(), colours);
    if (direct_) {
        presentDirect(machine, colours);
        return;
    }
    int width, height;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    PictureRect place =
        settings.integerScaling ? integerPicture(width, height) : fitPicture(width, height);
    SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    void* pixels;
    int pitch;
    if (SDL_LockTexture(screen_, nullptr, &pixels, &pitch) != 0) return;
    scalePicture(scaler_, videoMemory(machine), colours, 320, 200, pixels, pitch);
    SDL_UnlockTexture(screen_);
    // Scale up by whole multiples with nearest pixels, then the small rest smoothly, so the
    // picture stays crisp at any window size and 4:3 rows stay even.
    int factor = std::max(1, (target.h + 199) / 200);
    if (!settings.integerScaling && factor != scaledFactor_) {
        if (scaled_) SDL_DestroyTexture(scaled_);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    320 * factor, 200 * factor);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        scaledFactor_ = factor;
    }
    // Integer scaling needs no rest: nearest pixels alone give each game pixel its whole block.
    if (!settings.integerScaling && scaled_ && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, scaled_, nullptr, &target);
    } else {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, screen_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
}

void WindowHost::presentDirect(Machine& machine, const std::uint32_t colours[256]) {
    // Drawn in software: the picture is enlarged here, straight into the window's own pixels,
    // which the display server takes as they are (no renderer pass over them).
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    PictureRect place = settings.integerScaling ? integerPicture(surface->w, surface->h)
                                                : fitPicture(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
        // A new surface (the window changed size): its borders are black from now on.
        SDL_FillRect(surface, nullptr, 0);
        surface_ = surface;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
    }
    auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(place.y) * surface->pitch + place.x * 4;
    scalePicture(scaler_, videoMemory(machine), colours, place.width, place.height, origin,
                 surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
}

void WindowHost::saveScreenshot(Machine& machine) {
    // Numbered files in the current folder, never overwriting an earlier one.
    char name[64];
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

void WindowHost::standStill(Machine& machine) {
    // No retrace, no sound, no machine time passes until the focus comes back; then the clock
    // goes on from where it stood.
    auto start = std::chrono::steady_clock::now();
    if (audioDevice_) SDL_PauseAudioDevice(audioDevice_, 1);
    while (!focused_ && !quitRequested_ && window_) {
        SDL_WaitEventTimeout(nullptr, 100);
        pumpEvents();
        if (exposed_ && shown_) present(machine);
        exposed_ = false;
    }
    origin_ += std::chrono::steady_clock::now() - start;
    if (audioDevice_) SDL_PauseAudioDevice(audioDevice_, 0);
}

void WindowHost::waitUntil(Machine& machine, std::uint64_t t) {
    using namespace std::chrono;
    if (!focused_ && settings.pauseWhenUnfocused && shown_ && clockStarted_) standStill(machine);
    if (!clockStarted_) {
        prctl(PR_SET_TIMERSLACK, 1);
        origin_ = steady_clock::now() - microseconds(t);
        clockStarted_ = true;
    }
    auto due = origin_ + microseconds(t);
    auto now = steady_clock::now();
    bool late = now - due > MAX_LAG;
    if (late) origin_ = now - microseconds(t);
    // Time jumps to t with no port access on the way: every write before t is queued.
    if (audio_)
        audioPublishClock(*audio_, duration_cast<nanoseconds>(origin_.time_since_epoch()).count(),
                          t);
    if (!late && due > now) std::this_thread::sleep_until(due);
}

namespace {

constexpr int AUDIO_RATE = 48000;
constexpr int AUDIO_FRAMES = 256;  // 5.3 ms a callback at 48 kHz (SDL wants a power of two)

void audioCallback(void* context, Uint8* bytes, int length) {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    auto& output = *static_cast<WindowHost::AudioOutput*>(context);
    auto* samples = reinterpret_cast<float*>(bytes);
    int count = length / static_cast<int>(sizeof(float));
    audioRender(*output.stream, samples, count,
                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    applyVolume(samples, static_cast<std::size_t>(count),
                output.gain.load(std::memory_order_relaxed));
}

void queueAudioWrite(void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
    audioQueueWrite(*static_cast<AudioStream*>(context), time, reg, value);
}

}  // namespace

void WindowHost::startAudio(Machine& machine) {
    // The writes are queued from the start; the device opens once the window does (a program
    // that finds no display ends without touching the sound system).
    audio_ = std::make_unique<AudioStream>();
    audioStreamInit(*audio_, AUDIO_RATE, AUDIO_FRAMES);
    audio_->latencyBoundUs = AUDIO_LATENCY_MAX_US;  // a busy machine delays the sound, unbroken
    oplAddListener(machine.opl, queueAudioWrite, audio_.get());
}

void WindowHost::openAudio() {
    if (!audio_ || audioDevice_ || audioTried_) return;
    audioTried_ = true;
    SDL_AudioSpec want{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = AUDIO_FRAMES;
    want.callback = audioCallback;
    audioOutput_.stream = audio_.get();
    want.userdata = &audioOutput_;
    SDL_AudioSpec have{};
    auto open = [&]() -> SDL_AudioDeviceID {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        return SDL_OpenAudioDevice(
            nullptr, 0, &want, &have,
            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    };
    audioDevice_ = open();
    if (!audioDevice_) {
        // The card is still there, only unheard: the dummy driver keeps the audio clock running.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        audioDevice_ = open();
        std::fprintf(stderr, "quorven: no audio device (%s): the music plays unheard\n",
                     reason.c_str());
    }
    if (!audioDevice_) {
        std::fprintf(stderr, "quorven: no audio at all: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    audioDriver_ = driver ? driver : "?";
    audioStreamSetDevice(*audio_, have.freq, have.samples);
    SDL_PauseAudioDevice(audioDevice_, 0);
}

void WindowHost::stopAudio() {
    if (!audio_ || !audioDevice_) return;
    SDL_CloseAudioDevice(audioDevice_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioDevice_ = 0;
    if (std::getenv("QUORVEN_AUDIO_STATS")) {
        const AudioCounters& c = audio_->counters;
        std::fprintf(stderr,
                     "quorven: audio: driver %s, %.0f Hz, %d frames a callback; %llu callbacks, "
                     "%llu underruns, %llu gaps, %llu late writes, %llu dropped, %llu resyncs; "
                     "latency %.1f ms, raised %llu times to %.1f ms at most, %.1f ms at the end; "
                     "timeline error %.2f ms on average, %.2f ms at most; device clock %+.3f %%\n",
                     audioDriver_.c_str(), audio_->deviceRate, audio_->bufferFrames,
                     static_cast<unsigned long long>(c.callbacks.load()),
                     static_cast<unsigned long long>(c.underruns.load()),
                     static_cast<unsigned long long>(c.gaps.load()),
                     static_cast<unsigned long long>(c.lateWrites.load()),
                     static_cast<unsigned long long>(c.dropped.load()),
                     static_cast<unsigned long long>(c.resyncs.load()),
                     audio_->baseLatencyUs / 1000.0,
                     static_cast<unsigned long long>(c.latencyRaises.load()),
                     audio_->mostLatencyUs / 1000.0, audio_->latencyUs / 1000.0,
                     audio_->lockedCallbacks
                         ? 1000.0 * audio_->errorSum / static_cast<double>(audio_->lockedCallbacks)
                         : 0.0,
                     1000.0 * audio_->errorMax, -100.0 * audio_->rateAdjust);
    }
    // The chip stays attached to the card but hears nothing more: keep the stream alive.
}

void WindowHost::close() {
    if (shown_) keepPlace();
    stopAudio();
    closeControllers(controllers_);
    if (displayLost) return;  // the display is gone: nothing on it can be closed
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (screen_) SDL_DestroyTexture(screen_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    scaled_ = screen_ = nullptr;
    direct_ = false;
    surface_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    shown_ = false;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    videoStarted_ = false;
}
