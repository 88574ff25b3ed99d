// The file operations a web folder and a secret-holding file need, on the real disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/FileSystem.h"

namespace {

struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

unsigned Mode(const std::string& path) { return Stat(path).st_mode & 07777; }

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A group other than the process's own that a file may be given: any group
// for root, else a supplementary one; nothing when there is none.
std::optional<gid_t> OtherGroup() {
    if (::geteuid() == 0) return ::getegid() == 1 ? 2 : 1;
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(
        static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (const gid_t group : groups)
        if (group != ::getegid()) return group;
    return std::nullopt;
}

class ServedFileTest : public ::testing::Test {
protected:
    TempFolder home;
    std::string web = home.File("www");
    std::string data = home.File("Daten");
    void SetUp() override {
        std::filesystem::create_directory(web);
        std::filesystem::create_directory(data);
    }
};

TEST_F(ServedFileTest, LinkChainIsKeptAndItsFinalTargetReplacedInItsFolder) {
    home.Write("www/page.html", "old");
    // Daten/AktWert.Html -> middle (relative) -> /.../www/page.html
    ASSERT_EQ(::symlink(web.c_str(), (data + "/www").c_str()), 0);
    ASSERT_EQ(::symlink("www/page.html", (data + "/middle").c_str()), 0);
    ASSERT_EQ(::symlink("middle", (data + "/AktWert.Html").c_str()), 0);

    ASSERT_TRUE(FileSystem::ReplaceServedFile(data + "/AktWert.Html", "new", false));

    EXPECT_TRUE(S_ISLNK(Stat(data + "/AktWert.Html").st_mode));
    EXPECT_TRUE(S_ISLNK(Stat(data + "/middle").st_mode));
    EXPECT_EQ(home.Read("www/page.html"), "new");
    EXPECT_EQ(Entries(web), std::vector<std::string>{"page.html"}) << "no temporary left";
    EXPECT_EQ(Entries(data), (std::vector<std::string>{"AktWert.Html", "middle", "www"}));
}

TEST_F(ServedFileTest, DanglingLinkGetsItsTargetCreated) {
    ASSERT_EQ(::symlink((web + "/page.html").c_str(), (data + "/AktWert.Html").c_str()), 0);
    ASSERT_TRUE(FileSystem::ReplaceServedFile(data + "/AktWert.Html", "new", false));
    EXPECT_TRUE(S_ISLNK(Stat(data + "/AktWert.Html").st_mode));
    EXPECT_EQ(home.Read("www/page.html"), "new");
}

TEST_F(ServedFileTest, LinkLoopIsAnErrorAndWritesNothing) {
    ASSERT_EQ(::symlink("b", (data + "/a").c_str()), 0);
    ASSERT_EQ(::symlink("a", (data + "/b").c_str()), 0);
    EXPECT_EQ(FileSystem::ReplaceServedFile(data + "/a", "new", false).error, ELOOP);
    EXPECT_EQ(Entries(data), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ServedFileTest, OwnerGroupAndModeOfTheOldFileAreKept) {
    const std::string page = home.Write("www/page.html", "old");
    ASSERT_EQ(::chmod(page.c_str(), 0640), 0);
    const std::optional<gid_t> group = OtherGroup();
    // Without a second group the page keeps the one it has: still checked, but shows less.
    if (group) {
        ASSERT_EQ(::chown(page.c_str(), static_cast<uid_t>(-1), *group), 0);
    }
    // Only root can hand a file to someone else.
    const uid_t owner = ::geteuid() == 0 ? 1 : ::geteuid();
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(page.c_str(), owner, static_cast<gid_t>(-1)), 0);
    }
    const struct stat before = Stat(page);

    ASSERT_TRUE(FileSystem::ReplaceServedFile(page, "new", true));

    const struct stat after = Stat(page);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not rewritten";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(home.Read("www/page.html"), "new");
}

TEST_F(ServedFileTest, HardLinkedFileIsRewrittenSoEveryNameShowsTheNewBytes) {
    const std::string page = home.Write("www/page.html", "a much longer old page");
    ASSERT_EQ(::link(page.c_str(), (data + "/AktWert.Html").c_str()), 0);
    ASSERT_TRUE(FileSystem::ReplaceServedFile(data + "/AktWert.Html", "new", false));
    EXPECT_EQ(home.Read("Daten/AktWert.Html"), "new");
    EXPECT_EQ(home.Read("www/page.html"), "new");
    EXPECT_EQ(Stat(page).st_nlink, 2u);
}

// The temporary file gets its mode from the umask without the umask being
// changed, so a thread creating a file meanwhile cannot get a wrong mode.
TEST(TemporaryFile, NewFilesFollowTheUmaskAndOldOnesKeepTheirMode) {
    TempFolder home;
    const mode_t before = ::umask(027);
    FileSystem::Result created = FileSystem::ReplaceFile(home.File("new.txt"), "x");
    const std::string secret = home.Write("secret.txt", "old");
    ::chmod(secret.c_str(), 0600);
    FileSystem::Result replaced = FileSystem::ReplaceFile(secret, "new");
    const mode_t during = ::umask(before);
    ASSERT_TRUE(created);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(during, 027u);
    EXPECT_EQ(Mode(home.File("new.txt")), 0640u);
    EXPECT_EQ(Mode(secret), 0600u);

    int fd = -1;
    std::string temp;
    ASSERT_TRUE(FileSystem::CreateTemporaryBeside(secret, 0600, fd, temp));
    ::close(fd);
    EXPECT_EQ(temp.rfind(secret + ".", 0), 0u) << temp;
    EXPECT_EQ(Mode(temp), 0600u) << "never more open than the file it replaces";
}

TEST(OwnerOnlyFile, IsCreatedEmptyAndAnExistingOneIsLeftAlone) {
    TempFolder home;
    ASSERT_TRUE(FileSystem::CreateOwnerOnly(home.File("log.txt")));
    EXPECT_EQ(Mode(home.File("log.txt")), 0600u);
    EXPECT_EQ(home.Read("log.txt"), "");
    const std::string shared = home.Write("shared.txt", "kept");
    ::chmod(shared.c_str(), 0640);
    ASSERT_TRUE(FileSystem::CreateOwnerOnly(shared));
    EXPECT_EQ(Mode(shared), 0640u);
    EXPECT_EQ(home.Read("shared.txt"), "kept");
    EXPECT_EQ(FileSystem::CreateOwnerOnly(home.File("gone/log.txt")).error, ENOENT);
}

}  // namespace
