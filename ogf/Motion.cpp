#include "ogf/Motion.h"

#include <unordered_map>

#include "ogf/MotionParams.h"

namespace ogf {

namespace {

// n records of `size` bytes; the count comes from the file, so the product is checked before it
// is used.
Bytes ReadRecords(ByteReader& in, std::uint64_t n, std::size_t size, std::string_view what) {
    const std::uint64_t total = n * size;  // n < 2^32, size <= 8: no overflow
    if (total > in.remaining()) {
        throw FormatError(in.name() + ": " + std::string(what) + " need " + std::to_string(total) +
                              " bytes, " + std::to_string(in.remaining()) + " left",
                          in.path(), Fault::kTruncated);
    }
    return in.bytes(static_cast<std::size_t>(total), what);
}

// `where` names the motion; the bone's place is added to it only for a message.
BoneKeys ReadKeys(ByteReader& in, std::uint32_t frames, const std::string& where,
                  std::size_t bone) {
    BoneKeys k;
    k.keyFlags = in.u8("key flags");
    if (k.keyFlags > kKeyFlagsMax) {
        throw FormatError(where + ", bone " + std::to_string(bone) + "): unknown key flags " +
                              std::to_string(k.keyFlags),
                          in.path());
    }
    if (k.keyFlags & kKeySingleRotation) {
        k.rotations = {in.bytes(kRotationKeySize, "rotation key"), true};
    } else {
        in.advance(4, "rotation keys' check word");
        k.rotations = {ReadRecords(in, frames, kRotationKeySize, "rotation keys"), false};
    }
    if (k.keyFlags & kKeyHasTranslation) {
        in.advance(4, "translation keys' check word");
        const std::size_t size = TranslationKeySize(k.keyFlags);
        k.translations = {ReadRecords(in, frames, size, "translation keys"), size};
        k.translationScale = in.vec3("translation scale");
        k.translationBase = in.vec3("translation base");
    } else {
        // Constant translation: keys of (1, 1, 1) and a scale of 0 leave the base.
        k.translationBase = in.vec3("constant translation");
    }
    return k;
}

// One motion sub-chunk: `boneCount` key blocks, or, without a count, as many as fill the
// sub-chunk exactly.
Motion ReadMotion(ByteReader& in, std::optional<std::size_t> boneCount) {
    Motion m;
    m.name = in.stringZ("motion name");
    m.frameCount = in.u32("frame count");
    const std::string where = in.name() + " (motion \"" + m.name + "\"";
    if (m.frameCount > kMaxMotionFrames) {
        throw FormatError(where + "): " + std::to_string(m.frameCount) + " frames, more than " +
                              std::to_string(kMaxMotionFrames),
                          in.path());
    }
    if (boneCount) m.bones.reserve(*boneCount);  // the model's bones, already in memory
    for (std::size_t b = 0; boneCount ? b < *boneCount : !in.eof(); ++b) {
        m.bones.push_back(ReadKeys(in, m.frameCount, where, b));
    }
    return m;
}

void Keep(MotionSet& set, const FormatError& e) {
    if (set.damage) return;
    set.damage = e.what();
    set.damagePath = e.path();
    set.damageFault = e.fault();
}

// The first sub-chunk of each identifier of a motion chunk, as far as the framing can be followed
// (why not further goes to `set`). One walk: looking each motion up from the start would take time
// growing with the square of the chunk count.
std::unordered_map<std::uint32_t, Chunk> FirstSubChunks(ByteReader& block, MotionSet& set) {
    std::unordered_map<std::uint32_t, Chunk> firstOfId;
    try {
        while (!block.eof()) {
            const Chunk c = block.next_chunk();
            firstOfId.emplace(c.id, c);
        }
    } catch (const FormatError& e) {
        Keep(set, e);
    }
    return firstOfId;
}

// The motion sub-chunks in order: 1, 2, ... while they follow each other. An empty sub-chunk
// counts as missing, as an empty motion chunk does.
std::optional<Chunk> MotionSubChunk(const std::unordered_map<std::uint32_t, Chunk>& firstOfId,
                                    std::uint32_t id) {
    const auto it = firstOfId.find(id);
    if (it == firstOfId.end() || it->second.content.empty()) return std::nullopt;
    return it->second;
}

std::string MotionChunkName(const std::string& fileName) {
    return fileName + " > chunk " + std::to_string(chunk::kMotions);
}

MotionSet ReadMotionChunk(Bytes motionChunk, std::optional<std::size_t> boneCount,
                          const std::string& name, ChunkPath path) {
    MotionSet set;
    ByteReader block(motionChunk, name, std::move(path));
    const std::unordered_map<std::uint32_t, Chunk> firstOfId = FirstSubChunks(block, set);
    if (const auto count = firstOfId.find(0);
        count != firstOfId.end() && count->second.content.size() >= 4) {
        set.declaredCount = LoadU32(count->second.content.data());
    }
    for (std::uint32_t id = kFirstMotionId;; ++id) {
        const std::optional<Chunk> sub = MotionSubChunk(firstOfId, id);
        if (!sub) break;
        ByteReader in = block.sub(*sub);
        try {
            Motion m = ReadMotion(in, boneCount);
            if (!boneCount) {
                // The first motion of a motion file sets the bone count for the others.
                if (!set.motions.empty() && m.bones.size() != set.motions[0].bones.size()) {
                    throw FormatError(in.name() + " (motion \"" + m.name +
                                          "\"): " + std::to_string(m.bones.size()) +
                                          " bones, the first motion " +
                                          std::to_string(set.motions[0].bones.size()),
                                      in.path());
                }
            }
            set.motions.push_back(std::move(m));
        } catch (const FormatError& e) {
            Keep(set, e);
            break;
        }
    }
    return set;
}

}  // namespace

MotionSet ReadMotions(Bytes motionChunk, std::optional<Bytes> paramsChunk, std::size_t boneCount,
                      const std::string& fileName, ParamsVersionWord versionWord) {
    MotionSet set =
        ReadMotionChunk(motionChunk, boneCount, MotionChunkName(fileName), {chunk::kMotions});
    if (paramsChunk) {
        // Format-3 files, the ones without a version word, keep the parameters in chunk 18.
        const std::uint32_t paramsId = versionWord == ParamsVersionWord::kAbsent
                                           ? chunk3::kMotionParams
                                           : chunk::kMotionParams;
        ReadMotionParams(*paramsChunk, versionWord,
                         fileName + " > chunk " + std::to_string(paramsId), {paramsId}, set);
    }
    return set;
}

std::vector<std::string> ListMotionNames(Bytes motionChunk, const std::string& fileName) {
    MotionSet framing;
    ByteReader block(motionChunk, MotionChunkName(fileName), {chunk::kMotions});
    const std::unordered_map<std::uint32_t, Chunk> firstOfId = FirstSubChunks(block, framing);
    std::vector<std::string> names;
    for (std::uint32_t id = kFirstMotionId;; ++id) {
        const std::optional<Chunk> sub = MotionSubChunk(firstOfId, id);
        if (!sub) break;
        ByteReader in = block.sub(*sub);
        try {
            names.push_back(in.stringZ("motion name"));
        } catch (const FormatError&) {
            break;  // a name without its end: no motion is read from here on
        }
    }
    return names;
}

MotionSet ReadMotionFile(Bytes omfFile, const std::string& name) {
    ByteReader file(omfFile, name);
    std::optional<Chunk> motions, params;
    MotionSet set;
    try {
        while (!file.eof()) {
            const Chunk c = file.next_chunk();
            if (c.id == chunk::kMotions && !motions) motions = c;
            if (c.id == chunk::kMotionParams && !params) params = c;
        }
    } catch (const FormatError& e) {
        Keep(set, e);
    }
    if (!motions) {
        Keep(set, FormatError(name + ": no motion chunk (14)", {chunk::kMotions}, Fault::kMissing));
        return set;
    }
    const MotionSet framing = set;
    set = ReadMotionChunk(motions->content, std::nullopt, file.sub(*motions).name(),
                          file.sub(*motions).path());
    if (framing.damage) {
        set.damage = framing.damage;
        set.damagePath = framing.damagePath;
        set.damageFault = framing.damageFault;
    }
    if (params) {
        ReadMotionParams(params->content, ParamsVersionWord::kPresent, file.sub(*params).name(),
                         file.sub(*params).path(), set);
    }
    return set;
}

}  // namespace ogf
