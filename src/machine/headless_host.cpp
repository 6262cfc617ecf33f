/*
 * Plays a list of key events into the machine's keyboard, retrace by retrace, and ends the run.
 * Each retrace delivers the events due, winds up at the frame limit by releasing held keys and
 * pressing Esc, tells the observer, and only then may give up.
 */
#include "machine/headless_host.h"

#include <algorithm>

#include "machine/machine.h"

void deliverKeyEvent(Machine& machine, const KeyEvent& event, std::array<bool, 65536>& held,
                     std::vector<std::uint16_t>& heldOrder, HostObserver* observer) {
    for (int i = 0; i < event.length; ++i)
        keyboardReceive(machine.keyboard, event.bytes[i]);
    if (event.key != RAW_BYTES_KEY) {
        // A repeated press still sends its bytes but is listed once, so a single release clears
        // it.
        if (event.press && !held[event.key]) {
            held[event.key] = true;
            heldOrder.push_back(event.key);
        } else if (!event.press && held[event.key]) {
            held[event.key] = false;
            heldOrder.erase(std::find(heldOrder.begin(), heldOrder.end(), event.key));
        }
    }
    if (observer) observer->keyDelivered(event);
}

namespace {

constexpr std::uint16_t ESC_KEY = 0x01;

}  // namespace

void HeadlessHost::retrace(Machine& machine, std::uint64_t k) {
    while (nextEvent < events.size() && events[nextEvent].retrace <= k) {
        KeyEvent event = events[nextEvent++];
        // An event stamped earlier than k is restamped, so the observer hears when it was really
        // delivered.
        event.retrace = k;
        if (pressesEsc(event) && escRetrace == 0) escRetrace = k;
        deliverKeyEvent(machine, event, held, heldOrder, observer);
    }
    if (frames != 0 && k == frames) {
        // A copy, because each release erases its key from heldOrder during the loop.
        std::vector<std::uint16_t> release = heldOrder;
        for (std::uint16_t key : release)
            deliverKeyEvent(machine, makeKeyEvent(k, key, false), held, heldOrder, observer);
        if (escRetrace == 0) escRetrace = k;
        deliverKeyEvent(machine, makeKeyEvent(k, ESC_KEY, true), held, heldOrder, observer);
    }
    if (observer) observer->retraceStarted(machine, k);
    if (escRetrace != 0 && k >= escRetrace + HEADLESS_GIVE_UP_RETRACES) throw HostGaveUp{3};
}
