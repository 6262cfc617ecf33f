// Running the built program from a test, and reading what it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs QUORVEN_BINARY with the arguments (no shell), in `directory` when given.
RunResult runQuorven(const std::vector<std::string>& arguments, const std::string& directory = "");

struct PngImage {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
    std::vector<std::uint8_t> palette;  // 8-bit R, G, B per entry
    std::vector<std::uint8_t> pixels;   // one palette index per pixel
};

// Reads an 8-bit palette PNG; returns false when the file is not one.
bool readIndexedPng(const std::string& path, PngImage& image);

// Reads any PNG as 8-bit RGBA (palette and grey images expanded); false when it is not a PNG.
bool readRgbaPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
// A fresh empty folder under the system's temporary folder.
std::string makeTempDir();
std::vector<std::string> splitLines(const std::string& text);
