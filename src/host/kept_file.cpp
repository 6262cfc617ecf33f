/*
 * Reads a small file in one go, and replaces one by way of a temporary file that takes the real
 * name only after it was written and closed without error.
 */
#include "host/kept_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool readKeptFile(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    char buffer[512];
    std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    text.assign(buffer, length);
    return true;
}

bool writeKeptFile(const std::string& path, const std::string& text) {
    std::error_code error;
    std::filesystem::path target(path);
    // The error is not looked at: without the folder the fopen below fails.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first so that the file is closed even after a short write; it can itself fail
    // while flushing buffered text.
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}
