// The window host: the machine in real time with SDL2. It is put together from three parts with
// one job each: the picture and its place on the desktop (host/window_picture.h), the input
// (host/window_input.h) and the sound (host/window_sound.h). `start` opens them, before the
// program runs; the VGA check then only answers whether a window opened. Machine time follows
// the wall clock by sleeping to each awaited edge, and stands still while the window has no focus
// (a setting).
//
// The program reaches it through the window module (host/window_module.h): it sets the fields
// below and calls only virtual functions, so that nothing of the host's code, and no SDL, is in
// the program itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/frame_chooser.h"
#include "host/window_input.h"
#include "host/window_picture.h"
#include "host/window_settings.h"
#include "host/window_sound.h"
#include "machine/host.h"
#include "machine/key_event.h"
#include "opl2/ym3812.h"

struct WindowHost : Host {
    // Settings from the command line.
    std::vector<KeyEvent> events;  // a key script played along with the keyboard
    std::uint64_t frames = 0;      // --frames N: release held keys, press Esc at N (0 = none)
    bool noVga = false;
    bool sound = true;             // false: --no-sound, the card is not connected
    int scale = 0;                 // --scale N (0: not given)
    bool startFullscreen = false;  // --fullscreen
    WindowSettings settings;       // from the settings file
    // Where the window's size, place and fullscreen state are kept between runs ("" = nowhere).
    // The command line's --scale or --fullscreen wins over what is kept there.
    std::string placePath;
    // Where the volume and mute set with F8 to F10 are kept ("" = nowhere): the settings file's
    // values win when they have changed since.
    std::string volumePath;
    HostObserver* observer = nullptr;
    // A run that goes on from a loaded state (--load-state): the chip as the state holds it (heard
    // from there on), the keys held and the state's retrace (the script's past). Null: from
    // power-on.
    const Ym3812* loadedChip = nullptr;
    std::vector<std::uint16_t> loadedHeld;
    std::uint64_t loadedRetrace = 0;

    // Writes the F12 screenshot (the app's PNG writer).
    bool (*screenshotWriter)(const std::string& path, const std::uint8_t* videoMemory,
                             const std::uint8_t* dac, std::string& error) = nullptr;

    // Ends the process when the display goes away while the window opens, from inside a video
    // driver's call that cannot be returned to: says `message` in one line, finishes the outputs
    // and exits with `code` (4, or 1 when no window was made yet). Unset: it only says it.
    void (*endRun)(int code, const std::string& message) = nullptr;
    // A signal number when the run is to stop (0: go on), asked while time stands still (the
    // window without the focus), so that the run gets back to its steps, where it stops.
    int (*stopSignal)() = nullptr;

    // Why no window opened (for the one line the program prints when the VGA check fails).
    std::string noDisplayReason;
    // The display went away while the window was open: the run ended as if the window had been
    // closed, without touching the display again (exit code 4).
    bool displayLost = false;

    // Opens the window hidden, the input and the sound device, once, before the program runs:
    // true when a window opened. The card's writes are heard from here on (unless --no-sound).
    virtual bool start(Machine& machine);
    // Closes the window and the sound device, keeping the window's place.
    virtual void close();
    // The keys held now, in the order they were pressed (what a state keeps).
    virtual const std::vector<std::uint16_t>& heldKeys() const;

    // The quick states and the rewind (the app does them between two steps, this host only
    // hears the keys and shows what happened). The state key pressed since the last call
    // (SAVE_STATE, LOAD_STATE or NONE; the last one pressed wins).
    virtual WindowKey takeStateKey();
    // Whether the rewind key is held (false once the focus is lost or the window closed).
    virtual bool rewindHeld() const;
    // Shows `note` in the title for a moment ("state saved").
    virtual void showNote(const std::string& note);
    // The sound falls silent (the card's writes unheard) until `resumeFrom`.
    virtual void holdSound();
    // While the game goes back: shows the picture the machine holds now, takes the window's
    // events and waits out a retrace of the wall clock. True while the rewind key is held.
    virtual bool showRewound(Machine& machine);
    // The game stands at a state it went back to (a load or a rewind): the keys it holds and the
    // script's place as the state has them, the sound going on from `chip` at the machine's time
    // (no catching up, no click), and machine time following the wall clock from there.
    virtual void resumeFrom(Machine& machine, const Ym3812& chip,
                            const std::vector<std::uint16_t>& heldOrder);
    // How a signal ends the run between two steps: every held key let go, then Esc, at retrace
    // k, so that the recording replays to there and ends.
    virtual void letGo(Machine& machine, std::uint64_t k);

    bool vgaPresent() override { return started_; }
    void modeSet(Machine& machine, std::uint8_t mode) override;
    void retrace(Machine& machine, std::uint64_t k) override;
    void waitUntil(Machine& machine, std::uint64_t t) override;

  private:
    WindowPicture picture_;
    WindowInput input_;
    WindowSound sound_;
    bool started_ = false;
    bool videoStarted_ = false;  // SDL's video and controllers are initialised
    bool focused_ = true;
    bool exposed_ = false;  // the window needs drawing again (while time stands still)
    bool quitRequested_ = false;
    bool screenshotRequested_ = false;
    WindowKey stateKey_ = WindowKey::NONE;  // a quick save or load asked for
    bool rewindHeld_ = false;
    std::chrono::steady_clock::time_point rewindDue_{};  // the next picture while going back
    int volume_ = MAX_VOLUME;
    bool muted_ = false;
    std::string titleNote_;  // shown in the title for a moment (the volume, a state saved)
    std::chrono::steady_clock::time_point titleNoteUntil_{};
    std::chrono::steady_clock::time_point origin_{};  // the wall clock at machine time 0
    bool clockStarted_ = false;
    Presentation presentation_ = Presentation::EXACT;  // as resolved for the display
    int refreshHz_ = 0;                                // as SDL reports it (0: unknown)
    RefreshClock refresh_;
    std::uint64_t retraces_ = 0, presents_ = 0;  // for QUORVEN_PRESENT_STATS
    std::int64_t firstPresentNs_ = 0;  // the wall clock at the first present (for the statistics)

    bool openVideo();
    [[noreturn]] void lostWhileOpening();
    friend void endWhileOpening();
    void pumpEvents();
    void windowKey(WindowKey key);
    void setVolume(int volume, bool muted, bool announce);
    void keepVolume();
    void updateTitle();
    void present(Machine& machine, std::uint64_t k);
    void saveScreenshot(Machine& machine);
    void standStill(Machine& machine);
    void loseDisplay();
};
