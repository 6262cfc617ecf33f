/*
 * Turns a numbered service call into changes to one MusicPlayer, from chip reset and module
 * loading to a timer interrupt that keeps songs playing. musicService checks the number, holds
 * interrupts off if the timer already drives the player, and hands the call on. Loading puts a
 * module in an empty slot and claims its channels; starting rewinds the slot and marks those
 * channels active. Ticks then come from service 5 or from musicTimerInterrupt. Init belongs before
 * playing, because cached register writes rely on a copy that matches the chip.
 */
#include "music/player_services.h"

#include "machine/services.h"

namespace {

MusicResult failure(std::uint8_t code = 0) {
    return {false, code};
}

// The number is unsigned, so the upper bound is enough: 0 to 8 pass. Callers test this before they
// index player.slots.
bool validSlot(std::uint8_t slot) {
    return slot < SLOT_COUNT;
}

// DOS returns the vector as a segment in ES and an offset in BX; setting one takes the pair in
// DS:DX.
FarPointer getTimerVector(Machine& machine) {
    Registers registers;
    registers.ax = serviceAx(DOS_GET_VECTOR, TIMER_INTERRUPT);
    softwareInterrupt(machine, DOS_INTERRUPT, registers);
    return farPointer(registers.es, registers.bx);
}

void setTimerVector(Machine& machine, FarPointer vector) {
    Registers registers;
    registers.ax = serviceAx(DOS_SET_VECTOR, TIMER_INTERRUPT);
    registers.ds = farSegment(vector);
    registers.dx = farOffset(vector);
    softwareInterrupt(machine, DOS_INTERRUPT, registers);
}

// The first save wins. A second one after the timer was installed would record musicTimerInterrupt
// itself, and shutdown would then restore the wrong handler.
void saveTimerVectorOnce(MusicPlayer& player) {
    if (player.timerVectorSaved) return;
    player.savedTimerVector = getTimerVector(*player.machine);
    player.timerVectorSaved = true;
}

// Every channel and slot back to rest; the modules stay in their slots, the channels with theirs.
void resetPlayer(MusicPlayer& player) {
    for (ChannelState& channel : player.channels) {
        // The slot number survives the wipe because channelModule finds a channel's module through
        // it.
        std::uint8_t slot = channel.slot;
        channel = ChannelState{};
        channel.slot = slot;
    }
    // Order position and tick are left as they are; musicStart sets both before it lets the slot
    // run again.
    for (ModuleSlot& slot : player.slots) {
        slot.stopped = 1;
        slot.speed = START_SPEED;
        slot.row = 0;
        slot.breakRow = 0;
        slot.breakPending = 0;
        slot.jumpPending = 0;
    }
    player.masterVolume = FULL_MASTER_VOLUME;
}

MusicResult musicDetect(MusicPlayer& player) {
    return detectOpl(*player.machine) ? MusicResult{} : failure(OPL_DETECT_FAILURE);
}

MusicResult musicInit(MusicPlayer& player) {
    // The forced writes bring the chip and its copy into step. Without them a cached write of 0
    // could be skipped while the chip still held another value.
    resetOpl(*player.machine, player.oplShadow);
    resetPlayer(player);
    saveTimerVectorOnce(player);
    return {};
}

MusicResult musicLoadModule(MusicPlayer& player, const MusicArgs& args) {
    // A loaded slot is refused rather than replaced, so it has to be unloaded first. The range
    // test must stay on the left, since it guards the index.
    if (!validSlot(args.slot) || hasModule(player.slots[args.slot].module)) return failure();
    MusicModule module = moduleInBlock(args.module, args.moduleSize);
    if (!hasModule(module)) return failure();  // no image, or too short for the header
    std::uint16_t mask = channelMask(module);
    // All wanted channels are checked before one is claimed, so a conflict leaves the player
    // unchanged.
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        if (maskHasChannel(mask, channel) && player.channels[channel].active) return failure();
    // Claimed channels stay inactive until musicStart.
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        if (!maskHasChannel(mask, channel)) continue;
        player.channels[channel].active = 0;
        player.channels[channel].slot = args.slot;
    }
    ModuleSlot& slot = player.slots[args.slot];
    slot.stopped = 1;
    slot.module = module;
    // There is one tempo for the whole player, so the last module loaded before musicInstallTimer
    // decides the value used there.
    player.tempo = moduleTempo(module);
    return {};
}

MusicResult musicUnloadModule(MusicPlayer& player, const MusicArgs& args) {
    if (!validSlot(args.slot) || !hasModule(player.slots[args.slot].module)) return failure();
    ModuleSlot& slot = player.slots[args.slot];
    // The mask has to be read now, because the next line removes the module it comes from.
    std::uint16_t mask = channelMask(slot.module);
    slot.module = {};
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        if (!maskHasChannel(mask, channel)) continue;
        const ChannelState& state = player.channels[channel];
        if (!state.active || state.slot != args.slot) return failure();
    }
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        if (!maskHasChannel(mask, channel)) continue;
        player.channels[channel].active = 0;
        // Slot 0 is also a real slot, so `active`, not this number, tells whether a channel is in
        // use.
        player.channels[channel].slot = 0;
        silenceChannel(player, channel);
    }
    slot.stopped = 1;
    return {};
}

MusicResult musicStart(MusicPlayer& player, const MusicArgs& args) {
    if (!validSlot(args.slot) || !hasModule(player.slots[args.slot].module)) return failure();
    ModuleSlot& slot = player.slots[args.slot];
    setPatternTracks(player, args.slot, 0);
    slot.row = 0;
    slot.speed = START_SPEED;
    slot.breakPending = 0;
    slot.orderPosition = 0;
    slot.tick = 0;
    slot.jumpPending = 0;
    // The slot opens before its channels turn active. With the timer installed, musicService keeps
    // the interrupt off, so no timer tick falls between the two.
    slot.stopped = 0;
    std::uint16_t mask = channelMask(slot.module);
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        if (maskHasChannel(mask, channel)) player.channels[channel].active = 1;
    return {};
}

MusicResult musicInstallTimer(MusicPlayer& player) {
    Machine& machine = *player.machine;
    player.tempoSetsTimer = true;
    // Saved here too when no musicInit came first, so that shutdown can always put it back.
    saveTimerVectorOnce(player);
    // No timer interrupt may arrive between the tempo effect and the vector change.
    cli(machine);
    // The effect parameter is one byte, so a tempo of 300 would arrive as 44.
    runEffect(player, 0, EFFECT_SPEED_OR_TEMPO, static_cast<std::uint8_t>(player.tempo & 0xFF));
    // The handler gets this player's address back on each interrupt, so the player must not move
    // or be destroyed while installed.
    setTimerVector(machine, registerHandler(machine, musicTimerInterrupt, &player));
    player.timerInstalled = true;
    sti(machine);
    return {};
}

MusicResult musicShutdown(MusicPlayer& player) {
    Machine& machine = *player.machine;
    cli(machine);
    // Notes are ended before the reset, which leaves level and release registers at 0: loudest
    // level, slowest release.
    silenceAllChannels(player);
    resetOpl(machine, player.oplShadow);
    resetPlayer(player);
    sti(machine);
    if (player.timerVectorSaved) {
        // timerVectorSaved stays true, so a later install and shutdown restore this same vector.
        setTimerVector(machine, player.savedTimerVector);
        player.timerInstalled = false;
    }
    programTimer(player, 0);  // divisor 65536, the standard 18.2 Hz
    return {};
}

MusicResult runService(MusicPlayer& player, std::uint16_t service, const MusicArgs& args) {
    switch (service) {
        case MUSIC_DETECT:
            return musicDetect(player);
        case MUSIC_INIT:
            return musicInit(player);
        case MUSIC_LOAD_MODULE:
            return musicLoadModule(player, args);
        case MUSIC_UNLOAD_MODULE:
            return musicUnloadModule(player, args);
        case MUSIC_START:
            return musicStart(player, args);
        case MUSIC_TICK:
            sequencerTick(player);
            return {};
        case MUSIC_INSTALL_TIMER:
            return musicInstallTimer(player);
        case MUSIC_SET_VOLUME:
            return setMasterVolume(player, args.level);
        case MUSIC_SHUTDOWN:
            return musicShutdown(player);
        // musicService has already refused numbers above 10, so these two succeed without doing
        // anything.
        default:  // 8 and 9
            return {};
    }
}

}  // namespace

MusicResult musicService(MusicPlayer& player, std::uint16_t service, const MusicArgs& args) {
    if (service > MUSIC_LAST_SERVICE) return failure();
    // While the timer drives the ticks, a service from outside the tick runs with the interrupt
    // held off; install and shutdown manage the interrupt flag themselves.
    Machine& machine = *player.machine;
    bool holdOff =
        player.timerInstalled && service != MUSIC_INSTALL_TIMER && service != MUSIC_SHUTDOWN;
    if (!holdOff) return runService(player, service, args);
    // Saving the flags, rather than ending with sti, keeps interrupts off for a caller that had
    // them off already.
    CpuFlags flags = pushf(machine);
    cli(machine);
    MusicResult result = runService(player, service, args);
    popf(machine, flags);
    return result;
}

void musicTimerInterrupt(Machine& machine, void* player) {
    sequencerTick(*static_cast<MusicPlayer*>(player));
    // The interrupt controller holds back further timer interrupts until this command, so sending
    // it after the tick keeps ticks from nesting.
    out(machine, PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

MusicPosition musicPosition(const MusicPlayer& player, int slot) {
    // An invalid slot gives all zeros, speed included, whereas a freshly reset slot reports speed
    // 6.
    if (slot < 0 || slot >= SLOT_COUNT) return {};
    const ModuleSlot& s = player.slots[slot];
    return {s.orderPosition, s.row, s.tick, s.speed};
}
