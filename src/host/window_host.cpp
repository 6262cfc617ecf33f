#include "host/window_host.h"

#include <SDL.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/display_watch.h"
#include "host/headless_host.h"
#include "host/sdl_scan_codes.h"
#include "machine/machine.h"

namespace {

constexpr int DEFAULT_WIDTH = 960;
constexpr int DEFAULT_HEIGHT = 720;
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

// The largest 4:3 rectangle that fits the output, centred.
SDL_Rect pictureRect(int width, int height) {
    int w = width, h = width * 3 / 4;
    if (h > height) {
        h = height;
        w = height * 4 / 3;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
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
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            noDisplayReason = std::string("no display: ") + SDL_GetError();
            return false;
        }
        videoStarted_ = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driver ||
        (!chosen && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0))) {
        noDisplayReason = "no display to open a window on (set DISPLAY, or use --headless)";
        return false;
    }
    if (!window_) {
        int width = scale ? 320 * scale : DEFAULT_WIDTH;
        int height = scale ? 240 * scale : DEFAULT_HEIGHT;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        window_ = SDL_CreateWindow("Quorven", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_) prescale_ = !drawsInSoftware(renderer_);
        if (renderer_)
            screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, 320, 200);
        if (!screen_) {
            noDisplayReason = std::string("cannot open a window: ") + SDL_GetError();
            close();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        watchDisplay(window_);
    }
    openAudio();
    return true;
}

void WindowHost::modeSet(Machine&, std::uint8_t mode) {
    if (!window_) return;
    if (mode == 0x13 && !shown_) {
        SDL_ShowWindow(window_);
        if (startFullscreen) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            SDL_ShowCursor(SDL_DISABLE);
            fullscreen_ = true;
        }
        shown_ = true;
    } else if (mode == 0x03 && shown_) {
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
    shown_ = false;
    quitRequested_ = true;
}

void WindowHost::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (handleControllerEvent(controllers_, event, pending_)) continue;
        switch (event.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys released while another window has the focus never reach us.
                    for (std::uint16_t key : heldOrder_)
                        pending_.push_back(makeKeyEvent(0, key, false));
                    releaseControllers(controllers_, pending_);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (event.key.repeat) break;  // a PC's repeat only writes 1 again
                bool press = event.type == SDL_KEYDOWN;
                SDL_Scancode sdl = event.key.keysym.scancode;
                if (sdl == SDL_SCANCODE_F11 || sdl == SDL_SCANCODE_F12) {
                    if (press && sdl == SDL_SCANCODE_F11) {
                        fullscreen_ = !fullscreen_;
                        SDL_SetWindowFullscreen(window_,
                                                fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                        SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
                    }
                    if (press && sdl == SDL_SCANCODE_F12) screenshotRequested_ = true;
                    break;
                }
                if (sdl == SDL_SCANCODE_PAUSE) {
                    if (press) pending_.push_back(pauseKeyEvent());
                    break;
                }
                if (const SdlScanCode* code = findScanCode(sdl))
                    pending_.push_back(makeKeyEvent(0, keyId(code->prefix, code->code), press));
                break;
            }
            default:
                break;
        }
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
    for (KeyEvent& event : pending_) {
        event.retrace = k;
        // A release of a key that is not held (after a focus loss) sends nothing.
        if (event.key != RAW_BYTES_KEY && !event.press && !held_[event.key]) continue;
        deliverKeyEvent(machine, event, held_, heldOrder_, observer);
    }
    pending_.clear();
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
    if (observer) observer->retraceStarted(machine, k);
    if (shown_) present(machine);
    if (!displayLost && displayGone()) loseDisplay();
}

void WindowHost::present(Machine& machine) {
    void* pixels;
    int pitch;
    if (SDL_LockTexture(screen_, nullptr, &pixels, &pitch) != 0) return;
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        auto eight = [&](int c) {
            return static_cast<std::uint32_t>((machine.vga.dac[i * 3 + c] * 255 + 31) / 63);
        };
        colours[i] = 0xFF000000u | eight(0) << 16 | eight(1) << 8 | eight(2);
    }
    const std::uint8_t* source = videoMemory(machine);
    for (int y = 0; y < 200; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 320; ++x)
            row[x] = colours[source[y * 320 + x]];
    }
    SDL_UnlockTexture(screen_);

    int width, height;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_Rect target = pictureRect(width, height);
    // Scale up by whole multiples with nearest pixels, then the small rest smoothly, so the
    // picture stays crisp at any window size and 4:3 rows stay even. A renderer that draws in
    // software cannot afford the extra pass and scales once, with nearest pixels.
    int factor = std::max(1, (target.h + 199) / 200);
    if (prescale_ && factor != scaledFactor_) {
        if (scaled_) SDL_DestroyTexture(scaled_);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    320 * factor, 200 * factor);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        scaledFactor_ = factor;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (prescale_ && scaled_ && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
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

void WindowHost::waitUntil(Machine&, std::uint64_t t) {
    using namespace std::chrono;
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
    audioRender(*static_cast<AudioStream*>(context), reinterpret_cast<float*>(bytes),
                length / static_cast<int>(sizeof(float)),
                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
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
    want.userdata = audio_.get();
    SDL_AudioSpec have{};
    auto open = [&]() -> SDL_AudioDeviceID {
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
    stopAudio();
    closeControllers(controllers_);
    if (displayLost) return;  // the display is gone: nothing on it can be closed
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (screen_) SDL_DestroyTexture(screen_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    scaled_ = screen_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    shown_ = false;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    videoStarted_ = false;
}
