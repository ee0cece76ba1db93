// ogfgen: writes the bundled sample model or a large benchmark model.
//
//   ogfgen sample OUT.ogf
//   ogfgen large OUT.ogf [BONES TRIANGLES MOTIONS FRAMES]
//   ogfgen hierarchy OUT.ogf [MESHES TRIANGLES]
//   ogfgen kinds FOLDER          (one file of each kind of model, named after the kind)
//   ogfgen damaged FOLDER        (every kind with damage in one part that only informs)
//   ogfgen level FOLDER          (the sample level: FOLDER/level and FOLDER/level.geom)
//   ogfgen largelevel FOLDER [VISUALS TRIANGLES]

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "ogf_writer/Damaged.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Levels.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: ogfgen sample OUT.ogf\n"
    "       ogfgen large OUT.ogf [BONES TRIANGLES MOTIONS FRAMES]\n"
    "       ogfgen hierarchy OUT.ogf [MESHES TRIANGLES]\n"
    "       ogfgen kinds FOLDER\n"
    "       ogfgen damaged FOLDER\n"
    "       ogfgen level FOLDER\n"
    "       ogfgen largelevel FOLDER [VISUALS TRIANGLES]\n";

// Succeeds only when the whole text is an unsigned decimal that fits 32 bits: an empty text, a
// sign, a space, overflow or trailing characters such as "12x" all give false. On that last case
// `out` may already hold 12, but every caller then prints the usage and exits.
bool ParseCount(std::string_view text, std::uint32_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

int main(int argc, char** argv) {
    // With no command, `kind` is empty, no branch matches, and the usage is printed with exit code
    // 2.
    const std::string_view kind = argc > 1 ? argv[1] : "";
    // Exceptions from building, writing or making folders end in the catch below: exit code 1,
    // kept apart from 2 for bad arguments.
    try {
        if (kind == "sample" && argc == 3) {
            ogf::test::SaveFile(argv[2], ogf::test::WriteModel(ogf::test::MakeSampleModel()));
            return 0;
        }
        // Three arguments keep the defaults of LargeModelSize. Seven must give all four counts;
        // the `&&` chain stops at the first count that does not parse.
        if (kind == "large" && (argc == 3 || argc == 7)) {
            ogf::test::LargeModelSize size;
            if (argc == 7 &&
                !(ParseCount(argv[3], size.bones) && ParseCount(argv[4], size.triangles) &&
                  ParseCount(argv[5], size.motions) && ParseCount(argv[6], size.frames))) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            ogf::test::SaveFile(argv[2], ogf::test::WriteModel(ogf::test::MakeLargeModel(size)));
            return 0;
        }
        if (kind == "hierarchy" && (argc == 3 || argc == 5)) {
            // Defaults used when only OUT.ogf is given.
            std::uint32_t meshes = 200, triangles = 1000000;
            if (argc == 5 && !(ParseCount(argv[3], meshes) && ParseCount(argv[4], triangles))) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            ogf::test::SaveFile(
                argv[2], ogf::test::WriteModel(ogf::test::MakeHierarchyModel(meshes, triangles)));
            return 0;
        }
        if (kind == "level" && argc == 3) {
            ogf::test::SaveLevel(ogf::test::MakeSampleLevel(), argv[2]);
            return 0;
        }
        if (kind == "largelevel" && (argc == 3 || argc == 5)) {
            // Defaults used when only FOLDER is given.
            std::uint32_t visuals = 2000, triangles = 1000000;
            if (argc == 5 && !(ParseCount(argv[3], visuals) && ParseCount(argv[4], triangles))) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            ogf::test::SaveLevel(ogf::test::MakeLargeLevel(visuals, triangles), argv[2]);
            return 0;
        }
        if (kind == "kinds" && argc == 3) {
            // Makes the folder and any missing parents and accepts one that already exists; a
            // failure throws and is reported by the catch.
            std::filesystem::create_directories(argv[2]);
            // One file per entry of kAllKinds, each named KindName(k) + ".ogf" inside the folder.
            for (ogf::test::Kind k : ogf::test::kAllKinds) {
                ogf::test::SaveFile(
                    std::filesystem::path(argv[2]) / (std::string(ogf::test::KindName(k)) + ".ogf"),
                    ogf::test::MakeKind(k));
            }
            return 0;
        }
        if (kind == "damaged" && argc == 3) {
            std::filesystem::create_directories(argv[2]);
            // Each damaged variant is saved under its own name plus ".ogf".
            for (const ogf::test::NamedFile& f : ogf::test::DamagedVariants()) {
                ogf::test::SaveFile(std::filesystem::path(argv[2]) / (f.name + ".ogf"), f.file);
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ogfgen: %s\n", e.what());
        return 1;
    }
    // Reached for an unknown command or a wrong argument count, for example "ogfgen large x.ogf
    // 5", where argc is 4.
    std::fputs(kUsage, stderr);
    return 2;
}
