#include "app/stop_signals.h"

#include <signal.h>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <initializer_list>

namespace {

volatile sig_atomic_t received = 0;

extern "C" void noteSignal(int signal) {
    // A handler may do little more than store to a volatile sig_atomic_t. SIGTERM after SIGINT
    // leaves SIGINT recorded.
    if (received == 0) received = signal;
}

void watchSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // A write that the signal interrupts goes on: the signal only asks the run to stop.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void watchStopSignals() {
    for (int signal : {SIGHUP, SIGINT, SIGTERM})
        watchSignal(signal);
}

void watchHangUpSignal() {
    watchSignal(SIGHUP);
}

void noteStopSignal(int signal) {
    noteSignal(signal);
}

int stopSignal() {
    return received;
}

void ignoreWriteSignals() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

#else

namespace {

int received = 0;  // set between two steps, by the JavaScript side's signal listeners

}  // namespace

void watchStopSignals() {}
void watchHangUpSignal() {}
void noteStopSignal(int signal) {
    if (received == 0) received = signal;
}
int stopSignal() {
    return received;
}
void ignoreWriteSignals() {}

#endif

const char* signalName(int signal) {
    switch (signal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}
