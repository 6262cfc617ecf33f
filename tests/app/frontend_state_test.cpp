// A core state as RetroArch keeps it on disk comes out of the frontend's wrapping whole, its
// compression undone; a wrapping that is damaged is refused, and bytes of neither layout pass
// unchanged.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "app/frontend_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first: 5,008 (0x1390) goes out as 90 13 00 00.
void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The stored size leaves out the padding, and name needs four characters, hence the space in "MEM
// ". Three bytes of data make 4 + 4 + 3 = 11, padded to 16. The padding is counted from the start
// of out, which works because the container's header is itself 8 bytes.
void block(Bytes& out, const char* name, const Bytes& data) {
    out.insert(out.end(), name, name + 4);
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    while (out.size() % 8 != 0)
        out.push_back(0);
}

Bytes container(const std::vector<std::pair<const char*, Bytes>>& blocks) {
    Bytes out = {'R', 'A', 'S', 'T', 'A', 'T', 'E', 1};
    for (const auto& [name, data] : blocks)
        block(out, name, data);
    return out;
}

// The compressed layout, in chunks of `chunk` bytes of the container.
Bytes rzip(const Bytes& whole, std::uint32_t chunk) {
    Bytes out = {'#', 'R', 'Z', 'I', 'P', 'v', 1, '#'};
    put32(out, chunk);
    put32(out, static_cast<std::uint32_t>(whole.size()));
    // The upper half of an eight-byte size, 0 for inputs this small.
    put32(out, 0);
    for (std::size_t at = 0; at < whole.size(); at += chunk) {
        // The last chunk takes what is left: 5,032 bytes in chunks of 1,000 end with one of 32.
        uLong size = static_cast<uLong>(std::min<std::size_t>(chunk, whole.size() - at));
        Bytes packed(compressBound(size));
        uLongf packedSize = static_cast<uLongf>(packed.size());
        // packedSize goes in as the buffer's room and comes back as the length used; only that
        // part is written out.
        compress(packed.data(), &packedSize, whole.data() + at, size);
        put32(out, static_cast<std::uint32_t>(packedSize));
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    }
    return out;
}

// The filler steps by 7 modulo 256, so neighbouring bytes differ and a shifted byte shows. At
// 5,008 bytes the block needs no padding.
const Bytes STATE = [] {
    Bytes s = {'Q', 'R', 'V', 'S', 'T', 'A', 'T', 'E'};
    for (int i = 0; i < 5000; ++i)
        s.push_back(static_cast<std::uint8_t>(i * 7));
    return s;
}();
const Bytes END = {};

TEST(FrontendState, TheCoreStateComesOutWhole) {
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"the state alone", STATE},
        {"wrapped", container({{"MEM ", STATE}, {"END ", END}})},
        {"after another block", container({{"ACHV", {1, 2, 3}}, {"MEM ", STATE}, {"END ", END}})},
        {"compressed in one chunk", rzip(container({{"MEM ", STATE}, {"END ", END}}), 131072)},
        {"compressed in many chunks", rzip(container({{"MEM ", STATE}, {"END ", END}}), 1000)},
    };
    for (const Case& c : cases) {
        // A copy, since unwrapFrontendState changes the bytes in place.
        Bytes bytes = c.file;
        std::string error;
        EXPECT_TRUE(unwrapFrontendState(bytes, error)) << c.what << ": " << error;
        EXPECT_EQ(bytes, STATE) << c.what;
    }
}

TEST(FrontendState, ADamagedWrappingIsRefused) {
    Bytes wrapped = container({{"MEM ", STATE}, {"END ", END}});
    Bytes packed = rzip(wrapped, 1000);
    struct Case {
        const char* what;
        Bytes file;
    };
    // Offset 12 is the low byte of the size, after 8 bytes of header and 4 of name: 0x1390 becomes
    // 0x13FF, which is 5,119 bytes where 5,016 are left.
    Bytes tooLong = wrapped;
    tooLong[12] = 0xFF;  // the MEM block's size beyond the file
    Bytes otherVersion = wrapped;
    otherVersion[7] = 2;
    // Loses the end of the last chunk, whose stored length then asks for more than is there.
    Bytes cutChunk(packed.begin(), packed.end() - 10);
    Bytes flipped = packed;
    // One bit changes while the header and the file's length stay as they were, so the damage
    // shows only when the chunks are read.
    flipped[packed.size() / 2] ^= 0x40;
    Bytes extra = packed;
    extra.push_back(0);
    const Case cases[] = {
        {"a block longer than the file", tooLong},
        {"another version", otherVersion},
        {"no core state in it", container({{"ACHV", {1}}, {"END ", END}})},
        {"only the magic", {'R', 'A', 'S', 'T', 'A', 'T', 'E'}},
        {"compressed and cut short", cutChunk},
        {"compressed and changed", flipped},
        {"compressed with bytes after its chunks", extra},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.file;
        // New for each case, so a message from an earlier one cannot satisfy the check below.
        std::string error;
        EXPECT_FALSE(unwrapFrontendState(bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
