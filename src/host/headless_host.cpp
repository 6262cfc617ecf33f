#include "host/headless_host.h"

#include <algorithm>

#include "machine/machine.h"

void deliverKeyEvent(Machine& machine, const KeyEvent& event, std::array<bool, 65536>& held,
                     std::vector<std::uint16_t>& heldOrder, HostObserver* observer) {
    for (int i = 0; i < event.length; ++i)
        keyboardReceive(machine.keyboard, event.bytes[i]);
    auto note = [&](std::uint16_t key, bool press) {
        if (press && !held[key]) {
            held[key] = true;
            heldOrder.push_back(key);
        } else if (!press && held[key]) {
            held[key] = false;
            heldOrder.erase(std::find(heldOrder.begin(), heldOrder.end(), key));
        }
    };
    if (event.key != RAW_BYTES_KEY) {
        note(event.key, event.press);
    } else {
        // Raw bytes hold and release keys too: E0h or E1h prefixes the byte after it.
        std::uint8_t prefix = 0;
        for (int i = 0; i < event.length; ++i) {
            std::uint8_t byte = event.bytes[i];
            if (byte == 0xE0 || byte == 0xE1) {
                prefix = byte;
                continue;
            }
            note(keyId(prefix, static_cast<std::uint8_t>(byte & 0x7F)), (byte & 0x80) == 0);
            prefix = 0;
        }
    }
    if (observer) observer->keyDelivered(event);
}

void releaseHeldKeys(Machine& machine, std::uint64_t k, std::array<bool, 65536>& held,
                     std::vector<std::uint16_t>& heldOrder, HostObserver* observer) {
    std::vector<std::uint16_t> release = heldOrder;
    for (std::uint16_t key : release)
        deliverKeyEvent(machine, makeKeyEvent(k, key, false), held, heldOrder, observer);
}

void releaseKeysAndPressEsc(Machine& machine, std::uint64_t k, std::array<bool, 65536>& held,
                            std::vector<std::uint16_t>& heldOrder, HostObserver* observer) {
    constexpr std::uint16_t ESC_KEY = 0x01;
    releaseHeldKeys(machine, k, held, heldOrder, observer);
    deliverKeyEvent(machine, makeKeyEvent(k, ESC_KEY, true), held, heldOrder, observer);
}

void HeadlessHost::retrace(Machine& machine, std::uint64_t k) {
    while (nextEvent < events.size() && events[nextEvent].retrace <= k) {
        KeyEvent event = events[nextEvent++];
        event.retrace = k;
        if (pressesEsc(event)) escRetrace = k;
        deliverKeyEvent(machine, event, held, heldOrder, observer);
    }
    if (frames != 0 && k == frames) {
        releaseKeysAndPressEsc(machine, k, held, heldOrder, observer);
        escRetrace = k;
    }
    if (observer) observer->retraceStarted(machine, k);
    // An Esc the program did not take (one sent during the pause) is not the end: the host
    // waits for its own Esc of --frames when that is still to come.
    bool ownEscAhead = frames != 0 && k < frames;
    if (escRetrace != 0 && !ownEscAhead && k >= escRetrace + HEADLESS_GIVE_UP_RETRACES)
        throw HostGaveUp{3};
}
