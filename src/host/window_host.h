// The window host: the machine in real time with SDL2. A window on a real display shows video
// memory through the DAC at each retrace, keys and controller buttons become the PC scan-code
// bytes of the game controls they are bound to, machine time follows the wall clock by sleeping
// to each awaited edge, and stands still while the window has no focus (a setting).
//
// The program reaches it through the window module (host/window_module.h): it sets the fields
// below and calls only virtual functions, so that nothing of the host's code, and no SDL, is in
// the program itself.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio_stream.h"
#include "host/game_controller.h"
#include "host/picture_scaler.h"
#include "host/sdl_bindings.h"
#include "host/window_settings.h"
#include "machine/host.h"
#include "machine/key_event.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

struct WindowHost : Host {
    // Settings from the command line.
    std::vector<KeyEvent> events;  // a key script played along with the keyboard
    std::uint64_t frames = 0;      // --frames N: release held keys, press Esc at N (0 = none)
    bool noVga = false;
    int scale = 0;                 // --scale N (0: not given)
    bool startFullscreen = false;  // --fullscreen
    WindowSettings settings;       // from the settings file
    // Where the window's size, place and fullscreen state are kept between runs ("" = nowhere).
    // The command line's --scale or --fullscreen wins over what is kept there.
    std::string placePath;
    HostObserver* observer = nullptr;

    // Writes the F12 screenshot (the app's PNG writer).
    bool (*screenshotWriter)(const std::string& path, const std::uint8_t* videoMemory,
                             const std::uint8_t* dac, std::string& error) = nullptr;

    std::string noDisplayReason;
    // The display went away while the window was open: the run ended as if the window had been
    // closed, without touching the display again (exit code 4).
    bool displayLost = false;

    bool vgaPresent() override;
    void modeSet(Machine& machine, std::uint8_t mode) override;
    void retrace(Machine& machine, std::uint64_t k) override;
    void waitUntil(Machine& machine, std::uint64_t t) override;
    // Live sound: the card's register writes go to the chip in the audio callback. The device
    // opens with the window (SDL's dummy driver when none opens, saying so once on stderr).
    virtual void startAudio(Machine& machine);
    virtual void close();

    // The device's share of the sound: the stream and the volume applied after it.
    struct AudioOutput {
        AudioStream* stream = nullptr;
        std::atomic<float> gain{1.0f};
    };

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;  // 320 x 200, the DAC's colours
    SDL_Texture* scaled_ = nullptr;  // a whole multiple of it, for crisp scaling
    int scaledFactor_ = 0;
    bool direct_ = false;  // software drawing: the picture goes straight into the window surface
    SDL_Surface* surface_ = nullptr;  // the window surface last drawn into, and its size
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    PictureScaler scaler_;
    bool videoStarted_ = false;
    bool shown_ = false;
    bool fullscreen_ = false;
    bool quitRequested_ = false;
    bool screenshotRequested_ = false;
    std::size_t nextEvent_ = 0;
    std::array<bool, 65536> held_{};
    std::vector<std::uint16_t> heldOrder_;
    std::vector<KeyEvent> pending_;   // key changes since the previous edge
    std::vector<KeyEvent> deferred_;  // releases held back to the retrace after their press
    std::array<std::uint8_t, 65536> holders_{};  // keys and buttons now holding each code
    SdlBindings bindings_{};
    bool focused_ = true;
    bool releaseAtEdge_ = false;  // the focus was lost: let go of every key at the next edge
    bool exposed_ = false;        // the window needs drawing again (while time stands still)
    int volume_ = MAX_VOLUME;
    bool muted_ = false;
    std::string titleNote_;  // shown in the title for a moment (the volume)
    std::chrono::steady_clock::time_point titleNoteUntil_{};
    std::string title_;
    int keptFullscreen_ = -1;  // the kept place's fullscreen state (-1: none kept)
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    GameControllers controllers_;
    std::chrono::steady_clock::time_point origin_{};
    bool clockStarted_ = false;
    std::unique_ptr<AudioStream> audio_;
    AudioOutput audioOutput_;
    std::uint32_t audioDevice_ = 0;
    bool audioTried_ = false;
    std::string audioDriver_;

    void openAudio();
    void stopAudio();

    void pumpEvents();
    void keyChanged(int sdlScancode, bool press);
    void inputChanged(std::uint16_t code, bool press);
    void windowKey(int sdlScancode);
    void releaseHeldInputs();
    void deliverPending(Machine& machine, std::uint64_t k);
    void standStill(Machine& machine);
    void openWindow();
    void placeOnDesktop();
    void fitOnDesktop(bool onlyIfTooLarge);
    void keepPlace();
    void setVolume(int volume, bool muted, bool announce);
    void updateTitle();
    bool useWindowSurface();
    void present(Machine& machine);
    void presentDirect(Machine& machine, const std::uint32_t colours[256]);
    void saveScreenshot(Machine& machine);
    void loseDisplay();
};
