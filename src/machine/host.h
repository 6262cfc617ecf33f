// What the machine needs from the body it runs in: a display (or none), a clock to keep pace
// with, and a place to bring in keys and take pictures at each retrace.
#pragma once

#include <cstdint>

struct Machine;

struct Host {
    virtual ~Host() = default;
    // The answer of the VGA check (interrupt 10h, AX = 1A00h).
    virtual bool vgaPresent() = 0;
    // Video BIOS mode set: 13h opens the picture, 3 closes it.
    virtual void modeSet(Machine& machine, std::uint8_t mode) = 0;
    // Machine time has reached the start of retrace k: feed the key bytes stamped for k into the
    // keyboard controller, capture, present.
    virtual void retrace(Machine& machine, std::uint64_t k) = 0;
    // Machine time is about to jump forward to t (a wait): a real-time host sleeps until then.
    virtual void waitUntil(Machine& machine, std::uint64_t t) = 0;
};

struct KeyEvent;

// What the app wants to hear of a run: each retrace start (screenshots) and each key event the
// host delivers (recording).
struct HostObserver {
    virtual ~HostObserver() = default;
    virtual void retraceStarted(Machine& machine, std::uint64_t k) = 0;
    virtual void keyDelivered(const KeyEvent& event) = 0;
};

// Thrown by a host that ends the run itself (the headless host's give-up, exit code 3).
struct HostGaveUp {
    int code;
};
