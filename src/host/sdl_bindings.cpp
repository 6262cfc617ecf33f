/*
 * Turns the names in the settings into tables indexed by SDL scancode or controller button. Keys
 * and buttons go through the same steps in resolve: look up each owner's names, order the claims
 * by their place in the settings, then give each code to its first claimant. Controls and hotkeys
 * compete for keys in one list of owners, and the key table is split in two afterwards. Warnings
 * from both passes are gathered with their positions and put in file order before the caller gets
 * their text.
 */
#include "host/sdl_bindings.h"

#include <SDL.h>

#include <algorithm>
#include <climits>

#include "host/printable_text.h"

// The header repeats these sizes without including SDL; a mismatch must stop the build, because
// SDL's codes index arrays of these sizes.
static_assert(SDL_KEY_COUNT == SDL_NUM_SCANCODES);
static_assert(SDL_BUTTON_COUNT == SDL_CONTROLLER_BUTTON_MAX);

namespace {

// One that keys or buttons are bound to: a game control or one of the window's hotkeys.
struct Owner {
    // The name is used in warnings only; the pointers refer to lists that must outlive the call to
    // resolve.
    std::string_view name;
    const std::vector<BindingName>* given;
    const std::vector<BindingName>* defaults;
};

// One owner's wish for one code. The name is kept for its line and column, which decide who wins
// and where a warning points.
struct Claim {
    int owner;
    const BindingName* name;
    int code;
};

struct Warning {
    int line, column;
    std::string text;
};

std::string where(const WindowSettings& settings, const BindingName& name) {
    return printablePath(settings.source) + ":" + std::to_string(name.line) + ":" +
           std::to_string(name.column) + ": ";
}

// Resolves one kind of binding: `lookup` gives the SDL code of a name, or -1. The table holds
// each code's owner (its index in `owners`) or NO_CONTROL.
template <std::size_t N, typename Lookup>
std::array<std::int8_t, N> resolve(const WindowSettings& settings, const std::vector<Owner>& owners,
                                   const char* kind, Lookup lookup,
                                   std::vector<Warning>& warnings) {
    std::vector<Claim> claims;
    for (int owner = 0; owner < static_cast<int>(owners.size()); ++owner) {
        const Owner& of = owners[static_cast<std::size_t>(owner)];
        std::vector<Claim> resolved;
        const BindingName* unknown = nullptr;
        // One unknown name ends the search, so an owner gets at most one such warning.
        for (const BindingName& name : *of.given) {
            int code = lookup(name.text);
            if (code < 0 || code >= static_cast<int>(N)) {
                unknown = &name;
                break;
            }
            resolved.push_back({owner, &name, code});
        }
        if (unknown) {
            warnings.push_back({unknown->line, unknown->column,
                                where(settings, *unknown) + "unknown " + kind + " name \"" +
                                    printable(unknown->text) + "\" for " + std::string(of.name) +
                                    ": its default " + kind + "s are used"});
            // The owner's valid names go too: its defaults replace the whole list rather than fill
            // the gap. Default names must resolve to codes below N, since they are not checked
            // again before they index the table.
            resolved.clear();
            for (const BindingName& name : *of.defaults)
                resolved.push_back({owner, &name, lookup(name.text)});
        }
        claims.insert(claims.end(), resolved.begin(), resolved.end());
    }
    // Written in the file first wins; defaults (line 0) come after everything written.
    auto order = [](const Claim& c) {
        return std::pair{c.name->line ? c.name->line : INT_MAX, c.name->column};
    };
    std::stable_sort(claims.begin(), claims.end(),
                     [&](const Claim& a, const Claim& b) { return order(a) < order(b); });
    std::array<std::int8_t, N> table;
    table.fill(NO_CONTROL);
    // The name that won each code, so that a later conflict can point at it.
    std::array<const BindingName*, N> first{};
    for (const Claim& claim : claims) {
        auto code = static_cast<std::size_t>(claim.code);
        if (table[code] == NO_CONTROL) {
            table[code] = static_cast<std::int8_t>(claim.owner);
            first[code] = claim.name;
            continue;
        }
        // The same code named twice for one owner is no conflict.
        if (table[code] == claim.owner) continue;
        const std::string_view had = owners[static_cast<std::size_t>(table[code])].name;
        // A default has no place in the file, so when it loses, the warning points at the name
        // that took its code.
        const BindingName& at = claim.name->line ? *claim.name : *first[code];
        warnings.push_back({at.line, at.column,
                            where(settings, at) + std::string(kind) + " \"" +
                                printable(claim.name->text) + "\" is bound to " + std::string(had) +
                                " and " +
                                std::string(owners[static_cast<std::size_t>(claim.owner)].name) +
                                ": it stays with " + std::string(had)});
    }
    return table;
}

}  // namespace

SdlBindings resolveBindings(const WindowSettings& settings, std::vector<std::string>& out) {
    // Static, so the pointers to the default names stay valid.
    static const WindowSettings defaults;
    std::vector<Owner> keys, buttons;
    for (std::size_t c = 0; c < GAME_CONTROLS.size(); ++c) {
        keys.push_back({GAME_CONTROLS[c].name, &settings.keys[c], &defaults.keys[c]});
        buttons.push_back({GAME_CONTROLS[c].name, &settings.buttons[c], &defaults.buttons[c]});
    }
    // Hotkeys follow the controls in the list, so hotkey h is owner GAME_CONTROLS.size() + h; the
    // split below depends on this order.
    for (std::size_t h = 0; h < WINDOW_HOTKEYS.size(); ++h)
        keys.push_back({WINDOW_HOTKEYS[h].name, &settings.hotkeys[h], &defaults.hotkeys[h]});
    std::vector<Warning> warnings;
    const auto keyOwner = resolve<SDL_KEY_COUNT>(
        settings, keys, "key",
        [](const std::string& name) {
            // SDL reports an unknown name as scancode 0, a valid index, so it is turned into the
            // -1 that resolve expects.
            SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
            return code == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(code);
        },
        warnings);
    SdlBindings bindings;
    // A code goes to one table at most: owners below GAME_CONTROL_COUNT are controls, and owner
    // GAME_CONTROL_COUNT is hotkey 0.
    for (std::size_t code = 0; code < keyOwner.size(); ++code) {
        const int owner = keyOwner[code];
        const bool control = owner != NO_CONTROL && owner < GAME_CONTROL_COUNT;
        bindings.keyControl[code] = control ? static_cast<std::int8_t>(owner) : NO_CONTROL;
        bindings.keyHotkey[code] = owner != NO_CONTROL && !control
                                       ? static_cast<std::int8_t>(owner - GAME_CONTROL_COUNT)
                                       : NO_HOTKEY;
    }
    bindings.buttonControl = resolve<SDL_BUTTON_COUNT>(
        settings, buttons, "button",
        [](const std::string& name) {
            return static_cast<int>(SDL_GameControllerGetButtonFromString(name.c_str()));
        },
        warnings);
    // Key warnings were all added before button warnings; sorting mixes them into the order of the
    // file.
    std::stable_sort(warnings.begin(), warnings.end(), [](const Warning& a, const Warning& b) {
        return std::pair{a.line, a.column} < std::pair{b.line, b.column};
    });
    for (Warning& warning : warnings)
        out.push_back(std::move(warning.text));
    return bindings;
}

// Looks at the key alone, not at the bindings, so the caller has to check first that no control
// uses it.
bool isWindowKey(int sdlScancode) {
    switch (sdlScancode) {
        case SDL_SCANCODE_F8:
        case SDL_SCANCODE_F9:
        case SDL_SCANCODE_F10:
        case SDL_SCANCODE_F11:
        case SDL_SCANCODE_F12:
        case SDL_SCANCODE_MUTE:
        case SDL_SCANCODE_VOLUMEDOWN:
        case SDL_SCANCODE_VOLUMEUP:
        case SDL_SCANCODE_AUDIOMUTE:
            return true;
        default:
            return false;
    }
}
