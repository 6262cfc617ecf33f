// Reading the trace the program writes: a small JSON reader for its lines (objects, arrays,
// integers, null and plain strings are all a trace line holds).
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// One value of any kind; kind says which of the other fields holds it, and the rest stay at their
// defaults.
struct Json {
    enum Kind { NUMBER, OBJECT, ARRAY, NUL, STRING } kind = NUL;
    long long number = 0;
    std::string text;
    std::map<std::string, Json> members;
    std::vector<Json> items;

    // Throws on a missing key instead of adding one as std::map would, so a misspelt key shows up
    // by name. Values that are not objects have no members and throw too.
    const Json& operator[](const std::string& key) const {
        auto found = members.find(key);
        if (found == members.end()) throw std::runtime_error("no key " + key);
        return found->second;
    }
    const Json& operator[](std::size_t index) const { return items.at(index); }
    std::size_t size() const { return kind == ARRAY ? items.size() : members.size(); }
    // Gives 0 for anything but a number, null included; ask isNull() where the difference matters.
    long long operator()() const { return number; }
    bool isNull() const { return kind == NUL; }
};

// Recursive descent over one text, with at_ on the next unread character. It keeps a reference, so
// the text must outlive the reader.
class JsonReader {
  public:
    explicit JsonReader(const std::string& text) : text_(text) {}
    Json read() {
        Json value = readValue();
        skipSpace();
        if (at_ != text_.size()) fail("text after the value");
        return value;
    }

  private:
    const std::string& text_;
    std::size_t at_ = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("trace line: " + what + " at " + std::to_string(at_));
    }
    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    // Skips leading space even when the character does not match, but moves past the character
    // only on a match, so callers can try alternatives in turn.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("expected ") + c);
    }
    std::string readString() {
        expect('"');
        // Ends at the next quote, whatever precedes it: backslash escapes are not interpreted.
        std::size_t end = text_.find('"', at_);
        if (end == std::string::npos) fail("unended string");
        std::string s = text_.substr(at_, end - at_);
        at_ = end + 1;
        return s;
    }
    // For {"a":[1,2]} it takes the brace, reads the key, then calls itself for the array and again
    // for each number. A comma must be followed by another entry, and a repeated key keeps its
    // last value.
    Json readValue() {
        skipSpace();
        Json value;
        if (take('{')) {
            value.kind = Json::OBJECT;
            if (take('}')) return value;
            do {
                std::string key = readString();
                expect(':');
                value.members[key] = readValue();
            } while (take(','));
            expect('}');
        } else if (take('[')) {
            value.kind = Json::ARRAY;
            if (take(']')) return value;
            do
                value.items.push_back(readValue());
            while (take(','));
            expect(']');
        } else if (text_.compare(at_, 4, "null") == 0) {
            at_ += 4;
        } else if (at_ < text_.size() && text_[at_] == '"') {
            value.kind = Json::STRING;
            value.text = readString();
        } else {
            value.kind = Json::NUMBER;
            std::size_t used = 0;
            // 24 characters are enough for any long long, sign included, and save copying the rest
            // of the line. Text that is no number makes stoll throw; for 1.5 it stops at the
            // point, which the caller then rejects.
            value.number = std::stoll(text_.substr(at_, 24), &used);
            at_ += used;
        }
        return value;
    }
};

inline std::vector<Json> readTrace(const std::vector<std::string>& lines) {
    std::vector<Json> passes;
    // Empty lines are skipped, so an index in the result can be lower than the line's own.
    for (const std::string& line : lines)
        if (!line.empty()) passes.push_back(JsonReader(line).read());
    return passes;
}
