#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "converter/maths/Rotation.h"
#include "converter/smd/Parallel.h"
#include "converter/smd/SmdText.h"
#include "converter/smd/SmdWriters.h"
#include "ogf/AsciiCase.h"

namespace rigbridge {

namespace {

// Path separators, the drive colon, the characters Windows refuses in file names, and controls.
bool UnsafeInFileName(unsigned char c) {
    return c < 0x20 || c == 0x7F ||
           std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// File systems take names of at most 255 bytes; this leaves room for a suffix and ".smd".
constexpr std::size_t kMaxFileNameStem = 200;

std::string SafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return std::string(std::max<std::size_t>(name.size(), 1), '_');
    std::string out = name.substr(0, kMaxFileNameStem);
    for (char& c : out) {
        if (UnsafeInFileName(static_cast<unsigned char>(c))) c = '_';
    }
    return out;
}

}  // namespace

std::vector<std::string> MotionFileNames(const std::vector<Motion>& motions) {
    std::unordered_set<std::string> taken{"reference"};
    // Per name, the first suffix not yet found taken: many motions of one name cost linear time.
    std::unordered_map<std::string, int> nextSuffix;
    std::vector<std::string> names;
    names.reserve(motions.size());
    for (const Motion& m : motions) {
        const std::string base = SafeName(m.name);
        std::string name = base;
        int& n = nextSuffix.try_emplace(ogf::ToLowerAscii(base), 2).first->second;
        while (taken.count(ogf::ToLowerAscii(name))) name = base + "_" + std::to_string(n++);
        taken.insert(ogf::ToLowerAscii(name));
        names.push_back(std::move(name));
    }
    return names;
}

namespace {

// Each distinct rotation key of one bone once: held poses and motions that return to the same key
// repeat keys, and the angles cost three arc tangents. An open addressing table on the key's 8
// bytes gives the position of the key among the distinct ones; Clear() forgets every entry at
// once. The table stops taking new keys at half full, so its size stays bounded whatever the
// motion's length (a key it cannot take is counted as a new one each time).
class DistinctKeys {
  public:
    explicit DistinctKeys(std::size_t keys) {
        std::size_t size = 16;
        while (size < 2 * keys && size < kMaxSlots) size *= 2;
        slots_.resize(size);
        mask_ = size - 1;
        keys_.reserve(keys);
    }

    void Clear() {
        if (++stamp_ == 0) {  // the stamps went round: empty the slots for real
            for (Slot& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
        used_ = 0;
        keys_.clear();
    }

    // The position of the key of `frame` in Keys().
    std::uint32_t Of(const RotationKeyView& keys, std::uint32_t frame) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, keys.keys.data() + std::size_t{frame} * ogf::kRotationKeySize,
                    sizeof bits);
        std::size_t i = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & mask_;
        for (; slots_[i].stamp == stamp_; i = (i + 1) & mask_) {
            if (slots_[i].key == bits) return slots_[i].position;
        }
        const auto position = static_cast<std::uint32_t>(keys_.size());
        keys_.push_back(keys[frame]);
        if (2 * (used_ + 1) <= slots_.size()) {
            slots_[i] = {bits, stamp_, position};
            ++used_;
        }
        return position;
    }

    std::span<const Quaternion> Keys() const { return keys_; }

  private:
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 16;
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;
        std::uint32_t position = 0;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    std::uint32_t stamp_ = 0;
    std::vector<Quaternion> keys_;
};

// Frames are taken in blocks, each bone's angles and translations for the block first: the table of
// distinct keys serves one bone at a time. A block's values fit in the processor's cache (about
// 200 KB) and the same memory serves every block, so no fresh memory is touched frame after frame.
std::uint32_t FramesPerBlock(std::size_t bones) {
    constexpr std::size_t kAnglesPerBlock = std::size_t{1} << 13;
    return static_cast<std::uint32_t>(
        std::clamp<std::size_t>(kAnglesPerBlock / std::max<std::size_t>(bones, 1), 64, 65536));
}

// Blocks formatted on other threads are held as text until their turn: about 1 MB each.
std::uint32_t FramesPerSharedBlock(std::size_t bones) {
    constexpr std::size_t kLinesPerBlock = std::size_t{1} << 14;
    return static_cast<std::uint32_t>(
        std::max<std::size_t>(kLinesPerBlock / std::max<std::size_t>(bones, 1), 1));
}

// The frames first .. first + count - 1 of a motion: the angles of every bone that moves, then
// the lines frame by frame. `still` holds the angles of the bones with one rotation key.
class FrameWriter {
  public:
    FrameWriter(const Motion& motion, std::span<const Angles> still, std::uint32_t block)
        : motion_(motion),
          block_(block),
          distinct_(block),
          position_(block),
          distinctAngles_(block),
          angles_(motion.bones.size() * block),
          translations_(motion.bones.size() * block),
          bones_(motion.bones.size()) {
        // What of a bone's line stays the same from frame to frame is formatted once: the line
        // is a fixed head, the values that change (translation, then angles), and a fixed tail.
        for (std::size_t b = 0; b < motion.bones.size(); ++b) {
            const BoneTrack& track = motion.bones[b];
            BoneLine& line = bones_[b];
            line.movingRotation = !track.rotations.single;
            line.movingTranslation = !track.translations.keys.empty();
            const ogf::Vec3 t = track.Translation(0);
            const Angles a = still[b];
            std::string head = std::to_string(b), tail;
            if (!line.movingTranslation) head += ValuesText({t.x, t.y, t.z});
            if (!line.movingRotation) {
                (line.movingTranslation ? tail : head) += ValuesText({a.x, a.y, a.z});
            }
            (line.movingTranslation || line.movingRotation ? tail : head) += '\n';
            line.head = PaddedText(head);
            line.tail = PaddedText(tail);
        }
    }

    void Write(SmdFile& out, std::uint32_t first, std::uint32_t count) {
        const std::size_t bones = motion_.bones.size();
        for (std::size_t b = 0; b < bones; ++b) {
            // A bone's keys lie together in the file, so they are read bone by bone: frame by
            // frame the reads would jump between as many places as there are bones.
            const BoneTrack& track = motion_.bones[b];
            if (bones_[b].movingTranslation) {
                ogf::Vec3* row = translations_.data() + b * block_;
                for (std::uint32_t k = 0; k < count; ++k) row[k] = track.Translation(first + k);
            }
            const RotationKeyView& keys = track.rotations;
            if (keys.single) continue;
            // The angles of the distinct keys are worked out together, several at a time.
            distinct_.Clear();
            for (std::uint32_t k = 0; k < count; ++k) position_[k] = distinct_.Of(keys, first + k);
            KeysToAngles(distinct_.Keys(), distinctAngles_);
            Angles* row = angles_.data() + b * block_;
            for (std::uint32_t k = 0; k < count; ++k) row[k] = distinctAngles_[position_[k]];
        }
        for (std::uint32_t k = first; k < first + count; ++k) {
            out.Text("time ").Int(k).EndLine();
            for (std::size_t b = 0; b < bones; ++b) {
                const BoneLine& line = bones_[b];
                const Angles& a = angles_[b * block_ + (k - first)];
                if (line.movingTranslation) {
                    const ogf::Vec3& t = translations_[b * block_ + (k - first)];
                    if (line.movingRotation) {
                        out.Line(line.head, {t.x, t.y, t.z, a.x, a.y, a.z}, line.tail);
                    } else {
                        out.Line(line.head, {t.x, t.y, t.z}, line.tail);
                    }
                } else if (line.movingRotation) {
                    out.Line(line.head, {a.x, a.y, a.z}, line.tail);
                } else {
                    out.Copy(line.head);
                }
            }
        }
    }

  private:
    struct BoneLine {
        bool movingTranslation = false, movingRotation = false;
        PaddedText head, tail;
    };

    const Motion& motion_;
    std::uint32_t block_;
    DistinctKeys distinct_;
    std::vector<std::uint32_t> position_;  // of each frame's key among the distinct ones
    std::vector<Angles> distinctAngles_;
    std::vector<Angles> angles_;           // bone-major: bone b's frames at b x block
    std::vector<ogf::Vec3> translations_;  // likewise
    std::vector<BoneLine> bones_;
};

}  // namespace

void WriteMotion(const ConverterModel& model, const Motion& motion,
                 const std::filesystem::path& path, unsigned threads) {
    SmdFile out(path);
    WriteHeaderAndNodes(out, model.Bones);
    out.Text("skeleton\n");
    const std::size_t bones = motion.bones.size();
    // A bone with one rotation key has the same angles in every frame.
    std::vector<Angles> still(bones);
    for (std::size_t b = 0; b < bones; ++b) {
        const RotationKeyView& keys = motion.bones[b].rotations;
        if (keys.single) still[b] = MatrixToAngles(QuaternionToMatrix(keys[0]));
    }
    const std::uint32_t frames = motion.frameCount;
    const std::uint32_t shared = FramesPerSharedBlock(bones);
    if (threads <= 1 || frames <= shared) {
        const std::uint32_t block = std::min(FramesPerBlock(bones), std::max(frames, 1u));
        FrameWriter writer(motion, still, block);
        for (std::uint32_t first = 0; first < frames; first += block) {
            writer.Write(out, first, std::min(block, frames - first));
        }
    } else {
        // Rounds of one block per thread, formatted side by side and written in order.
        std::vector<std::unique_ptr<FrameWriter>> writers;
        for (unsigned t = 0; t < threads; ++t) {
            writers.push_back(std::make_unique<FrameWriter>(motion, still, shared));
        }
        for (std::uint32_t round = 0; round < frames;
             round += static_cast<std::uint32_t>(
                 std::min<std::uint64_t>(std::uint64_t{shared} * threads, frames - round))) {
            std::vector<std::unique_ptr<SmdFile>> texts;
            std::vector<std::function<void()>> jobs;
            for (unsigned t = 0; t < threads; ++t) {
                const std::uint64_t first = round + std::uint64_t{t} * shared;
                if (first >= frames) break;
                const auto count =
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(shared, frames - first));
                texts.push_back(std::make_unique<SmdFile>());
                jobs.push_back([&writer = *writers[t], &text = *texts.back(), first, count] {
                    writer.Write(text, static_cast<std::uint32_t>(first), count);
                });
            }
            RunJobs(jobs);
            for (const auto& text : texts) out.Text(text->Memory());
        }
    }
    out.Text("end\n");
    out.Close();
}

}  // namespace rigbridge
