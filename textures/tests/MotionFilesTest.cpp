/*
 * Checks FindMotionFile against a scratch Meshes tree. A reference is matched regardless of
 * separator style, letter case and surrounding spaces, and the file found must end in .omf in any
 * case. The result is the full path as built here. A reference that names no such file, names a
 * folder or is empty gives an empty string, and so does an empty folder setting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScratchFolder.h"
#include "textures/MotionFiles.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

TEST(MotionFiles, ReferencesFoundBelowTheMeshesFolder) {
    testing::ScratchFolder temp("kestrel_motion_files");
    const fs::path meshes = temp.path() / "Meshes";
    fs::create_directories(meshes / "Actors" / "Stalker_Hero");
    fs::create_directories(meshes / "anims");
    std::ofstream(meshes / "Actors" / "Stalker_Hero" / "Hero_Walk.OMF") << "x";
    std::ofstream(meshes / "anims" / "idle.omf") << "x";
    // idle.ogf sits beside idle.omf, so the expected result shows which ending is picked.
    std::ofstream(meshes / "anims" / "idle.ogf") << "x";
    // Here the folder carries a trailing separator; one row passes it without, and both must find
    // the same file.
    const std::string folder = meshes.string() + "/";
    const std::string hero = (meshes / "Actors" / "Stalker_Hero" / "Hero_Walk.OMF").string();
    const std::string idle = (meshes / "anims" / "idle.omf").string();

    struct Case {
        const char* reference;
        std::string folder;
        std::string found;
    };
    const Case cases[] = {
        {"anims\\idle", folder, idle},
        {" anims\\idle ", folder, idle},
        {"ANIMS\\Idle", folder, idle},
        {"actors\\stalker_hero\\hero_walk", folder, hero},
        {"anims/idle", folder, idle},
        {"anims\\idle", meshes.string(), idle},  // a folder setting without its separator
        {"anims\\walk", folder, ""},
        {"anims", folder, ""},
        {"", folder, ""},
        {"anims\\idle", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindMotionFile(c.folder, c.reference), c.found)
            << c.reference << " below " << c.folder;
    }
}

}  // namespace
}  // namespace kestrel
