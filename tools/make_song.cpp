// Compiles the song source files into the "SAdT" module the game carries (MUSIC_MODULE).
#include <cstdio>

#include "emit_table.h"
#include "song_module.h"
#include "song_source.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_song source.txt... music_module.h\n");
        return 2;
    }
    // Takes all arguments but the last, which is the header to write.
    std::vector<std::string> sources(argv + 1, argv + argc - 1);
    // The header is written only after the whole module is built, so a SongError from reading or
    // building leaves an existing header untouched.
    try {
        std::vector<std::uint8_t> module = buildModule(readSong(sources));
        writeByteTable(argv[argc - 1], "MUSIC_MODULE", module,
                       "the song as a \"SAdT\" module, version 9");
    } catch (const SongError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
