/*
 * Brings the machine from a bare DOS start to the title state and takes it back again, through
 * BIOS and DOS software interrupts plus the music service. Start-up changes nothing until the VGA
 * check has passed, so a failed check can leave at once with nothing to undo. After a successful
 * start, the exit path stops the music, returns to text mode and puts the keyboard handler back
 * before ending with code 0.
 */
#include "frame/startup.h"

#include "frame/keyboard.h"
#include "game/game.h"
#include "machine/services.h"
#include "music/embedded_module.h"
#include "screens/status_line.h"
#include "video/background.h"
#include "video/cloud_maps.h"
#include "video/palette.h"
#include "video/sprites.h"
#include "world/waves.h"

namespace {

void setVideoMode(Machine& machine, std::uint8_t mode) {
    Registers registers;
    registers.ax = serviceAx(VIDEO_SET_MODE, mode);
    softwareInterrupt(machine, VIDEO_BIOS_INTERRUPT, registers);
}

// Flowing off the end of a [[noreturn]] function is undefined behaviour, so the trailing throw
// closes that path for the compiler.
[[noreturn]] void dosExit(Machine& machine, std::uint8_t code) {
    Registers registers;
    registers.ax = serviceAx(DOS_EXIT, code);
    softwareInterrupt(machine, DOS_INTERRUPT, registers);
    throw ProgramExit{code};  // not reached: the service ends the program
}

}  // namespace

void startUp(Game& game) {
    Machine& machine = game.machine;
    Registers vgaCheck;
    vgaCheck.ax = VIDEO_DISPLAY_COMBINATION;
    softwareInterrupt(machine, VIDEO_BIOS_INTERRUPT, vgaCheck);
    // The service reports support through AL, so the register block must be read after the
    // interrupt.
    if (vgaCheck.al() != VIDEO_DISPLAY_COMBINATION_SUPPORTED) exitProgram(game, false);

    preparePathTable(game);
    installKeyboardHandler(game);
    setVideoMode(machine, VIDEO_MODE_13H);
    // 768 is 256 colours times 3 components, the whole VGA palette.
    uploadPalette(machine, 0, 768, GAME_PALETTE.data());
    game.world.counters.highScore = DEFAULT_HIGH_SCORE;
    writeStatusLabel(game.screens.statusLine);
    seedStars(game.video.background, game.video.gameRandom);
    computeSpriteBoxes(game.video.spriteBoxes, spriteBank());
    generateCloudMap(game.video.clouds.cloudMapA, game.video.cloudRandom);
    generateCloudMap(game.video.clouds.cloudMapB, game.video.cloudRandom);
    // Works on the state holding both cloud maps, so it follows both generations.
    reduceCloudMaps(game.video.clouds);
    resetBackgroundScroll(game.video.background);
    game.frame.gameState = TITLE;
}

void startMusic(Game& game) {
    musicService(game.music, MUSIC_INIT);
    MusicArgs load;
    load.slot = 0;
    load.module = embeddedModule();
    load.moduleSize = embeddedModuleSize();
    musicService(game.music, MUSIC_LOAD_MODULE, load);
    // A fresh argument block, so the module pointer and size from the load are not passed along.
    MusicArgs start;
    start.slot = 0;
    musicService(game.music, MUSIC_START, start);
    setMasterVolume(game.music, 63);
}

void exitProgram(Game& game, bool started) {
    // dosExit never returns, so the teardown below runs only when started is true.
    if (!started) dosExit(game.machine, 1);
    musicService(game.music, MUSIC_SHUTDOWN);
    setVideoMode(game.machine, VIDEO_MODE_TEXT);
    restoreKeyboardHandler(game);
    dosExit(game.machine, 0);
}
