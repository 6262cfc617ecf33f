// --export-data DIR: the program's build-time data, each table in its exact binary layout.
#pragma once

#include <string>
#include <vector>

// Writes every table into `directory` (made when it is not there), the files moved into place
// together once all are complete. Returns false, with one line in `errors` for each file that
// could not be written, when any could not: then none of them is moved into place.
bool exportData(const std::string& directory, std::vector<std::string>& errors);
