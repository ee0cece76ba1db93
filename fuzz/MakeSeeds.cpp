// fuzz_seeds OUT: writes the seed corpora of the fuzz targets, made with the project's OGF writer
// and small text and record files: OUT/models (converter and model loader), OUT/motions (motion
// files), OUT/profiles (profile and language files), OUT/camera (camera position files) and
// OUT/levels (a level and its geometry in one input, the level's bytes after their u32 length).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "converter/tests/Fixtures.h"
#include "ogf/Motion.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Levels.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"

namespace fs = std::filesystem;
using namespace ogf::test;
using rigbridge::testing::Strip;

namespace {

// A root bone and an "arm" bone parented on it, with one two-triangle-strip mesh. Other model
// seeds start from this spec and swap its meshes or add motions, so their bones stay the same, and
// MotionFiles takes its bones for its parameters.
ModelSpec TwoBones() {
    ModelSpec spec;
    spec.bones = {{"root", "", {0.1f, 0.2f, 0.3f}, {0, 0, 0}}, {"arm", "root", {}, {0, 1, 0}}};
    spec.meshes = {Strip(2, ogf::kVertexFormat2LinkMagic, "act\\body")};
    return spec;
}

// A motion of `frames` frames whose two bones use the key flags given.
MotionSpec Motion(std::string name, std::uint32_t frames, std::uint8_t flags0,
                  std::uint8_t flags1) {
    MotionSpec m{.name = std::move(name), .frames = frames};
    for (std::uint8_t flags : {flags0, flags1}) {
        BoneKeysSpec keys{
            .flags = flags, .rotations = {}, .scale = {0.5f, 1, 2}, .base = {1, 2, 3}};
        // A bone flagged for one rotation gets one key; otherwise it gets one per frame. So 3
        // frames give 1 or 3 keys, which is the count FuzzMotionFile checks `rotations.keys`
        // against.
        const std::uint32_t rotations = flags & ogf::kKeySingleRotation ? 1 : frames;
        for (std::uint32_t k = 0; k < rotations; ++k) {
            keys.rotations.push_back(QuantizeRotation(0, 0.6f, 0, 0.8f));
        }
        // Translations exist only under their flag, one per frame. Their first component is the
        // frame number, so frames 0, 1 and 2 give keys that differ.
        if (flags & ogf::kKeyHasTranslation) {
            for (std::uint32_t k = 0; k < frames; ++k) {
                keys.translations.push_back({static_cast<std::int16_t>(k), -4, 7});
            }
        }
        // Two key sets per motion, one for each bone of TwoBones.
        m.bones.push_back(std::move(keys));
    }
    return m;
}

std::vector<std::pair<std::string, Buffer>> Models() {
    std::vector<std::pair<std::string, Buffer>> out;
    out.emplace_back("sample.ogf", WriteModel(MakeSampleModel()));
    // A small instance of the large model, so the seed stays short for the fuzzer.
    out.emplace_back("small_large.ogf", WriteModel(MakeLargeModel({3, 8, 3, 4})));

    out.emplace_back("two_bones.ogf", WriteModel(TwoBones()));
    // One seed per vertex format, each with a single-strip mesh. The file name carries the
    // format's numeric value, so names stay distinct.
    for (std::uint32_t format :
         {ogf::kVertexFormat1LinkMagic, ogf::kVertexFormat1Link, ogf::kVertexFormat2Link,
          ogf::kVertexFormat3Link, ogf::kVertexFormat4Link}) {
        ModelSpec spec = TwoBones();
        spec.meshes = {Strip(1, format, "fmt")};
        out.emplace_back("format_" + std::to_string(format) + ".ogf", WriteModel(spec));
    }
    {
        ModelSpec spec = TwoBones();
        spec.meshes = {Strip(1, ogf::kVertexFormat1LinkMagic, "a\\b\\c"),
                       Strip(2, ogf::kVertexFormat2LinkMagic, "d"),
                       Strip(3, ogf::kVertexFormat2Link, "e")};
        // The second mesh's index window starts at index 3. FuzzModelPass takes `windowFirstIndex
        // / 3` as the first SMD triangle, so this gives triangle 1 of its two.
        spec.meshes[1].indexWindowFirst = 3;
        spec.meshes[2].headerWord = 0x0101;
        out.emplace_back("three_children.ogf", WriteModel(spec));
    }
    // Bone 0 takes the even flag value and bone 1 the next one up, so stepping by 2 spreads the
    // flag values over both bones.
    for (std::uint8_t flags = 0; flags <= ogf::kKeyFlagsMax; flags += 2) {
        ModelSpec spec = TwoBones();
        spec.motions = {Motion("m" + std::to_string(flags), 3, flags, flags + 1),
                        Motion("still", 0, 2, 2)};
        out.emplace_back("motion_flags_" + std::to_string(flags) + ".ogf", WriteModel(spec));
    }
    {
        // Chunks in another order than the viewer's layout: the converter finds them by identifier.
        std::vector<RawChunk> chunks = ModelChunks(TwoBones());
        // Swapping the first and last chunk keeps every chunk's content and changes only their
        // order.
        std::swap(chunks.front(), chunks.back());
        out.emplace_back("reordered.ogf", JoinChunks(chunks));
    }
    for (Kind kind : kAllKinds) {
        out.emplace_back("kind_" + std::string(KindName(kind)) + ".ogf", MakeKind(kind));
    }
    {
        // What files edited by other tools hold: flagged identifiers (in a child too), a damaged
        // chunk with a second one of its identifier after it, an empty chunk of an unknown
        // identifier and stray bytes at the end.
        std::vector<RawChunk> chunks = ModelChunks(TwoBones());
        for (RawChunk& c : chunks) {
            // The description chunk keeps its identifier with the top bit set.
            if (c.id == ogf::chunk::kDescription) c.id |= 0x80000000u;
            // The first child's identifier: its highest byte.
            if (c.id == ogf::chunk::kChildren) c.content[3] |= std::byte{0x80};
        }
        // A counted chunk whose count of 7 has no entries after it. The well-formed chunk of the
        // same identifier follows it.
        chunks.push_back({ogf::chunk::kMotionRefsCounted, ByteWriter().u32(7).take()});
        chunks.push_back({ogf::chunk::kMotionRefsCounted, ByteWriter().u32(1).str("ok").take()});
        chunks.push_back({0x80637546u, {}});
        Buffer file = JoinChunks(chunks);
        // Three stray bytes are fewer than a chunk frame, so a walk over the chunks, like the one
        // in FuzzModelReader, stops before them.
        file.insert(file.end(), 3, std::byte{0xAB});
        out.emplace_back("edited_by_other_tools.ogf", file);
    }
    return out;
}

// Motion files: every key-flags value, parameters of every version, marks, a file without
// parameters.
std::vector<std::pair<std::string, Buffer>> MotionFiles() {
    std::vector<std::pair<std::string, Buffer>> out;
    const std::vector<BoneSpec> bones = TwoBones().bones;
    // The same flag sweep as the model seeds, written here as standalone motion files with default
    // parameters.
    for (std::uint8_t flags = 0; flags <= ogf::kKeyFlagsMax; flags += 2) {
        const std::vector<MotionSpec> motions = {
            Motion("m" + std::to_string(flags), 3, flags, flags + 1), Motion("still", 0, 2, 2)};
        out.emplace_back("flags_" + std::to_string(flags) + ".omf",
                         WriteMotionFile(motions, DefaultMotionParams(bones, motions)));
    }
    // Two motions of different lengths whose bones use odd flag values.
    const std::vector<MotionSpec> motions = {Motion("walk", 4, 1, 5), Motion("run", 2, 3, 7)};
    for (std::uint16_t version = 1; version <= 4; ++version) {
        MotionParamsChunkSpec params = DefaultMotionParams(bones, motions);
        params.version = version;
        // The part names "arm" at index 1, its position in TwoBones. Names and indices match in
        // count, which FuzzMotionFile requires from parameter version 2 on.
        params.parts.push_back({"upper", {"arm"}, {1}});
        // Marks on the second motion: one named with one interval and one with an empty name and
        // no intervals.
        params.motions[1].marks = {{"step", {{0.25f, 0.5f}}}, {"", {}}};
        params.motions[1].flags = ogf::kMotionFlagFootSteps;
        out.emplace_back("params_" + std::to_string(version) + ".omf",
                         WriteMotionFile(motions, params));
    }
    out.emplace_back("no_params.omf", WriteMotionFile(motions, std::nullopt));
    return out;
}

// The first profile uses CRLF line ends and a comma in "0,5", which FuzzProfileFile reads with
// both separators. The others give quotes and padding, empty keys and values, lines before any
// section, an unclosed or empty section name, a doubled '=' and a ';' line.
const std::vector<std::pair<std::string, std::string>> kProfiles = {
    {"config.cfg",
     "[settings]\r\ntextures=C:\\game\\textures\\\r\nlng_file=Russian.lng\r\nFOV=45\r\n"
     "[effects]\r\nlight=1\r\nfog=0\r\nfog_density=0,5\r\n[Colors]\r\nBackColor=8421504\r\n"
     "[debug]\r\nshow_fps=1\r\n"},
    {"quoted.cfg", "[Settings]\nKey = \"quoted value\" \n  [ spaced ]  \nname=\n=novalue\n"},
    {"odd.cfg", "no section line\n[unclosed\nkey=1\n[]\n=\n[a]]\nk==v\n;comment=1\n"},
    {"info.lng", "[info]\nauthor=someone\nlang=English\n[MainForm]\nFile1=&File\nN19=Grid\n"},
};

// The sample level and a level of every element type in the usages drawing reads.
std::vector<std::pair<std::string, LevelSpec>> Levels() {
    std::vector<std::pair<std::string, LevelSpec>> out;
    out.emplace_back("sample_level", MakeSampleLevel());
    LevelSpec every;
    // The shader list holds an empty name as well as a named one.
    every.shaders = {"", "s/t,lmap"};
    LevelVertexBufferSpec vb;
    using T = ogf::DeclType;
    using U = ogf::DeclUsage;
    // Each element type appears once, and texture coordinates take usage indices 0 to 5.
    vb.declaration = {{T::kFloat3, U::kPosition},      {T::kShort4N, U::kNormal},
                      {T::kUshort2N, U::kTexCoord, 0}, {T::kShort4, U::kTexCoord, 1},
                      {T::kUbyte4N, U::kColor},        {T::kFloat1, U::kBlendWeight},
                      {T::kUbyte4, U::kBlendIndices},  {T::kFloat2, U::kTangent},
                      {T::kShort2N, U::kBinormal},     {T::kUshort4N, U::kTexCoord, 2},
                      {T::kFloat4, U::kTexCoord, 3},   {T::kColor, U::kTexCoord, 4},
                      {T::kShort2, U::kTexCoord, 5}};
    // Only positions are given for the three vertices.
    vb.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 0, 1}}};
    every.vertexBuffers = {vb};
    every.indexBuffers = {{0, 2, 1}};
    // Both geometry visuals use the same range. The hierarchy's children 0 and 1 name those two
    // visuals, so they fall below the visual count the level fuzz target checks.
    every.visuals = {{.geometry = ogf::GeometryRange{0, 0, 3, 0, 0, 3}},
                     {.type = ogf::ModelType::kTreeStatic,
                      .geometry = ogf::GeometryRange{0, 0, 3, 0, 0, 3},
                      .tree = ogf::TreeMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 5, 1}},
                     {.type = ogf::ModelType::kHierarchy, .shader = 0, .children = {0, 1}}};
    out.emplace_back("every_type", every);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_seeds OUT\n", stderr);
        // Exit code 2 for wrong usage, 1 for any exception below, 0 on success.
        return 2;
    }
    try {
        const fs::path root = argv[1];
        fs::create_directories(root / "models");
        fs::create_directories(root / "profiles");
        fs::create_directories(root / "camera");
        fs::create_directories(root / "motions");
        fs::create_directories(root / "levels");
        for (const auto& [name, spec] : Levels()) {
            const LevelFilesBytes files = WriteLevel(spec);
            // The u32 length prefix is what FuzzLevelReader reads to split its input. A level of L
            // bytes fills input bytes 4 to 4+L, and the geometry takes the rest.
            Buffer joined = ByteWriter().u32(static_cast<std::uint32_t>(files.level.size())).take();
            joined.insert(joined.end(), files.level.begin(), files.level.end());
            joined.insert(joined.end(), files.geometry.begin(), files.geometry.end());
            SaveFile(root / "levels" / name, joined);
        }
        for (const auto& [name, bytes] : MotionFiles()) SaveFile(root / "motions" / name, bytes);
        for (const auto& [name, bytes] : Models()) SaveFile(root / "models" / name, bytes);
        for (const auto& [name, text] : kProfiles) {
            // The text is saved as its bytes alone, with no terminating NUL.
            const auto* p = reinterpret_cast<const std::byte*>(text.data());
            SaveFile(root / "profiles" / name, {p, text.size()});
        }
        ByteWriter record;
        // Eleven floats of 4 bytes make one 44-byte record.
        for (float f : {0.5f, 1.0f, -3.0f, 0.0f, 2.0f, 10.0f, -0.25f, 1e-3f, 7.0f, 0.0f, 1.0f}) {
            record.f32(f);
        }
        SaveFile(root / "camera" / "cam_pos.dat", record.bytes());
        // One byte short of a whole record: 43 bytes.
        SaveFile(root / "camera" / "short.dat",
                 std::span(record.bytes()).first(record.bytes().size() - 1));
        // The same record twice: 88 bytes.
        Buffer two = record.bytes();
        two.insert(two.end(), record.bytes().begin(), record.bytes().end());
        SaveFile(root / "camera" / "two_records.dat", two);
        ByteWriter unusable;
        // Differs from the first record only in its third value, 2e6 in place of -3.
        for (float f : {0.5f, 1.0f, 2e6f, 0.0f, 2.0f, 10.0f, -0.25f, 1e-3f, 7.0f, 0.0f, 1.0f}) {
            unusable.f32(f);
        }
        SaveFile(root / "camera" / "unusable.dat", unusable.bytes());
    } catch (const std::exception& e) {
        // Any filesystem or writer failure ends the run with one line naming the tool.
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
