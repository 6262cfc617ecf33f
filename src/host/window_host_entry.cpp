// The window module's entry points (host/window_module.h): the only names it shows.
#include "host/window_host.h"
#include "host/window_module.h"

extern "C" __attribute__((visibility("default"))) WindowHost* quorvenCreateWindowHost() {
    return new WindowHost();
}

extern "C" __attribute__((visibility("default"))) void quorvenDestroyWindowHost(WindowHost* host) {
    delete host;
}
