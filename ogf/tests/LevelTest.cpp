/*
 * Tests level reading from ogf/Level.h against levels written by the ogf_writer test writer.
 * MakeSampleLevel gives a spec, WriteLevel turns it into level bytes and geometry bytes, and
 * ReadLevel must read them back to match the spec field by field. Other cases damage either the
 * spec before writing or the written chunks. Faults in what drawing needs must throw a FormatError
 * naming the visual and the chunk. Damage elsewhere must give exactly one warning while every
 * visual still reads. Element decoding for each DeclType, reading from files on disk,
 * LooksLikeLevel and FirstTexture are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ogf/Level.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Levels.h"
#include "ogf_writer/Models.h"

namespace {

using namespace ogf::test;
using ogf::DeclType;
using ogf::DeclUsage;
using ogf::GeometryRange;
using ogf::Level;
using ogf::ModelType;

// The level bytes and the geometry bytes are passed as two separate buffers, matching the two
// files a level is read from.
Level Read(const LevelFilesBytes& files) {
    return ogf::ReadLevel(files.level, files.geometry);
}

// Catches only FormatError and returns its message. A level that reads without throwing returns a
// fixed text, so a test searching for an expected fragment fails with that text in view.
std::string RefusalOf(const LevelFilesBytes& files) {
    try {
        Read(files);
    } catch (const ogf::FormatError& e) {
        return e.what();
    }
    return "(read without refusal)";
}

TEST(ReadLevel, SampleLevelHasEveryKindOfVisual) {
    const LevelSpec spec = MakeSampleLevel();
    const LevelFilesBytes files = WriteLevel(spec);
    const Level level = Read(files);
    EXPECT_EQ(level.version, 14);
    // Five shaders map to four texture names in Textures(), so that list holds fewer names than
    // there are shaders.
    ASSERT_EQ(level.shaders.size(), 5u);
    EXPECT_EQ(level.shaderTextures[1], "level\\ground");
    EXPECT_EQ(level.Textures(), (std::vector<std::string>{"level\\ground", "level\\wall",
                                                          "level\\block", "trees\\bark"}));
    ASSERT_EQ(level.visuals.size(), spec.visuals.size());
    EXPECT_EQ(level.geometry.vertexBuffers.size(), 3u);
    EXPECT_EQ(level.geometry.indexBuffers.size(), 2u);
    EXPECT_EQ(level.portals, 2u);
    EXPECT_EQ(level.lights, 1u);
    EXPECT_EQ(level.glows, 1u);
    EXPECT_EQ(level.sectors, 6u);  // one per visual that is no other's child
    EXPECT_TRUE(level.warnings.empty());

    // The triangle count is summed over drawing visuals only, as indexCount / 3. TriangleCount()
    // must agree with that sum.
    std::size_t triangles = 0, drawn = 0;
    for (std::size_t i = 0; i < spec.visuals.size(); ++i) {
        const auto& want = spec.visuals[i];
        const auto& got = level.visuals[i];
        SCOPED_TRACE("visual " + std::to_string(i));
        EXPECT_EQ(got.header.type, want.type);
        EXPECT_EQ(got.header.shaderId, want.shader);
        EXPECT_EQ(got.geometry, want.geometry);
        EXPECT_EQ(got.children, want.children);
        EXPECT_EQ(got.tree, want.tree);
        EXPECT_EQ(got.lodBillboards, want.lodBillboards);
        if (got.Draws()) {
            ++drawn;
            triangles += got.geometry->indexCount / 3;
        }
    }
    // In the sample, visuals 1, 2 and 7 are children and visual 0 is a top-level visual.
    EXPECT_TRUE(level.visuals[1].isChild && level.visuals[2].isChild && level.visuals[7].isChild);
    EXPECT_FALSE(level.visuals[0].isChild);
    EXPECT_EQ(drawn, 7u);  // ground, two walls, block, three trees; the hierarchy and LOD hold none
    EXPECT_EQ(level.TriangleCount(), triangles);
    // The three trees share one range, placed by their own matrices.
    EXPECT_EQ(level.visuals[5].geometry, level.visuals[6].geometry);
    EXPECT_NE(level.visuals[5].tree, level.visuals[6].tree);
}

// Every header box is the box of the visual's decoded (for trees: placed) positions grown by
// 0.001: the writer's boxes are made from the values it encodes, the check from what the reader
// decodes.
TEST(ReadLevel, HeaderBoxesMatchDecodedPositions) {
    const LevelFilesBytes files = WriteLevel(MakeSampleLevel());
    const Level level = Read(files);
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        const auto& v = level.visuals[i];
        // Visuals with no geometry range have no positions to box.
        if (!v.geometry) continue;
        const auto& vb = level.geometry.vertexBuffers[v.geometry->vertexBuffer];
        // The start values of ±1e9 are replaced by the first position, so the box ends up covering
        // only the decoded points.
        ogf::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (std::uint32_t k = 0; k < v.geometry->vertexCount; ++k) {
            ogf::Vec3 p = vb[v.geometry->firstVertex + k].position;
            // A tree's header box covers its placed positions, so each position goes through the
            // tree's matrix first.
            if (v.tree) p = ogf::Transform(*v.tree, p);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        SCOPED_TRACE("visual " + std::to_string(i));
        // Only min.x, min.y and max.z are compared, each within 1e-4 of the box grown by 0.001.
        EXPECT_NEAR(v.header.box.min.x, lo.x - 0.001f, 1e-4);
        EXPECT_NEAR(v.header.box.min.y, lo.y - 0.001f, 1e-4);
        EXPECT_NEAR(v.header.box.max.z, hi.z + 0.001f, 1e-4);
    }
}

TEST(ReadLevel, TheThreeLayoutsDecodeAsWritten) {
    const LevelSpec spec = MakeSampleLevel();
    const LevelFilesBytes files = WriteLevel(spec);
    const Level level = Read(files);
    for (std::size_t b = 0; b < spec.vertexBuffers.size(); ++b) {
        const auto& want = spec.vertexBuffers[b];
        const auto& got = level.geometry.vertexBuffers[b];
        SCOPED_TRACE("buffer " + std::to_string(b));
        // All three buffers are expected to have a 32-byte stride even though their element
        // layouts differ.
        EXPECT_EQ(got.stride, 32u);
        ASSERT_EQ(got.count, want.vertices.size());
        for (std::uint32_t i = 0; i < got.count; ++i) {
            const ogf::LevelVertex v = got[i];
            const LevelVertexSpec& w = want.vertices[i];
            EXPECT_EQ(v.position.x, w.position.x);
            EXPECT_EQ(v.position.z, w.position.z);
            // Normals are compared within 0.008 rather than exactly, unlike positions.
            EXPECT_NEAR(v.normal.x, w.normal.x, 0.008);
            EXPECT_NEAR(v.normal.y, w.normal.y, 0.008);
            EXPECT_NEAR(v.normal.z, w.normal.z, 0.008);
            // SHORT2 with the fractions in 255ths of a 1024th; SHORT4 in 2048ths.
            EXPECT_NEAR(v.u, w.u, 1.0 / 1024 / 255);
            EXPECT_NEAR(v.v, w.v, 1.0 / 1024 / 255);
            if (b == 0) {
                // Only buffer 0 carries light-map coordinates, within about one 32768th. Only
                // buffer 1 is checked for colour, within one 255th.
                EXPECT_NEAR(v.lightU, w.lightU, 1.01 / 32768);
                EXPECT_NEAR(v.lightV, w.lightV, 1.01 / 32768);
            }
            if (b == 1) {
                EXPECT_NEAR(v.colour[0], w.colour[0], 1.0 / 255);
            }
        }
    }
}

// The bytes of each element type, written here by hand, and what they decode to.
TEST(DecodeElement, EveryTypeOfTheTable) {
    // f gives the four bytes of a float's bit pattern, low byte first, so every float case is
    // written out in file order.
    const auto f = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return std::vector<std::uint8_t>{
            static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
    };
    auto cat = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Worked values: kColor bytes {0, 51, 255, 102} are B, G, R, A and decode to R 1, G 51/255 =
    // 0.2, B 0, A 102/255 = 0.4. kUbyte4N keeps memory order, giving {0, 0.2, 1, 0.4}. For
    // kShort2, 0x0400 is 1024 and 0xFFFF is -1. For kShort2N, both 0x7FFF and 0x8001 (-32767)
    // reach ±1.
    const struct Case {
        DeclType type;
        std::uint32_t size;
        std::vector<std::uint8_t> bytes;
        std::array<float, 4> value;
    } cases[] = {
        {DeclType::kFloat1, 4, f(1.5f), {1.5f, 0, 0, 0}},
        {DeclType::kFloat2, 8, cat({f(1.5f), f(-2)}), {1.5f, -2, 0, 0}},
        {DeclType::kFloat3, 12, cat({f(1), f(2), f(3)}), {1, 2, 3, 0}},
        {DeclType::kFloat4, 16, cat({f(1), f(2), f(3), f(4)}), {1, 2, 3, 4}},
        // B, G, R, A in memory.
        {DeclType::kColor, 4, {0, 51, 255, 102}, {1, 0.2f, 0, 0.4f}},
        {DeclType::kUbyte4, 4, {1, 2, 3, 255}, {1, 2, 3, 255}},
        {DeclType::kShort2, 4, {0x00, 0x04, 0xFF, 0xFF}, {1024, -1, 0, 0}},
        {DeclType::kShort4,
         8,
         {0x00, 0x08, 0x01, 0x00, 0x00, 0x80, 0xFF, 0x7F},
         {2048, 1, -32768, 32767}},
        {DeclType::kUbyte4N, 4, {0, 51, 255, 102}, {0, 0.2f, 1, 0.4f}},
        {DeclType::kShort2N, 4, {0xFF, 0x7F, 0x01, 0x80}, {1, -1, 0, 0}},
        {DeclType::kShort4N,
         8,
         {0xFF, 0x7F, 0x01, 0x80, 0, 0, 0xFF, 0x3F},
         {1, -1, 0, 16383.0f / 32767}},
        {DeclType::kUshort2N, 4, {0xFF, 0xFF, 0, 0}, {1, 0, 0, 0}},
        {DeclType::kUshort4N, 8, {0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, {0, 1, 32767.0f / 65535, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(c.type)));
        // DeclTypeSize takes the raw type byte. The table's size must match the length of the
        // hand-written bytes before any decoding is trusted.
        ASSERT_EQ(ogf::DeclTypeSize(static_cast<std::uint8_t>(c.type)), c.size);
        ASSERT_EQ(c.bytes.size(), c.size);
        const auto got =
            ogf::DecodeElement(c.type, reinterpret_cast<const std::byte*>(c.bytes.data()));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.value[k], 1e-6) << k;
        // The writer's encoding is the reader's decoding backwards.
        std::vector<std::byte> again(c.size);
        // The writer's EncodeElement must give back the very same bytes from the decoded value, so
        // each case checks encoding and decoding as inverses.
        EncodeElement(c.type, c.value, again.data());
        EXPECT_EQ(std::memcmp(again.data(), c.bytes.data(), c.size), 0);
    }
    // Type 17 is expected to report a size of zero, while 13 reports no size at all. The geometry
    // damage test below uses 13 as a type the table does not hold.
    EXPECT_EQ(ogf::DeclTypeSize(17), 0u);
    EXPECT_FALSE(ogf::DeclTypeSize(13).has_value());
}

// Each usage the drawing reads, in types other than the real layouts': the decoding follows
// the type.
TEST(ReadLevel, UsagesDecodeFromAnyType) {
    // One vertex with every usage set is repeated three times. Each case then encodes it through a
    // different declaration.
    LevelVertexSpec v;
    v.position = {1, 2, 3};
    v.normal = {0, 0, -1};
    v.u = 0.25f;
    v.v = 0.75f;
    v.lightU = 0.5f;
    v.lightV = 0.125f;
    v.colour = {0.2f, 0.4f, 0.6f, 1};
    // Position stays kFloat3 and comes first in every case. Normal, both texture coordinate sets
    // and colour change types from case to case.
    const struct Case {
        std::vector<LevelElementSpec> extra;
    } cases[] = {
        {{{DeclType::kFloat3, DeclUsage::kNormal},
          {DeclType::kFloat2, DeclUsage::kTexCoord, 0},
          {DeclType::kFloat2, DeclUsage::kTexCoord, 1},
          {DeclType::kFloat4, DeclUsage::kColor}}},
        {{{DeclType::kShort4N, DeclUsage::kNormal},
          {DeclType::kUshort2N, DeclUsage::kTexCoord, 0},
          {DeclType::kShort4, DeclUsage::kTexCoord, 1},
          {DeclType::kUbyte4N, DeclUsage::kColor}}},
        {{{DeclType::kUbyte4N, DeclUsage::kNormal},
          {DeclType::kShort2N, DeclUsage::kTexCoord, 0},
          {DeclType::kFloat2, DeclUsage::kTexCoord, 1},
          {DeclType::kUshort4N, DeclUsage::kColor},
          // Passed over: their sizes still count in the stride.
          {DeclType::kFloat1, DeclUsage::kBlendWeight},
          {DeclType::kUbyte4, DeclUsage::kBlendIndices}}},
        {{{DeclType::kColor, DeclUsage::kNormal},
          {DeclType::kFloat2, DeclUsage::kTexCoord, 0},
          {DeclType::kShort2, DeclUsage::kTexCoord, 1},
          {DeclType::kColor, DeclUsage::kColor}}},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        LevelSpec spec;
        spec.shaders = {"", "s/t"};
        LevelVertexBufferSpec vb;
        vb.declaration = {{DeclType::kFloat3, DeclUsage::kPosition}};
        for (const auto& e : cases[n].extra) vb.declaration.push_back(e);
        vb.vertices = {v, v, v};
        spec.vertexBuffers = {vb};
        spec.indexBuffers = {{0, 1, 2}};
        spec.visuals = {{.geometry = GeometryRange{0, 0, 3, 0, 0, 3}}};
        const LevelFilesBytes files = WriteLevel(spec);
        const Level level = Read(files);
        // Vertex 1 is read, so the stride must be right for the record to be found at all.
        const ogf::LevelVertex got = level.geometry.vertexBuffers[0][1];
        EXPECT_EQ(got.position.y, 2);
        EXPECT_NEAR(got.normal.z, -1, 0.008);
        EXPECT_NEAR(got.normal.x, 0, 0.008);
        EXPECT_NEAR(got.u, 0.25, 1e-4);
        EXPECT_NEAR(got.v, 0.75, 1e-4);
        EXPECT_NEAR(got.lightU, 0.5, 1e-4);
        EXPECT_NEAR(got.lightV, 0.125, 1e-4);
        EXPECT_NEAR(got.colour[1], 0.4, 1.0 / 255);
        EXPECT_NEAR(got.colour[2], 0.6, 1.0 / 255);
    }
}

// A fault in what drawing needs refuses the level, naming the visual and the chunk.
TEST(ReadLevel, DamageToWhatDrawingNeedsRefusesNamingVisualAndChunk) {
    // Each case damages the spec before it is written, then expects every listed fragment in the
    // refusal message.
    const struct Case {
        const char* name;
        std::function<void(LevelSpec&)> damage;
        std::vector<std::string> message;
    } cases[] = {
        {"vertex buffer index",
         [](LevelSpec& s) { s.visuals[4].geometry->vertexBuffer = 3; },
         {"visual 4 > chunk 21", "vertex buffer 3 of 3"}},
        {"index buffer index",
         [](LevelSpec& s) { s.visuals[0].geometry->indexBuffer = 7; },
         {"visual 0 > chunk 21", "index buffer 7"}},
        {"vertex range wrapping 32 bits",
         [](LevelSpec& s) { s.visuals[1].geometry->firstVertex = 0xFFFFFFF0u; },
         {"visual 1 > chunk 21", "run past"}},
        {"index range wrapping 32 bits",
         [](LevelSpec& s) {
             // 6 + 0xFFFFFFFC wraps to 2 in 32 bits, so only a check that sees the wrap can report
             // the range as running past the buffer.
             s.visuals[2].geometry->firstIndex = 6;
             s.visuals[2].geometry->indexCount = 0xFFFFFFFCu;
         },
         {"visual 2 > chunk 21", "run past"}},
        {"index beyond the range",
         [](LevelSpec& s) { s.visuals[5].geometry->vertexCount -= 1; },
         {"visual 5 > chunk 21", "beyond the 23 vertices"}},
        {"child out of range",
         [](LevelSpec& s) {
             // Child 40 lies beyond the sample's visuals, while child 1 is valid. The message must
             // name 40.
             s.visuals[3].children = {1, 40};
         },
         {"visual 3 > chunk 10", "child 40"}},
        {"shader out of range",
         [](LevelSpec& s) { s.visuals[0].shader = 9; },
         {"visual 0 > chunk 1", "shader 9 of 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSpec spec = MakeSampleLevel();
        // The vertexCount case leaves visual 5 with 23 vertices, so one of its indices points past
        // the shortened range.
        c.damage(spec);
        const std::string message = RefusalOf(WriteLevel(spec));
        for (const std::string& part : c.message)
            EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

TEST(ReadLevel, DamagedChunksOfTheVisualAndGeometryRefuse) {
    const LevelSpec spec = MakeSampleLevel();
    // A tree's matrix chunk one float short.
    {
        // LevelChunks gives the top-level chunks as raw pieces, and chunks[2] holds the visuals.
        // It is rebuilt with visual 6 altered and the rest encoded as written.
        auto chunks = LevelChunks(spec);
        ByteWriter visuals;
        for (std::size_t i = 0; i < spec.visuals.size(); ++i) {
            Buffer v = EncodeLevelVisual(spec, spec.visuals[i]);
            if (i == 6) {
                ogf::ByteReader r(v);
                Buffer cut;
                // Each inner chunk is written again through ByteWriter so its size header matches
                // the cut content. The fault is then a short matrix, not a chunk running past its
                // end.
                for (const ogf::Chunk& c : r.chunks()) {
                    auto content = c.content;
                    if (c.id == ogf::levelvisual::kTree)
                        content = content.first(content.size() - 4);
                    ByteWriter w;
                    w.chunk(c.id, content);
                    cut.insert(cut.end(), w.bytes().begin(), w.bytes().end());
                }
                v = cut;
            }
            visuals.chunk(static_cast<std::uint32_t>(i), v);
        }
        chunks[2].content = visuals.take();
        const std::string m = RefusalOf({JoinChunks(chunks), JoinChunks(GeometryChunks(spec))});
        // Cutting one float gives 100 bytes, so the full tree chunk is 104.
        EXPECT_NE(m.find("visual 6 > chunk 12 (tree): 100 bytes"), std::string::npos) << m;
    }
    // An element type the table does not hold.
    {
        auto chunks = GeometryChunks(spec);
        // The offset skips 4 bytes before buffer 0's declaration, element 0's 8 bytes, and 4 bytes
        // into element 1.
        chunks[1].content[4 + 8 * 1 + 4] = std::byte{13};  // buffer 0, element 1's type
        const std::string m = RefusalOf({JoinChunks(LevelChunks(spec)), JoinChunks(chunks)});
        EXPECT_NE(m.find("vertex buffer 0: element 1 has type 13"), std::string::npos) << m;
    }
    // The last buffer's records cut short.
    {
        auto chunks = GeometryChunks(spec);
        // Dropping the last 8 bytes leaves buffer 2 unable to hold its 24 records of 32 bytes.
        chunks[1].content.resize(chunks[1].content.size() - 8);
        const std::string m = RefusalOf({JoinChunks(LevelChunks(spec)), JoinChunks(chunks)});
        EXPECT_NE(m.find("vertex buffer 2: 24 vertices of 32 bytes do not fit"), std::string::npos)
            << m;
    }
    // A compressed visual chunk.
    {
        auto level = JoinChunks(LevelChunks(spec));
        ogf::ByteReader r(level);
        // find_chunk gives the visuals chunk's offset. The byte 3 past it is set to 0x80, and the
        // refusal must call chunk 3 compressed.
        const ogf::Chunk visuals = *r.find_chunk(ogf::level::kVisuals);
        level[visuals.offset + 3] = std::byte{0x80};
        const std::string m = RefusalOf({level, JoinChunks(GeometryChunks(spec))});
        EXPECT_NE(m.find("chunk 3 is marked compressed"), std::string::npos) << m;
    }
}

// Portals, lights, glows, sectors and the fast path are not drawn: damage to them warns.
TEST(ReadLevel, DamageToWhatDrawingDoesNotNeedWarns) {
    const LevelSpec spec = MakeSampleLevel();
    using ogf::Part;
    const struct Case {
        std::uint32_t chunk;
        std::function<void(Buffer&)> damage;
        std::string where;
        Part part;
        ogf::ChunkPath path;
    } cases[] = {
        {ogf::level::kPortals, [](Buffer& b) { b.pop_back(); }, "chunk 4", Part::kPortals, {4}},
        {ogf::level::kLights,
         [](Buffer& b) { b.resize(b.size() + 3); },
         "chunk 6",
         Part::kLights,
         {6}},
        {ogf::level::kGlows,
         [](Buffer& b) { b[16] = std::byte{77}; },
         "chunk 7",
         Part::kGlows,
         {7}},
        {ogf::level::kSectors,
         [](Buffer& b) { b[4] = std::byte{0xFF}; },
         "chunk 8",
         Part::kSectors,
         {8, 0}},
        {ogf::level::kSectors,
         [](Buffer& b) { b[b.size() - 4] = std::byte{99}; },
         "chunk 8 > sector 5",
         Part::kSectors,
         {8, 5}},
    };
    // Each case damages one top-level chunk of the written level. The portals case drops one byte,
    // the lights case adds three, and the glows case changes byte 16. The sectors cases change
    // byte 4, blamed on sector 0, or the last sector's bytes, blamed on sector 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto chunks = LevelChunks(spec);
        for (RawChunk& r : chunks) {
            if (r.id == c.chunk) c.damage(r.content);
        }
        const Buffer levelBytes = JoinChunks(chunks),
                     geometryBytes = JoinChunks(GeometryChunks(spec));
        const Level level = ogf::ReadLevel(levelBytes, geometryBytes);
        // Exactly one warning is expected. Its part and chunk path must match the case, and its
        // policy for a picture must be to warn. Every visual must still be read.
        ASSERT_EQ(level.warnings.size(), 1u);
        const ogf::Warning& w = level.warnings[0];
        EXPECT_NE(w.Text().find(c.where), std::string::npos) << w.Text();
        EXPECT_EQ(w.part, c.part);
        EXPECT_EQ(w.path, c.path);
        EXPECT_EQ(ogf::PolicyOf(w.part).For(ogf::Use::kPicture), ogf::Verdict::kWarn);
        EXPECT_EQ(level.visuals.size(), spec.visuals.size());
    }
    // A fast path whose inner chunk runs past its end.
    {
        auto chunks = LevelChunks(spec);
        ByteWriter visuals;
        for (std::size_t i = 0; i < spec.visuals.size(); ++i) {
            Buffer v = EncodeLevelVisual(spec, spec.visuals[i]);
            // Setting that size byte to 200 makes the inner chunk claim more bytes than chunk 22
            // holds.
            if (i == 0) v[32 + 8 + 4] = std::byte{200};  // chunk 22's inner chunk 21's size
            visuals.chunk(static_cast<std::uint32_t>(i), v);
        }
        chunks[2].content = visuals.take();
        const Buffer levelBytes = JoinChunks(chunks),
                     geometryBytes = JoinChunks(GeometryChunks(spec));
        const Level level = ogf::ReadLevel(levelBytes, geometryBytes);
        ASSERT_EQ(level.warnings.size(), 1u);
        const ogf::Warning& w = level.warnings[0];
        EXPECT_EQ(w.part, ogf::Part::kFastPath);
        EXPECT_EQ(w.path, (ogf::ChunkPath{ogf::level::kVisuals, 0, ogf::levelvisual::kFastPath}));
        // The warning text must start with the level's path to the chunk and say the fast path was
        // read as absent.
        EXPECT_EQ(w.Text().rfind("level: visual 0 > chunk 22: ", 0), 0u) << w.Text();
        EXPECT_NE(w.Text().find("(fast path, read as absent)"), std::string::npos) << w.Text();
    }
}

TEST(ReadLevelFiles, MissingGeometryIsNamed) {
    // A fixed folder under the temp directory is cleared first, so files left by an earlier run do
    // not change the result.
    const auto folder = std::filesystem::temp_directory_path() / "kestrel_level_missing_geom";
    std::filesystem::remove_all(folder);
    const auto path = SaveLevel(MakeSampleLevel(), folder);
    EXPECT_NO_THROW(ogf::ReadLevelFiles(path));
    // Only the geometry file is removed, and the refusal must name its full path followed by "no
    // such file".
    std::filesystem::remove(folder / "level.geom");
    try {
        ogf::ReadLevelFiles(path);
        ADD_FAILURE() << "read without its geometry";
    } catch (const ogf::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find((folder / "level.geom").string() + ": no such file"),
                  std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(folder);
}

TEST(LooksLikeLevel, TellsLevelsFromModels) {
    EXPECT_TRUE(ogf::LooksLikeLevel(WriteLevel(MakeSampleLevel()).level));
    EXPECT_FALSE(ogf::LooksLikeLevel(WriteModel(MakeSampleModel())));
    EXPECT_FALSE(ogf::LooksLikeLevel(MakeKind(Kind::kVersion3)));
    // An empty buffer must also be told apart and not taken for a level.
    EXPECT_FALSE(ogf::LooksLikeLevel({}));
}

TEST(FirstTexture, IsAfterTheSlashBeforeTheComma) {
    // The texture is the text after the first '/' up to the first ','. With no comma it runs to
    // the end, so "a/b/c" gives "b/c". With no slash the result is empty.
    EXPECT_EQ(ogf::FirstTexture("def_shaders\\lod/trees\\bark,lmap#1_1"), "trees\\bark");
    EXPECT_EQ(ogf::FirstTexture("a/b/c"), "b/c");
    EXPECT_EQ(ogf::FirstTexture("no texture"), "");
    EXPECT_EQ(ogf::FirstTexture(""), "");
}

}  // namespace
