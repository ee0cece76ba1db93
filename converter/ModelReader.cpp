#include "converter/ModelReader.h"

#include <filesystem>
#include <string>

namespace rigbridge {

namespace {

using ogf::FormatError;

// The most frames a motion may have: as many as 99,999 bytes of 3-byte translation keys hold,
// the most the converter has ever taken.
constexpr std::uint32_t kMaxMotionFrames = 33333;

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

Mesh ToMesh(const ogf::Visual& v) {
    Mesh out;
    out.MaterialName = MaterialName(v.texture);
    out.Layout = v.vertices.layout;
    out.Vertices = v.vertices.records;
    out.Indices = v.indices.bytes;
    out.FirstIndex = v.FirstDrawIndex();
    out.TriangleCount = static_cast<std::uint32_t>(v.DrawIndexCount() / 3);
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

void ReadMotions(ConverterModel& model, engine::IReader& motions) {
    model.Motions.clear();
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

ConverterModel ToConverterModel(const ogf::Model& source, std::string_view fileStem,
                                std::string_view fileName) {
    ConverterModel model;
    const std::vector<const ogf::Visual*> meshes = ogf::DrawableMeshes(source);
    const std::vector<ogf::Lack> lacks = source.Lacks();
    if (meshes.empty() && !lacks.empty()) {
        throw FormatError(std::string(fileName) +
                          ": nothing to convert: " + std::string(ogf::LackText(lacks.front())));
    }
    const ogf::ModelType type = source.root.header.type;
    if (!source.hasBoneNames &&
        (type == ogf::ModelType::kSkeletonAnimated || type == ogf::ModelType::kSkeletonRigid)) {
        throw FormatError(std::string(fileName) + ": no bone-name chunk (" +
                          std::to_string(ogf::chunk::kBoneNames) + ")");
    }
    for (std::size_t i = 0; i < source.bones.size(); ++i) {
        const ogf::BoneInfo& in = source.bones[i];
        if (!in.bindPosition) {
            throw FormatError(std::string(fileName) +
                              (source.root.header.formatVersion == ogf::kFormatVersion3
                                   ? ": the bind pose of format version 3 is not known"
                                   : ": no bone-data chunk (" +
                                         std::to_string(ogf::chunk::kBoneData) +
                                         ") for the bind pose"));
        }
        Bone b;
        b.Name = in.name;
        // The first bone is the root whatever its parent field says.
        if (i > 0) b.ParentName = in.parent;
        b.ParentIndex = in.parentIndex;
        b.BindRotation = *in.bindRotation;
        b.BindPosition = *in.bindPosition;
        model.Bones.push_back(std::move(b));
    }
    // A model without a skeleton (or with a bone-name chunk of no bones) is one rigid part: one
    // bone at the origin named after the file, which every vertex (bone index 0) hangs on.
    if (model.Bones.empty()) {
        Bone only;
        only.Name = fileStem;
        model.Bones.push_back(std::move(only));
    }
    for (const ogf::Visual* v : meshes) model.Meshes.push_back(ToMesh(*v));
    // As a motion chunk's own sub-chunks, an empty motion chunk counts as missing.
    if (source.motions && !source.motions->empty()) {
        engine::IReader motions(*source.motions, std::string(fileName) + " > chunk " +
                                                     std::to_string(ogf::chunk::kMotions));
        ReadMotions(model, motions);
    }
    return model;
}

ConverterModel ReadModel(engine::IReader& file) {
    const ogf::Model source = ogf::ReadModel(file.data(), file.name());
    return ToConverterModel(source, std::filesystem::path(file.name()).stem().string(),
                            file.name());
}

}  // namespace rigbridge
