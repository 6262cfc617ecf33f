// The window's volume and mute as last set with F8 to F10, kept between runs in a small text
// file of the user's state folder beside the window's place. The settings file's `volume` and
// `mute` are the defaults: they win when they have changed since the kept value was written
// (the rule the kept place follows with `scale`), so that an edit of the file is never ignored.
#pragma once

#include <string>

struct KeptVolume {
    int volume = 100;  // percent
    bool muted = false;
    // The settings file's values when it was written.
    int settingsVolume = 100;
    bool settingsMute = false;
};

// False when the file is missing or not one this program wrote.
bool readKeptVolume(const std::string& path, KeptVolume& kept);
// Writes the file (and its folder) whole, or leaves the old one; false when that fails.
bool writeKeptVolume(const std::string& path, const KeptVolume& kept);
// The volume and mute a run starts with: the kept ones (when `haveKept`) while the settings are
// as they were when they were kept, else the settings' own.
KeptVolume startingVolume(int settingsVolume, bool settingsMute, bool haveKept,
                          const KeptVolume& kept);
