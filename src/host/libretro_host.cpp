#include "host/libretro_host.h"

#include <algorithm>

#include "host/headless_host.h"
#include "host/picture_scaler.h"
#include "machine/machine.h"

namespace {

constexpr std::size_t RENDER_CHUNK = 1024;

bool contains(const std::vector<std::uint16_t>& keys, std::uint16_t key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void onRegisterWrite(void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
    auto& sound = *static_cast<LibretroSound*>(context);
    renderLibretroSound(sound, time);
    ym3812Write(sound.chip, reg, value);
}

}  // namespace

void LibretroHost::inputChanged(std::uint16_t code, bool press) {
    std::uint8_t& count = holders_[code];
    if (press) {
        if (count++ == 0) pending_.push_back(makeKeyEvent(0, code, true));
    } else if (count > 0 && --count == 0) {
        pending_.push_back(makeKeyEvent(0, code, false));
    }
}

void LibretroHost::sendRaw(const KeyEvent& event) {
    pending_.push_back(event);
}

void LibretroHost::reset() {
    frame.fill(0);
    frameRetrace = 0;
    held.fill(false);
    heldOrder.clear();
    holders_.fill(0);
    pending_.clear();
    deferred_.clear();
}

void LibretroHost::holdAfterLoad(const std::vector<std::uint16_t>& holding) {
    pending_.clear();
    deferred_.clear();
    holders_.fill(0);
    for (std::uint16_t code : holding)
        ++holders_[code];
    for (std::uint16_t key : heldOrder)
        if (holders_[key] == 0) pending_.push_back(makeKeyEvent(0, key, false));
    std::vector<std::uint16_t> pressed;
    for (std::uint16_t code : holding) {
        if (held[code] || contains(pressed, code)) continue;
        pressed.push_back(code);
        pending_.push_back(makeKeyEvent(0, code, true));
    }
}

void LibretroHost::deliverPending(Machine& machine, std::uint64_t k) {
    // A key pressed and let go again since the last edge would come and go unseen by the game:
    // its release (and whatever follows for that key) waits for the next edge.
    std::vector<KeyEvent> changes;
    changes.swap(deferred_);
    changes.insert(changes.end(), pending_.begin(), pending_.end());
    pending_.clear();
    std::vector<std::uint16_t> pressedNow, heldBack;
    for (KeyEvent& event : changes) {
        if (event.key != RAW_BYTES_KEY &&
            (contains(heldBack, event.key) || (!event.press && contains(pressedNow, event.key)))) {
            if (!contains(heldBack, event.key)) heldBack.push_back(event.key);
            deferred_.push_back(event);
            continue;
        }
        event.retrace = k;
        if (event.key != RAW_BYTES_KEY && event.press) pressedNow.push_back(event.key);
        deliverKeyEvent(machine, event, held, heldOrder, nullptr);
    }
}

void LibretroHost::captureFrame(Machine& machine, std::uint64_t k) {
    std::uint32_t colours[256];
    expandPalette(machine.vga.dac.data(), colours);
    const std::uint8_t* pixels = videoMemory(machine);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = colours[pixels[i]];
    frameRetrace = k;
}

void LibretroHost::retrace(Machine& machine, std::uint64_t k) {
    deliverPending(machine, k);
    captureFrame(machine, k);
}

void startLibretroSound(LibretroSound& sound, Machine& machine) {
    ym3812Reset(sound.chip);
    sound.samples = 0;
    sound.stereo.clear();
    oplAddListener(machine.opl, onRegisterWrite, &sound);
}

void renderLibretroSound(LibretroSound& sound, std::uint64_t time) {
    std::uint64_t end = oplSampleAt(time);
    std::array<std::int16_t, RENDER_CHUNK> mono;
    while (sound.samples < end) {
        std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(end - sound.samples, RENDER_CHUNK));
        ym3812Generate(sound.chip, mono.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
            sound.stereo.push_back(mono[i]);
            sound.stereo.push_back(mono[i]);
        }
        sound.samples += count;
    }
}
