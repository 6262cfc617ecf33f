// The one output writer: where a name leads, what is kept of the file that was there, and that
// nothing but the finished file is ever left at or beside the name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/output_file.h"
#include "support/run_binary.h"

namespace {

// Takes one output through the whole sequence of open, write and commit. writeOutput's outcome is
// not looked at here, so the caller learns of trouble from the open or from the commit, with the
// reason in error.
bool write(const std::string& path, const std::string& text, std::string& error) {
    OutputFile out;
    if (!openOutput(out, path, error)) return false;
    writeOutput(out, text);
    return commitOutput(out, error);
}

}  // namespace

TEST(OutputFile, TheFileAppearsWhenCommittedAndNotBefore) {
    std::string dir = makeTempDir(), error;
    writeFile(dir + "/a", "old\n");
    {
        OutputFile out;
        ASSERT_TRUE(openOutput(out, dir + "/a", error)) << error;
        writeOutput(out, "new\n");
        EXPECT_EQ(readFile(dir + "/a"), "old\n") << "written beside it";
        // The two entries are a and the unfinished file, which lies in the same folder until the
        // commit.
        EXPECT_EQ(filesIn(dir).size(), 2u);
        ASSERT_TRUE(commitOutput(out, error)) << error;
    }
    EXPECT_EQ(readFile(dir + "/a"), "new\n");
    {
        OutputFile out;
        ASSERT_TRUE(openOutput(out, dir + "/a", error));
        writeOutput(out, "lost\n");
    }  // neither committed nor discarded: discarded
    EXPECT_EQ(readFile(dir + "/a"), "new\n");
    // The unfinished file went when out left its scope, with no call to discard it.
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"a"});
}

TEST(OutputFile, LinksAreFollowedAndModesKept) {
    std::string dir = makeTempDir(), error;
    // A link to a file not there yet writes that file and stays a link.
    ASSERT_EQ(::symlink("made", (dir + "/dangling").c_str()), 0);
    ASSERT_TRUE(write(dir + "/dangling", "x", error)) << error;
    EXPECT_EQ(readFile(dir + "/made"), "x");
    struct stat status;
    // lstat looks at the link itself. stat would follow it to made, and the check for a link could
    // not hold.
    ASSERT_EQ(::lstat((dir + "/dangling").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    // A new file gets the mode fopen would give it: 0666 less the umask.
    mode_t before = ::umask(027);
    ASSERT_TRUE(write(dir + "/fresh", "z", error));
    ::umask(before);
    ASSERT_EQ(::stat((dir + "/fresh").c_str(), &status), 0);
    // 0666 with the bits of 027 cleared: the owner keeps 6, the group's 6 loses 2 and becomes 4,
    // the others are left with 0.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // An existing file keeps its permissions.
    ASSERT_EQ(::chmod((dir + "/made").c_str(), 0640), 0);
    // Under the common umask 022 a new file would get 0644, so finding 0640 afterwards shows that
    // the mode was carried over from the old file.
    ASSERT_TRUE(write(dir + "/made", "y", error));
    ASSERT_EQ(::stat((dir + "/made").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Both names of a pair are resolved first and the targets compared, not the strings: link and
// sub/../f are other spellings of f. A file not there yet can only be told by its path.
TEST(OutputFile, NamesThatLeadToOneFileAreTheSameOutput) {
    std::string dir = makeTempDir(), error;
    writeFile(dir + "/f", "");
    ASSERT_EQ(::symlink("f", (dir + "/link").c_str()), 0);
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {dir + "/f", dir + "/link", true},
        {dir + "/f", dir + "/sub/../f", true},
        {dir + "/new", dir + "/sub/../new", true},  // not there yet: by the resolved path
        {dir + "/new", dir + "/sub/new", false},
        {"/dev/null", "/dev/null", false},  // a device takes any number of outputs
    };
    for (const Case& c : cases) {
        OutputTarget a, b;
        ASSERT_TRUE(resolveOutput(c.a, a, error)) << error;
        ASSERT_TRUE(resolveOutput(c.b, b, error)) << error;
        EXPECT_EQ(sameOutput(a, b), c.same) << c.a << " " << c.b;
    }
    OutputTarget folder;
    // A folder is refused while its name is resolved, before there is an output to open.
    EXPECT_FALSE(resolveOutput(dir + "/sub", folder, error));
    EXPECT_EQ(error, "cannot write " + dir + "/sub: it is a folder");
    OutputTarget device;
    ASSERT_TRUE(resolveOutput("/dev/stdout", device, error));
    // direct is set for the program's own standard output, as it is for the /dev/fd names in the
    // last test.
    EXPECT_TRUE(device.direct);
}

TEST(OutputFile, NamesThatCannotBeWrittenSayWhy) {
    std::string dir = makeTempDir(), error;
    writeFile(dir + "/plain", "");
    // a leads to b and b back to a, so following either never arrives at a file.
    ASSERT_EQ(::symlink("b", (dir + "/a").c_str()), 0);
    ASSERT_EQ(::symlink("a", (dir + "/b").c_str()), 0);
    struct Case {
        std::string path, error;
    };
    // A slash at the end asks for a folder, and the three such names fail differently: x.jsonl
    // does not exist, plain is a file, and the last is a folder indeed.
    const Case cases[] = {
        // Written over, a loop of links would become a plain file.
        {dir + "/a", "cannot write " + dir + "/a: too many levels of symbolic links"},
        {dir + "/x.jsonl/",
         "cannot write " + dir + "/x.jsonl/: the folder " + dir + "/x.jsonl does not exist"},
        {dir + "/plain/", "cannot write " + dir + "/plain/: not a directory"},
        {dir + "/", "cannot write " + dir + "/: it is a folder"},
    };
    for (const Case& c : cases) {
        OutputTarget target;
        EXPECT_FALSE(resolveOutput(c.path, target, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    struct stat status;
    // The refused name must still be a link, so lstat is used to look at a without following it.
    ASSERT_EQ(::lstat((dir + "/a").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST(OutputFile, OutputsCommittedTogetherAreAllPlacedOrNone) {
    std::string dir = makeTempDir(), error;
    writeFile(dir + "/a", "old a\n");
    writeFile(dir + "/b", "old b\n");
    // Writing to /dev/full fails for want of space, which puts a certain failure between two
    // outputs that could be placed.
    ASSERT_EQ(::symlink("/dev/full", (dir + "/full").c_str()), 0);
    std::vector<std::string> errors;
    {
        // never is not opened, yet it is handed to commitOutputs with the others. It adds no
        // error: the list below holds just the one for full.
        OutputFile a, full, b, never;
        ASSERT_TRUE(openOutput(a, dir + "/a", error));
        ASSERT_TRUE(openOutput(full, dir + "/full", error));
        ASSERT_TRUE(openOutput(b, dir + "/b", error));
        for (OutputFile* out : {&a, &full, &b})
            writeOutput(*out, "new\n");
        EXPECT_FALSE(commitOutputs({&a, &full, &b, &never}, errors));
    }
    EXPECT_EQ(errors,
              std::vector<std::string>{"cannot write " + dir + "/full: no space left on device"});
    // a stands before full in the list and still keeps its old text, so no output may be placed
    // until all of them are known to have been written.
    EXPECT_EQ(readFile(dir + "/a"), "old a\n");
    EXPECT_EQ(readFile(dir + "/b"), "old b\n");
    // Listed once the outputs have left their scope: no unfinished file remains, and the link to
    // the device is still there.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a", "b", "full"}));
    // The same vector serves the second commit, which has to be judged by its own errors.
    errors.clear();
    {
        OutputFile a, b;
        ASSERT_TRUE(openOutput(a, dir + "/a", error));
        ASSERT_TRUE(openOutput(b, dir + "/b", error));
        writeOutput(a, "new a\n");
        writeOutput(b, "new b\n");
        EXPECT_TRUE(commitOutputs({&a, &b}, errors));
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(readFile(dir + "/a"), "new a\n");
    EXPECT_EQ(readFile(dir + "/b"), "new b\n");
}

TEST(OutputFile, TheProgramsOwnDescriptorsAreWrittenAsGiven) {
    // A descriptor opened to append (`>> log`) appends; one opened at some other place writes
    // from there, and a header completed last is completed where the output began.
    std::string dir = makeTempDir(), error;
    writeFile(dir + "/log", "old\n");
    // With O_APPEND the system puts each write at the end of the file whatever the position, which
    // is why the output counts as appending and not as seekable.
    int appending = ::open((dir + "/log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    // Both spellings name the same descriptor. The second turn opens it by number again, so the
    // first commit must leave the caller's descriptor open.
    for (std::string name : {"/dev/fd/", "/proc/self/fd/"}) {
        OutputFile out;
        ASSERT_TRUE(openOutput(out, name + std::to_string(appending), error)) << error;
        EXPECT_TRUE(out.target.direct);
        EXPECT_TRUE(outputAppends(out));
        EXPECT_FALSE(outputSeekable(out));
        writeOutput(out, name + "\n");
        ASSERT_TRUE(commitOutput(out, error)) << error;
    }
    ::close(appending);
    EXPECT_EQ(readFile(dir + "/log"), "old\n/dev/fd/\n/proc/self/fd/\n");

    writeFile(dir + "/at", "kept:");
    int placed = ::open((dir + "/at").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(placed, 0);
    // Offset 5 is just past "kept:", so the output begins there and not at the start of the file.
    ASSERT_EQ(::lseek(placed, 5, SEEK_SET), 5);
    OutputFile out;
    ASSERT_TRUE(openOutput(out, "/dev/fd/" + std::to_string(placed), error)) << error;
    EXPECT_TRUE(outputSeekable(out));
    writeOutput(out, "....body");
    // Position 0 is counted from where the output began, offset 5 of the file, so "head" replaces
    // the four dots. Counted from the start of the file, the result would be "head:....body".
    seekOutput(out, 0);
    writeOutput(out, "head");
    ASSERT_TRUE(commitOutput(out, error)) << error;
    ::close(placed);
    EXPECT_EQ(readFile(dir + "/at"), "kept:headbody");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"at", "log"}));
}
