/*
 * Exports a level's drawn visuals as binary glTF or as OBJ, with one material per texture from
 * LevelMaterials. The glTF writer plans first: one mesh per geometry range and material, each with
 * buffer views and accessors at offsets rounded to 4 bytes, and the PNG views after all the mesh
 * views. It then writes the JSON by hand through JsonText, followed by the GLB head, then the
 * binary chunk mesh by mesh and then the images, in the order the views were laid out. The OBJ
 * writer decodes every drawn visual's static vertex records into one array and hands WriteObj
 * meshes over that array.
 */
#include "converter/export/LevelExport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "converter/export/ExportScene.h"
#include "converter/export/GlbHead.h"
#include "converter/export/ObjExport.h"
#include "converter/export/TexturePng.h"
#include "converter/model/ConverterModel.h"
#include "ogf/OutputError.h"
#include "ogf/ReplacingFile.h"

namespace rigbridge {

namespace {

// The materials of the drawn visuals' textures, one per texture, in the order first drawn;
// `materialOf` gives each drawn visual's.
std::vector<ExportMaterial> LevelMaterials(const ogf::Level& level,
                                           const std::optional<std::filesystem::path>& textures,
                                           std::ostream& warnings,
                                           std::vector<std::size_t>& materialOf) {
    std::vector<ExportMaterial> materials;
    std::map<std::string, std::size_t> byTexture;
    // Visuals that draw nothing keep material 0.
    materialOf.assign(level.visuals.size(), 0);
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        const ogf::LevelVisual& v = level.visuals[i];
        if (!v.Draws()) continue;
        const std::string& texture = level.TextureOf(v);
        // The first visual with a texture makes its material, and later ones share it. For
        // example, textures A, B, A give materials [A, B] and materialOf {0, 1, 0}.
        auto [it, added] = byTexture.try_emplace(texture, materials.size());
        materialOf[i] = it->second;
        if (!added) continue;
        materials.push_back(MakeExportMaterial(texture, textures, warnings));
    }
    return materials;
}

// Takes the text after the last backslash and passes it through NameText, or uses "mesh" when that
// leaves nothing. For example, a\b\c gives NameText of c.
std::string ShortName(const std::string& texture) {
    const std::size_t slash = texture.rfind('\\');
    std::string name = NameText(slash == std::string::npos ? texture : texture.substr(slash + 1));
    return name.empty() ? std::string("mesh") : name;
}

// ---------------------------------------------------------------------------------------------
// glTF

// JSON text made by appending: a level has thousands of accessors, and text made in one pass
// costs a fraction of a document tree.
class JsonText {
  public:
    JsonText& raw(std::string_view s) {
        text_.append(s);
        return *this;
    }
    JsonText& num(double v) {
        char buf[32];
        // std::to_chars without a precision gives the shortest text that reads back as the same
        // double. A non-finite value would come out as text that JSON cannot hold, which is why
        // node matrices pass Finite first.
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        text_.append(buf, end);
        return *this;
    }
    // 24 characters hold the 20 digits of the largest 64-bit value.
    JsonText& num(std::size_t v) {
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        text_.append(buf, end);
        return *this;
    }
    JsonText& str(std::string_view s) {
        text_.push_back('"');
        for (char c : s) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text_.push_back('\\');
                text_.push_back(c);
            } else if (u < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                text_.append("\\u00");
                text_.push_back(kHex[u >> 4]);
                text_.push_back(kHex[u & 15]);
            } else {
                text_.push_back(c);
            }
        }
        text_.push_back('"');
        return *this;
    }
    // A comma before every element of a list but the first.
    JsonText& sep(bool& first) {
        if (!first) text_.push_back(',');
        first = false;
        return *this;
    }
    // Returns a reference, so the caller can pad the finished text in place.
    std::string& text() { return text_; }

  private:
    std::string text_;
};

// A buffer view: its offset in the binary chunk, always a multiple of 4, and its length before
// padding.
struct View {
    std::size_t offset, length;
    int target;  // 0: none
};

// An accessor as it will be written. `type` points at a string literal, and min and max are set
// only for positions.
struct AccessorText {
    std::size_t view, count;
    int componentType;
    const char* type;
    std::optional<std::array<float, 3>> min, max;
};

// One mesh per range and texture: the drawn visuals that share both share the mesh.
struct RangeMesh {
    const ogf::LevelVisual* first = nullptr;  // whose range and texture it is
    std::size_t material = 0;
    // Indices into the accessor list.
    std::size_t positions = 0, normals = 0, uv0 = 0, indices = 0;
    // Set only when the vertex buffer has lightmap coordinates.
    std::optional<std::size_t> uv1;
};

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// The tree's matrix in the exported space, column-major as glTF stores it. The file's matrix M
// acts on row vectors (p M); glTF's on column vectors (M^T p), and column-major storage of M^T
// is M's own order. Mirroring z on both sides (S M^T S) negates the elements of exactly one z
// row or column; the bottom row is (0, 0, 0, 1) as glTF requires.
std::array<double, 16> ExportedMatrix(const ogf::TreeMatrix& m) {
    // For example, index 2 (column 0, row z) and index 14 (the z translation) are negated, while
    // index 10 (z with z) is kept.
    std::array<double, 16> out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            const double v = m[static_cast<std::size_t>(c * 4 + r)];
            out[static_cast<std::size_t>(c * 4 + r)] = ((r == 2) != (c == 2)) ? -v : v;
        }
    }
    // The bottom row is forced to these values, whatever the file held there.
    out[3] = out[7] = out[11] = 0;
    out[15] = 1;
    return out;
}

bool Finite(const ogf::TreeMatrix& m) {
    // A node takes a matrix only when every element is finite.
    return std::all_of(m.begin(), m.end(), [](float v) { return std::isfinite(v); });
}

// A range's vertices and triangles in the exported space, each array at its place in the binary
// chunk; `uv1` null when the layout has no lightmap coordinates.
void WriteMeshBytes(const ogf::Level& level, const ogf::GeometryRange& r, unsigned char* pos,
                    unsigned char* nor, unsigned char* uv0, unsigned char* uv1,
                    unsigned char* indices) {
    // The arrays are tightly packed from the given pointers: 12 bytes per position and per normal,
    // 8 per coordinate pair and 6 per triangle.
    const ogf::LevelVertexBuffer& vb = level.geometry.vertexBuffers[r.vertexBuffer];
    // Only what is written is decoded: not the colour, and the lightmap only when written.
    for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
        const std::uint32_t k = r.firstVertex + i;
        const ogf::Vec3 p = Mirrored(vb.Position(k));
        const ogf::Vec3 n = Mirrored(UnitNormal(vb.Normal(k)));
        const float position[3] = {p.x, p.y, p.z};
        const float normal[3] = {n.x, n.y, n.z};
        std::memcpy(pos + 12 * std::size_t{i}, position, 12);
        std::memcpy(nor + 12 * std::size_t{i}, normal, 12);
        std::memcpy(uv0 + 8 * std::size_t{i}, vb.BaseUv(k).data(), 8);
        if (uv1 != nullptr) std::memcpy(uv1 + 8 * std::size_t{i}, vb.LightmapUv(k).data(), 8);
    }
    // Mirroring turns the faces inside out: each triangle's winding is reversed.
    const ogf::LevelIndexBuffer& ib = level.geometry.indexBuffers[r.indexBuffer];
    // Only whole triangles are written. An index count of 8 gives 2 triangles and 6 indices, which
    // is the count the index accessor was sized for.
    for (std::uint32_t t = 0; t < r.indexCount / 3; ++t) {
        const std::size_t first = std::size_t{r.firstIndex} + 3 * std::size_t{t};
        const std::uint16_t corners[3] = {ib[first], ib[first + 2], ib[first + 1]};
        std::memcpy(indices + 6 * std::size_t{t}, corners, 6);
    }
}

}  // namespace

void WriteLevelGltf(const ogf::Level& level, const LevelExportRequest& request,
                    std::ostream& warnings) {
    std::vector<std::size_t> materialOf;
    const std::vector<ExportMaterial> materials =
        LevelMaterials(level, request.textures, warnings, materialOf);

    // The meshes and the bytes they take, before any byte is made.
    std::vector<RangeMesh> meshes;
    // The mesh that each visual uses; it is meaningful only for visuals that get a node.
    std::vector<std::size_t> meshOf(level.visuals.size(), 0);
    // A mesh's key is its full range plus its material, so one range drawn with two textures makes
    // two meshes.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::size_t>,
             std::size_t>
        byRange;
    std::vector<View> views;
    std::vector<AccessorText> accessors;
    std::size_t bytes = 0;
    // Each view starts where the previous one ended, and its room is its length rounded up to 4.
    // For example, a 10-byte view takes 12 bytes, and the next view starts 12 bytes later.
    auto addView = [&](std::size_t length, int target) {
        views.push_back({bytes, length, target});
        bytes += (length + 3) / 4 * 4;
        return views.size() - 1;
    };
    // Every accessor has a view of its own, laid out in the order of the calls.
    auto addAccessor = [&](std::size_t count, std::size_t size, int component, const char* type,
                           int target) {
        accessors.push_back({addView(count * size, target), count, component, type, {}, {}});
        return accessors.size() - 1;
    };
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        const ogf::LevelVisual& v = level.visuals[i];
        // Visuals that draw nothing, or have fewer than 3 indices or no vertices, get no mesh. The
        // node list below uses the same test, so every node's meshOf entry is set.
        if (!v.Draws() || v.geometry->indexCount < 3 || v.geometry->vertexCount == 0) continue;
        const ogf::GeometryRange& r = *v.geometry;
        const auto key = std::make_tuple(r.vertexBuffer, r.firstVertex, r.vertexCount,
                                         r.indexBuffer, r.firstIndex, r.indexCount, materialOf[i]);
        auto [it, added] = byRange.try_emplace(key, meshes.size());
        meshOf[i] = it->second;
        if (!added) continue;
        RangeMesh m;
        m.first = &v;
        m.material = materialOf[i];
        // A mesh's views are consecutive: positions, normals, first coordinates, lightmap
        // coordinates when present, then indices. The chunk writer relies on this and spans from
        // the positions view to the end of the indices view.
        const std::size_t n = r.vertexCount;
        m.positions = addAccessor(n, 12, kFloat, "VEC3", kArrayBuffer);
        m.normals = addAccessor(n, 12, kFloat, "VEC3", kArrayBuffer);
        m.uv0 = addAccessor(n, 8, kFloat, "VEC2", kArrayBuffer);
        if (level.geometry.vertexBuffers[r.vertexBuffer].lightmapUv.present) {
            m.uv1 = addAccessor(n, 8, kFloat, "VEC2", kArrayBuffer);
        }
        m.indices =
            addAccessor(r.indexCount / 3 * 3, 2, kUnsignedShort, "SCALAR", kElementArrayBuffer);
        meshes.push_back(m);
    }
    // Image views come after every mesh view, in material order, so the image bytes follow all the
    // mesh bytes. Materials without a PNG keep an unused 0.
    std::vector<std::size_t> imageViews(materials.size());
    for (std::size_t k = 0; k < materials.size(); ++k) {
        if (!materials[k].png.empty()) imageViews[k] = addView(materials[k].png.size(), 0);
    }

    // The positions' bounds, which the document gives ahead of the bytes.
    for (const RangeMesh& m : meshes) {
        const ogf::GeometryRange& r = *m.first->geometry;
        const ogf::LevelVertexBuffer& vb = level.geometry.vertexBuffers[r.vertexBuffer];
        std::array<float, 3> lo, hi;
        lo.fill(std::numeric_limits<float>::infinity());
        hi.fill(-std::numeric_limits<float>::infinity());
        for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
            const ogf::Vec3 p = Mirrored(vb.Position(r.firstVertex + i));
            // Mirrored as the written positions are, so the bounds describe the stored values.
            lo = {std::min(lo[0], p.x), std::min(lo[1], p.y), std::min(lo[2], p.z)};
            hi = {std::max(hi[0], p.x), std::max(hi[1], p.y), std::max(hi[2], p.z)};
        }
        accessors[m.positions].min = lo;
        accessors[m.positions].max = hi;
    }

    // The document. Lists are written only when they hold something: glTF allows no empty one.
    JsonText j;
    // There is one scene, scene 0, and all the nodes are its roots.
    j.raw(R"({"asset":{"version":"2.0","generator":"rigbridge"},"scene":0,"scenes":[{)");
    // Node k shows visual nodeVisuals[k].
    std::vector<std::size_t> nodeVisuals;
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        const ogf::LevelVisual& v = level.visuals[i];
        if (v.Draws() && v.geometry->indexCount >= 3 && v.geometry->vertexCount > 0) {
            nodeVisuals.push_back(i);
        }
    }
    bool first = true;
    if (!nodeVisuals.empty()) {
        j.raw("\"nodes\":[");
        for (std::size_t k = 0; k < nodeVisuals.size(); ++k) j.sep(first).num(k);
        j.raw("]");
    }
    j.raw("}]");
    if (!nodeVisuals.empty()) {
        j.raw(",\"nodes\":[");
        first = true;
        for (std::size_t i : nodeVisuals) {
            const ogf::LevelVisual& v = level.visuals[i];
            // Each node is named by its visual's index in the level.
            j.sep(first).raw("{\"name\":").str("visual " + std::to_string(i));
            j.raw(",\"mesh\":").num(meshOf[i]);
            // Without a tree matrix, or with one that is not finite, the node keeps glTF's
            // identity placement.
            if (v.tree && Finite(*v.tree)) {
                j.raw(",\"matrix\":[");
                bool f = true;
                for (double e : ExportedMatrix(*v.tree)) j.sep(f).num(e);
                j.raw("]");
            }
            j.raw("}");
        }
        j.raw("],\"meshes\":[");
        first = true;
        for (const RangeMesh& m : meshes) {
            // Each mesh is named from its material's texture.
            j.sep(first).raw("{\"name\":").str(ShortName(materials[m.material].texture));
            j.raw(",\"primitives\":[{\"attributes\":{\"POSITION\":").num(m.positions);
            j.raw(",\"NORMAL\":").num(m.normals).raw(",\"TEXCOORD_0\":").num(m.uv0);
            if (m.uv1) j.raw(",\"TEXCOORD_1\":").num(*m.uv1);
            // Mode 4 is triangles.
            j.raw("},\"indices\":").num(m.indices).raw(",\"material\":").num(m.material);
            j.raw(",\"mode\":4}]}");
        }
        j.raw("]");
    }
    // Textures are numbered in material order, skipping materials without a PNG. For example, PNGs
    // on materials 0 and 2 make textures 0 and 1.
    std::size_t textureCount = 0;
    if (!materials.empty()) {
        j.raw(",\"materials\":[");
        first = true;
        for (const ExportMaterial& m : materials) {
            j.sep(first).raw("{\"name\":").str(m.name);
            j.raw(R"(,"pbrMetallicRoughness":{"metallicFactor":0,"roughnessFactor":1)");
            if (!m.png.empty()) {
                j.raw(",\"baseColorTexture\":{\"index\":").num(textureCount++).raw("}");
            }
            j.raw("}}");
        }
        j.raw("]");
    }
    if (textureCount > 0) {
        j.raw(",\"textures\":[");
        first = true;
        // Texture k's source is image k.
        for (std::size_t k = 0; k < textureCount; ++k) {
            j.sep(first).raw("{\"source\":").num(k).raw("}");
        }
        j.raw("],\"images\":[");
        first = true;
        // Images follow the same material order, so image k belongs to the k-th material with a
        // PNG, and its view is the one planned for that material.
        for (std::size_t k = 0; k < materials.size(); ++k) {
            if (materials[k].png.empty()) continue;
            j.sep(first).raw("{\"name\":").str(materials[k].name);
            j.raw(",\"mimeType\":\"image/png\",\"bufferView\":").num(imageViews[k]).raw("}");
        }
        j.raw("]");
    }
    if (!accessors.empty()) {
        j.raw(",\"accessors\":[");
        first = true;
        for (const AccessorText& a : accessors) {
            j.sep(first).raw("{\"bufferView\":").num(a.view).raw(",\"componentType\":");
            j.num(static_cast<std::size_t>(a.componentType)).raw(",\"count\":").num(a.count);
            j.raw(",\"type\":\"").raw(a.type).raw("\"");
            // Only positions have bounds, so min and max are either both set or both absent.
            if (a.min) {
                j.raw(",\"min\":[").num(double{(*a.min)[0]}).raw(",").num(double{(*a.min)[1]});
                j.raw(",").num(double{(*a.min)[2]}).raw("],\"max\":[").num(double{(*a.max)[0]});
                j.raw(",").num(double{(*a.max)[1]}).raw(",").num(double{(*a.max)[2]}).raw("]");
            }
            j.raw("}");
        }
        j.raw("]");
    }
    if (!views.empty()) {
        j.raw(",\"bufferViews\":[");
        first = true;
        for (const View& v : views) {
            j.sep(first).raw("{\"buffer\":0,\"byteOffset\":").num(v.offset);
            j.raw(",\"byteLength\":").num(v.length);
            // Image views have no target.
            if (v.target != 0) j.raw(",\"target\":").num(static_cast<std::size_t>(v.target));
            j.raw("}");
        }
        // One buffer with no uri, standing for the binary chunk; its length is the padded total.
        j.raw("],\"buffers\":[{\"byteLength\":").num(bytes).raw("}]");
    }
    j.raw("}");
    std::string& text = j.text();
    // The JSON chunk is padded with spaces to a multiple of 4 bytes, as GLB requires.
    text.resize((text.size() + 3) / 4 * 4, ' ');

    // This is checked before the file is opened, so an oversized level writes nothing.
    if (gltf::GlbLength(text.size(), bytes) > gltf::kMaxGlbLength) {
        throw ogf::OutputError(request.output.string() +
                               ": more than 4 GB: too large for a binary glTF file");
    }
    ogf::ReplacingFile file(request.output);
    std::ostream& s = file.stream();
    // The head takes the padded JSON and the binary length planned above, so the bytes written
    // below must add up to exactly `bytes`.
    gltf::WriteGlbHead(s, text, bytes);
    // The binary chunk, written mesh by mesh through one small buffer rather than made whole
    // first: a mesh's views follow each other in the chunk, each padded with zeros to 4 bytes.
    std::vector<unsigned char> chunk;
    // Each mesh's views cover one stretch of the chunk, from its positions view to the padded end
    // of its indices view. The stretch is zero-filled so the padding bytes are zeros, and meshes
    // are written in planning order so each one lands at its offset.
    for (const RangeMesh& m : meshes) {
        const std::size_t start = views[accessors[m.positions].view].offset;
        const View& last = views[accessors[m.indices].view];
        chunk.assign(last.offset + (last.length + 3) / 4 * 4 - start, 0);
        // The start of an accessor's view within this mesh's stretch.
        const auto at = [&](std::size_t accessor) {
            return chunk.data() + (views[accessors[accessor].view].offset - start);
        };
        WriteMeshBytes(level, *m.first->geometry, at(m.positions), at(m.normals), at(m.uv0),
                       m.uv1 ? at(*m.uv1) : nullptr, at(m.indices));
        s.write(reinterpret_cast<const char*>(chunk.data()),
                static_cast<std::streamsize>(chunk.size()));
    }
    // Images are written in the order their views were planned, each padded with zeros to 4 bytes;
    // a 10-byte PNG gets 2 zeros.
    for (std::size_t k = 0; k < materials.size(); ++k) {
        const std::vector<unsigned char>& png = materials[k].png;
        if (png.empty()) continue;
        static constexpr char kZeros[3] = {};
        s.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
        s.write(kZeros, static_cast<std::streamsize>((png.size() + 3) / 4 * 4 - png.size()));
    }
    // Commit is called only after every byte has been written.
    file.Commit();
}

void WriteLevelObj(const ogf::Level& level, const LevelExportRequest& request,
                   std::ostream& warnings) {
    std::vector<std::size_t> materialOf;
    ExportScene scene;
    scene.materials = LevelMaterials(level, request.textures, warnings, materialOf);
    // Every drawn visual as a static mesh of its own, placed: OBJ has no nodes to place it by.
    std::vector<std::size_t> drawn;
    // The total vertex records of the drawn visuals, used to size one decoded array.
    std::size_t records = 0;
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        const ogf::LevelVisual& v = level.visuals[i];
        // Keeps a drawn visual with at least one triangle. Unlike the glTF path, a range with no
        // vertices is not skipped.
        if (!v.Draws() || v.geometry->indexCount < 3) continue;
        drawn.push_back(i);
        records += v.geometry->vertexCount;
    }
    // The array is sized in full before any mesh points into it, so the spans taken below stay
    // valid.
    std::vector<std::byte> decoded(records * ogf::kVertexLayout32.recordSize);
    std::vector<Mesh> meshes;
    meshes.reserve(drawn.size());
    std::size_t at = 0;
    for (std::size_t i : drawn) {
        const ogf::LevelVisual& v = level.visuals[i];
        const ogf::GeometryRange& r = *v.geometry;
        const std::size_t size = std::size_t{r.vertexCount} * ogf::kVertexLayout32.recordSize;
        // Decodes the visual's records into its own slot of the array.
        ogf::DecodeStaticRecords(level, v, true, decoded.data() + at);
        const ogf::LevelIndexBuffer& ib = level.geometry.indexBuffers[r.indexBuffer];
        Mesh m;
        m.Layout = &ogf::kVertexLayout32;
        m.Vertices = ogf::Bytes(decoded.data() + at, size);
        // The indices are 16-bit, so the range's first index and its count, each doubled, give its
        // byte span.
        m.Indices =
            ib.indices.subspan(std::size_t{r.firstIndex} * 2, std::size_t{r.indexCount} * 2);
        // Only whole triangles are counted.
        m.TriangleCount = r.indexCount / 3;
        meshes.push_back(m);
        at += size;
    }
    // The export meshes point into `meshes`, which is complete at this point and no longer grows.
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        ExportMesh em;
        em.mesh = &meshes[k];
        em.material = materialOf[drawn[k]];
        // Each mesh is named from its material's texture.
        em.name = ShortName(scene.materials[em.material].texture);
        scene.meshes.push_back(em);
    }
    WriteObj(scene, request.output);
}

}  // namespace rigbridge
