/*
 * Turns a glTF document into an OGF model or an OMF motion file, and parses the --omf-out command
 * line. OgfBytesFromGltf loads and imports the document and writes the OGF bytes. It then reads
 * those bytes back through the model reader and refuses them if the reader reports any damage.
 * WriteOgfFromGltf and WriteOmfFromGltf run their work inside Guarded, which turns any exception
 * into one line and an exit status. Both write through WriteWhole, and import warnings are printed
 * only when the model was written.
 */
#include "converter/OgfFromGltf.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "converter/CommandText.h"
#include "converter/Converter.h"
#include "converter/import/GltfError.h"
#include "converter/import/GltfImport.h"
#include "converter/import/GltfLoad.h"
#include "converter/import/GltfTransforms.h"
#include "converter/model/InputFile.h"
#include "ogf/DamagePolicy.h"
#include "ogf/Model.h"
#include "ogf/ModelWriter.h"
#include "ogf/ReplacingFile.h"

namespace rigbridge {

namespace {

void WriteWhole(const std::filesystem::path& out, const std::vector<std::byte>& bytes) {
    ogf::ReplacingFile file(out);
    file.stream().write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
    // Commit is the last step and is reached only if the write did not throw.
    file.Commit();
}

// Catches std::bad_alloc first, since it is also a std::exception. Every other failure becomes the
// exception's text on one line.
int Guarded(std::ostream& err, const std::function<void()>& work) {
    try {
        work();
        return kExitOk;
    } catch (const std::bad_alloc&) {
        err << "rigbridge: out of memory\n";
    } catch (const std::exception& e) {
        err << "rigbridge: " << OneLine(e.what()) << '\n';
    }
    return kExitFailed;
}

}  // namespace

std::vector<std::byte> OgfBytesFromGltf(const std::filesystem::path& in,
                                        const GltfToOgfOptions& options,
                                        std::vector<std::string>& warnings) {
    const tinygltf::Model document = gltfin::LoadGltfFile(in);
    const std::string name = in.filename().string();
    gltfin::ImportResult result =
        gltfin::ImportGltf(document, name, {options.textureFolder, options.shader});
    std::vector<std::byte> bytes;
    try {
        // A writer error is rethrown as a GltfError prefixed with the input file name, so the
        // refusal says which document failed.
        bytes = ogf::WriteOgf(result.form);
    } catch (const ogf::WriteError& e) {
        throw gltfin::GltfError(name + ": " + e.what());
    }
    // What is written must read back whole; a model our own reader warns about is not written.
    const ogf::Model model = ogf::ReadModel(ogf::Bytes(bytes.data(), bytes.size()), name);
    const std::vector<ogf::Warning> damage = ogf::WarningsFor(model, ogf::Use::kPicture, name);
    if (!damage.empty()) {
        // Only the first damage warning appears in the refusal line.
        throw gltfin::GltfError(
            name + ": the model made from it does not read back whole: " + damage.front().Text());
    }
    // The out-parameter is filled only on success; after any throw it keeps what it held.
    warnings = std::move(result.warnings);
    return bytes;
}

int WriteOgfFromGltf(const OgfFromGltfRequest& request) {
    std::vector<std::string> warnings;
    std::ostream& err = *request.err;
    // The lambda captures warnings by reference and fills it, but they are printed only when the
    // status shows the file was written.
    const int status = Guarded(err, [&] {
        const std::vector<std::byte> bytes =
            OgfBytesFromGltf(request.input, request.options, warnings);
        WriteWhole(request.output, bytes);
    });
    if (status == kExitOk) {
        for (const std::string& w : warnings) err << "rigbridge: warning: " << OneLine(w) << '\n';
    }
    return status;
}

int WriteOmfFromGltf(const std::filesystem::path& out, const std::filesystem::path& skeleton,
                     const std::filesystem::path& in, std::ostream& err) {
    return Guarded(err, [&] {
        // The skeleton model is read and checked before the glTF document is loaded, so a bad
        // model is refused first.
        const InputFile modelFile = InputFile::Read(skeleton);
        const ogf::Model model = ogf::ReadModel(modelFile.Bytes(), modelFile.Name());
        if (model.bones.empty()) throw gltfin::GltfError(modelFile.Name() + ": no bones");
        const tinygltf::Model document = gltfin::LoadGltfFile(in);
        const std::string name = in.filename().string();
        const gltfin::MotionImport imported = gltfin::ImportGltfMotions(document, name);
        // The model's bones in its order; each glTF bone must be one of them.
        std::map<std::string, std::size_t> modelBone;
        std::vector<ogf::FormBone> bones;
        // Builds the output skeleton in the model's bone order. The first bone's parent is
        // cleared, and a missing bind pose becomes the zero vector. For a duplicated name,
        // try_emplace keeps the first index, so a later bone of that name cannot receive a glTF
        // track.
        for (std::size_t b = 0; b < model.bones.size(); ++b) {
            const ogf::BoneInfo& info = model.bones[b];
            modelBone.try_emplace(info.name, b);
            ogf::FormBone bone;
            bone.name = info.name;
            bone.parent = b == 0 ? std::string() : info.parent;
            bone.bindRotation = info.bindRotation.value_or(ogf::Vec3{});
            bone.bindPosition = info.bindPosition.value_or(ogf::Vec3{});
            bones.push_back(std::move(bone));
        }
        // For each model bone, the index of the glTF bone that drives it, or nothing. If two glTF
        // bones share a name, the later one wins.
        std::vector<std::optional<std::size_t>> fromBone(bones.size());
        for (std::size_t g = 0; g < imported.bones.size(); ++g) {
            const auto it = modelBone.find(imported.bones[g].name);
            if (it == modelBone.end()) {
                throw gltfin::GltfError(name + ": bone \"" + imported.bones[g].name +
                                        "\" is not a bone of " + modelFile.Name());
            }
            fromBone[it->second] = g;
        }
        std::vector<ogf::FormMotion> motions;
        for (const ogf::FormMotion& m : imported.motions) {
            ogf::FormMotion motion;
            motion.name = m.name;
            motion.frames = m.frames;
            // One track per model bone, in model order. Example: model bones root, spine, head,
            // with the document animating only head, give fromBone = {none, none, 0}. Root and
            // spine then get m.frames copies of their bind pose.
            for (std::size_t b = 0; b < bones.size(); ++b) {
                if (fromBone[b]) {
                    motion.bones.push_back(m.bones[*fromBone[b]]);
                    continue;
                }
                // A bone the document does not move stays at its bind pose.
                ogf::FormTrack track;
                const ogf::Quat q = gltfin::BindKey(bones[b].bindRotation);
                // The bind rotation and position are repeated once per frame, so this track has as
                // many keys as the imported ones.
                track.rotations.assign(m.frames, q);
                track.translations.assign(m.frames, bones[b].bindPosition);
                motion.bones.push_back(std::move(track));
            }
            motions.push_back(std::move(motion));
        }
        std::vector<std::byte> bytes;
        try {
            bytes = ogf::WriteOmf(motions, bones);
        } catch (const ogf::WriteError& e) {
            throw gltfin::GltfError(name + ": " + e.what());
        }
        WriteWhole(out, bytes);
    });
}

// --omf-out anywhere in the arguments selects this command, even after a "--".
bool IsMotionFileCommand(std::span<const std::string_view> args) {
    return std::any_of(args.begin(), args.end(),
                       [](std::string_view a) { return a == "--omf-out"; });
}

int RunMotionFileCommand(std::span<const std::string_view> args, std::ostream& err) {
    std::optional<std::filesystem::path> out, skeleton, input;
    bool namesOnly = false;
    // After a "--", every argument is a file name. An option takes the next argument as its value,
    // and a later repeat of it overrides an earlier one. The size check lets a lone "-" count as a
    // file name.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (!namesOnly && a == "--") {
            namesOnly = true;
            continue;
        }
        if (!namesOnly && (a == "--omf-out" || a == "--skeleton")) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "rigbridge: " << a << " needs a value\n";
                return kExitUsage;
            }
            (a == "--omf-out" ? out : skeleton) = std::filesystem::path(std::string(args[++i]));
            continue;
        }
        if (!namesOnly && a.size() > 1 && a.front() == '-') {
            err << "rigbridge: unknown option " << OneLine(a) << " with --omf-out\n";
            return kExitUsage;
        }
        // A second file name is a usage error, not a replacement for the first.
        if (input) {
            err << "rigbridge: expected one glTF file\n";
            return kExitUsage;
        }
        input = std::filesystem::path(std::string(a));
    }
    // All three are required; a missing one prints the usage line.
    if (!out || !skeleton || !input) {
        err << "rigbridge: usage: rigbridge --omf-out OUT.omf --skeleton MODEL.ogf IN.gltf\n";
        return kExitUsage;
    }
    return WriteOmfFromGltf(*out, *skeleton, *input, err);
}

}  // namespace rigbridge
