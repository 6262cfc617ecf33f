// The kept volume: it comes back as it was left, unless the settings file's volume or mute has
// changed since it was kept; the file reads back what was written and nothing else.
#include "host/kept_volume.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

TEST(KeptVolume, TheKeptVolumeWinsUntilTheSettingsChange) {
    const KeptVolume kept{40, true, 100, false};  // F9 six times and F8, under the defaults
    struct {
        int settingsVolume;
        bool settingsMute;
        bool haveKept;
        int volume;
        bool muted;
        const char* why;
    } cases[] = {
        {100, false, true, 40, true, "the settings as they were: the player's last volume"},
        {70, false, true, 70, false, "volume edited in the file since: the file wins"},
        {100, true, true, 100, true, "mute edited in the file since: the file wins, both values"},
        {100, false, false, 100, false, "nothing kept: the settings"},
    };
    for (const auto& c : cases) {
        KeptVolume start = startingVolume(c.settingsVolume, c.settingsMute, c.haveKept, kept);
        EXPECT_EQ(start.volume, c.volume) << c.why;
        EXPECT_EQ(start.muted, c.muted) << c.why;
    }
}

TEST(KeptVolume, TheFileReadsBackWhatWasWritten) {
    char folder[] = "/tmp/quorven-kept-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/state/quorven/volume.txt";  // folders made
    ASSERT_TRUE(writeKeptVolume(path, {30, true, 80, false}));
    KeptVolume read;
    ASSERT_TRUE(readKeptVolume(path, read));
    EXPECT_EQ(read.volume, 30);
    EXPECT_TRUE(read.muted);
    EXPECT_EQ(read.settingsVolume, 80);
    EXPECT_FALSE(read.settingsMute);

    for (const char* text : {"volume = 30\n", "garbage",
                             "# The Quorven window's volume as it was "
                             "left, written at exit.\nvolume = 130\n"
                             "mute = 0\nsettings_volume = 100\n"
                             "settings_mute = 0\n"}) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text, file);
        std::fclose(file);
        EXPECT_FALSE(readKeptVolume(path, read)) << text;
    }
    EXPECT_FALSE(readKeptVolume(std::string(folder) + "/none.txt", read));
    std::filesystem::remove_all(folder);
}
