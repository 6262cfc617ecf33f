// The song as seen from outside: the module the data export writes.
#include <gtest/gtest.h>

#include <string>

#include "music/embedded_module.h"
#include "support/run_binary.h"

namespace {

TEST(SongModule, ExportDataWritesTheModuleAsCarried) {
    std::string directory = makeTempDir();
    RunResult run = runQuorven({"--export-data", directory});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string file = readFile(directory + "/music.sad");
    ASSERT_EQ(file.size(), embeddedModuleSize());
    EXPECT_EQ(file,
              std::string(reinterpret_cast<const char*>(embeddedModule()), embeddedModuleSize()));
}

}  // namespace
