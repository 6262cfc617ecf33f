/*
 * Works out where the program keeps its own files and lists those a run's outputs must not
 * overwrite. Each path function joins a fixed name to the folder that baseFolder finds in the
 * environment, or gives an empty string without one. ownFiles calls the same functions, skipping
 * empty results, so list and paths agree. Nothing here touches the disk.
 */
#include "app/own_files.h"

#include <cstdlib>

#include "app/options.h"
#include "host/printable_text.h"

namespace {

// $NAME when it is an absolute path, else $HOME/fallback; empty without either.
std::string baseFolder(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A relative value is passed over: XDG_STATE_HOME=state with HOME=/home/u gives
    // /home/u/.local/state.
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/" + fallback;
    return {};
}

}  // namespace

std::string defaultSettingsPath() {
    std::string base = baseFolder("XDG_CONFIG_HOME", ".config");
    return base.empty() ? base : base + "/quorven/quorven.toml";
}

std::string windowPlacePath() {
    std::string base = baseFolder("XDG_STATE_HOME", ".local/state");
    return base.empty() ? base : base + "/quorven/window.txt";
}

std::string keptVolumePath() {
    std::string base = baseFolder("XDG_STATE_HOME", ".local/state");
    return base.empty() ? base : base + "/quorven/volume.txt";
}

std::string quickStatePath() {
    std::string base = baseFolder("XDG_STATE_HOME", ".local/state");
    return base.empty() ? base : base + "/quorven/quick.state";
}

std::vector<OwnFile> ownFiles(const Options& options) {
    std::vector<OwnFile> files;
    // Goes first: if --config names the default file, that path is listed twice, and a search from
    // the front meets the option's wording.
    if (!options.config.empty()) files.push_back({options.config, "the settings file of --config"});
    // The default settings are the user's in every host, read or not by this run.
    if (std::string path = defaultSettingsPath(); !path.empty())
        files.push_back({path, "the settings file " + printablePath(path)});
    if (std::string path = windowPlacePath(); !path.empty())
        files.push_back({path, "the window's kept place " + printablePath(path)});
    if (std::string path = keptVolumePath(); !path.empty())
        files.push_back({path, "the kept volume " + printablePath(path)});
    if (std::string path = quickStatePath(); !path.empty())
        files.push_back({path, "the quick state " + printablePath(path)});
    return files;
}
