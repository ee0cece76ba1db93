/*
 * Runs WriteAssociation against the real xdg-mime and update-mime-database tools in a temporary
 * home, then reads back what they wrote. The fixture skips every test when either tool is missing.
 * It also points the target's HOME and XDG folders into the temporary folder, so both the written
 * files and mimeapps.list land there. Further tests cover InstalledDesktopEntry with a prefix made
 * on disk, and XdgDirsFromEnvironment with the process environment changed and then restored.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "viewer/core/locations/XdgAssociation.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, which makes the find checks fail.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A home folder of its own for each test; the real user's files are never touched.
class XdgAssociationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        if (QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
            QStandardPaths::findExecutable("update-mime-database").isEmpty())
            GTEST_SKIP() << "xdg-utils or shared-mime-info missing";
        target_.extension = "ogf";
        // The space and the $ exercise the Exec quoting.
        target_.executable = "/opt/My Tools/Kestrel $1/kestrel";
        target_.dirs.home = home_.path().toStdString();
        target_.dirs.dataHome = target_.dirs.home + "/.local/share";
        target_.dirs.configHome = target_.dirs.home + "/.config";
    }

    std::string QueryDefault() const {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(target_.dirs.home));
        env.insert("XDG_DATA_HOME", QString::fromStdString(target_.dirs.dataHome));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(target_.dirs.configHome));
        // This is removed so the answer does not depend on the desktop the tests happen to run
        // under.
        env.remove("XDG_CURRENT_DESKTOP");
        p.setProcessEnvironment(env);
        // xdg-mime prints the default entry's file name; the trailing newline is trimmed.
        p.start("xdg-mime", {"query", "default", "application/x-ogf"});
        p.waitForFinished();
        return p.readAllStandardOutput().trimmed().toStdString();
    }

    QTemporaryDir home_;
    AssociationTarget target_;
};

TEST_F(XdgAssociationTest, WritesTypeEntryAndDefault) {
    ASSERT_EQ(WriteAssociation(target_), std::nullopt);
    const fs::path data = target_.dirs.dataHome;

    const std::string package = ReadFile(data / "mime/packages/kestrel-ogf.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-ogf\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.ogf\"/>"), std::string::npos);
    // update-mime-database has compiled the type into the user's database.
    EXPECT_NE(ReadFile(data / "mime/globs2").find("application/x-ogf:*.ogf"), std::string::npos);

    const std::string entry = ReadFile(data / "applications/kestrel-ogf.desktop");
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n")) << entry;
    // Quoted for the Exec rules ($ escaped), then the backslash doubled for the key file.
    EXPECT_NE(entry.find("\nExec=\"/opt/My Tools/Kestrel \\\\$1/kestrel\" %f\n"), std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-ogf;\n"), std::string::npos) << entry;

    // xdg-mime records the default in the mimeapps.list below configHome, under the entry's file
    // name.
    EXPECT_NE(ReadFile(fs::path(target_.dirs.configHome) / "mimeapps.list")
                  .find("application/x-ogf=kestrel-ogf.desktop"),
              std::string::npos);
    // The default is queried through xdg-mime itself, as a desktop would.
    EXPECT_EQ(QueryDefault(), "kestrel-ogf.desktop");
}

TEST_F(XdgAssociationTest, WritingTwiceGivesTheSameFiles) {
    ASSERT_EQ(WriteAssociation(target_), std::nullopt);
    const fs::path data = target_.dirs.dataHome;
    const fs::path list = fs::path(target_.dirs.configHome) / "mimeapps.list";
    // After a second run the files are compared byte for byte. The truncating rewrite and the
    // unchanged default keep them equal.
    const std::string entry = ReadFile(data / "applications/kestrel-ogf.desktop");
    const std::string defaults = ReadFile(list);
    ASSERT_EQ(WriteAssociation(target_), std::nullopt);
    EXPECT_EQ(ReadFile(data / "applications/kestrel-ogf.desktop"), entry);
    EXPECT_EQ(ReadFile(list), defaults);
}

TEST_F(XdgAssociationTest, UnwritableDataFolderIsReportedAndStopsTheSteps) {
    // The data folder's place is taken by a plain file.
    fs::create_directories(fs::path(target_.dirs.dataHome).parent_path());
    // WriteTextFile's create_directories then fails below dataHome, so the first step returns an
    // error naming a folder inside it.
    std::ofstream(target_.dirs.dataHome) << "not a folder";
    const auto err = WriteAssociation(target_);
    ASSERT_TRUE(err.has_value());
    EXPECT_NE(err->find(target_.dirs.dataHome), std::string::npos) << *err;
    // Having no mimeapps.list shows that xdg-mime never ran after the first failure.
    EXPECT_FALSE(fs::exists(fs::path(target_.dirs.configHome) / "mimeapps.list"));
}

TEST_F(XdgAssociationTest, AnInstalledProgramMakesItsOwnEntryTheDefaultAndWritesNothingElse) {
    // A nonempty installedEntry skips the package, update-mime-database and the viewer's own
    // entry.
    target_.installedEntry = "kestrel.desktop";
    ASSERT_EQ(WriteAssociation(target_), std::nullopt);
    const fs::path data = target_.dirs.dataHome;
    EXPECT_FALSE(fs::exists(data / "applications/kestrel-ogf.desktop"));
    EXPECT_FALSE(fs::exists(data / "mime/packages/kestrel-ogf.xml"));
    EXPECT_NE(ReadFile(fs::path(target_.dirs.configHome) / "mimeapps.list")
                  .find("application/x-ogf=kestrel.desktop"),
              std::string::npos);
}

TEST(InstalledDesktopEntry, OnlyAnInstallWhoseEntryTheDesktopFinds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path prefix = fs::path(dir.path().toStdString()) / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/applications");
    // PortableIn sets ProgramFolder to prefix/bin, whose parent's share folder is the one the
    // data-folder lists name.
    FileLocations installed = FileLocations::PortableIn(prefix / "bin");
    installed.Portable = false;
    const std::string share = (prefix / "share").string();

    // The folder is in the list but holds no kestrel.desktop yet.
    EXPECT_EQ(InstalledDesktopEntry(installed, "/usr/share:" + share), "") << "no entry yet";
    std::ofstream(prefix / "share/applications/kestrel.desktop") << "[Desktop Entry]\n";
    // The trailing slash still names the same folder.
    EXPECT_EQ(InstalledDesktopEntry(installed, "/usr/share:" + share + "/"), "kestrel.desktop");
    EXPECT_EQ(InstalledDesktopEntry(installed, "/usr/share"), "") << "outside the data folders";
    // PortableIn leaves Portable true, so the answer is empty even with the share folder listed.
    EXPECT_EQ(InstalledDesktopEntry(FileLocations::PortableIn(prefix / "bin"), share), "")
        << "the portable program writes its own";
}

TEST(XdgDirs, FollowTheEnvironment) {
    // The process environment is saved for restoring later; qgetenv gives a null array for an
    // unset variable.
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME"),
                     oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", "/home/someone");
    qputenv("XDG_DATA_HOME", "/srv/data");
    // This relative value is ignored in favour of HOME/.config.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    const XdgDirs dirs = XdgDirsFromEnvironment();
    EXPECT_EQ(dirs.home, "/home/someone");
    EXPECT_EQ(dirs.dataHome, "/srv/data");
    EXPECT_EQ(dirs.configHome, "/home/someone/.config");
    // With the variable unset, the data folder falls back below HOME.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(XdgDirsFromEnvironment().dataHome, "/home/someone/.local/share");
    qputenv("HOME", oldHome);
    // Variables that were unset before are unset again rather than set to empty.
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace
}  // namespace kestrel
