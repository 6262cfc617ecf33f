/*
 * Turns key-script text into a list of events and writes single events back as script lines. Both
 * readers, one for text in memory and one for a file or stream, cut their input into lines and
 * pass them in order to parseKeyScriptLine, which carries line number, byte total and latest
 * retrace in the parser from one call to the next. A line is checked for size, then split, then
 * its retrace and event are read, and the event is stored last. The first fault ends the reading,
 * and the caller's event list is replaced only when the whole script was accepted.
 */
#include "host/key_script.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "host/key_names.h"
#include "host/printable_text.h"

namespace {

constexpr std::uint64_t MAX_RETRACE = 1000000000000ull;

// The 13-character cap comes before the arithmetic: 9,999,999,999,999 is the most the loop can
// build, which fits 64 bits with room to spare, so the sum cannot wrap round to a small number and
// pass the range test. Leading zeros count towards the 13.
bool parseRetrace(std::string_view word, std::uint64_t& value) {
    if (word.empty() || word.size() > 13) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= MAX_RETRACE;
}

// The words of a line, split at blanks as the shell would (space, tab, CR, VT, FF).
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && blank(line[at]))
            ++at;
        std::size_t start = at;
        while (at < line.size() && !blank(line[at]))
            ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseBytes(std::string_view list, KeyEvent& event, std::string& fault) {
    std::size_t start = 0;
    // The test is <= so that an empty item after a last comma is still looked at: "1D," takes 1D,
    // then start is 3, equal to the size, and the empty item is refused.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string_view item = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (item.size() != 2 || hexValue(item[0]) < 0 || hexValue(item[1]) < 0) {
            fault = "expected two hex digits per byte, got \"" + printable(item) + "\"";
            return false;
        }
        if (event.length == MAX_EVENT_BYTES) {
            fault = "more than 16 bytes in one event";
            return false;
        }
        event.bytes[event.length++] =
            static_cast<std::uint8_t>(hexValue(item[0]) * 16 + hexValue(item[1]));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return true;
}

// The line's words, once the limits are checked and the byte-order mark and comment are gone.
bool lineWords(KeyScriptParser& parser, std::string_view line, KeyScriptError& error,
               std::vector<std::string_view>& fields) {
    // The added byte stands for the newline that was cut off. A last line without one is charged
    // for it too, so the limit below allows one byte more and a script of exactly 64 MiB with no
    // final newline passes.
    parser.bytesRead += line.size() + 1;
    if (parser.bytesRead > KEY_SCRIPT_MAX_BYTES + 1) {
        error.line = 0;
        error.fault = "longer than " + std::to_string(KEY_SCRIPT_MAX_BYTES >> 20) + " MiB";
        return false;
    }
    if (line.size() > KEY_SCRIPT_MAX_LINE) {
        error.fault = "a line longer than " + std::to_string(KEY_SCRIPT_MAX_LINE) + " bytes";
        return false;
    }
    // A byte-order mark, as some editors put at the start of a UTF-8 file, is no part of it.
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    // parseKeyScriptLine has already advanced the counter, so the first line is number 1 here.
    // Without this step the mark would stick to the first word and spoil its retrace number.
    if (parser.line == 1 && line.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK)
        line.remove_prefix(BYTE_ORDER_MARK.size());
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    fields = splitWords(line);
    return true;
}

// The line's retrace: a number from 1 on, not before the retrace of an earlier line.
bool lineRetrace(const KeyScriptParser& parser, std::string_view word, std::uint64_t& retrace,
                 std::string& fault) {
    if (!parseRetrace(word, retrace)) {
        fault = "expected a retrace number, got \"" + printable(word) + "\"";
        return false;
    }
    if (retrace == 0) {
        // Retraces are counted from 1: the first pass of the frame loop starts at retrace 1.
        fault = "retrace 0 does not exist; the first retrace is 1";
        return false;
    }
    // Equal retraces pass, so several events can share one retrace and keep their order.
    if (retrace < parser.lastRetrace) {
        fault = "retrace " + std::to_string(retrace) + " comes before retrace " +
                std::to_string(parser.lastRetrace) + " of an earlier line";
        return false;
    }
    return true;
}

// The event of a line's words after its retrace: "+KEY", "-KEY" or "bytes XX,YY,...".
bool lineEvent(const std::vector<std::string_view>& fields, std::uint64_t retrace, KeyEvent& event,
               std::string& fault) {
    if (fields.size() == 3 && fields[1] == "bytes") {
        event.retrace = retrace;
        return parseBytes(fields[2], event, fault);
    }
    // At least two characters are needed so that a name follows the sign; a lone "+" falls through
    // to the general message.
    if (fields.size() == 2 && fields[1].size() >= 2 &&
        (fields[1][0] == '+' || fields[1][0] == '-')) {
        std::string_view name = fields[1].substr(1);
        std::optional<std::uint16_t> key = keyByName(name);
        if (!key) {
            fault = "unknown key \"" + printable(name) + "\"";
            // sc:80 and above are release codes: a release is written -sc:XX.
            if (name.substr(0, 3) == "sc:") fault += " (sc:XX takes a make code, 00 to 7F)";
            return false;
        }
        event = makeKeyEvent(retrace, *key, fields[1][0] == '+');
        return true;
    }
    fault = "expected \"R +KEY\", \"R -KEY\" or \"R bytes XX,YY,...\"";
    return false;
}

}  // namespace

// Blank and comment-only lines succeed without an event, yet still count as lines and bytes, which
// keeps the reported line numbers true to the text. After a false result the counters may have
// moved on, so the parser is not meant to go on from there.
bool parseKeyScriptLine(KeyScriptParser& parser, std::string_view line, KeyScriptError& error) {
    error.line = ++parser.line;
    std::vector<std::string_view> fields;
    if (!lineWords(parser, line, error, fields)) return false;
    if (fields.empty()) return true;
    std::uint64_t retrace;
    KeyEvent event;
    if (!lineRetrace(parser, fields[0], retrace, error.fault) ||
        !lineEvent(fields, retrace, event, error.fault))
        return false;
    // The byte count belongs to one retrace: two 16-byte events at retrace 5 make 32, and the
    // first event at retrace 6 starts again from 0. This must come before lastRetrace is updated
    // below, or the change would go unnoticed.
    if (retrace != parser.lastRetrace) parser.retraceBytes = 0;
    parser.retraceBytes += event.length;
    if (parser.retraceBytes > KEY_SCRIPT_BYTES_PER_RETRACE) {
        error.fault = "more than " + std::to_string(KEY_SCRIPT_BYTES_PER_RETRACE) +
                      " key bytes at retrace " + std::to_string(retrace) +
                      " (the keyboard buffer holds " + std::to_string(KEYBOARD_BUFFER_SIZE) +
                      ", half of it kept for the host)";
        return false;
    }
    parser.lastRetrace = retrace;
    parser.events.push_back(event);
    return true;
}

// A newline at the very end leaves nothing to parse, so it adds no empty last line to the count.
bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, KeyScriptError& error) {
    KeyScriptParser parser;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!parseKeyScriptLine(parser, line, error)) return false;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    events = std::move(parser.events);
    error = {};
    return true;
}

bool readKeyScript(const std::string& path, std::vector<KeyEvent>& events, KeyScriptError& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // The error number comes in as an argument, so it is fixed before fclose can change errno. The
    // file is null when the opening itself failed.
    auto cannotRead = [&](int fault) {
        error.line = 0;
        error.fault = "cannot read the key script: " + faultReason(fault);
        if (file) std::fclose(file);
        return false;
    };
    if (!file) return cannotRead(errno);
    KeyScriptParser parser;
    std::string line;  // the line read so far: never more than one line over the limit
    char block[65536];
    for (;;) {
        // Cleared first so that an old value is not reported as the reason; if the read fails and
        // sets nothing, EIO stands in.
        errno = 0;
        std::size_t count = std::fread(block, 1, sizeof block, file);
        if (count == 0) {
            if (std::ferror(file)) return cannotRead(errno ? errno : EIO);
            break;
        }
        std::string_view rest(block, count);
        while (!rest.empty()) {
            std::size_t end = rest.find('\n');
            std::string_view piece = rest.substr(0, end);
            // One byte over the limit is enough for lineWords to refuse the line, so the rest need
            // not be stored. With 4,000 bytes held and a piece of 500, only 97 are added, making
            // 4,097.
            if (line.size() + piece.size() > KEY_SCRIPT_MAX_LINE + 1)
                piece = piece.substr(0, KEY_SCRIPT_MAX_LINE + 1 - line.size());
            line.append(piece);
            // No newline yet and still within the limit: the line goes on in the next block. A
            // line already too long is parsed at once instead, and that call refuses it, so an
            // input without newlines cannot keep the loop running.
            if (end == std::string_view::npos && line.size() <= KEY_SCRIPT_MAX_LINE) break;
            if (!parseKeyScriptLine(parser, line, error)) {
                std::fclose(file);
                return false;
            }
            line.clear();
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    std::fclose(file);
    // What remains is a last line that ended without a newline.
    if (!line.empty() && !parseKeyScriptLine(parser, line, error)) return false;
    events = std::move(parser.events);
    error = {};
    return true;
}

// A key without a script name is written as its bytes, so the event is not lost: bytes E1, 1D and
// 45 at retrace 70 give "70 bytes E1,1D,45".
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
