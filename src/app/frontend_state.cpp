/*
 * Turns a state file saved by RetroArch into the bare core state, within the caller's vector. A
 * compressed file is first inflated by inflateRzip back into that vector, and the result is then
 * walked block by block until the core's own block replaces it. Sizes read from the file are
 * compared with the bytes left before they are used, and largestStateFile also caps the inflated
 * size.
 */
#include "app/frontend_state.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "state/state_file.h"
#ifdef QUORVEN_ZLIB
#include <zlib.h>
#endif

namespace {

constexpr std::size_t MAGIC_SIZE = 7;   // "RASTATE"
constexpr std::size_t HEADER_SIZE = 8;  // the magic and the version
constexpr std::size_t BLOCK_HEAD = 8;   // name and size
constexpr std::size_t RZIP_HEADER = 20;
constexpr std::uint8_t VERSION = 1;
// What a frontend keeps beside the core's state: its block heads and the end block.
constexpr std::size_t FRONTEND_ROOM = 65536 + 8;

bool startsWith(const std::vector<std::uint8_t>& bytes, const char* magic, std::size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), magic, size) == 0;
}

bool inflateRzip(std::vector<std::uint8_t>& bytes, std::string& error) {
    // Set ahead of the checks so that every early return carries it; it stays set on success too,
    // so only a false result gives it meaning.
    error = "a RetroArch state whose compression is damaged";
    if (bytes.size() < RZIP_HEADER || bytes[6] != VERSION || bytes[7] != '#') return false;
    const std::uint32_t chunk = loadLittleEndian<std::uint32_t>(bytes.data() + 8);
    const std::uint64_t total = loadLittleEndian<std::uint64_t>(bytes.data() + 12);
    // The total sizes the reserve below, so an absurd one has to be refused before any memory is
    // asked for.
    if (chunk == 0 || total > largestStateFile()) return false;
#ifdef QUORVEN_ZLIB
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(total));
    std::size_t at = RZIP_HEADER;
    while (out.size() < total) {
        // `at` never passes the end of the bytes, which keeps this unsigned subtraction from
        // wrapping.
        if (bytes.size() - at < 4) return false;
        const std::uint32_t size = loadLittleEndian<std::uint32_t>(bytes.data() + at);
        at += 4;
        if (size > bytes.size() - at) return false;
        // Every chunk is full but the last: a total of 300000 in chunks of 131072 gives 131072,
        // 131072 and 37856.
        const std::size_t expected =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk, total - out.size()));
        const std::size_t before = out.size();
        out.resize(before + expected);
        uLongf made = static_cast<uLongf>(expected);
        if (uncompress(out.data() + before, &made, bytes.data() + at, size) != Z_OK ||
            made != expected)
            return false;
        at += size;
    }
    // Bytes left over after the last chunk count as damage.
    if (at != bytes.size()) return false;
    bytes = std::move(out);
    return true;
#else
    error =
        "a RetroArch state compressed, which this build cannot read: save it with "
        "savestate_file_compression off";
    return false;
#endif
}

}  // namespace

std::size_t largestStateFile() {
    return stateFixedSize() + STATE_MAX_HISTORY_BYTES + FRONTEND_ROOM;
}

bool looksLikeFrontendState(const std::vector<std::uint8_t>& bytes) {
    for (const char* magic : {RETROARCH_STATE_MAGIC, RETROARCH_RZIP_MAGIC}) {
        // A file shorter than the magic is compared over its own length, so the three bytes "RAS"
        // already match.
        std::size_t size = std::min(bytes.size(), std::strlen(magic));
        if (std::memcmp(bytes.data(), magic, size) == 0) return true;
    }
    return false;
}

bool unwrapFrontendState(std::vector<std::uint8_t>& bytes, std::string& error) {
    if (startsWith(bytes, RETROARCH_RZIP_MAGIC, std::strlen(RETROARCH_RZIP_MAGIC)) &&
        !inflateRzip(bytes, error))
        return false;
    if (!startsWith(bytes, RETROARCH_STATE_MAGIC, MAGIC_SIZE)) return true;
    error = "a RetroArch state whose blocks are damaged";
    if (bytes.size() < HEADER_SIZE || bytes[MAGIC_SIZE] != VERSION) return false;
    std::size_t at = HEADER_SIZE;
    while (bytes.size() - at >= BLOCK_HEAD) {
        const std::uint8_t* head = bytes.data() + at;
        const std::uint32_t size = loadLittleEndian<std::uint32_t>(head + 4);
        at += BLOCK_HEAD;
        if (std::memcmp(head, "END ", 4) == 0) break;
        if (size > bytes.size() - at) return false;
        if (std::memcmp(head, "MEM ", 4) == 0) {
            bytes =
                std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            return true;
        }
        // Rounds the size up to the padded length: 13 becomes 16, while 16 stays 16. The padding
        // may run past the end even when the block's bytes do not, hence the second check.
        at += (static_cast<std::size_t>(size) + 7) & ~std::size_t{7};
        if (at > bytes.size()) return false;
    }
    error = "a RetroArch state without the core's state in it";
    return false;
}
