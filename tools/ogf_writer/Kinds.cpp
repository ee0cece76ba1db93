/*
 * Builds one small byte image per Kind for the tests: KindName gives each its file name and
 * MakeKind its bytes. The static and hierarchy kinds go through WriteModel with a ModelForm. The
 * other kinds are put together from MeshSpec and ModelSpec values by the helpers below, turned
 * into chunks by ModelChunks or EncodeMesh, and joined, sometimes with raw chunks appended or
 * inserted. Every mesh starts from Quad, so all kinds share the same positions, winding and bone
 * slots. Reversed and Version3 change the finished chunk list rather than the spec.
 */
#include "ogf_writer/Kinds.h"

#include <algorithm>
#include <string>

namespace ogf::test {

namespace {

// A unit quad at x = `at` facing +z, its corners held by bones `bone` and `bone + 1`. Its
// triangles turn from the first edge to the second about the normal, as every mesh of the writer
// does (in the model's left-handed space: clockwise as seen from the side the normal points to).
MeshSpec Quad(std::uint32_t format, float at, std::string texture, std::int32_t bone = 0) {
    MeshSpec m{.format = format, .texture = std::move(texture)};
    // Corner i gives the x offset and y, and also the texture coordinates u and v; going round the
    // quad in this order lets indices 0, 2, 1 and 0, 3, 2 split it along the diagonal from corner
    // 0 to corner 2.
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        // The bone slots are `bone` or `bone + 1` (alternating by corner), then `bone + 1` to
        // `bone + 3`, so a quad with bone = 1 refers to bones up to 4.
        m.vertices.push_back({{at + corners[i][0], corners[i][1], 0},
                              {0, 0, 1},
                              corners[i][0],
                              corners[i][1],
                              {bone + i % 2, bone + 1, bone + 2, bone + 3}});
    }
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

// The same quad as the product's writer takes it, for the kinds it writes.
FormMesh FormQuad(float at, std::string texture) {
    // Taken from Quad so the product-written kinds share the laid-out quad's positions, normals,
    // coordinates and indices; the bone slots are dropped, since FormMesh vertices are built
    // without them.
    const MeshSpec spec = Quad(kVertexFormatStatic, at, std::move(texture));
    FormMesh m{.texture = spec.texture};
    for (const VertexSpec& v : spec.vertices) {
        m.vertices.push_back({.position = v.position, .normal = v.normal, .u = v.u, .v = v.v});
    }
    m.indices = spec.indices;
    return m;
}

MeshSpec StaticQuad(float at, std::string texture) {
    MeshSpec m = Quad(kVertexFormatStatic, at, std::move(texture));
    // Type 0 marks a static mesh; Quad itself does not set the header word.
    m.headerWord = HeaderWord(0);
    return m;
}

// A quad and one more triangle; the full detail leaves out the first triangle.
MeshSpec ProgressiveMesh() {
    MeshSpec m = StaticQuad(0, "kinds\\progressive");
    // Vertex 4 at (2, 0, 0) and the triangle 2, 3, 4 make 3 triangles and 9 indices; an index
    // window starting at 3 skips the first triangle's three indices.
    m.vertices.push_back({{2, 0, 0}, {0, 0, 1}, 1, 1, {}});
    m.indices.insert(m.indices.end(), {2, 3, 4});
    m.headerWord = HeaderWord(2);
    return m;
}

std::vector<BoneSpec> Bones(int count) {
    std::vector<BoneSpec> out;
    for (int i = 0; i < count; ++i) {
        // Each bone after the first names the previous one as parent, so the bones form one chain
        // from bone0; the two vectors grow with the index, by 0.1 and by 1 per bone.
        out.push_back({"bone" + std::to_string(i),
                       i ? "bone" + std::to_string(i - 1) : "",
                       {0, 0.1f * static_cast<float>(i), 0},
                       {0, static_cast<float>(i), 0}});
    }
    return out;
}

Buffer Skeleton() {
    ModelSpec spec;
    spec.bones = Bones(5);
    // One mesh per skinned vertex format, with the one-link format twice so that the last copy can
    // use the short records.
    const std::uint32_t formats[] = {
        kVertexFormat1LinkMagic, kVertexFormat2LinkMagic, kVertexFormat1Link, kVertexFormat2Link,
        kVertexFormat3Link,      kVertexFormat4Link,      kVertexFormat1Link};
    for (int i = 0; i < 7; ++i) {
        // Mesh i sits at x = i and starts its bones at i % 2, so with five bones the highest slot,
        // 1 + 3, stays in range.
        MeshSpec m =
            Quad(formats[i], static_cast<float>(i), "kinds\\skin" + std::to_string(i), i % 2);
        m.headerWord = HeaderWord(5);
        m.shortRecords = i == 6;
        spec.meshes.push_back(std::move(m));
    }
    MotionSpec idle{.name = "idle", .frames = 2};
    for (const BoneSpec& b : spec.bones) {
        // One single-rotation key per bone, based on that bone's bind position, for a two-frame
        // motion.
        idle.bones.push_back({.flags = kKeySingleRotation, .base = b.bindPosition});
    }
    spec.motions = {idle};
    std::vector<RawChunk> chunks = ModelChunks(spec);
    // Appended after ModelChunks, so these chunks follow everything it writes.
    chunks.push_back({chunk::kUserData, ByteWriter().str("[kinds]\nkind = skeleton").take()});
    chunks.push_back({chunk::kMotionRefs, ByteWriter().str("actors\\idle, actors\\walk").take()});
    return JoinChunks(chunks);
}

// The chunks of a block in reverse order; with `children`, the chunks of each child too.
Buffer Reversed(std::span<const std::byte> block, bool children) {
    std::vector<RawChunk> chunks;
    for (const Chunk& c : ByteReader(block).chunks()) {
        Buffer content(c.content.begin(), c.content.end());
        if (children && c.id == chunk::kChildren) {
            ByteWriter w;
            for (const Chunk& child : ByteReader(c.content).chunks()) {
                // Children keep their ids and order; only the chunks inside each child are
                // reversed, and passing false stops the nesting at one level.
                w.chunk(child.id, Reversed(child.content, false));
            }
            content = w.take();
        }
        chunks.push_back({c.id, std::move(content)});
    }
    // The reversal runs after the children chunk is rebuilt, so the top-level order, including
    // that chunk's place, is turned around as well.
    std::reverse(chunks.begin(), chunks.end());
    return JoinChunks(chunks);
}

// As a model of an early build: a rigid skeleton (version-3 type 15) of two bones with one
// skinned mesh (type 7) in 36-byte one-link records, a box and a sphere, and no bone data.
Buffer Version3() {
    ModelSpec spec;
    spec.formatVersion = kFormatVersion3;
    // The model type sits in the second byte, here 15 << 8 over version 3.
    spec.headerWord = kFormatVersion3 | (15u << 8);
    spec.bones = Bones(2);
    MeshSpec mesh = Quad(kVertexFormat1LinkMagic, 0, "kinds\\old");
    mesh.headerWord = kFormatVersion3 | (7u << 8);
    spec.meshes = {mesh};
    // The list is edited in place: the entry at index 1 is replaced as the description before the
    // inserts below shift it.
    std::vector<RawChunk> chunks = ModelChunks(spec);
    // An older description: source, converter and export time only.
    chunks[1].content = ByteWriter().str("old.object").str("builder").u32(7).take();
    // After both inserts the order is header, box, sphere, description, then the rest; the box
    // spans (-1, -2, -3) to (1, 2, 3) and the sphere has centre 0 and radius 4.
    chunks.insert(chunks.begin() + 1,
                  {chunk3::kBox, ByteWriter().vec3({-1, -2, -3}).vec3({1, 2, 3}).take()});
    chunks.insert(chunks.begin() + 2,
                  {chunk3::kSphere, ByteWriter().vec3({0, 0, 0}).f32(4).take()});
    return JoinChunks(chunks);
}

}  // namespace

std::string_view KindName(Kind kind) {
    switch (kind) {
        case Kind::kStatic:
            return "static";
        case Kind::kHierarchy:
            return "hierarchy";
        case Kind::kProgressive:
            return "progressive";
        case Kind::kProgressiveOld:
            return "progressive_old";
        case Kind::kSkeleton:
            return "skeleton";
        case Kind::kReordered:
            return "reordered";
        case Kind::kShortOneLink:
            return "short_one_link";
        case Kind::kRigid:
            return "rigid";
        case Kind::kVersion3:
            return "version3";
        case Kind::kContainers:
            return "containers";
        case Kind::kReferences:
            return "references";
        case Kind::kParticles:
            return "particles";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

Buffer MakeKind(Kind kind) {
    switch (kind) {
        case Kind::kStatic:
            // Written by the product's own writer, not laid out here.
            return WriteModel(ModelForm{.meshes = {FormQuad(0, "kinds\\static")}});
        case Kind::kHierarchy: {
            ModelForm form;
            for (int i = 0; i < 5; ++i) {
                form.meshes.push_back(
                    FormQuad(static_cast<float>(i), "kinds\\part" + std::to_string(i)));
            }
            return WriteModel(form);
        }
        case Kind::kProgressive: {
            MeshSpec m = ProgressiveMesh();
            // The full detail starts at index 3, leaving out ProgressiveMesh's first triangle.
            m.indexWindowFirst = 3;
            // EncodeMesh alone, so this kind is a bare mesh with no model chunks around it.
            return EncodeMesh(m);
        }
        case Kind::kProgressiveOld: {
            const MeshSpec m = ProgressiveMesh();
            // The mesh's own bytes are followed by a separate index-window chunk, instead of the
            // window being set in the mesh spec.
            return ByteWriter()
                .raw(EncodeMesh(m))
                .chunk(chunk::kIndexWindow, EncodeIndexWindow(3, 2, 5, false))
                .take();
        }
        case Kind::kSkeleton:
            return Skeleton();
        case Kind::kReordered:
            // Skeleton() builds the same bytes as the skeleton kind, so only the chunk order
            // differs.
            return Reversed(Skeleton(), true);
        case Kind::kShortOneLink: {
            ModelSpec spec{.bones = Bones(2)};
            spec.meshes = {Quad(kVertexFormat1Link, 0, "kinds\\short")};
            spec.meshes[0].shortRecords = true;
            return WriteModel(spec);
        }
        case Kind::kRigid: {
            ModelSpec spec{.bones = Bones(3), .headerWord = HeaderWord(10)};
            // Static quads at x = 0 and x = 2, so the two children do not overlap.
            spec.meshes = {StaticQuad(0, "kinds\\rigid0"), StaticQuad(2, "kinds\\rigid1")};
            std::vector<RawChunk> chunks = ModelChunks(spec);
            // A count of 2 before the two names, unlike the plain reference string in the skeleton
            // kind.
            chunks.push_back({chunk::kMotionRefsCounted,
                              ByteWriter().u32(2).str("rigid\\open").str("rigid\\close").take()});
            chunks.push_back({chunk::kLodName, ByteWriter().str("rigid_lod").take()});
            return JoinChunks(chunks);
        }
        case Kind::kVersion3:
            return Version3();
        case Kind::kContainers:
            // Header, texture and container references only; the last words, 4 and 6, match a
            // quad's vertex and index counts, and no vertices or indices follow.
            return ByteWriter()
                .chunk(chunk::kHeader, EncodeHeader(HeaderWord(0)))
                .chunk(chunk::kTexture, ByteWriter().str("kinds\\level").str("default").take())
                .chunk(chunk::kVertexContainer, ByteWriter().u32(0).u32(0).u32(4).take())
                .chunk(chunk::kIndexContainer, ByteWriter().u32(0).u32(0).u32(6).take())
                .take();
        case Kind::kReferences:
            // A count of 2 followed by visual indices 5 and 9, the same layout EncodeLevelVisual
            // uses for a visual's children.
            return ByteWriter()
                .chunk(chunk::kHeader, EncodeHeader(HeaderWord(1)))
                .chunk(chunk::kChildrenByReference, ByteWriter().u32(2).u32(5).u32(9).take())
                .take();
        case Kind::kParticles:
            return ByteWriter()
                .chunk(chunk::kHeader, EncodeHeader(HeaderWord(8)))
                .chunk(chunk::kDescription, ByteWriter().str("fx").take())
                .take();
    }
    // An empty buffer, for a value outside the enumerators.
    return {};
}

}  // namespace ogf::test
