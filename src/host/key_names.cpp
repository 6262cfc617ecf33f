/*
 * Maps key names to key ids and back by searching one table, so names read and names written
 * agree. A key outside the table falls back to its make code in hexadecimal.
 */
#include "host/key_names.h"

#include <cstdio>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::uint16_t> keyByName(std::string_view name) {
    for (const KeyName& entry : KEY_NAMES)
        if (entry.name == name) return entry.key.id();
    if (name.size() == 5 && name.substr(0, 3) == "sc:") {
        int high = hexDigit(name[3]), low = hexDigit(name[4]);
        if (high < 0 || low < 0) return std::nullopt;
        int value = high * 16 + low;
        if (value >= 0x80) return std::nullopt;  // a make code has bit 7 clear
        return keyId(0, static_cast<std::uint8_t>(value));
    }
    return std::nullopt;
}

std::string nameOfKey(std::uint16_t key) {
    for (const KeyName& entry : KEY_NAMES)
        if (entry.key.id() == key) return std::string(entry.name);
    // An id with a high byte cannot be written as sc:XX; the empty result makes formatKeyEvent
    // write the event's bytes instead.
    if ((key >> 8) != 0 || key == RAW_BYTES_KEY) return {};
    char text[8];
    std::snprintf(text, sizeof text, "sc:%02X", key & 0xFF);
    return text;
}
