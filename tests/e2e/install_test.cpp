// `cmake --install` into a fresh prefix: the binary, the desktop entry, the icons, the metainfo
// and the manual page, each where desktops look for them and accepted by their validators.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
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

    const std::string icons = prefix + "/share/icons/hicolor/";
    for (int size : {32, 64, 128, 256}) {
        std::string icon =
            icons + std::to_string(size) + "x" + std::to_string(size) + "/apps/quorven.png";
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

    int width = 0, height = 0;
    std::vector<std::uint8_t> small, medium;
    ASSERT_TRUE(readRgbaPng(icons + "32x32/apps/quorven.png", width, height, small));
    // 48: the 32-pixel art as it is, centred on a transparent square.
    ASSERT_TRUE(readRgbaPng(icons + "48x48/apps/quorven.png", width, height, medium));
    ASSERT_EQ(width, 48);
    ASSERT_EQ(height, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const std::uint8_t* pixel = &medium[(y * 48 + x) * 4];
            bool inside = x >= 8 && x < 40 && y >= 8 && y < 40;
            if (inside)
                ASSERT_EQ(std::memcmp(pixel, &small[((y - 8) * 32 + x - 8) * 4], 4), 0)
                    << x << "," << y;
            else
                ASSERT_EQ(pixel[3], 0) << x << "," << y;
        }
    }
    // The scalable icon: one square of the pixel's colour for each opaque pixel of the 32, and
    // nothing else.
    std::string svg = readFile(icons + "scalable/apps/quorven.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
    EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);
    std::vector<std::uint8_t> drawn(32 * 32 * 4, 0);
    int squares = 0;
    for (std::size_t at = svg.find("<rect "); at != std::string::npos;
         at = svg.find("<rect ", at + 1)) {
        int x = -1, y = -1;
        unsigned r = 0, g = 0, b = 0;
        ASSERT_EQ(
            std::sscanf(svg.c_str() + at,
                        "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%2x%2x%2x\"/>",
                        &x, &y, &r, &g, &b),
            5)
            << svg.substr(at, 80);
        ASSERT_TRUE(x >= 0 && x < 32 && y >= 0 && y < 32) << x << "," << y;
        std::uint8_t* pixel = &drawn[(y * 32 + x) * 4];
        EXPECT_EQ(pixel[3], 0) << "one square per pixel: " << x << "," << y;
        pixel[0] = static_cast<std::uint8_t>(r);
        pixel[1] = static_cast<std::uint8_t>(g);
        pixel[2] = static_cast<std::uint8_t>(b);
        pixel[3] = 255;
        ++squares;
    }
    EXPECT_GT(squares, 32 * 32 / 10);
    for (int i = 0; i < 32 * 32; ++i) {
        if (small[i * 4 + 3] == 0)
            ASSERT_EQ(drawn[i * 4 + 3], 0) << i % 32 << "," << i / 32;
        else
            ASSERT_EQ(std::memcmp(&drawn[i * 4], &small[i * 4], 4), 0) << i % 32 << "," << i / 32;
    }

    // The validators are installed by the set-up script; a machine without them skips them.
    if (have("desktop-file-validate")) {
        EXPECT_EQ(shell("desktop-file-validate " + desktop), 0);
    }
    if (have("appstreamcli")) {
        // Neither errors nor warnings (pedantic remarks aside); the licence is named.
        std::string report = prefix + "/appstream.txt";
        EXPECT_EQ(
            shell("sh -c 'appstreamcli validate --no-net " + metainfo + " >" + report + " 2>&1'"),
            0);
        std::string text = readFile(report);
        text.insert(0, 1, '\n');  // each finding starts a line
        EXPECT_EQ(text.find("\nE:"), std::string::npos) << text;
        EXPECT_EQ(text.find("\nW:"), std::string::npos) << text;
        EXPECT_NE(text.find("Validation was successful"), std::string::npos) << text;
        EXPECT_NE(readFile(metainfo).find("<project_license>GPL-3.0-or-later</project_license>"),
                  std::string::npos);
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
