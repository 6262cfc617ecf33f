// The window host: the machine in real time with SDL2. A window on a real display shows video
// memory through the DAC at each retrace, keys become PC scan-code bytes, machine time follows
// the wall clock by sleeping to each awaited edge.
//
// The program reaches it through the window module (host/window_module.h): it sets the fields
// below and calls only virtual functions, so that nothing of the host's code, and no SDL, is in
// the program itself.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio_stream.h"
#include "host/game_controller.h"
#include "host/picture_scaler.h"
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
    int scale = 0;
    bool startFullscreen = false;
    bool integerScaling = false;  // whole blocks per game pixel instead of the 4:3 fit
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
    std::vector<KeyEvent> pending_;  // key changes since the previous edge
    GameControllers controllers_;
    std::chrono::steady_clock::time_point origin_{};
    bool clockStarted_ = false;
    std::unique_ptr<AudioStream> audio_;
    std::uint32_t audioDevice_ = 0;
    bool audioTried_ = false;
    std::string audioDriver_;

    void openAudio();
    void stopAudio();

    void pumpEvents();
    bool useWindowSurface();
    void present(Machine& machine);
    void presentDirect(Machine& machine, const std::uint32_t colours[256]);
    void saveScreenshot(Machine& machine);
    void loseDisplay();
};
