#include "ogf/ModelPass.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "ogf/AsciiCase.h"
#include "ogf/DamagePolicy.h"
#include "ogf/Format.h"
#include "ogf/Model.h"

namespace ogf {

namespace {

using Buffer = std::vector<std::byte>;

// The highest identifier a visual of either format version gives a meaning; an empty chunk of
// another identifier carries nothing and is another tool's leftover.
constexpr std::uint32_t kLastNamedChunk = 27;

void PutU32(Buffer& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::byte((v >> shift) & 0xFF));
}

void PutText(Buffer& out, std::string_view text) {
    for (char c : text) out.push_back(std::byte(static_cast<unsigned char>(c)));
    out.push_back(std::byte{0});
}

void PutChunk(Buffer& out, std::uint32_t id, Bytes content) {
    PutU32(out, id);
    PutU32(out, static_cast<std::uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
}

std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// No use of the model refuses it for want of the part: reading it as absent is what every use
// already does, so leaving it out changes nothing any of them makes.
bool LeftOutByEveryUse(Part part) {
    const PolicyRow& row = PolicyOf(part);
    return row.picture != Verdict::kRefuse && row.smd != Verdict::kRefuse &&
           row.gltf != Verdict::kRefuse && row.obj != Verdict::kRefuse;
}

Buffer CountedRefs(const std::vector<std::string>& names) {
    Buffer out;
    PutU32(out, static_cast<std::uint32_t>(names.size()));
    for (const std::string& n : names) PutText(out, n);
    return out;
}

Buffer UserDataChunk(std::string_view text) {
    Buffer out;
    // The text ends at its first NUL for every reader; one is added unless the text holds it.
    const std::size_t end = std::min(text.find('\0'), text.size());
    PutText(out, text.substr(0, end));
    return out;
}

class Pass {
  public:
    Pass(const Model& model, std::string_view name, const ModelEdits& edits, PassResult& result)
        : model_(model), name_(name), edits_(edits), result_(result) {
        const std::vector<const Visual*> meshes = DrawableMeshes(model);
        for (std::size_t i = 0; i < meshes.size(); ++i) meshIndex_[meshes[i]] = i;
    }

    Buffer Block(Bytes block, const ChunkPath& path, const Visual& v, bool top) {
        const bool v3 = v.header.formatVersion == kFormatVersion3;
        const std::uint32_t childrenId = v3 ? chunk3::kChildren : chunk::kChildren;
        const bool topV4 = top && !v3;
        const bool refsEdit = topV4 && edits_.motionRefs && result_.hasBones;
        const bool userEdit = topV4 && edits_.userData;
        Buffer out;
        out.reserve(block.size());
        std::set<std::uint32_t> seen, damaged, replaced;
        bool refsPlaced = false, userPlaced = false;
        std::size_t pos = 0;
        while (pos < block.size()) {
            const std::size_t left = block.size() - pos;
            if (left < kChunkFrameSize ||
                LoadU32(block.data() + pos + 4) > left - kChunkFrameSize) {
                Tail(block, path, pos);
                break;
            }
            const std::uint32_t raw = LoadU32(block.data() + pos);
            const std::uint32_t id = ChunkIdOf(raw);
            const Bytes content =
                block.subspan(pos + kChunkFrameSize, LoadU32(block.data() + pos + 4));
            const std::size_t offset = pos;
            pos += kChunkFrameSize + content.size();
            ChunkPath here = path;
            here.push_back(id);
            auto put = [&](Bytes bytes) {
                if (raw != id) {
                    Repair(Where(here) + ": identifier " + Hex(raw) +
                           " carries bit 31; written as " + std::to_string(id));
                }
                PutChunk(out, id, bytes);
            };
            if (content.empty() && (id == 0 || id > kLastNamedChunk)) {
                Repair(Where(here) + ": an empty chunk at offset " + std::to_string(offset) +
                       " (stray chunk, left out)");
                continue;
            }
            if (!seen.insert(id).second) {
                // Readers take the first chunk of an identifier and pass over the others.
                if (damaged.count(id)) {
                    Repair(Where(here) + ": the chunk at offset " + std::to_string(offset) +
                           " after the damaged one, which readers passed over (left out with it)");
                } else if (!replaced.count(id)) {
                    put(content);
                }
                continue;
            }
            if (LeaveOutDamaged(here, v, id)) {
                damaged.insert(id);
                continue;
            }
            if (id == childrenId) {
                const Buffer children = Children(content, here, v);
                put(children);
            } else if (id == chunk::kTexture) {
                const Buffer texture = Texture(content, v);
                put(texture);
            } else if (userEdit && id == chunk::kUserData) {
                put(UserDataChunk(*edits_.userData));
                userPlaced = true;
                replaced.insert(id);
            } else if (refsEdit && (id == chunk::kMotionRefs || id == chunk::kMotionRefsCounted)) {
                if (!refsPlaced) {
                    PutChunk(out, chunk::kMotionRefsCounted, CountedRefs(*edits_.motionRefs));
                }
                refsPlaced = true;
                replaced.insert(chunk::kMotionRefs);
                replaced.insert(chunk::kMotionRefsCounted);
            } else {
                put(content);
            }
        }
        if (userEdit && !userPlaced)
            PutChunk(out, chunk::kUserData, UserDataChunk(*edits_.userData));
        if (refsEdit && !refsPlaced) {
            PutChunk(out, chunk::kMotionRefsCounted, CountedRefs(*edits_.motionRefs));
        }
        return out;
    }

    // The damage of detail-level chunks kept as they are: the written file reads with it too.
    const std::vector<Warning>& Kept() const { return kept_; }

    // Every damage the reader found must have been met in the walk.
    void CheckAllMet() const {
        for (std::size_t i = 0; i < model_.damage.size(); ++i) {
            if (!met_.count(i)) Refuse(model_.damage[i]);
        }
    }

  private:
    std::string Where(const ChunkPath& path) const {
        return path.empty() ? std::string(name_) : std::string(name_) + " > " + ChunkPathText(path);
    }

    void Repair(std::string line) { result_.repairs.push_back(std::move(line)); }

    [[noreturn]] static void Refuse(const Warning& w) {
        throw FormatError(w.detail + " (" + std::string(PolicyOf(w.part).name) +
                              ": a conversion needs it, so it is not left out)",
                          w.path, w.fault);
    }

    // The damage entries the reader recorded at `path`, tails (a chunk cut short, stray bytes)
    // or not.
    std::vector<std::size_t> DamageAt(const ChunkPath& path, bool tail) const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < model_.damage.size(); ++i) {
            const Warning& w = model_.damage[i];
            const bool isTail = w.fault == Fault::kSizePastEnd || w.fault == Fault::kStrayBytes;
            if (w.path == path && isTail == tail) out.push_back(i);
        }
        return out;
    }

    // The end of a block that holds no whole chunk: stray bytes, or a chunk cut short.
    void Tail(Bytes block, const ChunkPath& path, std::size_t pos) {
        ChunkPath at = path;
        if (block.size() - pos >= kChunkFrameSize)
            at.push_back(ChunkIdOf(LoadU32(block.data() + pos)));
        const std::vector<std::size_t> found = DamageAt(at, true);
        if (found.empty()) {
            throw FormatError(Where(at) + ": " + std::to_string(block.size() - pos) +
                                  " bytes at offset " + std::to_string(pos) +
                                  " that the reader did not judge",
                              at, Fault::kStrayBytes);
        }
        for (std::size_t i : found) {
            const Warning& w = model_.damage[i];
            if (!LeftOutByEveryUse(w.part)) Refuse(w);
            met_.insert(i);
            Repair(w.detail + " (" + std::string(PolicyOf(w.part).name) + ", left out)");
        }
    }

    // Leaves out the chunk at `path` when the reader read it as damaged; refuses the file when a
    // use needs it. A detail-level chunk that says something to a reading it is not damaged for
    // is kept as it is.
    bool LeaveOutDamaged(const ChunkPath& path, const Visual& v, std::uint32_t id) {
        const std::vector<std::size_t> found = DamageAt(path, false);
        if (found.empty()) return false;
        for (std::size_t i : found) {
            if (!LeftOutByEveryUse(model_.damage[i].part)) Refuse(model_.damage[i]);
            met_.insert(i);
        }
        if (id == chunk::kIndexWindow && v.header.formatVersion != kFormatVersion3) {
            if (KeepsAReading(v)) {
                for (std::size_t i : found) kept_.push_back(model_.damage[i]);
                return false;
            }
        }
        std::string parts;
        for (std::size_t i : found) {
            parts += std::string(PolicyOf(model_.damage[i].part).name) + ", ";
        }
        Repair(model_.damage[found.front()].detail + " (" + parts + "left out)");
        return true;
    }

    // Chunk 6 is read twice: the picture draws its table, the converter takes the first index at
    // offset 20. Without the chunk both read "everything from the first triangle"; one that is
    // damaged for one reading may still say something else to the other.
    static bool KeepsAReading(const Visual& v) {
        const bool smdFromElsewhere = v.windowFirstIndex / 3 != 0 && v.indices.count / 3 != 0;
        return smdFromElsewhere || v.detail.has_value();
    }

    Buffer Children(Bytes content, const ChunkPath& path, const Visual& v) {
        Buffer out;
        out.reserve(content.size());
        std::size_t pos = 0;
        // The reader read this chunk whole: every child is a whole chunk, one Visual each.
        for (std::size_t k = 0; pos < content.size() && k < v.children.size(); ++k) {
            const std::uint32_t raw = LoadU32(content.data() + pos);
            const std::uint32_t size = LoadU32(content.data() + pos + 4);
            const std::uint32_t id = ChunkIdOf(raw);
            ChunkPath here = path;
            here.push_back(id);
            if (raw != id) {
                Repair(Where(here) + ": identifier " + Hex(raw) + " carries bit 31; written as " +
                       std::to_string(id));
            }
            const Buffer child =
                Block(content.subspan(pos + kChunkFrameSize, size), here, v.children[k], false);
            PutChunk(out, id, child);
            pos += kChunkFrameSize + size;
        }
        return out;
    }

    // The texture chunk: texture name, shader name (absent in some files), and whatever follows,
    // each name replaced by the first edit that matches it.
    Buffer Texture(Bytes content, const Visual& v) {
        const auto* text = reinterpret_cast<const char*>(content.data());
        const std::string_view all(text, content.size());
        const std::size_t textureEnd = std::min(all.find('\0'), all.size());
        std::string_view rest = all.substr(std::min(textureEnd + 1, all.size()));
        std::string texture(all.substr(0, textureEnd));
        const auto mesh = meshIndex_.find(&v);
        const bool ownName = mesh != meshIndex_.end() &&
                             mesh->second < edits_.meshTextures.size() &&
                             edits_.meshTextures[mesh->second].has_value();
        if (ownName) texture = StoredAssetName(*edits_.meshTextures[mesh->second]);
        for (std::size_t i = 0; i < edits_.textures.size() && !ownName; ++i) {
            if (SameAssetName(v.texture, edits_.textures[i].from)) {
                texture = StoredAssetName(edits_.textures[i].to);
                ++result_.textureMatches[i];
                break;
            }
        }
        std::optional<std::string> shader;
        if (!rest.empty()) {
            const std::size_t shaderEnd = std::min(rest.find('\0'), rest.size());
            shader = std::string(rest.substr(0, shaderEnd));
            rest = rest.substr(std::min(shaderEnd + 1, rest.size()));
            for (std::size_t i = 0; i < edits_.shaders.size(); ++i) {
                if (SameAssetName(v.shader, edits_.shaders[i].from)) {
                    shader = StoredAssetName(edits_.shaders[i].to);
                    ++result_.shaderMatches[i];
                    break;
                }
            }
        }
        Buffer out;
        PutText(out, texture);
        if (shader) PutText(out, *shader);
        for (char c : rest) out.push_back(std::byte(static_cast<unsigned char>(c)));
        return out;
    }

    const Model& model_;
    std::string_view name_;
    const ModelEdits& edits_;
    PassResult& result_;
    std::map<const Visual*, std::size_t> meshIndex_;  // place among DrawableMeshes
    std::set<std::size_t> met_;                       // damage entries left out or kept
    std::vector<Warning> kept_;                       // damage of detail levels kept as they are
};

}  // namespace

bool PassResult::AnyEditApplied() const {
    auto any = [](const std::vector<std::size_t>& v) {
        return std::any_of(v.begin(), v.end(), [](std::size_t n) { return n > 0; });
    };
    return any(textureMatches) || any(shaderMatches) || motionRefsApplied || userDataApplied;
}

bool SameAssetName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto fold = [](char c) { return c == '/' ? '\\' : FoldAscii(c); };
               return fold(x) == fold(y);
           });
}

std::string StoredAssetName(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

PassResult PassModel(Bytes file, std::string_view name, const ModelEdits& edits) {
    const Model model = ReadModel(file, name);
    PassResult result;
    result.formatVersion = model.root.header.formatVersion;
    result.hasBones = !model.bones.empty();
    result.textureMatches.assign(edits.textures.size(), 0);
    result.shaderMatches.assign(edits.shaders.size(), 0);
    const bool v3 = result.formatVersion == kFormatVersion3;
    result.motionRefsApplied = edits.motionRefs.has_value() && !v3 && result.hasBones;
    result.userDataApplied = edits.userData.has_value() && !v3;

    Pass pass(model, name, edits, result);
    result.bytes = pass.Block(file, {}, model.root, true);
    pass.CheckAllMet();

    // Strict in what is written: the result must read back whole, with nothing left to say.
    // (The detail levels kept as they are read as they did.)
    const Model written = ReadModel(result.bytes, name);
    for (const Warning& w : written.damage) {
        const bool kept =
            std::any_of(pass.Kept().begin(), pass.Kept().end(),
                        [&](const Warning& k) { return k.part == w.part && k.path == w.path; });
        if (!kept) {
            throw FormatError(
                std::string(name) + ": the repaired file still reads with damage: " + w.Text(),
                w.path, w.fault);
        }
    }
    return result;
}

}  // namespace ogf
