/*
 * Queues key codes as they go down and up, then delivers the queue at a retrace, holding back what
 * would come too soon. `holders` follows the player's keys and HostKeys what the machine was sent;
 * after a load the two may differ, and keyChangesAfterLoad queues the events that reconcile them.
 */
#include "host/key_changes.h"

#include <algorithm>

#include "host/host_keys.h"

void keyCodeChanged(KeyChanges& changes, std::uint16_t code, bool press) {
    // Several keys may send one code: only the first press and the last release make an event.
    std::uint8_t& holders = changes.holders[code];
    if (press) {
        if (holders++ == 0) changes.pending.push_back(makeKeyEvent(0, code, true));
    } else if (holders > 0 && --holders == 0) {
        changes.pending.push_back(makeKeyEvent(0, code, false));
    }
}

void deliverKeyChanges(KeyChanges& changes, HostKeys& keys, Machine& machine, std::uint64_t k,
                       HostObserver* observer) {
    std::vector<KeyEvent> due;
    // Events held back last time go first, ahead of newer ones.
    due.swap(changes.deferred);
    due.insert(due.end(), changes.pending.begin(), changes.pending.end());
    changes.pending.clear();
    std::vector<std::uint16_t> pressedNow, heldBack;
    auto contains = [](const std::vector<std::uint16_t>& list, std::uint16_t key) {
        return std::find(list.begin(), list.end(), key) != list.end();
    };
    // A release never follows its press within one retrace, so a quick tap stays down until a
    // later call. Once a key has an event held back, its later ones wait too: press, release,
    // press delivers the first press now and the other two next time.
    for (KeyEvent& event : due) {
        if (event.key != RAW_BYTES_KEY &&
            (contains(heldBack, event.key) || (!event.press && contains(pressedNow, event.key)))) {
            if (!contains(heldBack, event.key)) heldBack.push_back(event.key);
            changes.deferred.push_back(event);
            continue;
        }
        if (event.key != RAW_BYTES_KEY && event.press) pressedNow.push_back(event.key);
        deliverKeyChange(keys, machine, event, k, observer);
    }
}

void keyChangesAfterLoad(KeyChanges& changes, const HostKeys& keys) {
    changes.pending.clear();
    changes.deferred.clear();
    for (std::uint16_t key : keys.heldOrder)
        if (changes.holders[key] == 0) changes.pending.push_back(makeKeyEvent(0, key, false));
    for (std::size_t code = 0; code < changes.holders.size(); ++code)
        if (changes.holders[code] != 0 && !keys.held[code])
            changes.pending.push_back(makeKeyEvent(0, static_cast<std::uint16_t>(code), true));
}
