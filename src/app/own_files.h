// The program's own files: the ones it keeps for the user between runs under the XDG folders
// (the settings, the window's kept place and volume) and the settings file --config names. No
// output of a run may write one of them: a trace or a capture over the settings would lose them.
// The quick state of F2 and F4 is one of them too. This is the one list of them: a file the program
// comes to keep is added here, and every run refuses it.
#pragma once

#include <string>
#include <vector>

struct Options;

struct OwnFile {
    std::string path;
    std::string what;  // how a message names it ("the settings file of --config")
};

// Every file of the program's own that a run with these options has, in the order messages
// name them first. A place with no home to put it in (HOME unset) is left out.
std::vector<OwnFile> ownFiles(const Options& options);

// Where the settings are read from when --config names no file, and where the window's place
// and volume are kept: $XDG_CONFIG_HOME/quorven/quorven.toml, $XDG_STATE_HOME/quorven/window.txt
// and volume.txt beside it (under ~/.config and ~/.local/state when those are not set), and the
// window's quick state, quick.state beside them. Empty when there is no home to use.
std::string defaultSettingsPath();
std::string windowPlacePath();
std::string keptVolumePath();
std::string quickStatePath();
