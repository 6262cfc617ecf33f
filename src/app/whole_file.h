// Reading a whole input file (key scripts, the settings file).
#pragma once

#include <string>

// False when the file cannot be opened or read to its end (a folder opens but cannot be read);
// errno then says why.
bool readWholeFile(const std::string& path, std::string& text);
