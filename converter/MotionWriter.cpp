#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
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

std::string SafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return std::string(std::max<std::size_t>(name.size(), 1), '_');
    std::string out = name;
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
    std::vector<std::string> names;
    names.reserve(motions.size());
    for (const Motion& m : motions) {
        const std::string base = SafeName(m.Name);
        std::string name = base;
        for (int n = 2; taken.count(FoldCase(name)); ++n) name = base + "_" + std::to_string(n);
        taken.insert(FoldCase(name));
        names.push_back(std::move(name));
    }
    return names;
}

namespace {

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

}  // namespace

void WriteMotions(const ConverterModel& model, const std::filesystem::path& folder) {
    const std::vector<std::string> names = MotionFileNames(model.Motions);
    // The files are independent of each other: the processor's cores write them side by side.
    // The first failure stops the others from starting new files and is the one reported.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    auto work = [&] {
        for (std::size_t i = next++; i < names.size() && !failed; i = next++) {
            try {
                WriteMotion(model, model.Motions[i], folder / (names[i] + ".smd"));
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!error) error = std::current_exception();
                failed = true;
            }
        }
    };
    const std::size_t workers =
        std::min<std::size_t>(names.size(), std::max(1u, std::thread::hardware_concurrency()));
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work);
        work();
    }  // joins the threads
    if (error) std::rethrow_exception(error);
}

}  // namespace rigbridge
