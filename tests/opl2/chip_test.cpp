// What the reference vectors leave out: the DAC's conversion at its edges, and composite-sine
// mode, where each timer 1 overflow keys every channel for one sample.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "opl2/register_script.h"
#include "opl2/ym3812.h"

namespace {

TEST(Ym3014, KeepsTenSignificantBitsAndClips) {
    const std::pair<std::int32_t, std::int16_t> cases[] = {
        {0, 0},         {511, 511},       {512, 512},     {513, 512},       {-512, -512},
        {-513, -514},   {600, 600},       {601, 600},     {-601, -602},     {1023, 1022},
        {1025, 1024},   {-1025, -1028},   {2047, 2044},   {2055, 2048},     {4084, 4080},
        {-4084, -4088}, {4095, 4088},     {8191, 8176},   {16383, 16352},   {16447, 16384},
        {32767, 32704}, {-32767, -32768}, {40000, 32767}, {-40000, -32768},
    };
    for (auto [sum, converted] : cases)
        EXPECT_EQ(ym3014Convert(sum), converted) << sum;
}

std::vector<std::int16_t> render(const std::string& text) {
    RegisterScript script;
    std::string error;
    EXPECT_TRUE(parseRegisterScript(text, script, error)) << error;
    std::vector<std::int16_t> samples;
    std::vector<ScriptStatus> statuses;
    runRegisterScript(script, samples, statuses);
    return samples;
}

// Channel 0: a sustained carrier sine with an instant attack and the fastest release; the
// modulator is silent.
const std::string VOICE = "20 01\n40 3F\n60 00\n80 00\n23 21\n43 00\n63 F0\n83 0F\nA0 00\nB0 12\n";

TEST(Ym3812, CompositeSineModeKeysEveryOverflowForOneSample) {
    // Timer 1 at FFh overflows every 288 clocks, 4 samples, from its start at sample 0.
    std::vector<std::int16_t> csm = render("@0\n" + VOICE + "08 80\n02 FF\n04 01\nend 64\n");
    // The same as key-on writes before samples 4, 8, 12, ... and key-off writes one sample later.
    std::string pulses = "@0\n" + VOICE;
    for (int s = 4; s < 64; s += 4)
        pulses += "@" + std::to_string(s) + "\nB0 32\n@" + std::to_string(s + 1) + "\nB0 12\n";
    std::vector<std::int16_t> keyed = render(pulses + "end 64\n");
    EXPECT_EQ(csm, keyed);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(csm[s], 0) << s;
    EXPECT_EQ(csm[4], 213);  // the first sample of a sine keyed on at index 0

    // With CSM off the overflows key nothing.
    std::vector<std::int16_t> off = render("@0\n" + VOICE + "02 FF\n04 01\nend 64\n");
    for (std::int16_t v : off)
        EXPECT_EQ(v, 0);
}

}  // namespace
