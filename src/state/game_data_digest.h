// The digest of the build's game data: every table the build makes from data/ (palette, sprite
// art, fonts, icons, texts, paths, waves, song). A state names the data it was saved with, so
// that a build with other art, waves or song refuses it instead of misreading it.
#pragma once

#include <cstdint>

std::uint64_t gameDataDigest();
