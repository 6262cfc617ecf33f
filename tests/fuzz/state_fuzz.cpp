// libFuzzer target for the state reader. The input is either a whole file as it comes (first
// byte even) or, so that the fuzzer reaches past the checksum into the fields, a state whose
// header and checksums are made right around the input's bytes (first byte odd). Whatever it is,
// loading must refuse it with a reason and leave the game as it was, or take it; a state taken
// must save again as the very bytes of its fixed part, and the game must run on from it (built
// with the sanitizers, so that a state that could reach outside the game's tables shows).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/program.h"
#include "game/game.h"
#include "host/headless_host.h"
#include "machine/chip_in_step.h"
#include "state/checksum.h"
#include "state/game_data_digest.h"
#include "state/state_file.h"

namespace {

void put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A file of this build around `body`: the input's bytes as the state, cut or filled with zeros.
std::vector<std::uint8_t> wrap(const std::uint8_t* body, std::size_t size) {
    std::vector<std::uint8_t> file(stateFixedSize());
    std::memcpy(file.data(), STATE_MAGIC, STATE_MAGIC_SIZE);
    put(file, 8, STATE_FORMAT_VERSION, 4);
    put(file, 12, stateBodySize(), 4);
    put(file, 16, gameDataDigest(), 8);
    std::memcpy(file.data() + STATE_HEADER_SIZE, body, std::min(size, stateBodySize()));
    put(file, file.size() - 16, 0, 8);
    put(file, file.size() - 8, checksum64(file.data(), file.size() - 8), 8);
    return file;
}

struct Rig {
    HeadlessHost host;
    Machine machine;
    Game game{machine};
    ChipInStep chip;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig* rig = [] {
        auto* made = new Rig;
        resetMachine(made->machine, &made->host);
        resetChipInStep(made->chip);
        return made;
    }();
    std::vector<std::uint8_t> file = size > 0 && (data[0] & 1)
                                         ? wrap(data + 1, size - 1)
                                         : std::vector<std::uint8_t>(data, data + size);
    StateKeys before;
    std::vector<std::uint8_t> untouched, again;
    std::string error;
    if (!saveState(rig->game, rig->chip, before, untouched, error)) std::abort();
    StateKeys keys;
    if (!loadState(file, rig->game, rig->chip, keys, error)) {
        if (error.empty()) std::abort();
        if (!saveState(rig->game, rig->chip, before, again, error) || again != untouched)
            std::abort();
        return 0;
    }
    bool hadHistory = keys.hasHistory;
    keys.hasHistory = false;
    if (!saveState(rig->game, rig->chip, keys, again, error)) std::abort();
    // The fixed part's own bytes, less the history length and checksum that follow the state.
    if (std::memcmp(again.data(), file.data(), stateFixedSize() - 16) != 0) std::abort();
    (void)hadHistory;
    for (int step = 0; step < 3 && stepProgram(rig->game) != ProgramPhase::ENDED; ++step) {
    }
    return 0;
}
