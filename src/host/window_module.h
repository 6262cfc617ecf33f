// The window host is built as a module of its own (quorven-window.so, linked with SDL2), loaded
// when a window is wanted, so that a headless run or a data export never loads SDL and the
// window and sound systems behind it. The module lies beside the program in the build tree and
// in the program's library folder after install.
#pragma once

#include <memory>
#include <string>

struct WindowHost;

// The module's two entry points, looked up by these names.
constexpr const char* WINDOW_MODULE_CREATE = "quorvenCreateWindowHost";
constexpr const char* WINDOW_MODULE_DESTROY = "quorvenDestroyWindowHost";
using WindowHostCreate = WindowHost* (*)();
using WindowHostDestroy = void (*)(WindowHost*);

struct WindowHostDeleter {
    WindowHostDestroy destroy = nullptr;
    void operator()(WindowHost* host) const {
        if (destroy) destroy(host);
    }
};

using WindowHostHandle = std::unique_ptr<WindowHost, WindowHostDeleter>;

// Loads the module (once; it stays loaded) and makes a window host; on failure, null and the
// reason in `error`.
WindowHostHandle loadWindowHost(std::string& error);
