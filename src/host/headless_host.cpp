#include "host/headless_host.h"

void HeadlessHost::retrace(Machine& machine, std::uint64_t k) {
    if (playKeyScript(keys, machine, k, observer)) escRetrace = k;
    if (frames != 0 && k == frames) {
        releaseKeysAndPressEsc(keys, machine, k, observer);
        escRetrace = k;
    }
    if (observer) observer->retraceStarted(machine, k);
    // An Esc the program did not take (one sent during the pause) is not the end: the host
    // waits for its own Esc of --frames when that is still to come.
    bool ownEscAhead = frames != 0 && k < frames;
    if (escRetrace != 0 && !ownEscAhead && k >= escRetrace + HEADLESS_GIVE_UP_RETRACES)
        throw HostGaveUp{3};
}
