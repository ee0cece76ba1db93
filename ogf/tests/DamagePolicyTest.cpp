#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ogf/DamagePolicy.h"
#include "ogf/Model.h"
#include "ogf_writer/Damaged.h"
#include "ogf_writer/Kinds.h"

namespace {

using namespace ogf::test;
using ogf::Use;

// What the reader and the policy make of a file for one use.
Outcome OutcomeOf(const ogf::Model& m, Use use, std::string& reason) {
    try {
        const std::vector<ogf::Warning> warnings = ogf::WarningsFor(m, use, "model.ogf");
        if (warnings.empty()) return Outcome::kClean;
        reason = warnings.front().Text();
        return Outcome::kWarned;
    } catch (const ogf::FormatError& e) {
        reason = e.what();
        return Outcome::kRefused;
    }
}

const char* Name(Outcome o) {
    return o == Outcome::kClean ? "clean" : o == Outcome::kWarned ? "warned" : "refused";
}

// Everything a drawing reads of the geometry: meshes, their records and indices, the triangles
// drawn, and the bones. (SMD's reading of chunk 6 is checked in FirstIndexOfTheDetailLevelChunk.)
std::string Geometry(const ogf::Model& m) {
    std::string out;
    for (const ogf::Visual* v : ogf::DrawableMeshes(m)) {
        out += v->texture + " " + std::to_string(v->vertices.layout->recordSize) + " ";
        out.append(reinterpret_cast<const char*>(v->vertices.records.data()),
                   v->vertices.records.size());
        out.append(reinterpret_cast<const char*>(v->indices.bytes.data()), v->indices.bytes.size());
        out += " draw " + std::to_string(v->FirstDrawIndex()) + "+" +
               std::to_string(v->DrawIndexCount()) + ";";
    }
    for (const ogf::BoneInfo& b : m.bones) {
        out += b.name + "<" + b.parent + (b.bindPosition ? " posed;" : ";");
    }
    return out;
}

// The damage policy, case by case: what the reader and each use make of a model with one part
// damaged. The viewer's loader and the converter run the same cases (ModelLoadTest,
// ConverterRunTest).
TEST(DamagePolicy, EachDamagedPartForEachUse) {
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        ogf::Model m;
        try {
            m = ogf::ReadModel(c.file, "model.ogf");
        } catch (const ogf::FormatError& e) {
            // Only a part every use needs refuses the file in the reader, naming the chunk.
            EXPECT_EQ(c.picture, Outcome::kRefused) << e.what();
            EXPECT_EQ(c.smd, Outcome::kRefused);
            EXPECT_FALSE(e.path().empty()) << e.what();
            continue;
        }
        if (c.inMotions) continue;  // decided where the motions are decoded
        const struct {
            Use use;
            Outcome want;
        } uses[] = {{Use::kPicture, c.picture},
                    {Use::kSmd, c.smd},
                    {Use::kGltf, c.gltf},
                    {Use::kObj, c.obj}};
        for (const auto& u : uses) {
            std::string reason;
            const Outcome got = OutcomeOf(m, u.use, reason);
            EXPECT_EQ(got, u.want)
                << "use " << static_cast<int>(u.use) << ": " << Name(got) << ", " << reason;
            // A warning or refusal names the file and a chunk.
            if (got != Outcome::kClean) {
                EXPECT_NE(reason.find("model.ogf"), std::string::npos);
            }
        }
        // Damage in a part some use does without reads the geometry as if it were absent.
        if (c.absent) {
            const ogf::Model without = ogf::ReadModel(*c.absent, "model.ogf");
            EXPECT_TRUE(without.damage.empty()) << without.damage.front().Text();
            EXPECT_EQ(Geometry(m), Geometry(without));
        }
    }
}

// The warning is typed: the chunk path and the fault, for a program to word in its language.
TEST(DamagePolicy, WarningsAreTyped) {
    const Buffer skeleton = MakeKind(Kind::kSkeleton);
    ByteWriter w;
    w.raw(skeleton).u32(0x41).u32(200).u32(1);
    const ogf::Model cut = ogf::ReadModel(w.bytes(), "cut.ogf");
    ASSERT_EQ(cut.damage.size(), 1u);
    EXPECT_EQ(cut.damage[0].part, ogf::Part::kUnknownChunk);
    EXPECT_EQ(cut.damage[0].path, ogf::ChunkPath{0x41});
    EXPECT_EQ(cut.damage[0].fault, ogf::Fault::kSizePastEnd);
    EXPECT_EQ(cut.damage[0].Text(),
              "cut.ogf: chunk 65 at offset " + std::to_string(skeleton.size()) +
                  " declares 200 bytes, only 4 left (unknown chunk, read as absent)");

    ByteWriter stray;
    stray.raw(skeleton).u8(1).u8(2).u8(3);
    const ogf::Model s = ogf::ReadModel(stray.bytes(), "stray.ogf");
    ASSERT_EQ(s.damage.size(), 1u);
    EXPECT_EQ(s.damage[0].part, ogf::Part::kTrailingBytes);
    EXPECT_TRUE(s.damage[0].path.empty());
    EXPECT_EQ(s.damage[0].fault, ogf::Fault::kStrayBytes);

    // A needed chunk's damage is refused with its place: child 2's vertices.
    std::vector<RawChunk> top;
    for (const ogf::Chunk& c : ogf::ByteReader(skeleton).chunks()) {
        top.push_back({c.id, Buffer(c.content.begin(), c.content.end())});
    }
    for (RawChunk& c : top) {
        if (c.id != ogf::chunk::kChildren) continue;
        ByteWriter kids;
        for (const ogf::Chunk& k : ogf::ByteReader(c.content).chunks()) {
            Buffer content(k.content.begin(), k.content.end());
            if (k.id == 2) {
                std::vector<RawChunk> mesh;
                for (const ogf::Chunk& m : ogf::ByteReader(k.content).chunks()) {
                    mesh.push_back({m.id, Buffer(m.content.begin(), m.content.end())});
                }
                for (RawChunk& m : mesh) {
                    if (m.id == ogf::chunk::kVertices) m.content.resize(20);
                }
                content = JoinChunks(mesh);
            }
            kids.chunk(k.id, content);
        }
        c.content = kids.take();
    }
    const Buffer broken = JoinChunks(top);
    try {
        ogf::ReadModel(broken, "broken.ogf");
        ADD_FAILURE() << "damaged vertices were read";
    } catch (const ogf::FormatError& e) {
        EXPECT_EQ(e.path(), (ogf::ChunkPath{ogf::chunk::kChildren, 2, ogf::chunk::kVertices}));
        EXPECT_EQ(e.fault(), ogf::Fault::kBadValue) << e.what();
    }
}

// The converter's reading of chunk 6: F at offset 20 whenever the chunk is not empty, whatever
// the words before it; 0 when the chunk is empty, absent or too short to hold it.
TEST(DamagePolicy, FirstIndexOfTheDetailLevelChunk) {
    const struct {
        const char* name;
        std::optional<Buffer> window;
        std::uint32_t first;
        bool drawsTable;
    } cases[] = {
        {"absent", std::nullopt, 0, false},
        {"empty", Buffer{}, 0, false},
        {"table from index 6", EncodeIndexWindow(6, 1, 4), 6, true},
        {"table from index 7", EncodeIndexWindow(7, 0, 4), 7, true},
        {"garbage words before offset 20",
         ByteWriter().u32(0xDEAD).u32(1).u32(2).u32(3).u32(99).u32(3).take(), 3, false},
        // Three items without the reserved words: offset 20 is item 2's first index.
        {"older layout",
         ByteWriter().u32(3).u32(0).u16(3).u16(4).u32(3).u16(2).u16(4).u32(6).u16(1).u16(4).take(),
         6, true},
        {"too short", ByteWriter().u32(5).u32(6).take(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshSpec mesh{.format = ogf::kVertexFormatStatic, .headerWord = HeaderWord(2)};
        for (int i = 0; i < 4; ++i) mesh.vertices.push_back({{float(i), 0, 0}});
        mesh.indices = {0, 1, 2, 0, 2, 3, 1, 2, 3};
        std::vector<RawChunk> chunks;
        const Buffer encoded = EncodeMesh(mesh);
        for (const ogf::Chunk& ch : ogf::ByteReader(encoded).chunks()) {
            chunks.push_back({ch.id, Buffer(ch.content.begin(), ch.content.end())});
        }
        if (c.window) chunks.push_back({ogf::chunk::kIndexWindow, *c.window});
        const Buffer bytes = JoinChunks(chunks);
        const ogf::Model m = ogf::ReadModel(bytes, "p.ogf");
        EXPECT_EQ(m.root.windowFirstIndex, c.first);
        EXPECT_EQ(m.root.detail.has_value(), c.drawsTable);
        if (!c.drawsTable) {
            EXPECT_EQ(m.root.DrawIndexCount(), 9u);
        }
    }
}

}  // namespace
