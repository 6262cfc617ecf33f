// The libretro core's host: the machine as a frontend (RetroArch and the like) runs it, one
// retrace per frame. The core (libretro_core.cpp) hands it the key changes it read for a frame;
// at the next retrace edge they enter the keyboard controller, stamped with that retrace, as a
// key-script line would, and the screen as it stands then is taken for the frontend in its
// colours (XRGB8888, the DAC's 6-bit values made 8-bit as the PNG screenshots make them). The
// sound card's register writes drive a chip in step with machine time, whose samples the core
// hands over up to the moment each frame's run stopped.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/host.h"
#include "machine/key_event.h"
#include "machine/vga.h"
#include "opl2/ym3812.h"

struct LibretroHost : Host {
    // The screen as it stood at the start of the latest retrace, and that retrace (0: none yet).
    std::array<std::uint32_t, SCREEN_WIDTH * SCREEN_HEIGHT> frame{};
    std::uint64_t frameRetrace = 0;

    // The keys the PC has been sent as held, in the order pressed.
    std::array<bool, 65536> held{};
    std::vector<std::uint16_t> heldOrder;

    bool vgaPresent() override { return true; }
    void modeSet(Machine&, std::uint8_t) override {}
    void retrace(Machine& machine, std::uint64_t k) override;
    void waitUntil(Machine&, std::uint64_t) override {}

    // A pad button or a key now holding (press) or letting go of the PC key `code`. Two on one
    // code press it once and let go of it with the last of them. Sent at the next edge.
    void inputChanged(std::uint16_t code, bool press);
    // Raw bytes for the next edge (the Pause key's sequence).
    void sendRaw(const KeyEvent& event);
    // Power-on: no key held or pending, no picture yet.
    void reset();
    // After a loaded state, whose keys are in `held` and `heldOrder`: `holding` (a code for each
    // pad button and key holding one now) replaces the count of holders, what was pending is
    // dropped, and the next edge first lets go of each held key nothing holds (in the order
    // pressed), then presses each code held by something and not by the PC.
    void holdAfterLoad(const std::vector<std::uint16_t>& holding);

  private:
    std::array<std::uint8_t, 65536> holders_{};  // pad buttons and keys holding each code
    std::vector<KeyEvent> pending_;              // key changes since the previous edge
    std::vector<KeyEvent> deferred_;             // releases held back to the edge after their press

    void deliverPending(Machine& machine, std::uint64_t k);
    void captureFrame(Machine& machine, std::uint64_t k);
};

// The chip as the core hears it: the card's register writes, stamped with machine time, applied
// to the model between the samples where they fall; rendered up to where each frame stopped.
struct LibretroSound {
    Ym3812 chip;
    std::uint64_t samples = 0;         // chip samples handed over so far (from power-on)
    std::vector<std::int16_t> stereo;  // samples rendered and not yet handed over, L and R
};

// Power-on: a silent chip at sample 0, listening to the card.
void startLibretroSound(LibretroSound& sound, Machine& machine);
// Renders the samples up to machine time `time` (not including the sample it falls in) into
// `stereo`, the mono output in both channels.
void renderLibretroSound(LibretroSound& sound, std::uint64_t time);
