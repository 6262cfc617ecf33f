/*
 * Turns a KeptVolume into text and back with one shared format string, and picks the volume to
 * start with by comparing the settings of now with those stored beside the kept values.
 */
#include "host/kept_volume.h"

#include <cstdio>

#include "host/kept_file.h"

namespace {

// Used by both snprintf and sscanf, so the wording is part of the file format: after any change to
// it, files written earlier no longer read back.
constexpr const char* FORMAT =
    "# The Quorven window's volume as it was left, written at exit.\n"
    "volume = %d\nmute = %d\nsettings_volume = %d\nsettings_mute = %d\n";

}  // namespace

bool readKeptVolume(const std::string& path, KeptVolume& kept) {
    std::string text;
    if (!readKeptFile(path, text)) return false;
    KeptVolume read;
    int muted = 0, settingsMute = 0;
    if (std::sscanf(text.c_str(), FORMAT, &read.volume, &muted, &read.settingsVolume,
                    &settingsMute) != 4)
        return false;
    if (read.volume < 0 || read.volume > 100) return false;
    read.muted = muted != 0;
    read.settingsMute = settingsMute != 0;
    // Assigned only after all checks, so a refused file leaves the caller's value untouched.
    kept = read;
    return true;
}

bool writeKeptVolume(const std::string& path, const KeptVolume& kept) {
    char text[512];
    std::snprintf(text, sizeof text, FORMAT, kept.volume, kept.muted ? 1 : 0, kept.settingsVolume,
                  kept.settingsMute ? 1 : 0);
    return writeKeptFile(path, text);
}

KeptVolume startingVolume(int settingsVolume, bool settingsMute, bool haveKept,
                          const KeptVolume& kept) {
    // Kept 30 beside a setting of 80 starts at 30 while the setting stays 80; edit it to 60 and
    // the run starts at 60.
    if (haveKept && kept.settingsVolume == settingsVolume && kept.settingsMute == settingsMute)
        return kept;
    return {settingsVolume, settingsMute, settingsVolume, settingsMute};
}
