// Reading the sound captures back: a WAV's header and samples, a VGM's header fields and its
// command stream as register writes at 44.1 kHz positions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::uint32_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
inline std::uint32_t le32(const std::string& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

struct WavFile {
    std::uint32_t riffSize = 0, formatSize = 0, format = 0, channels = 0, rate = 0, byteRate = 0,
                  blockAlign = 0, bits = 0, dataSize = 0;
    std::vector<std::int16_t> samples;
};

// The canonical 44-byte header followed by the samples; false if it is not laid out so.
inline bool readWav(const std::string& b, WavFile& wav) {
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0)
        return false;
    wav.riffSize = le32(b, 4);
    wav.formatSize = le32(b, 16);
    wav.format = le16(b, 20);
    wav.channels = le16(b, 22);
    wav.rate = le32(b, 24);
    wav.byteRate = le32(b, 28);
    wav.blockAlign = le16(b, 32);
    wav.bits = le16(b, 34);
    wav.dataSize = le32(b, 40);
    wav.samples.clear();
    for (std::size_t at = 44; at + 1 < b.size(); at += 2)
        wav.samples.push_back(static_cast<std::int16_t>(le16(b, at)));
    return true;
}

struct VgmWrite {
    std::uint64_t position;  // 44.1 kHz samples waited before it
    std::uint8_t reg, value;
    bool operator==(const VgmWrite&) const = default;
};

struct VgmFile {
    std::uint32_t eofOffset = 0, version = 0, gd3Offset = 0, totalSamples = 0, loopOffset = 0,
                  loopSamples = 0, dataOffset = 0, ym3812Clock = 0;
    std::vector<VgmWrite> writes;
    std::uint64_t waited = 0;  // all waits of the stream
    bool ended = false;        // the stream ends with 66h at the end of the file
    bool otherChips = false;   // a clock field of another chip is set
};

// Parses the header and the command stream; false (with `error`) on anything unexpected.
inline bool readVgm(const std::string& b, VgmFile& vgm, std::string& error) {
    if (b.size() < 0x80 || b.compare(0, 4, "Vgm ") != 0) {
        error = "no VGM header";
        return false;
    }
    vgm.eofOffset = le32(b, 0x04);
    vgm.version = le32(b, 0x08);
    vgm.gd3Offset = le32(b, 0x14);
    vgm.totalSamples = le32(b, 0x18);
    vgm.loopOffset = le32(b, 0x1C);
    vgm.loopSamples = le32(b, 0x20);
    vgm.dataOffset = le32(b, 0x34);
    vgm.ym3812Clock = le32(b, 0x50);
    for (std::size_t at : {0x0Cu, 0x10u, 0x2Cu, 0x30u, 0x38u, 0x40u, 0x44u, 0x48u, 0x4Cu, 0x54u,
                           0x58u, 0x5Cu, 0x60u, 0x64u, 0x68u, 0x6Cu, 0x70u, 0x74u})
        if (le32(b, at) != 0) vgm.otherChips = true;
    std::size_t at = 0x34 + vgm.dataOffset;
    while (at < b.size()) {
        auto command = static_cast<std::uint8_t>(b[at]);
        if (command == 0x66) {
            vgm.ended = at + 1 == b.size();
            return true;
        }
        if (command == 0x5A && at + 2 < b.size()) {
            vgm.writes.push_back({vgm.waited, static_cast<std::uint8_t>(b[at + 1]),
                                  static_cast<std::uint8_t>(b[at + 2])});
            at += 3;
        } else if (command == 0x61 && at + 2 < b.size()) {
            vgm.waited += le16(b, at + 1);
            at += 3;
        } else if (command == 0x62) {
            vgm.waited += 735;
            at += 1;
        } else if (command == 0x63) {
            vgm.waited += 882;
            at += 1;
        } else if (command >= 0x70 && command <= 0x7F) {
            vgm.waited += command - 0x70u + 1;
            at += 1;
        } else {
            error = "unexpected command " + std::to_string(command) + " at " + std::to_string(at);
            return false;
        }
    }
    error = "no end of data";
    return false;
}

// The header fields every capture of ours must have: VGM 1.51, the YM3812 alone at 3,579,545 Hz,
// no GD3 tag, no loop, data right after the 80h-byte header, the end where the file ends, and
// as many samples waited as the header counts.
inline void expectVgmLayout(const VgmFile& vgm, std::size_t fileSize) {
    EXPECT_EQ(vgm.eofOffset, fileSize - 4);
    EXPECT_EQ(vgm.version, 0x151u);
    EXPECT_EQ(vgm.ym3812Clock, 3579545u);
    EXPECT_FALSE(vgm.otherChips);
    EXPECT_EQ(vgm.gd3Offset, 0u);
    EXPECT_EQ(vgm.loopOffset, 0u);
    EXPECT_EQ(vgm.loopSamples, 0u);
    EXPECT_EQ(vgm.dataOffset, 0x4Cu);
    EXPECT_TRUE(vgm.ended);
    EXPECT_EQ(vgm.waited, vgm.totalSamples);
}
