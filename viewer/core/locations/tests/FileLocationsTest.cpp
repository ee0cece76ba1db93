/*
 * Checks ForProgram's choice of layout on a real temporary prefix/bin folder, with the environment
 * given as a map instead of the process's own. The fixture's helpers build the portable lng/ or
 * the installed share/kestrel/lng, and can take the folder's write bits away. Each test then calls
 * Locate and compares the chosen folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "viewer/core/locations/FileLocations.h"
#include "viewer/core/testing/TempFolder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// A program folder of either layout below a temporary prefix, and an environment of our choosing.
class FileLocationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bin_ = temp_.path() / "prefix" / "bin";
        fs::create_directories(bin_);
        // Only HOME is set, so the XDG folders fall back below temp/home unless a case adds
        // variables.
        env_["HOME"] = (temp_.path() / "home").string();
    }
    void TearDown() override {
        // Give the folders their write bits back, or the temporary folder cannot be removed.
        fs::permissions(bin_, fs::perms::owner_all, fs::perm_options::add);
    }

    void MakePortable() { fs::create_directories(bin_ / "lng"); }
    void MakeInstalled() { fs::create_directories(temp_.path() / "prefix/share/kestrel/lng"); }
    void MakeReadOnly() {
        // All three write bits are removed, not only the owner's, so FolderIsWritable refuses the
        // folder even when the tests run as the superuser.
        fs::permissions(bin_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    FileLocations Locate() {
        return FileLocations::ForProgram(bin_,
                                         [this](const char* name) -> std::optional<std::string> {
                                             const auto it = env_.find(name);
                                             if (it == env_.end()) return std::nullopt;
                                             return it->second;
                                         });
    }

    testing::TempFolder temp_{"kestrel_locations"};
    fs::path bin_;
    std::map<std::string, std::string> env_;
};

TEST_F(FileLocationsTest, AWritablePortableFolderKeepsEverythingBesideTheProgram) {
    MakePortable();
    const FileLocations where = Locate();
    EXPECT_TRUE(where.Portable);
    EXPECT_EQ(where.ConfigFile(), bin_ / "config.cfg");
    EXPECT_EQ(where.CameraFile(), bin_ / "Data/cam/cam_pos.dat");
    EXPECT_EQ(where.WorkFolder, bin_ / "bin");
    EXPECT_EQ(where.LanguageFolder, bin_ / "lng");
    EXPECT_EQ(where.ConverterProgram, bin_ / "bin/rigbridge");
    // The probe file that tested the folder is gone again.
    EXPECT_EQ(std::distance(fs::directory_iterator(bin_), fs::directory_iterator()), 1);
}

TEST_F(FileLocationsTest, AnExistingConfigKeepsAReadOnlyFolderPortable) {
    // The installed share folder exists too, yet the config beside the program still wins.
    MakeInstalled();
    std::ofstream(bin_ / "config.cfg") << "[settings]\n";
    MakeReadOnly();
    EXPECT_TRUE(Locate().Portable);
}

TEST_F(FileLocationsTest, AnInstalledProgramKeepsTheUsersFilesInTheXdgFolders) {
    MakeInstalled();
    const fs::path home = env_["HOME"];
    struct Case {
        std::map<std::string, std::string> variables;
        fs::path config, camera, work;
    };
    const Case cases[] = {
        {{}, home / ".config/kestrel", home / ".local/share/kestrel/cam", home / ".cache/kestrel"},
        {{{"XDG_CONFIG_HOME", "/x/conf"}, {"XDG_DATA_HOME", "/x/data"}, {"XDG_CACHE_HOME", "/x/c"}},
         "/x/conf/kestrel",
         "/x/data/kestrel/cam",
         "/x/c/kestrel"},
        // Relative values are ignored, as the base directory rules ask.
        {{{"XDG_CONFIG_HOME", "rel"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", "./c"}},
         home / ".config/kestrel",
         home / ".local/share/kestrel/cam",
         home / ".cache/kestrel"},
    };
    for (const Case& c : cases) {
        // Each case's variables are erased at the end of the loop, so the next case starts from
        // HOME alone.
        for (const auto& [name, value] : c.variables) env_[name] = value;
        const FileLocations where = Locate();
        EXPECT_FALSE(where.Portable);
        EXPECT_EQ(where.ConfigFolder, c.config);
        EXPECT_EQ(where.CameraFolder, c.camera);
        EXPECT_EQ(where.WorkFolder, c.work);
        EXPECT_EQ(where.LanguageFolder, temp_.path() / "prefix/share/kestrel/lng");
        // With no lng/ beside it, the converter is the rigbridge beside the executable, not the
        // one in bin/.
        EXPECT_EQ(where.ConverterProgram, bin_ / "rigbridge");
        for (const auto& [name, value] : c.variables) env_.erase(name);
    }
}

TEST_F(FileLocationsTest, AReadOnlyPortableFolderWritesToTheXdgFoldersAndReadsItsOwnLanguages) {
    MakePortable();
    MakeReadOnly();
    const FileLocations where = Locate();
    // lng/ exists but the probe fails, so the user's files move out while the folder's languages
    // and converter stay in use.
    EXPECT_FALSE(where.Portable);
    EXPECT_EQ(where.ConfigFolder, fs::path(env_["HOME"]) / ".config/kestrel");
    EXPECT_EQ(where.LanguageFolder, bin_ / "lng");
    EXPECT_EQ(where.ConverterProgram, bin_ / "bin/rigbridge");
}

}  // namespace
}  // namespace kestrel
