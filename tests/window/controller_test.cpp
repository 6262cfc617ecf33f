// A virtual game controller driving the game in the window host: its buttons and stick reach the
// game as the keys they stand for. Needs a display (the CI runs it under Xvfb).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/key_script.h"
#include "host/window_host.h"
#include "window/window_run.h"

namespace {

// One change to the pad, made at the given retrace. A button step uses down and ignores axisValue;
// a stick step does the reverse.
struct Step {
    std::uint64_t retrace;
    int button;  // an SDL_GameControllerButton, or -1 for the stick
    int axisValue;
    bool down;
};

// Plays the steps into a virtual pad from inside the run and collects the keys that come out at
// the other end. The steps must be in ascending order of retrace, since next only moves forward.
struct Driver : HostObserver {
    SDL_Joystick* joystick = nullptr;
    std::vector<Step> steps;
    std::size_t next = 0;
    std::string recorded;

    void retraceStarted(Machine&, std::uint64_t k) override {
        // The pad is attached from within the running host and the handle kept for later retraces.
        if (!joystick) {
            SDL_VirtualJoystickDesc desc;
            SDL_zero(desc);
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            desc.name = "Quorven test pad";
            int index = SDL_JoystickAttachVirtualEx(&desc);
            joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        }
        // Comparing with <= applies a step late rather than losing it if its exact retrace was not
        // seen, and lets several steps fall on one retrace.
        for (; next < steps.size() && steps[next].retrace <= k; ++next) {
            const Step& step = steps[next];
            if (step.button >= 0)
                SDL_JoystickSetVirtualButton(joystick, step.button, step.down ? 1 : 0);
            else
                SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY,
                                           static_cast<Sint16>(step.axisValue));
        }
    }
    void keyDelivered(const KeyEvent& event) override { recorded += formatKeyEvent(event); }
};

struct Pass {
    std::uint16_t state;
    std::uint16_t shipState;
    bool ship;
    std::int16_t shipY;
    std::uint16_t playerShots;
};

// The context must point to the vector of Pass given to runInWindow. The ship's row is read only
// when the pool holds a ship; otherwise it is stored as 0, which the ship flag keeps from counting
// as a real row.
void recordPass(void* context, const Game& game) {
    const Pools& pools = game.world.pools;
    static_cast<std::vector<Pass>*>(context)->push_back(
        {game.frame.gameState, game.world.ship.shipState, pools.shipPool.count == 1,
         pools.shipPool.count ? fixedInt(pools.shipPool[0].y) : std::int16_t{0},
         pools.playerShotPool.count});
}

}  // namespace

TEST(GameController, ButtonsAndStickArriveAsKeys) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowHost host;
    Driver driver;
    // Must be set before the run, as the driver acts only through the host's callbacks.
    host.observer = &driver;
    // A starts a game (Ctrl); once the ship has glided in, the stick pushed up steers it and A
    // held fires; Back quits (Esc).
    driver.steps = {{10, SDL_CONTROLLER_BUTTON_A, 0, true},
                    {14, SDL_CONTROLLER_BUTTON_A, 0, false},
                    {80, -1, -30000, true},
                    {85, SDL_CONTROLLER_BUTTON_A, 0, true},
                    {100, -1, 0, false},
                    {110, SDL_CONTROLLER_BUTTON_A, 0, false},
                    {130, SDL_CONTROLLER_BUTTON_BACK, 0, true}};
    std::vector<Pass> passes;
    int code = runInWindow(host, recordPass, &passes);
    ASSERT_EQ(code, 0) << host.noDisplayReason;
    // A recorded line starts with its retrace number, so the search takes the text from the space
    // to the line end: the key and its direction matter, not the exact moment.
    EXPECT_NE(driver.recorded.find(" +ctrl\n"), std::string::npos) << driver.recorded;
    EXPECT_NE(driver.recorded.find(" -ctrl\n"), std::string::npos);
    EXPECT_NE(driver.recorded.find(" +up\n"), std::string::npos);
    EXPECT_NE(driver.recorded.find(" -up\n"), std::string::npos);
    EXPECT_NE(driver.recorded.find(" +esc\n"), std::string::npos);
    bool played = false, steered = false, fired = false;
    // Each flag stays set once a single pass has shown the event. Steering counts only in the
    // active state, so that the glide into place cannot pass for it.
    for (const Pass& pass : passes) {
        played = played || pass.state == PLAYING;
        steered = steered || (pass.ship && pass.shipState == SHIP_ACTIVE && pass.shipY < 80);
        fired = fired || pass.playerShots > 0;
    }
    EXPECT_TRUE(played);
    EXPECT_TRUE(steered) << "the ship moved up from row 80";
    EXPECT_TRUE(fired);
}
