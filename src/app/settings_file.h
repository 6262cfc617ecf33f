// The settings file: a TOML file of the window host's settings (keys and buttons for each game
// control, volume, picture, focus pause). A player's slip never keeps them from playing: each
// fault is one warning "FILE:LINE:COLUMN: ..." and that setting keeps its default; a file that is
// not TOML at all is one warning and every default.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/window_settings.h"

// Reads the settings in `text` (from `source`, as named in the warnings) over `settings`.
void readSettings(const std::string& text, const std::string& source, WindowSettings& settings,
                  std::vector<std::string>& warnings);

// The settings file is a regular file of at most this size: an endless one (/dev/zero), a FIFO
// without a writer or a folder is refused before anything of it is read.
constexpr std::size_t SETTINGS_MAX_BYTES = std::size_t{1} << 20;

// Reads the settings file `named` on the command line, else the one in the default place.
// False (with `error`, saying why) only when a named file cannot be read. A missing file in the
// default place is every default; one there that cannot be read is one warning and every
// default.
bool loadSettings(const std::string& named, WindowSettings& settings,
                  std::vector<std::string>& warnings, std::string& error);
// Writes the defaults to `named`, else to the default place, making its folder; never over a
// file that is there. `written` is the path written.
bool writeDefaultSettings(const std::string& named, std::string& written, std::string& error);

// The file --write-config writes: every setting at its default, each with a comment.
std::string defaultSettingsText();
