#include "music/embedded_module.h"

// Until the song's build step exists the game carries no module.
const std::uint8_t* embeddedModule() { return nullptr; }
std::size_t embeddedModuleSize() { return 0; }
