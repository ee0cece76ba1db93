// Malformed model files against both programs' readers. The converter runs its whole command in a
// scratch folder: a refused model gives exit code 1, one line on standard error and no file. The
// viewer's parser refuses with a typed ModelError (or reads what its layout needs).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converter/Converter.h"
#include "converter/smd/SmdWriters.h"
#include "ogf/Model.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "tests/support/ScratchFolder.h"
#ifdef KESTREL_WITH_VIEWER_MODEL
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelParser.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace ogf::test;

struct ConverterResult {
    int code = -1;
    std::string out, err;
    std::vector<std::string> files;  // in smd/, sorted
};

// Runs rigbridge's command on the bytes as model.ogf in a fresh scratch folder.
ConverterResult Convert(const Buffer& model) {
    const kestrel::testing::ScratchFolder scratch("kestrel-fuzz-malformed-test");
    SaveFile(scratch.path() / "model.ogf", model);
    const fs::path home = fs::current_path();
    fs::current_path(scratch.path());
    const std::string_view args[] = {"model.ogf"};
    std::ostringstream out, err;
    ConverterResult r;
    r.code = rigbridge::Run(args, out, err);
    fs::current_path(home);
    r.out = out.str();
    r.err = err.str();
    std::error_code ec;
    if (fs::is_directory(scratch.path() / "smd", ec)) {
        for (const auto& e : fs::directory_iterator(scratch.path() / "smd")) {
            r.files.push_back(e.path().filename().string());
        }
    }
    std::sort(r.files.begin(), r.files.end());
    return r;
}

// A refusal: exit code 1, exactly one line on standard error naming the model, no file at all.
void ExpectRefused(const ConverterResult& r, const std::string& what) {
    EXPECT_EQ(r.code, rigbridge::kExitFailed) << what;
    EXPECT_TRUE(r.out.empty()) << what;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
    EXPECT_TRUE(r.err.starts_with("rigbridge: model.ogf")) << what << ": " << r.err;
    EXPECT_TRUE(r.files.empty()) << what << ": " << r.files.size() << " files left";
}

#ifdef KESTREL_WITH_VIEWER_MODEL
// The kind of the parser's refusal, or nothing when it reads the file.
std::optional<kestrel::ModelErrorKind> ViewerRefusal(const Buffer& model) {
    try {
        kestrel::ParseModel(model, "model.ogf");
    } catch (const kestrel::ModelError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Cannot open the model\nmodel.ogf\n"));
        return e.kind();
    }
    return std::nullopt;
}
#endif

// A small model of every kind of chunk: two bones, two meshes (one with an index window), and
// two motions using all four key-flag layouts.
ModelSpec Rich() {
    ModelSpec spec;
    spec.bones = {{"root", "", {0.1f, 0.2f, 0.3f}, {0, 0, 0}}, {"arm", "root", {}, {0, 1, 0}}};
    for (int m = 0; m < 2; ++m) {
        MeshSpec mesh{.format = m ? ogf::kVertexFormat1LinkMagic : ogf::kVertexFormat2LinkMagic,
                      .texture = m ? "act\\head" : "act\\body"};
        for (int i = 0; i < 6; ++i) {
            const auto f = static_cast<float>(i);
            mesh.vertices.push_back({{f, 2 * f, 3 * f}, {0, 0, 1}, f / 4, f / 8, {i % 2}});
            mesh.indices.push_back(static_cast<std::uint16_t>(i));
        }
        spec.meshes.push_back(mesh);
    }
    spec.meshes[1].indexWindowFirst = 3;
    for (std::uint8_t first : {0, 2}) {
        MotionSpec motion{.name = "m" + std::to_string(first), .frames = 2};
        for (std::uint8_t flags : {first, static_cast<std::uint8_t>(first + 1)}) {
            BoneKeysSpec keys{.flags = flags, .rotations = {kIdentityKey, kIdentityKey}};
            if (flags & ogf::kKeyHasTranslation) keys.translations = {{1, 2, 3}, {4, 5, 6}};
            motion.bones.push_back(keys);
        }
        spec.motions.push_back(motion);
    }
    return spec;
}

// Where chunk framings start and contents end, at every level the readers walk: the top level,
// the children and each mesh's sub-chunks, the motions.
void CollectBoundaries(const Buffer& file, std::size_t begin, std::size_t end, int depth,
                       std::set<std::size_t>& out) {
    std::size_t pos = begin;
    while (pos + 8 <= end) {
        const std::uint32_t id = ogf::LoadU32(file.data() + pos) & ogf::kChunkIdMask;
        const std::uint32_t size = ogf::LoadU32(file.data() + pos + 4);
        out.insert(pos);
        out.insert(pos + 4);  // inside the framing
        out.insert(pos + 8);  // after the framing
        out.insert(pos + 8 + size - (size > 0 ? 1 : 0));
        // Top level: children (9) and motions (14) hold chunks; in the children, each mesh does.
        const bool container =
            depth == 0 ? (id == ogf::chunk::kChildren || id == ogf::chunk::kMotions) : depth == 1;
        const bool insideChildren = depth == 0 && id == ogf::chunk::kChildren;
        if (container && depth < 2) {
            CollectBoundaries(file, pos + 8, pos + 8 + size, insideChildren ? 1 : 2, out);
        }
        pos += 8 + size;
        out.insert(pos);
    }
}

std::size_t EndOfTopChunk(const Buffer& file, std::uint32_t want) {
    std::size_t pos = 0;
    while (pos + 8 <= file.size()) {
        const std::uint32_t id = ogf::LoadU32(file.data() + pos);
        pos += 8 + ogf::LoadU32(file.data() + pos + 4);
        if (id == want) return pos;
    }
    return SIZE_MAX;
}

TEST(TruncatedModel, EveryChunkBoundaryIsRefusedOrReadWhole) {
    const Buffer whole = WriteModel(Rich());
    // The converter reads every chunk but the motions, which may be absent as a whole.
    const std::size_t converterNeeds = EndOfTopChunk(whole, ogf::chunk::kBoneData);
    ASSERT_EQ(EndOfTopChunk(whole, ogf::chunk::kMotions), whole.size());

    std::set<std::size_t> cuts;
    CollectBoundaries(whole, 0, whole.size(), 0, cuts);
    cuts.erase(whole.size());
    ASSERT_GT(cuts.size(), 60u);
    for (const std::size_t cut : cuts) {
        const Buffer file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::string what =
            "cut at " + std::to_string(cut) + " of " + std::to_string(whole.size());
        const ConverterResult r = Convert(file);
        if (cut < converterNeeds) {
            ExpectRefused(r, what);
        } else if (cut == converterNeeds) {
            EXPECT_EQ(r.code, rigbridge::kExitOk) << what << ": " << r.err;
            EXPECT_EQ(r.err, "") << what;
            EXPECT_EQ(r.files, std::vector<std::string>{"reference.smd"}) << what;
        } else if (r.code == rigbridge::kExitOk) {
            // What is left of the motions after the last whole chunk is read as absent: the
            // skeleton is written whole and every line on standard error is a warning.
            EXPECT_EQ(r.files, std::vector<std::string>{"reference.smd"}) << what;
            std::istringstream lines(r.err);
            std::size_t warnings = 0;
            for (std::string line; std::getline(lines, line); ++warnings) {
                EXPECT_TRUE(line.starts_with("warning: ")) << what << ": " << line;
            }
            EXPECT_GT(warnings, 0u) << what;
        } else {
            ExpectRefused(r, what);
        }
#ifdef KESTREL_WITH_VIEWER_MODEL
        // The viewer opens exactly what the format's reader opens, and names every other cut
        // as malformed.
        bool readerRefuses = false;
        try {
            ogf::ReadModel(file);
        } catch (const ogf::FormatError&) {
            readerRefuses = true;
        }
        const auto refusal = ViewerRefusal(file);
        EXPECT_EQ(refusal,
                  readerRefuses ? std::optional(kestrel::ModelErrorKind::kMalformed) : std::nullopt)
            << what;
#endif
    }
}

// One change to the rich model's chunks.
using Edit = std::function<void(std::vector<RawChunk>&)>;

RawChunk& Top(std::vector<RawChunk>& chunks, std::uint32_t id) {
    for (RawChunk& c : chunks) {
        if (c.id == id) return c;
    }
    throw std::logic_error("no chunk " + std::to_string(id));
}

void PutU32(Buffer& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::byte>(v >> (8 * i));
}

// Replaces the children chunk by these meshes.
Edit Meshes(std::vector<MeshSpec> meshes) {
    return [meshes](std::vector<RawChunk>& c) {
        Top(c, ogf::chunk::kChildren).content = EncodeChildren(meshes);
    };
}

// The children chunk with one mesh whose sub-chunks are given raw.
Edit RawMesh(std::function<void(std::vector<RawChunk>&)> change) {
    return [change](std::vector<RawChunk>& c) {
        MeshSpec mesh = Rich().meshes[0];
        std::vector<RawChunk> sub = {
            {ogf::chunk::kHeader, EncodeHeader(mesh.headerWord)},
            {ogf::chunk::kTexture, ByteWriter().str(mesh.texture).str(mesh.shader).take()},
            {ogf::chunk::kVertices, EncodeVertices(mesh.format, mesh.vertices)},
            {ogf::chunk::kIndices, EncodeIndices(mesh.indices)}};
        change(sub);
        Top(c, ogf::chunk::kChildren).content = ByteWriter().chunk(0, JoinChunks(sub)).take();
    };
}

// The motion chunk with one motion of the given content.
Edit RawMotion(Buffer motion) {
    return [motion](std::vector<RawChunk>& c) {
        Top(c, ogf::chunk::kMotions).content =
            ByteWriter().chunk(0, ByteWriter().u32(1).take()).chunk(1, motion).take();
    };
}

// A motion of two bones whose key blocks are given raw.
Buffer Motion(std::uint32_t frames, const Buffer& keys, std::string_view name = "walk") {
    return ByteWriter().str(name).u32(frames).raw(keys).take();
}

// Key blocks of two bones that hold one rotation key and a constant translation each: no room
// per frame.
Buffer Still2() {
    ByteWriter w;
    for (int b = 0; b < 2; ++b) w.u8(ogf::kKeySingleRotation).zeros(8).vec3({1, 2, 3});
    return w.take();
}

enum class Converter { kRefuses, kConverts };

struct Case {
    const char* name;
    Edit edit;
    Converter converter;
#ifdef KESTREL_WITH_VIEWER_MODEL
    std::optional<kestrel::ModelErrorKind> viewer;
#endif
};

#ifdef KESTREL_WITH_VIEWER_MODEL
#define VIEWER(kind) , kind
#else
#define VIEWER(kind)
#endif

using K = kestrel::ModelErrorKind;
constexpr std::optional<K> kReads = std::nullopt;

TEST(MalformedModel, EachReaderRefusesOrReadsSafely) {
    const std::uint32_t kHuge = 0xFFFFFFFFu;
    const Case cases[] = {
        {"vertex count past the chunk", RawMesh([&](auto& s) { PutU32(s[2].content, 4, kHuge); }),
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"index count past the chunk", RawMesh([&](auto& s) { PutU32(s[3].content, 0, kHuge); }),
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"index beyond the vertices", RawMesh([&](auto& s) { s[3].content[4] = std::byte{6}; }),
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"unknown vertex format", RawMesh([&](auto& s) { PutU32(s[2].content, 0, 0x7777); }),
         Converter::kConverts VIEWER(kReads)},
        {"texture name without NUL", RawMesh([&](auto& s) {
             s[1].content = ByteWriter().raw(std::as_bytes(std::span("abc", 3))).take();
         }),
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"empty texture chunk", RawMesh([&](auto& s) { s[1].content.clear(); }),
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"mesh without index chunk", RawMesh([&](auto& s) { s.pop_back(); }),
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"index window shorter than its first index", RawMesh([&](auto& s) {
             s.push_back({ogf::chunk::kIndexWindow, Buffer(10)});
         }),
         Converter::kConverts VIEWER(kReads)},
        {"index window past the triangles", RawMesh([&](auto& s) {
             s.push_back({ogf::chunk::kIndexWindow, EncodeIndexWindow(kHuge)});
         }),
         Converter::kConverts VIEWER(kReads)},
        {"unknown mesh header", RawMesh([&](auto& s) {
             s[0] = {7, Buffer(12)};
         }),
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"empty children chunk", Meshes({}), Converter::kConverts VIEWER(kReads)},
        {"mesh nested 200 chunks deep",
         [](auto& c) {
             Buffer deep = ByteWriter().u32(0).take();
             for (int i = 0; i < 200; ++i) deep = ByteWriter().chunk(0, deep).take();
             Top(c, ogf::chunk::kChildren).content = deep;
         },
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"bone count past the chunk",
         [&](auto& c) { PutU32(Top(c, ogf::chunk::kBoneNames).content, 0, kHuge); },
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"bone name without NUL",
         [](auto& c) {
             Top(c, ogf::chunk::kBoneNames).content =
                 ByteWriter().u32(1).raw(std::as_bytes(std::span("root", 4))).take();
         },
         Converter::kRefuses VIEWER(K::kMalformed)},
        {"no bone-name chunk",
         [](auto& c) {
             std::erase_if(c, [](const RawChunk& r) { return r.id == ogf::chunk::kBoneNames; });
         },
         Converter::kRefuses VIEWER(kReads)},
        {"bone data shorter than the bones",
         [](auto& c) { Top(c, ogf::chunk::kBoneData).content.resize(40); },
         Converter::kRefuses VIEWER(kReads)},
        {"frame count past the keys",
         RawMotion(Motion(kHuge, ByteWriter().u8(0).u32(0).zeros(16).vec3({}).take())),
         Converter::kRefuses VIEWER(kReads)},
        {"still motion of the most frames", RawMotion(Motion(33333, Still2())),
         Converter::kConverts VIEWER(kReads)},
        {"still motion of 33,334 frames", RawMotion(Motion(33334, Still2())),
         Converter::kRefuses VIEWER(kReads)},
        {"still motion of 2^32 - 1 frames", RawMotion(Motion(kHuge, Still2())),
         Converter::kRefuses VIEWER(kReads)},

        {"unknown key flags", RawMotion(Motion(1, ByteWriter().u8(9).zeros(64).take())),
         Converter::kRefuses VIEWER(kReads)},
        {"motion name without NUL",
         RawMotion(ByteWriter().raw(std::as_bytes(std::span("walk", 4))).take()),
         Converter::kRefuses VIEWER(kReads)},
        {"motion name with a line break",
         RawMotion(Motion(1, ByteWriter().u8(77).take(), "bad\nname")),
         Converter::kRefuses VIEWER(kReads)},
        {"empty motion chunk", [](auto& c) { Top(c, ogf::chunk::kMotions).content.clear(); },
         Converter::kConverts VIEWER(kReads)},
        {"chunk size past the file",
         [&](auto& c) {
             c.push_back({ogf::chunk::kDescription, {}});
         },
         Converter::kConverts VIEWER(kReads)},
    };
    for (const Case& c : cases) {
        std::vector<RawChunk> chunks = ModelChunks(Rich());
        c.edit(chunks);
        const Buffer file = JoinChunks(chunks);
        const ConverterResult r = Convert(file);
        if (c.converter == Converter::kRefuses) {
            ExpectRefused(r, c.name);
        } else {
            EXPECT_EQ(r.code, rigbridge::kExitOk) << c.name << ": " << r.err;
            EXPECT_TRUE(std::find(r.files.begin(), r.files.end(), "reference.smd") != r.files.end())
                << c.name;
        }
#ifdef KESTREL_WITH_VIEWER_MODEL
        EXPECT_EQ(ViewerRefusal(file), c.viewer) << c.name;
#endif
    }
}

TEST(MalformedModel, MotionNameLongerThanAFileNameIsCut) {
    std::vector<RawChunk> chunks = ModelChunks(Rich());
    RawMotion(Motion(1, Still2(), std::string(300, 'a')))(chunks);
    const ConverterResult r = Convert(JoinChunks(chunks));
    EXPECT_EQ(r.code, rigbridge::kExitOk) << r.err;
    EXPECT_EQ(r.files, (std::vector<std::string>{std::string(200, 'a') + ".smd", "reference.smd"}));
}

TEST(MalformedModel, SizePastTheEndOfTheFile) {
    Buffer file = WriteModel(Rich());
    // The last chunk (motions) claims one byte more than the file holds.
    const std::size_t motions = file.size() - (EndOfTopChunk(file, ogf::chunk::kMotions) -
                                               EndOfTopChunk(file, ogf::chunk::kBoneData));
    PutU32(file, motions + 4, ogf::LoadU32(file.data() + motions + 4) + 1);
    ExpectRefused(Convert(file), "motion chunk past the end");
#ifdef KESTREL_WITH_VIEWER_MODEL
    // A picture does without the motions: the viewer reads the model with a warning.
    EXPECT_EQ(ViewerRefusal(file), kReads);
#endif
}

// Many small chunks must not make a reader walk them again for each one it looks up: these sizes
// take moments in one walk and hours with a walk per lookup.
TEST(ManyChunks, MotionsAreFoundInOneWalk) {
    constexpr std::uint32_t kMotions = 200000;
    ByteWriter motions;
    for (std::uint32_t id = kMotions; id >= 1; --id)
        motions.chunk(id, ByteWriter().str("m").take());
    std::vector<RawChunk> chunks = ModelChunks(Rich());
    Top(chunks, ogf::chunk::kMotions).content = motions.take();
#ifdef KESTREL_WITH_VIEWER_MODEL
    const kestrel::ParsedModel parsed = kestrel::ParseModel(JoinChunks(chunks), "model.ogf");
    EXPECT_EQ(parsed.MotionNames.size(), kMotions);
#endif
    // The converter refuses these motions (no frame count), but only after finding them all.
    const ConverterResult r = Convert(JoinChunks(chunks));
    ExpectRefused(r, "many motions");
    EXPECT_NE(r.err.find("chunk 14 > chunk 1: "), std::string::npos) << r.err;
}

TEST(ManyChunks, MotionsOfOneNameGetTheirSuffixesInLinearTime) {
    constexpr std::size_t kMotions = 100000;
    std::vector<rigbridge::Motion> motions(kMotions);
    for (std::size_t i = 0; i < kMotions; ++i) motions[i].name = i % 2 ? "Walk" : "walk";
    const std::vector<std::string> names = rigbridge::MotionFileNames(motions);
    ASSERT_EQ(names.size(), kMotions);
    EXPECT_EQ(names[0], "walk");
    EXPECT_EQ(names[1], "Walk_2");
    EXPECT_EQ(names[kMotions - 1], "Walk_" + std::to_string(kMotions));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), kMotions);
}

}  // namespace
