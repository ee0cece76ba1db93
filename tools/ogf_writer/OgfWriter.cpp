/*
 * Turns the spec structs into OGF bytes. Each Encode* function builds one chunk's content with
 * ByteWriter, ModelChunks arranges the top-level chunks for format version 4 or 3, and JoinChunks
 * wraps each chunk as an id and its content. Meshes nest: EncodeChildren gives each mesh a
 * sub-chunk, numbered by its position, that holds EncodeMesh's header, texture, vertices, indices
 * and optional index window. The ModelForm overloads go through WriteOgf, and SplitChunks reads a
 * file's chunk list back with ByteReader. SaveFile writes a finished buffer to disk.
 */
#include "ogf_writer/OgfWriter.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "ogf/ModelWriter.h"

namespace ogf::test {

RotationKey QuantizeRotation(float x, float y, float z, float w) {
    // Each component is scaled by 32767 and rounded, so 1 gives 32767, -1 gives -32767 and 0.5
    // gives 16384. Inputs are expected within [-1, 1].
    auto q = [](float c) { return static_cast<std::int16_t>(std::lround(c * 32767.0f)); };
    return {q(x), q(y), q(z), q(w)};
}

Buffer EncodeHeader(std::uint32_t headerWord) {
    return ByteWriter().u32(headerWord).zeros(kHeaderContentSize - 4).take();
}

Buffer EncodeVertices(std::uint32_t format, std::span<const VertexSpec> vertices,
                      bool shortRecords) {
    // An unknown format is written with 64-byte records, a size readers fall back on.
    const VertexLayout* known = FindVertexLayout(format);
    // The 60-byte layout becomes the 36-byte one when shortRecords is set, which is the only case
    // where that flag matters. Other known formats keep their layout, and unknown formats get the
    // 64-byte layout.
    const VertexLayout& layout = known == &kVertexLayout60 && shortRecords ? kVertexLayout36
                                 : known                                   ? *known
                                                                           : kVertexLayout64;
    Buffer out = ByteWriter().u32(format).u32(static_cast<std::uint32_t>(vertices.size())).take();
    const std::size_t start = out.size();
    // The format word and the count come first. The records are then written in place at fixed
    // offsets, so any byte a layout does not set stays zero.
    out.resize(start + vertices.size() * layout.recordSize);
    for (std::size_t n = 0; n < vertices.size(); ++n) {
        const VertexSpec& v = vertices[n];
        RecordBytes r{out.data() + start + n * layout.recordSize};
        for (std::uint32_t i = 0; i < layout.links; ++i) {
            // Each link's bone index sits at a stride of boneIndexSize, in the width the layout
            // declares.
            const std::uint32_t at = layout.boneIndices + i * layout.boneIndexSize();
            if (layout.boneIndexType == BoneIndexType::kUint32) {
                r.u32(at, static_cast<std::uint32_t>(v.bones[i]));
            } else {
                r.u16(at, static_cast<std::uint16_t>(v.bones[i]));
            }
        }
        r.vec3(layout.position, v.position);
        r.vec3(layout.normal, v.normal);
        if (layout.tangents) {
            // The tangent and binormal are fixed axes and are not derived from the geometry.
            r.vec3(layout.tangent, {1, 0, 0});
            r.vec3(layout.binormal, {0, 0, 1});
        }
        // Unless given, the first stored weight is 1 and the others 0: for three and four links the
        // first bone takes the whole weight, for two links (whose one stored weight is the second
        // bone's) the second bone does.
        for (std::uint32_t i = 1; i < layout.links; ++i) {
            // With two links only i = 1 runs, and it writes weights[0] or 1. With four links,
            // three floats are written, falling back to 1, 0 and 0.
            const float fallback = i == 1 ? 1.0f : 0.0f;
            r.f32(layout.weights + 4 * (i - 1), v.weights ? (*v.weights)[i - 1] : fallback);
        }
        r.f32(layout.u, v.u);
        r.f32(layout.v, v.v);
    }
    return out;
}

Buffer EncodeIndices(std::span<const std::uint16_t> indices) {
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(indices.size()));
    for (std::uint16_t i : indices) w.u16(i);
    return w.take();
}

Buffer EncodeIndexWindow(std::uint32_t firstIndex, std::uint16_t triangles, std::uint16_t vertices,
                         bool reserved) {
    ByteWriter w;
    // The padding puts firstIndex exactly at kIndexWindowFirstIndexOffset, after the 4-byte item
    // count of 1.
    if (reserved) w.zeros(kIndexWindowFirstIndexOffset - 4);
    w.u32(1).u32(firstIndex).u16(triangles).u16(vertices);
    return w.take();
}

Buffer EncodeMesh(const MeshSpec& mesh) {
    ByteWriter w;
    w.chunk(chunk::kHeader, EncodeHeader(mesh.headerWord));
    w.chunk(chunk::kTexture, ByteWriter().str(mesh.texture).str(mesh.shader).take());
    w.chunk(chunk::kVertices, EncodeVertices(mesh.format, mesh.vertices, mesh.shortRecords));
    w.chunk(chunk::kIndices, EncodeIndices(mesh.indices));
    if (mesh.indexWindowFirst) {
        // The full detail draws every whole triangle from the first index on.
        const std::size_t first = *mesh.indexWindowFirst;
        // For example, 12 indices with first 3 give 9 / 3 = 3 triangles, and a first index at or
        // past the end gives 0. Both the triangle count and the vertex count are narrowed to
        // uint16.
        const std::size_t triangles =
            first < mesh.indices.size() ? (mesh.indices.size() - first) / 3 : 0;
        w.chunk(chunk::kIndexWindow,
                EncodeIndexWindow(*mesh.indexWindowFirst, static_cast<std::uint16_t>(triangles),
                                  static_cast<std::uint16_t>(mesh.vertices.size())));
    }
    return w.take();
}

Buffer EncodeHeader3(std::uint8_t type) {
    // The layout is a version byte, a type byte and a zero uint16 shader id.
    return ByteWriter().u8(kFormatVersion3).u8(type).u16(0).take();
}

Buffer EncodeMesh3(const MeshSpec& mesh) {
    ByteWriter w;
    // The type is bits 8 to 15 of the header word.
    w.chunk(chunk::kHeader, EncodeHeader3(static_cast<std::uint8_t>(mesh.headerWord >> 8)));
    w.chunk(chunk3::kTexture, ByteWriter().str(mesh.texture).str(mesh.shader).take());
    // Version 3 always uses the short records and never writes an index window.
    w.chunk(chunk3::kVertices, EncodeVertices(mesh.format, mesh.vertices, true));
    w.chunk(chunk3::kIndices, EncodeIndices(mesh.indices));
    return w.take();
}

Buffer EncodeChildren(std::span<const MeshSpec> meshes) {
    ByteWriter w;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // Sub-chunk ids are the meshes' 0-based positions.
        w.chunk(static_cast<std::uint32_t>(i), EncodeMesh(meshes[i]));
    }
    return w.take();
}

Buffer EncodeBoneNames(std::span<const BoneSpec> bones) {
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(bones.size()));
    for (const BoneSpec& b : bones) {
        // The tail is the bone's bounding box: a rotation (identity), a centre and half sizes.
        w.str(b.name).str(b.parent);
        // The tail is three identity axis rows, a zero centre and half sizes of 0.1.
        w.vec3({1, 0, 0}).vec3({0, 1, 0}).vec3({0, 0, 1}).vec3({}).vec3({0.1f, 0.1f, 0.1f});
    }
    return w.take();
}

Buffer EncodeBoneData(std::span<const BoneSpec> bones) {
    ByteWriter w;
    for (const BoneSpec& b : bones) {
        w.u32(1).str("default_object");
        // After the count word 1 and the shape name, zeros fill the space up to the bind rotation.
        w.zeros(kBoneDataBindRotationOffset);
        w.vec3(b.bindRotation).vec3(b.bindPosition);
        w.f32(10.0f).vec3({});  // mass and centre of mass
    }
    return w.take();
}

Buffer EncodeKeys(const BoneKeysSpec& keys) {
    ByteWriter w;
    w.u8(keys.flags);
    auto rotation = [&w](const RotationKey& k) {
        for (std::int16_t c : k) w.s16(c);
    };
    // Exactly one key is written here, or kIdentityKey if the list is empty. Otherwise a zero word
    // comes before all the given keys.
    if (keys.flags & kKeySingleRotation) {
        rotation(keys.rotations.empty() ? kIdentityKey : keys.rotations.front());
    } else {
        w.u32(0);
        for (const RotationKey& k : keys.rotations) rotation(k);
    }
    if (keys.flags & kKeyHasTranslation) {
        w.u32(0);
        for (const TranslationKey& k : keys.translations) {
            for (std::int16_t c : k) {
                if (keys.flags & kKeyTranslation16) {
                    w.s16(c);
                } else {
                    // Each component is narrowed to its low byte, so values outside -128..127 do
                    // not survive.
                    w.u8(static_cast<std::uint8_t>(static_cast<std::int8_t>(c)));
                }
            }
        }
        // Scale and base follow the translation keys; without translation keys only the base is
        // written.
        w.vec3(keys.scale).vec3(keys.base);
    } else {
        w.vec3(keys.base);
    }
    return w.take();
}

Buffer EncodeMotion(const MotionSpec& motion) {
    ByteWriter w;
    w.str(motion.name).u32(motion.frames);
    // The key blocks are joined with no count or separator, so the bone order alone matches a
    // block to its bone.
    for (const BoneKeysSpec& k : motion.bones) w.raw(EncodeKeys(k));
    return w.take();
}

Buffer EncodeMotions(std::span<const MotionSpec> motions) {
    ByteWriter w;
    // Sub-chunk 0 holds the motion count, and the motions follow from kFirstMotionId on.
    w.chunk(0, ByteWriter().u32(static_cast<std::uint32_t>(motions.size())).take());
    for (std::size_t i = 0; i < motions.size(); ++i) {
        w.chunk(static_cast<std::uint32_t>(kFirstMotionId + i), EncodeMotion(motions[i]));
    }
    return w.take();
}

Buffer EncodeMotionParams(const MotionParamsChunkSpec& params) {
    ByteWriter w;
    const std::uint16_t v = params.version;
    // Leaving out the version word does not change the layout, which still follows `v`.
    if (params.versionWord) w.u16(v);
    w.u16(static_cast<std::uint16_t>(params.parts.size()));
    for (const BonePartSpec& part : params.parts) {
        w.str(part.name).u16(static_cast<std::uint16_t>(part.bones.size()));
        for (std::size_t b = 0; b < part.bones.size(); ++b) {
            if (v >= 2) w.str(part.bones[b]);
            // Versions 0, 1, 3 and 4 write indices. A bone without an entry in `indices` is
            // written as 0.
            if (v != 2) w.u32(b < part.indices.size() ? part.indices[b] : 0);
        }
    }
    w.u16(static_cast<std::uint16_t>(params.motions.size()));
    for (const MotionParamsSpec& m : params.motions) {
        w.str(m.name).u32(m.flags).u16(m.bonePart).u16(m.motionIndex);
        w.f32(m.speed).f32(m.power).f32(m.accrue).f32(m.falloff);
        if (v == 4) {
            w.u32(static_cast<std::uint32_t>(m.marks.size()));
            for (const MotionMarkSpec& mark : m.marks) {
                // The mark name is written raw, without a length or terminator, and ends with CR
                // LF.
                w.raw(std::as_bytes(std::span(mark.name))).u8('\r').u8('\n');
                w.u32(static_cast<std::uint32_t>(mark.intervals.size()));
                for (const auto& [start, end] : mark.intervals) w.f32(start).f32(end);
            }
        }
        if (v == 0) w.u8(m.noLoop ? 1 : 0);
    }
    return w.take();
}

MotionParamsChunkSpec DefaultMotionParams(std::span<const BoneSpec> bones,
                                          std::span<const MotionSpec> motions) {
    MotionParamsChunkSpec out;
    BonePartSpec part{.name = "default"};
    for (std::size_t b = 0; b < bones.size(); ++b) {
        part.bones.push_back(bones[b].name);
        part.indices.push_back(static_cast<std::uint32_t>(b));
    }
    out.parts.push_back(std::move(part));
    for (std::size_t m = 0; m < motions.size(); ++m) {
        out.motions.push_back(
            {.name = motions[m].name, .motionIndex = static_cast<std::uint16_t>(m)});
    }
    return out;
}

Buffer WriteMotionFile(std::span<const MotionSpec> motions,
                       const std::optional<MotionParamsChunkSpec>& params) {
    ByteWriter w;
    w.chunk(chunk::kMotions, EncodeMotions(motions));
    if (params) w.chunk(chunk::kMotionParams, EncodeMotionParams(*params));
    return w.take();
}

std::vector<RawChunk> ModelChunks(const ModelSpec& spec) {
    std::vector<RawChunk> out;
    // Version 3 uses the chunk3 ids but keeps chunk::kHeader for the header. It writes no bone
    // data, and its children come from EncodeMesh3.
    if (spec.formatVersion == kFormatVersion3) {
        out.push_back(
            {chunk::kHeader, EncodeHeader3(static_cast<std::uint8_t>(spec.headerWord >> 8))});
        out.push_back({chunk3::kDescription, ByteWriter().str(spec.description).take()});
        ByteWriter children;
        for (std::size_t i = 0; i < spec.meshes.size(); ++i) {
            children.chunk(static_cast<std::uint32_t>(i), EncodeMesh3(spec.meshes[i]));
        }
        out.push_back({chunk3::kChildren, children.take()});
        if (spec.skeleton) out.push_back({chunk3::kBoneNames, EncodeBoneNames(spec.bones)});
        if (!spec.motions.empty()) out.push_back({chunk3::kMotions, EncodeMotions(spec.motions)});
        return out;
    }
    out.push_back({chunk::kHeader, EncodeHeader(spec.headerWord)});
    out.push_back({chunk::kDescription, ByteWriter().str(spec.description).take()});
    out.push_back({chunk::kChildren, EncodeChildren(spec.meshes)});
    if (spec.skeleton) {
        out.push_back({chunk::kBoneNames, EncodeBoneNames(spec.bones)});
        out.push_back({chunk::kBoneData, EncodeBoneData(spec.bones)});
    }
    if (!spec.motions.empty()) out.push_back({chunk::kMotions, EncodeMotions(spec.motions)});
    return out;
}

Buffer JoinChunks(std::span<const RawChunk> chunks) {
    ByteWriter w;
    // Chunks are written in the given order, and duplicates are kept.
    for (const RawChunk& c : chunks) w.chunk(c.id, c.content);
    return w.take();
}

Buffer WriteModel(const ModelSpec& spec) {
    return JoinChunks(ModelChunks(spec));
}

Buffer WriteModel(const ModelForm& form) {
    return WriteOgf(form);
}

std::vector<RawChunk> ModelChunks(const ModelForm& form) {
    // The form is written to bytes and split again, so the chunks are exactly the ones WriteOgf
    // produced.
    return SplitChunks(WriteOgf(form));
}

std::vector<RawChunk> SplitChunks(std::span<const std::byte> file) {
    std::vector<RawChunk> out;
    for (const Chunk& c : ByteReader(file).chunks()) {
        // The id is read as the raw word at the chunk's offset, so the identifier stays as stored
        // in the file.
        out.push_back(
            {LoadU32(file.data() + c.offset), Buffer(c.content.begin(), c.content.end())});
    }
    return out;
}

void SaveFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the check means that a failure to open, write or flush all end in the same
    // exception.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace ogf::test
