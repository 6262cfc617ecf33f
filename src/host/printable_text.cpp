#include "host/printable_text.h"

#include <cstdint>
#include <cstring>

namespace {

// The length of the UTF-8 sequence at `at` when it is well formed and prints (no C1 control,
// no overlong form, no surrogate); 0 otherwise.
std::size_t printableSequence(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(at);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                                                        : 0;
    if (length == 0 || at + length > text.size()) return 0;
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(at + i) & 0x3F);
    }
    constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < SMALLEST[length] || point > 0x10FFFF) return 0;
    if (point >= 0xD800 && point <= 0xDFFF) return 0;
    if (point <= 0x9F) return 0;  // C1 controls
    return length;
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    std::size_t shown = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (shown == limit) return out + "…";
        auto byte = static_cast<std::uint8_t>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[at++];
        } else if (std::size_t length = byte >= 0x80 ? printableSequence(text, at) : 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
            ++at;
        }
        ++shown;
    }
    return out;
}

std::string printablePath(std::string_view path) {
    return printable(path, PRINTABLE_PATH_LIMIT);
}

std::string faultReason(int fault) {
    std::string reason = std::strerror(fault);
    // "No space left on device" reads on after a colon; an acronym ("I/O error") keeps its case.
    if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' &&
        !(reason[1] >= 'A' && reason[1] <= 'Z') && reason[1] != '/')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason;
}
