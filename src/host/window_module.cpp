#include "host/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>

namespace {

// Set by the build: the module's file name, and its folder after install relative to the
// program's.
constexpr const char* MODULE_NAME = QUORVEN_WINDOW_MODULE_NAME;
constexpr const char* INSTALLED_FROM_PROGRAM = QUORVEN_WINDOW_MODULE_FROM_PROGRAM;

// The folder of the running program, with its trailing slash ("" if unknown).
std::string programFolder() {
    std::array<char, 4096> path{};
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return "";
    std::string text(path.data(), static_cast<std::size_t>(length));
    return text.substr(0, text.rfind('/') + 1);
}

// Beside the program (the build tree), then where the install puts it.
void* openModule(std::string& error) {
    const std::string folder = programFolder();
    if (folder.empty()) {
        // Never a bare name: the loader would look for it along the library path.
        error = "cannot tell where the program lies, to find the window host beside it";
        return nullptr;
    }
    for (const std::string& path :
         {folder + MODULE_NAME, folder + INSTALLED_FROM_PROGRAM + "/" + MODULE_NAME}) {
        if (access(path.c_str(), F_OK) != 0) continue;
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* reason = dlerror();
        error = "cannot load the window host: " + std::string(reason ? reason : path);
        return nullptr;
    }
    error = "cannot find the window host " + std::string(MODULE_NAME) + " in " + folder + " or " +
            folder + INSTALLED_FROM_PROGRAM;
    return nullptr;
}

}  // namespace

WindowHostHandle loadWindowHost(std::string& error) {
    static void* module = nullptr;
    if (!module && !(module = openModule(error))) return nullptr;
    auto create = reinterpret_cast<WindowHostCreate>(dlsym(module, WINDOW_MODULE_CREATE));
    auto destroy = reinterpret_cast<WindowHostDestroy>(dlsym(module, WINDOW_MODULE_DESTROY));
    if (!create || !destroy) {
        error = "the window host module has no entry point " + std::string(WINDOW_MODULE_CREATE);
        return nullptr;
    }
    return WindowHostHandle(create(), WindowHostDeleter{destroy});
}
