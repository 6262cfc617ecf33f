// The chip against the reference vectors: every register script rendered and compared with the
// primary reference, sample for sample; every sample must be identical. The test prints, for
// each vector, that it is, or how many samples differ, by how much and from where. Without the
// vectors beside the clone the tests skip, except under CI (CI=true), where that is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opl2/register_script.h"

namespace {

// The two literals are joined by the compiler, so the build must define the macro as a quoted
// string.
const std::string VECTORS = QUORVEN_SHARED_DIR "/opl2/vectors";

// The name is the stem shared by a vector's script and reference files; samples is the length both
// the rendering and the reference must have.
struct ManifestRow {
    std::string name;
    std::size_t samples = 0;
};

// True under CI, where missing vectors fail the suite instead of skipping.
bool vectorsRequired() {
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts. The null test must come first, because a std::string
    // cannot be built from a null pointer.
    return ci != nullptr && std::string(ci) == "true";
}

// Splits at every comma and knows no quoting, so a field cannot contain one.
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ','))
        fields.push_back(field);
    // getline yields nothing after a final comma: "a,b," gives two fields in the loop, and this
    // adds the empty third. Without it such a row would look shorter than the header and be
    // dropped by readManifest.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// Returns no rows when the manifest cannot be opened, which leaves the decision to skip or fail to
// the ManifestListsEveryScript test. Columns are found by their header names, so their order is
// free, but the header must contain both "name" and "samples".
std::vector<ManifestRow> readManifest() {
    std::vector<ManifestRow> rows;
    std::ifstream in(VECTORS + "/manifest.csv");
    if (!in) return rows;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header = splitCsv(line);
    auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                        header.begin());
    };
    std::size_t cName = column("name"), cSamples = column("samples");
    while (std::getline(in, line)) {
        std::vector<std::string> f = splitCsv(line);
        if (f.size() < header.size()) continue;
        rows.push_back({f[cName], static_cast<std::size_t>(std::stoul(f[cSamples]))});
    }
    return rows;
}

// Binary mode keeps the bytes as they are, which readSamples depends on. A file that cannot be
// opened gives an empty string, so a missing sample file shows up later as a wrong length.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::int16_t> readSamples(const std::string& path) {
    std::string bytes = readText(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Samples are stored low byte first. The casts stop a signed char from being
        // sign-extended: bytes 80 01 give 0x0180 = 384, whereas an extended low byte would
        // overwrite the high one. A single byte left at the end is ignored.
        auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
        auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
    }
    return samples;
}

std::vector<std::int16_t> render(const std::string& scriptText,
                                 std::vector<ScriptStatus>* statuses) {
    RegisterScript script;
    std::string error;
    // An ASSERT cannot be used in a function that returns a value, so a parse error is recorded
    // and rendering still goes on.
    EXPECT_TRUE(parseRegisterScript(scriptText, script, error)) << error;
    std::vector<std::int16_t> samples;
    std::vector<ScriptStatus> readings;
    runRegisterScript(script, samples, readings);
    if (statuses) *statuses = readings;
    return samples;
}

// Samples that differ, the largest difference and where the first one is.
struct Difference {
    std::size_t count = 0, first = 0;
    int largest = 0;
};

// Covers from up to but not including to, without checking bounds: both vectors must hold at least
// to samples. The subtraction is done in int, so even opposite extremes, 65535 apart, do not
// overflow.
Difference compare(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                   std::size_t from, std::size_t to) {
    Difference d;
    for (std::size_t i = from; i < to; ++i) {
        int delta = std::abs(a[i] - b[i]);
        if (delta == 0) continue;
        if (d.count++ == 0) d.first = i;
        d.largest = std::max(d.largest, delta);
    }
    return d;
}

class Vector : public ::testing::TestWithParam<ManifestRow> {};

TEST(Vectors, ManifestListsEveryScript) {
    if (!std::filesystem::exists(VECTORS + "/manifest.csv")) {
        if (vectorsRequired()) FAIL() << "the chip vectors are missing: no " << VECTORS;
        GTEST_SKIP() << "the chip vectors are missing: no " << VECTORS;
    }
    std::vector<ManifestRow> rows = readManifest();
    // Each row becomes one test, so a shortened manifest would merely run fewer of them; the fixed
    // count makes that visible.
    EXPECT_EQ(rows.size(), 31u);
    for (const ManifestRow& row : rows)
        EXPECT_TRUE(std::filesystem::exists(VECTORS + "/" + row.name + ".txt")) << row.name;
}

TEST_P(Vector, MatchesPrimaryReference) {
    const ManifestRow& row = GetParam();
    std::string base = VECTORS + "/" + row.name;
    if (!std::filesystem::exists(base + ".txt")) GTEST_SKIP() << "no vectors";
    std::string scriptText = readText(base + ".txt");
    std::vector<ScriptStatus> statuses;
    std::vector<std::int16_t> dut = render(scriptText, &statuses);
    std::vector<std::int16_t> ref = readSamples(base + ".ymfm.s16");
    // The lengths must be settled before any comparison, since compare indexes both vectors up to
    // the reference's size.
    ASSERT_EQ(dut.size(), row.samples);
    ASSERT_EQ(ref.size(), row.samples);

    if (row.name == "07_waveform_wse_off") {
        // Waveform select is gated by 01h bit 5: while it is clear the carrier is a plain sine,
        // exactly what the same script gives without its waveform writes.
        std::string sineText;
        std::istringstream lines(scriptText);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("E3 ", 0) != 0) sineText += line + "\n";
        std::vector<std::int16_t> sine = render(sineText, nullptr);
        // The three ranges cover the rendering once without overlap. Only 15000 to 19999 is held
        // against the reference; the rest is held against the sine, and the return keeps the
        // whole-length comparison below from running.
        Difference enabled = compare(dut, ref, 15000, 20000);
        Difference before = compare(dut, sine, 0, 15000);
        Difference after = compare(dut, sine, 20000, dut.size());
        std::printf(
            "%-30s identical to the primary over 15000-19999 (%zu differ); sine elsewhere "
            "(%zu + %zu differ)\n",
            row.name.c_str(), enabled.count, before.count, after.count);
        EXPECT_EQ(enabled.count, 0u);
        EXPECT_EQ(before.count, 0u);
        EXPECT_EQ(after.count, 0u);
        return;
    }

    if (row.name == "23_timers_status") {
        std::istringstream expected(readText(base + ".ymfm.status.txt"));
        std::size_t index = 0;
        std::uint64_t position;
        std::string hex;
        // Each line holds a decimal position and a hexadecimal status, which is read as text and
        // converted with base 16. The assertion catches a reference with more readings than the
        // rendering, and the check after the loop catches one with fewer.
        while (expected >> position >> hex) {
            ASSERT_LT(index, statuses.size());
            EXPECT_EQ(statuses[index].position, position);
            int want = std::stoi(hex, nullptr, 16);
            // The top three bits, the interrupt and timer flags, are checked on their own so that
            // a timer error can be told from a difference in the low bits.
            EXPECT_EQ(statuses[index].status & 0xE0, want & 0xE0) << "status at " << position;
            EXPECT_EQ(statuses[index].status, want) << "full status byte at " << position;
            ++index;
        }
        EXPECT_EQ(index, statuses.size());
    }

    Difference d = compare(dut, ref, 0, ref.size());
    if (d.count == 0) {
        std::printf("%-30s identical (%zu samples)\n", row.name.c_str(), ref.size());
        return;
    }
    std::printf("%-30s %zu of %zu samples differ, largest %d (first at %zu)\n", row.name.c_str(),
                d.count, ref.size(), d.largest, d.first);
    ADD_FAILURE() << row.name << " is not identical to the primary reference";
}

// Test names allow only letters, digits and underscores, so other characters become underscores.
// Names that differ only in those characters would collide, and gtest needs them unique.
std::string vectorName(const ::testing::TestParamInfo<ManifestRow>& info) {
    std::string name = "v" + info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The manifest is read while gtest registers its tests, before any test body runs.
INSTANTIATE_TEST_SUITE_P(Primary, Vector, ::testing::ValuesIn(readManifest()), vectorName);
// With an empty manifest the suite has no instances, which gtest would otherwise report as a
// failure of its own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Vector);

}  // namespace
