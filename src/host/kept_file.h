// The small text files the window keeps between runs in the user's state folder (its place, its
// volume): read whole, and written whole beside their name and renamed over it, so that a run
// that ends mid-write leaves the last good file.
#pragma once

#include <string>

// The file's text (at most 511 bytes are read); false when it cannot be read.
bool readKeptFile(const std::string& path, std::string& text);
// Writes `text` as the whole file, making its folder; false (the old file kept) when that fails.
bool writeKeptFile(const std::string& path, const std::string& text);
