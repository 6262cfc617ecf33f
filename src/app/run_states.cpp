/*
 * Brings saved machine states into a run and writes out the ones asked of it. Loading collects a
 * bounded number of bytes and hands them to the frontend unwrapping. Saving holds each request
 * against the game's current retrace and marks it in `saved`, so repeated calls write each file
 * once. `requests`, `files` and `saved` share one index and must be equally long.
 */
#include "app/run_states.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/frontend_state.h"
#include "app/output_file.h"
#include "game/game.h"
#include "host/printable_text.h"
#include "state/state_file.h"

bool readStateFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::size_t limit = largestStateFile();
    // Cleared first so that no older error is reported as the reason; a failure that leaves it at
    // zero is given as EIO.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read it: " + faultReason(errno ? errno : EIO);
        return false;
    }
    bytes.clear();
    std::uint8_t block[65536];
    std::size_t count;
    bool tooLong = false;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.insert(bytes.end(), block, block + count);
        // Checked after the append, so `bytes` passes the limit by one block at most.
        if (bytes.size() > limit) {
            tooLong = true;
            break;
        }
        // Not a state from its first bytes on: no need to read an endless input to its end.
        if (bytes.size() >= STATE_MAGIC_SIZE &&
            std::memcmp(bytes.data(), STATE_MAGIC, STATE_MAGIC_SIZE) != 0 &&
            !looksLikeFrontendState(bytes))
            break;
    }
    // Taken before fclose, which may change errno.
    int fault = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    if (fault) {
        error = "cannot read it: " + faultReason(fault);
        return false;
    }
    if (tooLong) {
        error = "longer than any state with its key history";
        return false;
    }
    // A state saved in RetroArch comes in the frontend's own wrapping.
    return unwrapFrontendState(bytes, error);
}

bool saveDueStates(RunStates& states, const Game& game, ChipInStep& chip,
                   const std::vector<std::uint16_t>& heldOrder, std::string& error) {
    if (game.frame.phase == ProgramPhase::ENDED) return true;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < states.requests.size(); ++i) {
        const std::uint64_t retrace = states.requests[i].retrace;
        // With firstRetrace 100 and the machine at 250, requests for 100 and 250 are saved, 99 and
        // 251 passed over.
        if (states.saved[i] || retrace > stateRetrace(game) || retrace < states.firstRetrace)
            continue;
        StateKeys keys;
        keys.heldOrder = heldOrder;
        keys.hasHistory = states.historyKnown;
        if (keys.hasHistory) keys.history = states.history;
        if (!saveState(game, chip, keys, bytes, error)) return false;
        writeOutput(*states.files[i], bytes.data(), bytes.size());
        states.saved[i] = true;
    }
    return true;
}
