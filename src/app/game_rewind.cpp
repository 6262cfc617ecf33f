/*
 * Keeps keyframes of a running game and goes back by loading one and replaying the key events that
 * followed it. Both functions date the game by stateRetrace, so keyframes and history share one
 * clock.
 */
#include "app/game_rewind.h"

#include <algorithm>

#include "frame/program.h"
#include "game/game.h"
#include "machine/machine.h"
#include "state/state_file.h"

bool keepKeyframe(GameRewind& rewind, const Game& game, ChipInStep& chip,
                  const std::vector<std::uint16_t>& heldOrder) {
    if (game.frame.phase == ProgramPhase::ENDED) return true;
    const std::uint64_t retrace = stateRetrace(game);
    if (!rewindKeyframeDue(rewind.buffer, retrace)) return true;
    StateKeys keys;
    keys.heldOrder = heldOrder;
    // The entry is pushed first and saveState writes straight into it.
    std::vector<std::uint8_t>& bytes = rewindPush(rewind.buffer, retrace);
    if (saveState(game, chip, keys, bytes, rewind.error)) return true;
    rewindDropAfter(rewind.buffer, retrace - 1);
    return false;
}

std::uint64_t rewindReach(const GameRewind& rewind) {
    return rewindOldest(rewind.buffer);
}

bool rewindGame(GameRewind& rewind, Game& game, ChipInStep& chip, std::vector<KeyEvent>& history,
                std::uint64_t retrace, std::vector<std::uint16_t>& heldOrder) {
    // With keyframes from 120 on and the game at 900, a request for 50 becomes 120 and one for
    // 2000 becomes 900.
    retrace = std::min(std::max(retrace, rewindReach(rewind)), stateRetrace(game));
    const RewindKeyframe* keyframe = rewindKeyframeAt(rewind.buffer, retrace);
    if (!keyframe) {
        rewind.error = "nothing kept to go back to";
        return false;
    }
    StateKeys keys;
    if (!loadStateFixedPart(keyframe->bytes, game, chip, keys, rewind.error)) return false;
    // The events after the keyframe, up to the retrace, played forward at their retraces.
    auto stamped = [](const KeyEvent& event, std::uint64_t r) { return event.retrace <= r; };
    // Both searches rely on the history being sorted. With a keyframe at 120, a target of 125 and
    // events at 118, 120, 123, 125 and 130, the replay gets 123 and 125, and 130 is erased
    // afterwards.
    auto from = std::partition_point(history.begin(), history.end(), [&](const KeyEvent& event) {
        return stamped(event, keyframe->retrace);
    });
    auto to = std::partition_point(from, history.end(),
                                   [&](const KeyEvent& event) { return stamped(event, retrace); });
    HeadlessHost& replay = rewind.replay;
    replay.keys.script.assign(from, to);
    resumeKeys(replay.keys, keys.heldOrder, keyframe->retrace);
    replay.escRetrace = 0;  // no give-up: the game played these retraces through before
    // The real host is set aside during the replay and must be back before returning, as the game
    // goes on with it.
    Host* body = game.machine.host;
    game.machine.host = &replay;
    runToRetrace(game, retrace);
    game.machine.host = body;
    history.erase(to, history.end());
    heldOrder = replay.keys.heldOrder;
    rewindDropAfter(rewind.buffer, retrace);
    return true;
}
