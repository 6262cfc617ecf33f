/*
 * Turns script text into a list of chip writes and status reads, then plays that list on a freshly
 * reset chip. The parser stamps each item with a running position that may stay or grow but not
 * fall, and insists on an end at or after it. The player relies on that order: it sizes its output
 * once from the end and generates just the gap before each item.
 */
#include "opl2/register_script.h"

#include <charconv>
#include <memory>

namespace {

// Dropping '\r' lets files with CRLF line ends parse like the rest.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool parseNumber(std::string_view s, int base, std::uint64_t& value) {
    if (s.empty()) return false;
    auto [end, fault] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    // The end check rejects trailing characters, as in "12x"; a number too large for 64 bits fails
    // through the error code.
    return fault == std::errc() && end == s.data() + s.size();
}

bool parseHexByte(std::string_view s, std::uint8_t& byte) {
    std::uint64_t value = 0;
    if (s.size() != 2 || !parseNumber(s, 16, value)) return false;
    byte = static_cast<std::uint8_t>(value);
    return true;
}

}  // namespace

bool parseRegisterScript(std::string_view text, RegisterScript& script, std::string& error) {
    // After a fault the script still holds the items read before it.
    script = RegisterScript{};
    std::uint64_t position = 0;
    bool ended = false;
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        auto fault = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        // Blank and comment lines were skipped above, so they may still follow end.
        if (ended) return fault("nothing may follow end");
        if (line.front() == '@') {
            std::uint64_t n = 0;
            if (!parseNumber(line.substr(1), 10, n)) return fault("bad position");
            if (n < position) return fault("position goes back");
            position = n;
        } else if (line == "status") {
            script.items.push_back({position, ScriptItemKind::STATUS, 0, 0});
        } else if (line.substr(0, 4) == "end ") {
            std::uint64_t n = 0;
            if (!parseNumber(trim(line.substr(4)), 10, n)) return fault("bad end");
            if (n < position) return fault("end before the current position");
            script.end = n;
            ended = true;
        } else {
            std::size_t space = line.find_first_of(" \t");
            ScriptItem item{position, ScriptItemKind::WRITE, 0, 0};
            // The npos test must come first, since substr(npos) below would throw.
            if (space == std::string_view::npos || !parseHexByte(line.substr(0, space), item.reg) ||
                !parseHexByte(trim(line.substr(space)), item.value))
                return fault("expected two hex bytes");
            script.items.push_back(item);
        }
    }
    if (!ended) {
        error = "the script has no end";
        return false;
    }
    return true;
}

void runRegisterScript(const RegisterScript& script, std::vector<std::int16_t>& samples,
                       std::vector<ScriptStatus>& statuses) {
    auto chip = std::make_unique<Ym3812>();
    ym3812Reset(*chip);
    // Needs end to be at least the last item's position, or the writes below overrun the buffer.
    samples.assign(script.end, 0);
    statuses.clear();
    std::uint64_t done = 0;
    for (const ScriptItem& item : script.items) {
        // Items sharing a position run back to back with no sample between. With items at 0 and
        // 100 and end 300, this makes 100 samples and the tail 200.
        if (item.position > done) {
            ym3812Generate(*chip, samples.data() + done, item.position - done);
            done = item.position;
        }
        if (item.kind == ScriptItemKind::WRITE)
            ym3812Write(*chip, item.reg, item.value);
        else
            statuses.push_back({item.position, ym3812ReadStatus(*chip)});
    }
    if (script.end > done) ym3812Generate(*chip, samples.data() + done, script.end - done);
}
