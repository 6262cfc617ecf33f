/*
 * Finds a browser key by scanning WEB_KEY_CODES; Pause has no row there and is tested apart.
 */
#include "host/web_key_codes.h"

std::optional<WebKey> webKeyForCode(std::string_view code) {
    for (const WebKeyCode& entry : WEB_KEY_CODES)
        if (entry.code == code) return WebKey{entry.key.id(), entry.gameKey};
    return std::nullopt;
}

bool isPauseCode(std::string_view code) {
    return code == "Pause";
}
