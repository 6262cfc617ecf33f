// The sound card: the chip's timers on machine time to the microsecond, the status byte with its
// masks, the write listeners, and a machine without the card.
#include <gtest/gtest.h>

#include <vector>

#include "machine/opl2_card.h"

namespace {

struct Step {
    std::uint64_t time;  // machine time in microseconds
    int reg;             // register written, or -1 for a status read
    std::uint8_t value;  // the value written, or the status expected
};

// Timer 1 ticks are 288 master clocks (80.46 us), timer 2 ticks 1152 (321.83 us); a flag shows
// from the first microsecond whose clock has reached the overflow.
const std::vector<Step> TIMELINES[] = {
    // Timer 1 at FFh overflows at clock 288: 80 us is clock 286, 81 us clock 289.
    {{0, 0x02, 0xFF},
     {0, 0x04, 0x21},
     {80, -1, 0x06},
     {81, -1, 0xC6},
     // Clearing the flags leaves the timer running: next overflow at clock 576 (161 us).
     {100, 0x04, 0x80},
     {100, -1, 0x06},
     {160, -1, 0x06},
     {161, -1, 0xC6}},
    // Timer 2 at FFh: clock 1152 is reached at 322 us (321 us is clock 1149).
    {{0, 0x03, 0xFF}, {0, 0x04, 0x42}, {321, -1, 0x06}, {322, -1, 0xA6}},
    // Timer 2 started at 1000 us (chip sample 49): its divider ends the first tick on the
    // 16-sample grid, at clock 72 x 64 = 4608 (1288 us), not 1152 clocks after the start.
    {{1000, 0x03, 0xFF}, {1000, 0x04, 0x02}, {1287, -1, 0x06}, {1288, -1, 0xA6}},
    // A masked flag is latched but hidden; unmasking shows it with IRQ.
    {{0, 0x02, 0xFF},
     {0, 0x04, 0x41},
     {200, -1, 0x06},
     {200, 0x04, 0x01},
     {200, -1, 0xC6},
     // Writing a mask bit clears that flag.
     {210, 0x04, 0x41},
     {210, 0x04, 0x01},
     {210, -1, 0x06}},
    // A stopped timer raises nothing; restarting it starts a full period from the preset.
    {{0, 0x02, 0xF0},
     {0, 0x04, 0x01},
     {10, 0x04, 0x00},
     {2000, -1, 0x06},
     {2000, 0x04, 0x01},
     {3286, -1, 0x06},
     {3288, -1, 0xC6}},
    // The detection sequence: no flags, then C0h in bits 7-5 after 210 us.
    {{0, 0x01, 0x00},
     {36, 0x04, 0x60},
     {72, 0x04, 0x80},
     {73, -1, 0x06},
     {109, 0x02, 0xFF},
     {145, 0x04, 0x21},
     {356, -1, 0xC6},
     {392, 0x04, 0x60},
     {428, 0x04, 0x80},
     {429, -1, 0x06}},
};

TEST(Opl2Card, TimersAndStatusOnMachineTime) {
    int timeline = 0;
    for (const std::vector<Step>& steps : TIMELINES) {
        Opl2Card card;
        for (const Step& step : steps) {
            if (step.reg < 0) {
                EXPECT_EQ(oplReadStatus(card, step.time), step.value)
                    << "timeline " << timeline << " at " << step.time << " us";
            } else {
                oplWriteIndex(card, static_cast<std::uint8_t>(step.reg));
                oplWriteData(card, step.value, step.time);
            }
        }
        ++timeline;
    }
}

struct Heard {
    std::uint64_t time;
    std::uint8_t reg, value;
    bool operator==(const Heard&) const = default;
};

void hear(void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
    static_cast<std::vector<Heard>*>(context)->push_back({time, reg, value});
}

TEST(Opl2Card, ListenersHearEveryWriteAndAMissingCardNothing) {
    Opl2Card card;
    std::vector<Heard> direct, added;
    ASSERT_TRUE(oplAddListener(card, hear, &direct));
    ASSERT_TRUE(oplAddListener(card, hear, &added));
    oplWriteIndex(card, 0xB0);
    oplWriteData(card, 0x32, 7);
    oplWriteData(card, 0x12, 9);  // the latch holds: the same register again
    oplWriteIndex(card, 0x00);    // an index write alone is not a register write
    const std::vector<Heard> expected = {{7, 0xB0, 0x32}, {9, 0xB0, 0x12}};
    EXPECT_EQ(direct, expected);
    EXPECT_EQ(added, expected);

    card.connected = false;
    oplWriteIndex(card, 0x02);
    oplWriteData(card, 0xFF, 20);
    EXPECT_EQ(added, expected);
    EXPECT_EQ(oplReadStatus(card, 30), 0xFF);
    for (int i = 2; i < OPL_MAX_LISTENERS; ++i)
        EXPECT_TRUE(oplAddListener(card, hear, &added));
    EXPECT_FALSE(oplAddListener(card, hear, &added));
}

}  // namespace
