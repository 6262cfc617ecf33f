// Converts the texts source into the game's text tables. The source holds twelve lines
// `name "text"` in a fixed order: the status label of 7 characters, then the big-text lines of
// 20 characters (credits1..credits8, gameOver, getReady, lives). Characters are the codes 32
// (space) to 90 (Z), the range both fonts cover. Lines whose first non-blank is '#' are comments;
// a '#' inside the quotes is text.
#include <cstdio>

#include "emit_table.h"

namespace {

struct TextSlot {
    const char* name;
    std::size_t length;
};

// The order is a contract with main, which pairs source lines with slots by index and then emits
// texts[0], texts[1] to texts[8], texts[9], texts[10] and texts[11] by number. A slot that is
// added or moved needs the same change there, and a changed length needs the array type written
// out there changed too.
constexpr TextSlot SLOTS[] = {
    {"label", 7},     {"credits1", 20}, {"credits2", 20}, {"credits3", 20},
    {"credits4", 20}, {"credits5", 20}, {"credits6", 20}, {"credits7", 20},
    {"credits8", 20}, {"gameOver", 20}, {"getReady", 20}, {"lives", 20},
};
constexpr std::size_t SLOT_COUNT = sizeof SLOTS / sizeof SLOTS[0];

struct Text {
    // Kept so that checks made after the whole file is read can still name the source line.
    int line;
    std::string name;
    std::string text;
};

std::vector<Text> readTexts(const std::string& source) {
    std::ifstream in(source);
    if (!in) failAt(source, 0, "cannot open the file");
    std::vector<Text> texts;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        // The text runs from the first quote to the last one on the line, so it may hold quotes
        // itself: lives "A"B" gives A"B.
        std::size_t open = raw.find('"', start), close = raw.rfind('"');
        // With a single quote on the line both searches find the same position, which would leave
        // no closing quote.
        if (open == std::string::npos || close == open)
            failAt(source, number, "expected name \"text\"");
        std::string name = raw.substr(start, open - start);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (name.empty() || name.find_first_of(" \t") != std::string::npos)
            failAt(source, number, "expected one name before the text");
        if (raw.find_first_not_of(" \t", close + 1) != std::string::npos)
            failAt(source, number, "unexpected text after the closing quote");
        texts.push_back({number, name, raw.substr(open + 1, close - open - 1)});
    }
    return texts;
}

void checkText(const std::string& source, const Text& text, const TextSlot& slot) {
    if (text.name != slot.name)
        failAt(source, text.line, std::string("expected the text \"") + slot.name + "\" here");
    if (text.text.size() != slot.length)
        failAt(source, text.line,
               std::string(slot.name) + " has " + std::to_string(slot.length) + " characters");
    // Bytes above 127 are refused whether char is signed or not: they are either negative or
    // greater than 90.
    for (char c : text.text)
        if (c < 32 || c > 90) failAt(source, text.line, "characters are ' ' to 'Z' (32..90)");
}

// Writes the characters as numbers, so a quote in the text needs no escaping: "AB" becomes {65,
// 66}.
std::string charList(const std::string& text) {
    std::string list = "{";
    for (std::size_t i = 0; i < text.size(); ++i)
        list += (i ? ", " : "") + std::to_string(static_cast<int>(text[i]));
    return list + "}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_texts texts.txt texts.h\n");
        return 2;
    }
    std::string source = argv[1];
    std::vector<Text> texts = readTexts(source);
    // Names are checked before the count, so a line left out in the middle is reported where the
    // order first goes wrong. Once this loop has passed, the lines present match the first slots,
    // and SLOTS[texts.size()] is the first one missing.
    for (std::size_t i = 0; i < texts.size() && i < SLOT_COUNT; ++i)
        checkText(source, texts[i], SLOTS[i]);
    if (texts.size() < SLOT_COUNT)
        failAt(source, texts.empty() ? 0 : texts.back().line,
               std::string("the text \"") + SLOTS[texts.size()].name + "\" is missing");
    if (texts.size() > SLOT_COUNT) failAt(source, texts[SLOT_COUNT].line, "text after \"lives\"");

    // The header is built in memory and the output is opened last, so a source that fails a check
    // leaves an existing output file as it was.
    std::ostringstream out;
    out << "// Generated at build time: the game's texts, from texts.txt.\n#pragma once\n\n"
        << "#include <array>\n\n";
    auto line = [&](const std::string& type, const char* name, const Text& text) {
        out << "// \"" << text.text << "\"\ninline constexpr " << type << ' ' << name << " = "
            << charList(text.text) << ";\n";
    };
    line("std::array<char, 7>", "STATUS_LABEL", texts[0]);
    // The doubled braces are needed because std::array is a struct around a plain array: one pair
    // for each.
    out << "inline constexpr std::array<std::array<char, 20>, 8> CREDITS_LINES = {{\n";
    for (std::size_t i = 1; i <= 8; ++i)
        out << "    " << charList(texts[i].text) << ",  // \"" << texts[i].text << "\"\n";
    out << "}};\n";
    line("std::array<char, 20>", "GAME_OVER_LINE", texts[9]);
    line("std::array<char, 20>", "GET_READY_LINE", texts[10]);
    line("std::array<char, 20>", "LIVES_LINE", texts[11]);

    std::ofstream file(argv[2]);
    if (!file) failAt(argv[2], 0, "cannot write the file");
    file << out.str();
    return 0;
}
