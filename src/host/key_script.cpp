#include "host/key_script.h"

#include <cstdint>
#include <sstream>

namespace {

constexpr std::uint64_t MAX_RETRACE = 1000000000000ull;

bool parseRetrace(const std::string& word, std::uint64_t& value) {
    if (word.empty() || word.size() > 13) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= MAX_RETRACE;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseBytes(const std::string& list, KeyEvent& event, std::string& fault) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string item =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.size() != 2 || hexValue(item[0]) < 0 || hexValue(item[1]) < 0) {
            fault = "expected two hex digits per byte, got \"" + item + "\"";
            return false;
        }
        if (event.length == MAX_EVENT_BYTES) {
            fault = "more than 16 bytes in one event";
            return false;
        }
        event.bytes[event.length++] =
            static_cast<std::uint8_t>(hexValue(item[0]) * 16 + hexValue(item[1]));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace

bool parseKeyScript(const std::string& text, std::vector<KeyEvent>& events, KeyScriptError& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::uint64_t lastRetrace = 0;
    while (std::getline(in, line)) {
        ++number;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty()) continue;
        error.line = number;
        std::uint64_t retrace;
        if (!parseRetrace(fields[0], retrace)) {
            error.fault = "expected a retrace number, got \"" + fields[0] + "\"";
            return false;
        }
        if (retrace == 0) {
            // Retraces are counted from 1: the first pass of the frame loop starts at retrace 1.
            error.fault = "retrace 0 does not exist; the first retrace is 1";
            return false;
        }
        if (retrace < lastRetrace) {
            error.fault = "retrace " + fields[0] + " comes before retrace " +
                          std::to_string(lastRetrace) + " of an earlier line";
            return false;
        }
        KeyEvent event;
        if (fields.size() == 3 && fields[1] == "bytes") {
            event.retrace = retrace;
            if (!parseBytes(fields[2], event, error.fault)) return false;
        } else if (fields.size() == 2 && fields[1].size() >= 2 &&
                   (fields[1][0] == '+' || fields[1][0] == '-')) {
            std::optional<std::uint16_t> key = keyByName(std::string_view(fields[1]).substr(1));
            if (!key) {
                error.fault = "unknown key \"" + fields[1].substr(1) + "\"";
                return false;
            }
            event = makeKeyEvent(retrace, *key, fields[1][0] == '+');
        } else {
            error.fault = "expected \"R +KEY\", \"R -KEY\" or \"R bytes XX,YY,...\"";
            return false;
        }
        lastRetrace = retrace;
        events.push_back(event);
    }
    error = {};
    return true;
}

std::string formatKeyEvent(const KeyEvent& event) {
    std::string line = std::to_string(event.retrace);
    std::string name = event.key == RAW_BYTES_KEY ? std::string() : nameOfKey(event.key);
    if (!name.empty()) return line + (event.press ? " +" : " -") + name + "\n";
    line += " bytes ";
    static const char* hex = "0123456789ABCDEF";
    for (int i = 0; i < event.length; ++i) {
        if (i) line += ',';
        line += hex[event.bytes[i] >> 4];
        line += hex[event.bytes[i] & 15];
    }
    return line + "\n";
}
