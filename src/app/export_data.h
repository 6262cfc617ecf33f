// --export-data DIR: the program's build-time data, each table in its exact binary layout.
#pragma once

#include <string>

// Writes every table into `directory` (which must exist). Returns false with `error` naming the
// file that could not be written.
bool exportData(const std::string& directory, std::string& error);
