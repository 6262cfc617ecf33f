// --export-data DIR: the program's build-time data, each table in its exact binary layout.
#pragma once

#include <string>

// Writes every table into `directory` (made when it is not there), each file moved into place
// once complete. Returns false with `error` naming the
// file that could not be written.
bool exportData(const std::string& directory, std::string& error);
