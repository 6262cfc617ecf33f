/*
 * Reads in binary mode, block by block, replacing the text only once the file has opened.
 */
#include "app/whole_file.h"

#include <cstdio>

bool readWholeFile(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    text.clear();
    char block[4096];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, count);
    // fread gives 0 at the end and on errors alike.
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
