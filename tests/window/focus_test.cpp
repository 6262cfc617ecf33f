// The window host under real use: keys come from SDL's keyboard events, losing the focus lets go
// of every held key (so that a pause held at that moment does not stay stuck), and F12 saves the
// screen in the current folder.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/png_writer.h"
#include "frame/startup.h"
#include "game/game.h"
#include "host/key_script.h"
#include "host/window_host.h"
#include "support/run_binary.h"
#include "window/window_run.h"

namespace {

struct Pushed {
    std::uint64_t retrace;
    std::uint32_t type;  // SDL_KEYDOWN, SDL_KEYUP or SDL_WINDOWEVENT (focus lost)
    SDL_Scancode key;
};

struct Typist : HostObserver {
    std::vector<Pushed> events;
    std::size_t next = 0;
    std::string recorded;

    void retraceStarted(Machine&, std::uint64_t k) override {
        for (; next < events.size() && events[next].retrace <= k; ++next) {
            SDL_Event event;
            SDL_zero(event);
            event.type = events[next].type;
            if (event.type == SDL_WINDOWEVENT) {
                event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            } else {
                event.key.keysym.scancode = events[next].key;
                event.key.state = event.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            }
            SDL_PushEvent(&event);
        }
    }
    void keyDelivered(const KeyEvent& event) override { recorded += formatKeyEvent(event); }
};

}  // namespace

TEST(WindowHost, LosingTheFocusReleasesHeldKeys) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowHost host;
    // The focus loss here is an event pushed by the test, with no focus to come back: the
    // host must go on rather than stand still.
    host.settings.pauseWhenUnfocused = false;
    Typist typist;
    host.observer = &typist;
    std::string folder = makeTempDir();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    host.screenshotWriter = writeScreenshot;
    typist.events = {{5, SDL_KEYDOWN, SDL_SCANCODE_F12},    {6, SDL_KEYUP, SDL_SCANCODE_F12},
                     {10, SDL_KEYDOWN, SDL_SCANCODE_RCTRL}, {14, SDL_KEYUP, SDL_SCANCODE_RCTRL},
                     {40, SDL_KEYDOWN, SDL_SCANCODE_SPACE}, {60, SDL_WINDOWEVENT, {}},
                     {61, SDL_KEYUP, SDL_SCANCODE_SPACE},   {70, SDL_KEYDOWN, SDL_SCANCODE_ESCAPE}};
    int code = runInWindow(host);
    ASSERT_EQ(code, 0) << host.noDisplayReason;
    // Right Ctrl arrives with its E0 prefix; the focus loss releases Space, whose real release
    // afterwards sends nothing more; Esc then ends the program.
    EXPECT_NE(typist.recorded.find(" +rctrl\n"), std::string::npos) << typist.recorded;
    std::size_t press = typist.recorded.find(" +space\n");
    std::size_t release = typist.recorded.find(" -space\n");
    ASSERT_NE(press, std::string::npos);
    ASSERT_NE(release, std::string::npos);
    EXPECT_EQ(typist.recorded.find(" -space\n", release + 1), std::string::npos);
    EXPECT_NE(typist.recorded.find(" +esc\n"), std::string::npos);
    EXPECT_EQ(typist.recorded.find("sc:58"), std::string::npos) << "F12 stays with the host";
    PngImage shot;
    ASSERT_TRUE(readIndexedPng(folder + "/quorven-0001.png", shot));
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
}
