#include "music/embedded_module.h"

#include "generated/music_module.h"

namespace {

// The player is handed the start of a 16-byte-aligned block, as a paragraph-aligned segment was
// on the PC.
alignas(16) constexpr std::array<std::uint8_t, MUSIC_MODULE.size()> MODULE_IMAGE = MUSIC_MODULE;

}  // namespace

const std::uint8_t* embeddedModule() {
    return MODULE_IMAGE.data();
}
std::size_t embeddedModuleSize() {
    return MODULE_IMAGE.size();
}
