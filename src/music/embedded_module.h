// The song the game plays: the "SAdT" module built from the song source at build time.
#pragma once

#include <cstddef>
#include <cstdint>

// The module image, 16-byte aligned, embeddedModuleSize() bytes long; the same for the whole run.
const std::uint8_t* embeddedModule();
std::size_t embeddedModuleSize();
