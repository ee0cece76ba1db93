#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "converter/Rotation.h"
#include "converter/SmdText.h"
#include "converter/SmdWriters.h"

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

std::string FoldCase(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace

std::vector<std::string> MotionFileNames(const std::vector<Motion>& motions) {
    std::unordered_set<std::string> taken{"reference"};
    // Per name, the first suffix not yet found taken: many motions of one name cost linear time.
    std::unordered_map<std::string, int> nextSuffix;
    std::vector<std::string> names;
    names.reserve(motions.size());
    for (const Motion& m : motions) {
        const std::string base = SafeName(m.Name);
        std::string name = base;
        int& n = nextSuffix.try_emplace(FoldCase(base), 2).first->second;
        while (taken.count(FoldCase(name))) name = base + "_" + std::to_string(n++);
        taken.insert(FoldCase(name));
        names.push_back(std::move(name));
    }
    return names;
}

void WriteMotion(const ConverterModel& model, const Motion& motion,
                 const std::filesystem::path& path) {
    SmdFile out(path);
    WriteHeaderAndNodes(out, model.Bones);
    out.Text("skeleton\n");
    // A bone with one rotation key has the same angles in every frame.
    std::vector<Angles> still(motion.Tracks.size());
    for (std::size_t b = 0; b < motion.Tracks.size(); ++b) {
        const RotationKeyView& keys = motion.Tracks[b].RotationKeys;
        if (keys.single) still[b] = MatrixToAngles(QuaternionToMatrix(keys[0]));
    }
    for (std::uint32_t k = 0; k < motion.FrameCount; ++k) {
        out.Text("time ").Int(k).EndLine();
        for (std::size_t b = 0; b < motion.Tracks.size(); ++b) {
            const BoneTrack& track = motion.Tracks[b];
            const Angles a = track.RotationKeys.single
                                 ? still[b]
                                 : MatrixToAngles(QuaternionToMatrix(track.RotationKeys[k]));
            const ogf::Vec3 t = track.Translation(k);
            out.NumberLine(static_cast<std::int64_t>(b), {t.x, t.y, t.z, a.x, a.y, a.z});
        }
    }
    out.Text("end\n");
    out.Close();
}

}  // namespace rigbridge
