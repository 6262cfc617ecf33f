/*
 * Script events, player changes and releases all reach the keyboard through deliverKeyEvent, which
 * sends the bytes, updates the record of held keys and then tells the observer. The other
 * functions differ in how they pick events and stamp them. restartKeys and resumeKeys rewrite the
 * record directly and send the machine nothing.
 */
#include "host/host_keys.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/machine.h"
#include "machine/pc_keys.h"

namespace {

// Keeps `held` and `heldOrder` in step. A repeated press of a held key changes neither, so a key
// stands once in the order, at its first press; a release of a key not held is ignored, which also
// keeps the erase from being given end().
void noteKey(HostKeys& keys, std::uint16_t key, bool press) {
    if (press && !keys.held[key]) {
        keys.held[key] = true;
        keys.heldOrder.push_back(key);
    } else if (!press && keys.held[key]) {
        keys.held[key] = false;
        keys.heldOrder.erase(std::find(keys.heldOrder.begin(), keys.heldOrder.end(), key));
    }
}

}  // namespace

void deliverKeyEvent(HostKeys& keys, Machine& machine, const KeyEvent& event,
                     HostObserver* observer) {
    for (int i = 0; i < event.length; ++i)
        keyboardReceive(machine.keyboard, event.bytes[i]);
    if (event.key != RAW_BYTES_KEY) {
        noteKey(keys, event.key, event.press);
    } else {
        // Raw bytes hold and release keys too: E0h or E1h prefixes the byte after it.
        std::uint8_t prefix = 0;
        for (int i = 0; i < event.length; ++i) {
            std::uint8_t byte = event.bytes[i];
            if (byte == 0xE0 || byte == 0xE1) {
                prefix = byte;
                continue;
            }
            // Bit 7 marks a release and the low seven bits are the make code: E0h C8h releases key
            // E048h.
            noteKey(keys, keyId(prefix, static_cast<std::uint8_t>(byte & 0x7F)),
                    (byte & 0x80) == 0);
            // A prefix covers one byte only, so the next one starts without it.
            prefix = 0;
        }
    }
    if (observer) observer->keyDelivered(event);
}

void deliverKeyChange(HostKeys& keys, Machine& machine, KeyEvent change, std::uint64_t k,
                      HostObserver* observer) {
    // Raw bytes name no single key to look up, so they pass unchecked.
    if (change.key != RAW_BYTES_KEY && !change.press && !keys.held[change.key]) return;
    change.retrace = k;
    deliverKeyEvent(keys, machine, change, observer);
}

bool playKeyScript(HostKeys& keys, Machine& machine, std::uint64_t k, HostObserver* observer) {
    bool esc = false;
    while (keys.nextScripted < keys.script.size() && keys.script[keys.nextScripted].retrace <= k) {
        KeyEvent event = keys.script[keys.nextScripted++];
        // An event stamped before k is late; it is restamped so that the observer records when it
        // was really delivered.
        event.retrace = k;
        esc = esc || pressesEsc(event);
        deliverKeyEvent(keys, machine, event, observer);
    }
    return esc;
}

bool keyScriptPlaying(const HostKeys& keys) {
    return keys.nextScripted < keys.script.size();
}

void releaseHeldKeys(HostKeys& keys, Machine& machine, std::uint64_t k, HostObserver* observer) {
    // A copy, because each release erases its key from heldOrder, which would invalidate a loop
    // over the list itself.
    std::vector<std::uint16_t> release = keys.heldOrder;
    for (std::uint16_t key : release)
        deliverKeyEvent(keys, machine, makeKeyEvent(k, key, false), observer);
}

void releaseKeysAndPressEsc(HostKeys& keys, Machine& machine, std::uint64_t k,
                            HostObserver* observer) {
    releaseHeldKeys(keys, machine, k, observer);
    deliverKeyEvent(keys, machine, makeKeyEvent(k, PC_ESC.id(), true), observer);
}

void restartKeys(HostKeys& keys) {
    keys.nextScripted = 0;
    keys.held.fill(false);
    keys.heldOrder.clear();
}

void resumeKeys(HostKeys& keys, const std::vector<std::uint16_t>& heldOrder,
                std::uint64_t stateRetrace) {
    keys.held.fill(false);
    for (std::uint16_t key : heldOrder)
        keys.held[key] = true;
    keys.heldOrder = heldOrder;
    keys.nextScripted = 0;
    // The same `<=` as in playKeyScript: an event stamped with the state's own retrace counts as
    // already played.
    while (keys.nextScripted < keys.script.size() &&
           keys.script[keys.nextScripted].retrace <= stateRetrace)
        ++keys.nextScripted;
}
