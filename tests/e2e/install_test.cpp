// `cmake --install` into a fresh prefix: the binary, the desktop entry, the icons, the metainfo
// and the manual page, each where desktops look for them and accepted by their validators.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "support/run_binary.h"

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

int shell(const std::string& command) {
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have(const std::string& tool) {
    return shell("command -v " + tool) == 0;
}

}  // namespace

TEST(Install, PutsEveryFileInItsPlace) {
    std::string prefix = makeTempDir();
    ASSERT_EQ(shell(std::string("cmake --install ") + QUORVEN_BUILD_DIR + " --prefix " + prefix),
              0);
    const std::string desktop = prefix + "/share/applications/quorven.desktop";
    const std::string metainfo = prefix + "/share/metainfo/io.github.quorven.Quorven.metainfo.xml";
    const std::string manual = prefix + "/share/man/man6/quorven.6";
    for (const std::string& path : {prefix + "/bin/quorven", desktop, metainfo, manual})
        EXPECT_TRUE(exists(path)) << path;

    for (int size : {32, 64, 128, 256}) {
        std::string icon = prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/apps/quorven.png";
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(readRgbaPng(icon, width, height, rgba)) << icon;
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        // Enlarged by whole multiples: every block of scale x scale pixels is one colour.
        int scale = size / 32, opaque = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* pixel = &rgba[(y * size + x) * 4];
                const std::uint8_t* corner =
                    &rgba[((y / scale * scale) * size + x / scale * scale) * 4];
                ASSERT_EQ(std::memcmp(pixel, corner, 4), 0) << size << ": " << x << "," << y;
                opaque += pixel[3] == 255;
            }
        }
        EXPECT_GT(opaque, size * size / 10) << "the ship is drawn";
    }

    // The validators are installed by the set-up script; a machine without them skips them.
    if (have("desktop-file-validate")) {
        EXPECT_EQ(shell("desktop-file-validate " + desktop), 0);
    }
    if (have("appstreamcli")) {
        EXPECT_EQ(shell("appstreamcli validate --no-net " + metainfo), 0);
    }
    if (have("man")) {
        EXPECT_EQ(shell("man -l " + manual), 0);
    }
}

TEST(Install, TheInstalledProgramFindsItsWindowHost) {
    std::string prefix = makeTempDir();
    ASSERT_EQ(shell(std::string("cmake --install ") + QUORVEN_BUILD_DIR + " --prefix " + prefix),
              0);
    // Without a display the window host itself says why: it was found and loaded.
    std::string err = prefix + "/err.txt";
    EXPECT_EQ(shell("sh -c 'env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + prefix +
                    "/bin/quorven --frames 5 2>" + err + "'"),
              1);
    EXPECT_EQ(readFile(err).rfind("quorven: no display", 0), 0u) << readFile(err);
    EXPECT_EQ(shell(prefix + "/bin/quorven --headless --frames 2"), 0);
}
