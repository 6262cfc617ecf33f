// A kept window place on today's desktop: left where it is when it lies inside, frame and all;
// else moved the least that brings it inside.
#include "host/window_place.h"

#include <gtest/gtest.h>

TEST(WindowPlace, AKeptPlacePartlyOffTheDesktopIsMovedInside) {
    const DesktopRect usable{0, 0, 1280, 1024};
    // The first border is the top one, here a title bar of 22; the other three sides are 1 wide.
    const FrameBorders openbox{22, 1, 1, 1}, none{};
    // `x` and `y` are the corner of the window without its frame, so a framed window pushed to the
    // top left ends at 1, 22 and not at 0, 0.
    struct {
        DesktopRect window;
        FrameBorders frame;
        int x, y;
        const char* why;
    } cases[] = {
        {{100, 80, 960, 720}, none, 100, 80, "inside: where it was"},
        {{101, 102, 960, 720}, openbox, 101, 102, "inside with its frame: where it was"},
        {{1, 10, 960, 720}, openbox, 1, 22, "its title bar above the desktop: moved down"},
        {{1000, 900, 960, 720}, none, 320, 304, "hanging off right and bottom: moved in"},
        {{1000, 900, 960, 720}, openbox, 319, 303, "the same with a frame"},
        {{-500, -40, 960, 720}, openbox, 1, 22, "off left and top"},
        {{0, 0, 1600, 1200}, none, 0, 0, "larger than the desktop: its corner in the corner"},
    };
    for (const auto& c : cases) {
        // Hanging off right and bottom, the window goes to 1280 - 960 = 320 and 1024 - 720 = 304;
        // the frame's far borders take one more from each, giving 319 and 303.
        DesktopRect placed = keepInside(c.window, usable, c.frame);
        EXPECT_EQ(placed.x, c.x) << c.why;
        EXPECT_EQ(placed.y, c.y) << c.why;
        EXPECT_EQ(placed.width, c.window.width) << c.why << ": its size stays";
    }
    // This desktop spans x from 1280 to 3200, and the window ends at 2960. Measuring against the
    // width of 1920 alone would wrongly move it.
    DesktopRect second = keepInside({2000, 50, 960, 720}, {1280, 0, 1920, 1080}, none);
    EXPECT_EQ(second.x, 2000) << "on a second display, inside it";
}
