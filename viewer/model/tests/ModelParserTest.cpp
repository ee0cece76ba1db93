/*
 * Tests ParseModel, which reads a model from a byte buffer into meshes that view the buffer's
 * records in place, along with bone and motion names. It refuses what it cannot read with a
 * ModelError naming "test.ogf". Files are built with the test writer, often from its chunk list
 * with one chunk replaced, or with bytes patched at offsets worked out from the writer's layout.
 * The views point into the buffer, so each buffer must outlive the ParsedModel read from it. A
 * last suite checks the arrays of an empty view.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "ogf_writer/OgfWriter.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelParser.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;

// Three vertices with distinct positions and uvs, one of them with a negative v, so a swapped or
// flipped coordinate shows; the indices are 0,1,2.
ot::MeshSpec Triangle(std::string texture, std::uint32_t format = ogf::kVertexFormat2LinkMagic) {
    ot::MeshSpec m{.format = format, .texture = std::move(texture)};
    m.vertices = {{{0, 0, 0}, {0, 1, 0}, 0.0f, 0.25f},
                  {{1, 0, 0}, {0, 1, 0}, 1.0f, 0.5f},
                  {{0, 1, 2}, {0, 1, 0}, 0.5f, -1.0f}};
    m.indices = {0, 1, 2};
    return m;
}

ot::ModelSpec Model(std::vector<ot::MeshSpec> meshes) {
    ot::ModelSpec spec;
    spec.meshes = std::move(meshes);
    spec.bones = {{"root"}, {"spine", "root"}};
    return spec;
}

// The indices of a mesh's view, in order.
std::vector<std::uint16_t> Indices(const TMaterial& mesh) {
    std::vector<std::uint16_t> out;
    for (std::int32_t i = 0; i < mesh.IndexCount; ++i) out.push_back(mesh.Index(i));
    return out;
}

// The views of the result point into `file`: keep it while they are used.
ParsedModel Parse(const ot::Buffer& file) {
    return ParseModel(file, "test.ogf");
}

// Expects the parse to throw and returns the kind. When nothing is thrown it records a failure and
// returns kUnreadable only so that it has a value to give back.
ModelErrorKind RefusalOf(const ot::Buffer& file) {
    try {
        Parse(file);
    } catch (const ModelError& e) {
        EXPECT_NE(std::string(e.what()).find("test.ogf"), std::string::npos) << e.what();
        return e.kind();
    }
    ADD_FAILURE() << "the file was not refused";
    return ModelErrorKind::kUnreadable;
}

TEST(ParseModel, LoadsEveryChildInFileOrder) {
    struct Case {
        int children;
        std::vector<std::string> textures;
    };
    const Case cases[] = {
        {1, {"a"}},
        {2, {"a", "b"}},
        {3, {"a", "b", "c"}},
        {12, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
    };
    for (const Case& c : cases) {
        std::vector<ot::MeshSpec> meshes;
        // Texture names run 'a', 'b', ..., so each mesh's name shows its place in the file.
        for (int i = 0; i < c.children; ++i) meshes.push_back(Triangle(std::string(1, 'a' + i)));
        const ot::Buffer file = ot::WriteModel(Model(meshes));
        const ParsedModel m = Parse(file);
        ASSERT_EQ(m.Meshes.size(), c.textures.size()) << c.children << " children";
        for (std::size_t k = 0; k < c.textures.size(); ++k) {
            EXPECT_EQ(m.Meshes[k].TextureName, c.textures[k]);
            EXPECT_EQ(m.Meshes[k].Mesh.VertexCount, 3);
            EXPECT_EQ(Indices(m.Meshes[k].Mesh), (std::vector<std::uint16_t>{0, 1, 2}));
        }
        EXPECT_EQ(m.BoneNames, (std::vector<std::string>{"root", "spine"}));
    }
}

TEST(ParseModel, ViewsEveryVertexFormatAsStored) {
    struct Case {
        std::uint32_t format;
        bool shortRecords;  // the older 36-byte one-link records
    };
    const Case cases[] = {
        {ogf::kVertexFormat1LinkMagic, false}, {ogf::kVertexFormat2LinkMagic, false},
        {ogf::kVertexFormat1Link, false},      {ogf::kVertexFormat2Link, false},
        {ogf::kVertexFormat3Link, false},      {ogf::kVertexFormat4Link, false},
        {ogf::kVertexFormatStatic, false},     {ogf::kVertexFormat1Link, true},
    };
    for (const auto& [format, shortRecords] : cases) {
        SCOPED_TRACE(testing::Message() << format << (shortRecords ? " short" : ""));
        ot::MeshSpec mesh = Triangle("t", format);
        mesh.shortRecords = shortRecords;
        // Vertex 2 gets bone values and an off-axis normal, and the indices are rotated, so
        // reading the wrong field or record offset shows in the comparisons.
        mesh.vertices[2].bones = {3, 2, 1, 0};
        mesh.vertices[2].normal = {0.6f, 0, -0.8f};
        mesh.indices = {2, 0, 1};
        ot::MeshSpec second = Triangle("u", format);
        second.shortRecords = shortRecords;
        const ot::Buffer file = ot::WriteModel(Model({mesh, second}));
        const ParsedModel m = Parse(file);
        ASSERT_EQ(m.Meshes.size(), 2u);
        EXPECT_EQ(m.Meshes[0].Mesh.RecordSize,
                  shortRecords ? 36u : ogf::FindVertexLayout(format)->recordSize);
        EXPECT_EQ(m.Meshes[0].VertexFormat, format);
        const TMaterial& v = m.Meshes[0].Mesh;
        ASSERT_EQ(v.VertexCount, 3);
        for (std::int32_t i = 0; i < 3; ++i) {
            const ot::VertexSpec& want = mesh.vertices[static_cast<std::size_t>(i)];
            EXPECT_EQ(v.Position(i),
                      (std::array<float, 3>{want.position.x, want.position.y, want.position.z}));
            EXPECT_EQ(v.Normal(i),
                      (std::array<float, 3>{want.normal.x, want.normal.y, want.normal.z}));
            EXPECT_EQ(v.Uv(i), (std::array<float, 2>{want.u, want.v})) << "v is not flipped";
        }
        EXPECT_EQ(Indices(v), (std::vector<std::uint16_t>{2, 0, 1}));
        // The drawing arrays are the records themselves.
        const MeshArrays arrays = v.Arrays();
        EXPECT_EQ(arrays.positionStride, static_cast<int>(v.RecordSize));
        EXPECT_EQ(arrays.uvStride, static_cast<int>(v.RecordSize));
        float u1 = 0;
        // Reads u of record 1 at the uv pointer plus one stride. It must be 1.0, the second
        // vertex's u, which shows that the stride steps one whole record.
        std::memcpy(&u1, static_cast<const std::byte*>(arrays.uvs) + arrays.uvStride, 4);
        EXPECT_EQ(u1, 1.0f);
        EXPECT_EQ(arrays.indexCount, 3);
        // A wrong record size for the first mesh would misplace the start of the second, so its
        // name and a position are checked.
        EXPECT_EQ(m.Meshes[1].TextureName, "u") << "the second mesh starts where the first ends";
        EXPECT_EQ(m.Meshes[1].Mesh.Position(1), (std::array<float, 3>{1, 0, 0}));
    }
}

TEST(ParseModel, AProgressiveMeshViewsItsFullDetailFromItsFirstIndex) {
    struct Case {
        std::uint32_t first;
        std::vector<std::uint16_t> drawn;
    };
    // Drawing starts at index `first` of the 9-index list and keeps whole triangles only. From 5
    // the four indices left (0,1,2,0) give the one triangle 0,1,2; from 3 two triangles remain.
    const Case cases[] = {
        {0, {0, 1, 2, 2, 1, 0, 1, 2, 0}},
        {3, {2, 1, 0, 1, 2, 0}},
        {5, {0, 1, 2}},  // not on a triangle of the whole list
        {6, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ot::MeshSpec mesh = Triangle("p");
        mesh.indices = {0, 1, 2, 2, 1, 0, 1, 2, 0};
        mesh.indexWindowFirst = c.first;
        const ot::Buffer file = ot::WriteModel(Model({mesh}));
        const ParsedModel m = Parse(file);
        ASSERT_EQ(m.Meshes.size(), 1u);
        EXPECT_EQ(Indices(m.Meshes[0].Mesh), c.drawn);
    }
}

// A child whose header chunk the viewer does not know: identifier 7, 40 bytes, word 0x0999.
ot::Buffer UnknownHeaderChild(const ot::MeshSpec& mesh) {
    ot::ByteWriter header;
    // A 4-byte word and 36 zero bytes make up the 40-byte header content.
    header.u32(0x0999).zeros(36);
    ot::ByteWriter child;
    child.chunk(7, header.bytes());
    const ot::Buffer full = ot::EncodeMesh(mesh);
    // Everything after the mesh's own 52-byte header.
    child.raw(std::span(full).subspan(ogf::kHeaderBlockSize));
    return child.take();
}

TEST(ParseModel, AChildWithoutItsHeaderIsRefused) {
    ot::ModelSpec spec = Model({Triangle("a"), Triangle("b")});
    auto chunks = ot::ModelChunks(spec);
    ot::ByteWriter children;
    // Child 0 carries the unknown header and child 1 a normal mesh; the whole file is refused
    // rather than the first child being skipped.
    children.chunk(0, UnknownHeaderChild(spec.meshes[0]));
    children.chunk(1, ot::EncodeMesh(spec.meshes[1]));
    chunks[2].content = children.take();
    EXPECT_EQ(RefusalOf(ot::JoinChunks(chunks)), ModelErrorKind::kMalformed);
}

TEST(ParseModel, ReadsMotionNamesAndWantsNoMotionChunk) {
    ot::ModelSpec spec = Model({Triangle("a")});
    EXPECT_TRUE(Parse(ot::WriteModel(spec)).MotionNames.empty());
    // Each motion has one frame and one entry per bone, two here.
    spec.motions = {{.name = "idle", .frames = 1, .bones = {{}, {}}},
                    {.name = "wave", .frames = 1, .bones = {{}, {}}}};
    EXPECT_EQ(Parse(ot::WriteModel(spec)).MotionNames, (std::vector<std::string>{"idle", "wave"}));
}

TEST(ParseModel, AFileEndingAfterTheChildrenHasNoBoneName) {
    auto chunks = ot::ModelChunks(Model({Triangle("a")}));
    // Keeping the first three chunks drops the bone-name chunk and everything after it; the mesh
    // is still read, with no bone names.
    chunks.resize(3);
    const ParsedModel m = Parse(ot::JoinChunks(chunks));
    EXPECT_EQ(m.Meshes.size(), 1u);
    EXPECT_TRUE(m.BoneNames.empty());
}

// Writes the model with one top-level chunk's content replaced.
ot::Buffer WithChunk(const ot::ModelSpec& spec, std::size_t index, ot::Buffer content) {
    auto chunks = ot::ModelChunks(spec);
    chunks.at(index).content = std::move(content);
    return ot::JoinChunks(chunks);
}

// Encodes the mesh as a child, lets `edit` patch its bytes, then writes a one-mesh model whose
// children chunk holds that child as child 0.
ot::Buffer WithMesh(const ot::MeshSpec& mesh, const std::function<void(ot::Buffer&)>& edit) {
    ot::Buffer child = ot::EncodeMesh(mesh);
    edit(child);
    return WithChunk(Model({mesh}), 2, ot::ByteWriter().chunk(0, child).take());
}

// A mesh of format 7, which the format does not name, whose three 64-byte records are counted as
// two: they fit neither common record size.
ot::Buffer UnknownFormatOfNoSize() {
    return WithMesh(Triangle("a", 7), [](ot::Buffer& child) {
        // The vertex count, after header (52), texture chunk (8 + "a\0models\model\0") and the
        // vertex chunk's framing and format.
        child[52 + 8 + 15 + 8 + 4] = std::byte{2};
    });
}

// The offset of the mesh's index chunk inside its child.
std::size_t IndexChunkOffset(const ot::MeshSpec& mesh) {
    const ot::Buffer child = ot::EncodeMesh(mesh);
    ogf::ByteReader r(child);
    // Skips the child's first three chunks (header, texture, vertices), so the position is the
    // start of the index chunk's framing; the count follows 8 bytes later.
    for (int i = 0; i < 3; ++i) r.next_chunk();
    return r.pos();
}

TEST(ParseModel, TheOldLayoutLimitsNoLongerRefuse) {
    // The viewer once read one fixed chunk layout into fixed buffers; files outside it are well
    // formed and open now.
    const ot::ModelSpec spec = Model({Triangle("a")});
    auto reordered = ot::ModelChunks(spec);
    // Swapping chunks 2 and 3 puts the bone names before the children.
    std::swap(reordered[2], reordered[3]);
    // A 1025-byte description, a 1011-character texture name and the reordered chunks must each
    // give one mesh.
    const ot::Buffer files[] = {
        WithChunk(spec, 1, ot::Buffer(1025, std::byte{'d'})),
        ot::WriteModel(Model({Triangle(std::string(1011, 't'))})),
        ot::JoinChunks(reordered),
    };
    for (const ot::Buffer& file : files) EXPECT_EQ(Parse(file).Meshes.size(), 1u);
}

TEST(ParseModel, RefusesWhatItCannotReadSafely) {
    const ot::ModelSpec spec = Model({Triangle("a")});
    const ot::Buffer good = ot::WriteModel(spec);
    struct Case {
        const char* what;
        ot::Buffer file;
        ModelErrorKind kind;
    };
    ot::MeshSpec badIndex = Triangle("a");
    badIndex.indices = {0, 1, 3};
    ot::Buffer longChildren = good;
    // The children chunk's size (third chunk, after 52 + 8 + description bytes) made too large.
    const std::size_t childrenSizeAt = 52 + 8 + ot::ModelChunks(spec)[1].content.size() + 4;
    // The file cut 100 bytes into the children chunk's content.
    ot::Buffer truncated(good.begin(), good.begin() + childrenSizeAt + 4 + 100);
    // Setting the size field's fourth byte to 0x40 gives a size far larger than the file.
    longChildren[childrenSizeAt + 3] = std::byte{0x40};

    const Case cases[] = {
        {"empty file", {}, ModelErrorKind::kMalformed},
        {"cut inside the first mesh", truncated, ModelErrorKind::kMalformed},
        {"children chunk larger than the file", longChildren, ModelErrorKind::kMalformed},
        {"bone-name chunk without its count", WithChunk(spec, 3, ot::Buffer(3)),
         ModelErrorKind::kMalformed},
        {"bone names running past the file",
         [&] {
             auto chunks = ot::ModelChunks(spec);
             chunks.resize(4);  // the bone-name chunk last
             ot::Buffer f = ot::JoinChunks(chunks);
             // Cutting the last 5 bytes makes the bone names run past the end of the file.
             f.resize(f.size() - 5);
             return f;
         }(),
         ModelErrorKind::kMalformed},
        {"index beyond the vertex count", ot::WriteModel(Model({badIndex})),
         ModelErrorKind::kMalformed},
        {"unknown vertex format whose records fit no common size", UnknownFormatOfNoSize(),
         ModelErrorKind::kMalformed},
        {"vertex count beyond the vertex chunk",
         WithMesh(Triangle("a"),
                  [](ot::Buffer& child) {
                      // Vertex chunk after header (52) and texture chunk (8 + "a\0models\model\0").
                      const std::size_t count = 52 + 8 + 15 + 8 + 4;
                      // Setting the vertex count's byte to 4 claims more vertices than the three
                      // records the chunk holds.
                      child[count] = std::byte{4};
                  }),
         ModelErrorKind::kMalformed},
        {"index count beyond the index chunk",
         WithMesh(
             Triangle("a"),
             [](ot::Buffer& child) { child[IndexChunkOffset(Triangle("a")) + 8] = std::byte{4}; }),
         ModelErrorKind::kMalformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RefusalOf(c.file), c.kind);
    }
}

TEST(ParseModel, TheVertexFormatRefusalNamesTheFormat) {
    try {
        Parse(UnknownFormatOfNoSize());
        FAIL() << "not refused";
    } catch (const ModelError& e) {
        EXPECT_NE(std::string(e.what()).find("vertex format 7"), std::string::npos) << e.what();
        // The error path is the chunk route: the children chunk, child 0, then its vertex chunk.
        EXPECT_EQ(e.path(), (ogf::ChunkPath{ogf::chunk::kChildren, 0, ogf::chunk::kVertices}));
    }
}

// The viewer reads what the converter reads: a format it does not name, in 64-byte records.
TEST(ParseModel, AnUnknownVertexFormatInRecordsOfACommonSizeOpens) {
    // Format 0x112233 has no name in the reader, but its records are of a common size (64 bytes),
    // so the mesh opens with that record size and keeps its format number.
    const ParsedModel m = Parse(ot::WriteModel(Model({Triangle("a", 0x112233)})));
    ASSERT_EQ(m.Meshes.size(), 1u);
    EXPECT_EQ(m.Meshes[0].Mesh.RecordSize, 64u);
    EXPECT_EQ(m.Meshes[0].VertexFormat, 0x112233u);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST(MeshView, AViewOfNoRecordsGivesNoArraysToDraw) {
    // A default TMaterial has no records, so its arrays give null pointers and no indices.
    const MeshArrays none = TMaterial{}.Arrays();
    EXPECT_EQ(none.positions, nullptr);
    EXPECT_EQ(none.uvs, nullptr);
    EXPECT_EQ(none.indices, nullptr);
    EXPECT_EQ(none.indexCount, 0);
}

}  // namespace
}  // namespace kestrel
