// Helpers shared by the build-time converters: reading a source with line numbers, failing with
// the place of the fault, laying out little-endian fields and writing a byte table as a C++
// header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/little_endian.h"

struct SourceLine {
    int number;
    std::string text;  // without the comment and trailing blanks
};

[[noreturn]] inline void failAt(const std::string& file, int line, const std::string& fault) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, fault.c_str());
    std::exit(1);
}

// The lines of a text source, '#' starting a comment; blank lines are kept (as empty text) so
// that formats that use them as separators can see them.
inline std::vector<SourceLine> readSourceLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) failAt(path, 0, "cannot open the file");
    std::vector<SourceLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::size_t hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.pop_back();
        lines.push_back({number, text});
    }
    return lines;
}

// Appends the low 16 or 32 bits of `value`, little-endian (a negative value in two's complement).
inline void appendLe16(std::vector<std::uint8_t>& bytes, std::int64_t value) {
    bytes.resize(bytes.size() + 2);
    writeLe16(&bytes[bytes.size() - 2], static_cast<std::uint16_t>(value));
}
inline void appendLe32(std::vector<std::uint8_t>& bytes, std::int64_t value) {
    bytes.resize(bytes.size() + 4);
    writeLe32(&bytes[bytes.size() - 4], static_cast<std::uint32_t>(value));
}

// Writes `header` with `inline constexpr std::array<std::uint8_t, N> name = {...};`.
inline void writeByteTable(const std::string& header, const std::string& name,
                           const std::vector<std::uint8_t>& bytes, const std::string& comment) {
    std::ostringstream out;
    out << "// Generated at build time: " << comment << "\n#pragma once\n\n#include <array>\n"
        << "#include <cstdint>\n\ninline constexpr std::array<std::uint8_t, " << bytes.size()
        << "> " << name << " = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) out << "\n   ";
        out << ' ' << static_cast<int>(bytes[i]) << ',';
    }
    out << "\n};\n";
    std::ofstream file(header);
    if (!file) failAt(header, 0, "cannot write the file");
    file << out.str();
    file.close();
    if (!file) failAt(header, 0, "cannot write the file");
}
