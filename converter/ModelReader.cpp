#include "converter/ModelReader.h"

#include <string>
#include <unordered_map>

namespace rigbridge {

namespace {

using ogf::FormatError;

// The most frames a motion may have: as many as 99,999 bytes of 3-byte translation keys hold,
// the most the converter has ever taken.
constexpr std::uint32_t kMaxMotionFrames = 33333;

engine::IReader RequireChunk(engine::IReader& in, std::uint32_t id, std::string_view what) {
    std::optional<engine::IReader> c = in.open_chunk(id);
    if (!c) {
        throw FormatError(in.name() + ": no " + std::string(what) + " chunk (" +
                          std::to_string(id) + ")");
    }
    return std::move(*c);
}

// n records of `size` bytes; the count comes from the file, so the product is checked before it
// is used.
ogf::Bytes ReadRecords(engine::IReader& in, std::uint64_t n, std::size_t size,
                       std::string_view what) {
    const std::uint64_t total = n * size;  // n < 2^32, size <= 76: no overflow
    if (total > in.remaining()) {
        throw FormatError(in.name() + ": " + std::string(what) + " need " + std::to_string(total) +
                          " bytes, " + std::to_string(in.remaining()) + " left");
    }
    return in.r(static_cast<std::size_t>(total), what);
}

std::string MaterialName(const std::string& texture) {
    const std::size_t slash = texture.rfind('\\');
    return (slash == std::string::npos ? texture : texture.substr(slash + 1)) + ".dds";
}

Mesh ReadMesh(engine::IReader& mesh) {
    Mesh out;
    if (mesh.find_chunk(ogf::chunk::kIndexWindow) > 0) {
        engine::IReader window = RequireChunk(mesh, ogf::chunk::kIndexWindow, "index-window");
        window.advance(ogf::kIndexWindowFirstIndexOffset);
        out.FirstTriangle = ogf::LoadU32(window.r(8, "first index").data()) / 3;
    }

    engine::IReader texture = RequireChunk(mesh, ogf::chunk::kTexture, "texture");
    out.MaterialName = MaterialName(texture.r_stringZ("texture name"));

    engine::IReader vertices = RequireChunk(mesh, ogf::chunk::kVertices, "vertex");
    const std::uint32_t format = vertices.r_u32("vertex format");
    const std::uint32_t vertexCount = vertices.r_u32("vertex count");
    out.Layout =
        &ogf::ResolveVertexLayout(format, vertexCount, vertices.remaining(), vertices.name());
    out.Vertices = ReadRecords(vertices, vertexCount, out.Layout->recordSize, "vertex records");

    engine::IReader indices = RequireChunk(mesh, ogf::chunk::kIndices, "index");
    const std::uint32_t indexCount = indices.r_u32("index count");
    out.Indices = ReadRecords(indices, indexCount, ogf::kIndexSize, "indices");

    const std::uint32_t triangles = indexCount / 3;
    out.TriangleCount = out.FirstTriangle < triangles ? triangles - out.FirstTriangle : 0;
    for (std::size_t i = std::size_t{out.FirstTriangle} * 3;
         i < std::size_t{out.FirstTriangle + out.TriangleCount} * 3; ++i) {
        if (out.Index(i) >= vertexCount) {
            throw FormatError(indices.name() + ": index " + std::to_string(i) + " is " +
                              std::to_string(out.Index(i)) + ", beyond the " +
                              std::to_string(vertexCount) + " vertices");
        }
    }
    return out;
}

BoneTrack ReadTrack(engine::IReader& in, std::uint32_t frames, const std::string& where) {
    BoneTrack t;
    t.KeyFlags = in.r_u8("key flags");
    if (t.KeyFlags > ogf::kKeyFlagsMax) {
        throw FormatError(where + ": unknown key flags " + std::to_string(t.KeyFlags));
    }
    if (t.KeyFlags & ogf::kKeySingleRotation) {
        t.RotationKeys = {in.r(ogf::kRotationKeySize, "rotation key"), true};
    } else {
        in.advance(4, "rotation keys' check word");
        t.RotationKeys = {ReadRecords(in, frames, ogf::kRotationKeySize, "rotation keys"), false};
    }
    if (t.KeyFlags & ogf::kKeyHasTranslation) {
        in.advance(4, "translation keys' check word");
        const std::size_t size = ogf::TranslationKeySize(t.KeyFlags);
        t.TranslationKeys = {ReadRecords(in, frames, size, "translation keys"), size};
        t.TranslationScale = in.r_fvector3("translation scale");
        t.TranslationBase = in.r_fvector3("translation base");
    } else {
        // Constant translation: keys of (1, 1, 1) and a scale of 0 leave the base.
        t.TranslationBase = in.r_fvector3("constant translation");
    }
    return t;
}

}  // namespace

void ReadBones(ConverterModel& model, engine::IReader& file) {
    engine::IReader names = RequireChunk(file, ogf::chunk::kBoneNames, "bone-name");
    const std::uint32_t count = names.r_u32("bone count");
    model.Bones.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        Bone b;
        b.Name = names.r_stringZ("bone name");
        // The first bone is the root whatever its parent field says.
        std::string parent = names.r_stringZ("parent bone name");
        if (i > 0) b.ParentName = std::move(parent);
        names.advance(ogf::kBoneNameTailSize, "bone box");
        model.Bones.push_back(std::move(b));
    }
}

void ResolveParents(ConverterModel& model) {
    std::unordered_map<std::string_view, std::int32_t> lowest;
    for (std::size_t j = model.Bones.size(); j-- > 0;) {
        lowest[model.Bones[j].Name] = static_cast<std::int32_t>(j);
    }
    for (std::size_t i = 0; i < model.Bones.size(); ++i) {
        Bone& b = model.Bones[i];
        if (i == 0) {
            b.ParentIndex = -1;
            continue;
        }
        const auto it = lowest.find(b.ParentName);
        b.ParentIndex = it == lowest.end() ? 0 : it->second;
    }
}

void ReadBindPoses(ConverterModel& model, engine::IReader& file) {
    engine::IReader data = RequireChunk(file, ogf::chunk::kBoneData, "bone-data");
    for (Bone& b : model.Bones) {
        data.advance(ogf::kBoneDataBeforeMaterialSize, "bone data");
        data.r_stringZ("bone material");
        data.advance(ogf::kBoneDataBindRotationOffset, "bone shape and joint");
        b.BindRotation = data.r_fvector3("bind rotation");
        b.BindPosition = data.r_fvector3("bind position");
        data.advance(ogf::kBoneDataAfterMaterialSize - ogf::kBoneDataBindPositionOffset - 12,
                     "bone mass");
    }
}

void ReadMeshes(ConverterModel& model, engine::IReader& file) {
    model.Meshes.clear();
    std::optional<engine::IReader> children = file.open_chunk(ogf::chunk::kChildren);
    if (!children) return;
    for (engine::IReader& child : children->open_sequence(0)) {
        model.Meshes.push_back(ReadMesh(child));
    }
}

void ReadMotions(ConverterModel& model, engine::IReader& file) {
    model.Motions.clear();
    if (file.find_chunk(ogf::chunk::kMotions) == 0) return;
    engine::IReader motions = RequireChunk(file, ogf::chunk::kMotions, "motion");
    for (engine::IReader& in : motions.open_sequence(ogf::kFirstMotionId)) {
        // As for the motion chunk itself, an empty sub-chunk counts as missing.
        if (in.remaining() == 0) break;
        Motion m;
        m.Name = in.r_stringZ("motion name");
        m.FrameCount = in.r_u32("frame count");
        // Bones with one rotation key and a constant translation take no room per frame, so the
        // count alone could ask for billions of output lines from a few bytes.
        if (m.FrameCount > kMaxMotionFrames) {
            throw FormatError(in.name() + " (motion \"" + m.Name +
                              "\"): " + std::to_string(m.FrameCount) + " frames, more than " +
                              std::to_string(kMaxMotionFrames));
        }
        for (std::size_t b = 0; b < model.Bones.size(); ++b) {
            const std::string where =
                in.name() + " (motion \"" + m.Name + "\", bone " + std::to_string(b) + ")";
            m.Tracks.push_back(ReadTrack(in, m.FrameCount, where));
        }
        model.Motions.push_back(std::move(m));
    }
}

ConverterModel ReadModel(engine::IReader& file) {
    ConverterModel model;
    ReadBones(model, file);
    ResolveParents(model);
    ReadBindPoses(model, file);
    ReadMeshes(model, file);
    ReadMotions(model, file);
    return model;
}

}  // namespace rigbridge
