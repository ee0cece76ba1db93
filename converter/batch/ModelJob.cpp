/*
 * Converts one listed model of a folder run, or skips it when its output is still current.
 * ConvertModel first asks UpToDate, which compares the output mark's write time with the model
 * file and with every motion file the model references. Otherwise it calls Convert, which reads
 * and checks everything before writing through the OGF, SMD, OBJ or glTF writer. Warnings from
 * reading, scene building and motion files collect in the outcome. Any exception becomes a refused
 * outcome, and every reason and warning is reduced to one line by ReasonLine.
 */
#include "converter/batch/ModelJob.h"

#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <system_error>

#include "converter/batch/SmdFolder.h"
#include "converter/export/ExportScene.h"
#include "converter/export/GltfExport.h"
#include "converter/export/ObjExport.h"
#include "converter/model/BrokenValues.h"
#include "converter/model/InputFile.h"
#include "converter/model/ModelReader.h"
#include "ogf/ModelPass.h"
#include "ogf/Motion.h"
#include "ogf/OutputError.h"
#include "textures/MotionFiles.h"

namespace rigbridge {

namespace fs = std::filesystem;

namespace {

// Motions are attached only when the output can hold them (not OBJ) and a meshes folder is given
// to resolve references against.
bool CarriesMotions(const BatchSettings& settings) {
    return settings.format != BatchFormat::kObj && settings.meshes.has_value();
}

// The motion files the model's references name, each once, in the order named; a reference that
// names no file is a warning.
std::vector<fs::path> ReferencedMotionFiles(const std::vector<std::string>& references,
                                            const fs::path& meshes,
                                            std::vector<std::string>* warnings) {
    // Files are deduplicated by the path string FindMotionFile returns, so two references that
    // resolve to the same file read it once. A null `warnings` (as UpToDate passes) drops
    // unresolved references silently.
    std::vector<fs::path> files;
    std::set<std::string> seen;
    for (const std::string& reference : references) {
        const std::string file = kestrel::FindMotionFile(meshes.string(), reference);
        if (file.empty()) {
            if (warnings) {
                // Spaces and tabs are trimmed only for the message: "  walk\t" is reported as
                // "walk", and an all-blank reference as an empty name.
                const std::size_t first = reference.find_first_not_of(" \t");
                const std::size_t last = reference.find_last_not_of(" \t");
                const std::string name =
                    first == std::string::npos ? "" : reference.substr(first, last - first + 1);
                warnings->push_back("motion reference \"" + NameText(name) +
                                    "\" names no .omf file below " + meshes.string());
            }
        } else if (seen.insert(file).second) {
            files.emplace_back(file);
        }
    }
    return files;
}

// Nothing comes back when the file is missing or its time cannot be read, so callers treat the
// output as stale.
std::optional<fs::file_time_type> WriteTime(const fs::path& path) {
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return time;
}

// The mark must be strictly newer: a mark and model both at the same time count as stale and are
// converted again. Each resolved motion file must also be older than the mark, and a motion file
// that vanished makes the model stale.
bool UpToDate(const BatchSettings& settings, const ListedModel& model, const fs::path& mark) {
    const std::optional<fs::file_time_type> written = WriteTime(mark);
    const std::optional<fs::file_time_type> changed = WriteTime(model.file);
    if (!written || !changed || *written <= *changed) return false;
    if (!CarriesMotions(settings)) return true;
    try {
        // The whole model is parsed just to learn its motion references, because that is the only
        // way to reach them.
        const InputFile file = InputFile::Read(model.file);
        const ogf::Model source = ogf::ReadModel(file.Bytes(), file.Name());
        for (const fs::path& motion :
             ReferencedMotionFiles(source.motionRefs, *settings.meshes, nullptr)) {
            const std::optional<fs::file_time_type> motionChanged = WriteTime(motion);
            if (!motionChanged || *written <= *motionChanged) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;  // converted again, which names what is wrong
    }
}

// The motion files of the model's references that fit its bones, read; the rest are warnings.
struct ReferencedMotions {
    std::vector<InputFile> files;  // the motions' bytes stay here
    // Index for index with `files`: sets[i] was read from files[i].
    std::vector<ogf::MotionSet> sets;
};

// Each resolved file is checked in turn: its own damage, then whether it fits the bone names, then
// broken values against the model's bones. The first failing check turns into a warning and the
// file is left out. Read errors are handled the same way, so one bad motion file never refuses the
// model.
ReferencedMotions ReadReferencedMotions(const BatchSettings& settings, const ConverterModel& model,
                                        std::vector<std::string>& warnings) {
    ReferencedMotions motions;
    // A model whose skeleton is left out has no bones to move.
    if (!CarriesMotions(settings) || !model.FileSkeleton) return motions;
    const std::vector<std::string> boneNames = model.FileBoneNames();
    for (const fs::path& path :
         ReferencedMotionFiles(model.MotionRefs, *settings.meshes, &warnings)) {
        try {
            InputFile file = InputFile::Read(path);
            ogf::MotionSet set = ogf::ReadMotionFile(file.Bytes(), file.Name());
            if (set.damage) {
                warnings.push_back(NameText(*set.damage) + " (motion file left out)");
            } else if (const auto why = ogf::MotionFileMismatch(set, boneNames)) {
                warnings.push_back(file.Name() + ": does not fit the model: " + *why +
                                   " (motion file left out)");
            } else if (const std::string broken = FirstBrokenMotionValue(set.motions, model.Bones);
                       !broken.empty()) {
                warnings.push_back(file.Name() + ": " + broken + " (motion file left out)");
            } else {
                motions.files.push_back(std::move(file));
                motions.sets.push_back(std::move(set));
            }
        } catch (const std::exception& e) {
            warnings.push_back(std::string(e.what()) + " (motion file left out)");
        }
    }
    return motions;
}

// Makes only the parent; an existing parent is no error. A failure becomes an OutputError naming
// the folder, so the model is refused with that reason.
void CreateFolderOf(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        throw ogf::OutputError(path.parent_path().string() +
                               ": cannot create the folder: " + ec.message());
    }
}

// The export writers' warning lines ("rigbridge: warning: ...") without their prefix.
void TakeWarningLines(const std::string& text, std::vector<std::string>& warnings) {
    // Blank lines are dropped, and at most one prefix is removed: "rigbridge: warning: no texture"
    // becomes "no texture". A line with neither prefix is kept whole.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        for (std::string_view prefix : {"rigbridge: warning: ", "warning: "}) {
            if (line.starts_with(prefix)) {
                line.erase(0, prefix.size());
                break;
            }
        }
        warnings.push_back(line);
    }
}

// kOgf falls through to kSmd here, but Convert handles kOgf before it calls this.
ogf::Use UseOf(BatchFormat format) {
    switch (format) {
        case BatchFormat::kGltf:
            return ogf::Use::kGltf;
        case BatchFormat::kObj:
            return ogf::Use::kObj;
        case BatchFormat::kSmd:
        case BatchFormat::kOgf:
            break;
    }
    return ogf::Use::kSmd;
}

// The model written back as OGF, with its repairs (warnings) and edits.
void PassOgf(const BatchSettings& settings, const InputFile& file, const fs::path* output,
             ModelOutcome& outcome) {
    // The edits' effect is worked out before the output check, so a null `output` (an up-to-date
    // model) still fills editsApplied without writing anything.
    const ogf::PassResult result =
        ogf::PassModel(file.Bytes(), file.Name(), settings.ogfEdits.edits);
    outcome.editsApplied = AppliedEdits(result, settings.ogfEdits);
    if (!output) return;
    // The pass's repairs replace any earlier warnings and are recorded only when the file is
    // really written.
    outcome.warnings = result.repairs;
    CreateFolderOf(*output);
    WriteOgfFile(result.bytes, *output);
}

void Convert(const BatchSettings& settings, const ListedModel& model, ModelOutcome& outcome) {
    const fs::path output = OutputOf(settings, model.relative);
    const InputFile file = InputFile::Read(model.file);
    if (settings.format == BatchFormat::kOgf) {
        PassOgf(settings, file, &output, outcome);
        return;
    }
    // Everything is read and checked before a byte is written; what the output can do without
    // is a warning of the damage policy, as in the single-model run.
    const ogf::Use use = UseOf(settings.format);
    std::vector<ogf::Warning> damage;
    ConverterModel converted = ReadModel(file.Bytes(), file.Name(), use, damage);
    // As in the single-model runs: a value that would break the output refuses the model.
    const bool skin = use != ogf::Use::kObj && converted.ExportsSkeleton();
    RefuseBrokenValues(converted,
                       use == ogf::Use::kSmd ? WrittenParts::kGeometryAndFirstLinks
                       : skin                ? WrittenParts::kGeometryAndSkeleton
                                             : WrittenParts::kGeometry,
                       file.Name());
    // Damage warnings are added only once the broken-value check has passed; on a refusal
    // ConvertModel clears them anyway.
    for (const ogf::Warning& w : damage) outcome.warnings.push_back(w.Text());
    // Without bind poses the bones cannot be placed: the meshes are written without a skin.
    if (converted.SkeletonLeftOut && use == ogf::Use::kGltf) {
        outcome.warnings.push_back(
            "the meshes are written without a skin (the bones have no bind pose)");
    }
    ReferencedMotions motions = ReadReferencedMotions(settings, converted, outcome.warnings);

    if (settings.format == BatchFormat::kSmd) {
        // For SMD the referenced motions join the model's own, so WriteSmdFolder writes them all
        // into the one folder.
        for (const ogf::MotionSet& set : motions.sets) {
            converted.Motions.insert(converted.Motions.end(), set.motions.begin(),
                                     set.motions.end());
        }
        // For SMD `output` is the model's folder itself: this makes its parent, and WriteSmdFolder
        // makes the folder.
        CreateFolderOf(output);
        WriteSmdFolder(converted, output);
        return;
    }
    std::ostringstream sceneWarnings;
    // Scene warnings go to a stream and are turned into outcome lines, so they do not reach the
    // terminal directly.
    const ExportScene scene = MakeExportScene(converted, settings.textures, sceneWarnings);
    TakeWarningLines(sceneWarnings.str(), outcome.warnings);
    CreateFolderOf(output);
    if (settings.format == BatchFormat::kObj) {
        WriteObj(scene, output);
        return;
    }
    // These are pointers into converted.Motions and motions.sets, which both live until WriteGltf
    // returns; neither may grow after these loops.
    std::vector<const Motion*> animations;
    for (const Motion& m : converted.Motions) animations.push_back(&m);
    for (const ogf::MotionSet& set : motions.sets) {
        for (const Motion& m : set.motions) animations.push_back(&m);
    }
    WriteGltf(converted, scene, animations, output);
}

}  // namespace

// With output "OUT" and relative "actors/a.ogf": kGltf gives "OUT/actors/a.glb", kObj gives
// "OUT/actors/a.obj", kOgf gives "OUT/actors/a.ogf" with its extension kept as given, and kSmd
// gives the folder "OUT/actors/a".
fs::path OutputOf(const BatchSettings& settings, const fs::path& relative) {
    fs::path out = settings.output / relative;
    switch (settings.format) {
        case BatchFormat::kGltf:
            return out.replace_extension(".glb");
        case BatchFormat::kObj:
            return out.replace_extension(".obj");
        case BatchFormat::kOgf:
            return out;
        case BatchFormat::kSmd:
            break;
    }
    return out.replace_extension();
}

fs::path OutputMark(const BatchSettings& settings, const fs::path& relative) {
    const fs::path out = OutputOf(settings, relative);
    // For SMD the mark is the reference file inside the folder, e.g. "OUT/actors/a/reference.smd",
    // because it is moved in last.
    return settings.format == BatchFormat::kSmd ? out / kSmdFolderMark : out;
}

std::string ReasonLine(std::string_view message, const std::string& modelPath) {
    std::string line(message);
    // Only one lead is stripped: with modelPath "tree/a.ogf", "tree/a.ogf > chunk 24: bad" becomes
    // "chunk 24: bad".
    for (const std::string& lead : {modelPath + ": ", modelPath + " > "}) {
        if (line.starts_with(lead)) {
            line.erase(0, lead.size());
            break;
        }
    }
    // Control bytes and DEL become '?', so a message such as "x\ny" stays one line, "x?y".
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return line;
}

ModelOutcome ConvertModel(const BatchSettings& settings, const ListedModel& model) {
    ModelOutcome outcome;
    const std::string name = model.file.string();
    try {
        // UpToDate catches its own read errors and answers false, so a damaged model reaches
        // Convert, and its refusal states the cause.
        if (UpToDate(settings, model, OutputMark(settings, model.relative))) {
            outcome.kind = ModelOutcome::Kind::kUpToDate;
            // What the edits changed counts for the run as a whole.
            if (settings.format == BatchFormat::kOgf && !settings.ogfEdits.Empty()) {
                try {
                    PassOgf(settings, InputFile::Read(model.file), nullptr, outcome);
                } catch (const std::exception&) {
                    outcome.editsApplied.clear();
                }
            }
            return outcome;
        }
        Convert(settings, model, outcome);
        outcome.kind = ModelOutcome::Kind::kConverted;
    } catch (const std::bad_alloc&) {
        outcome.kind = ModelOutcome::Kind::kRefused;
        outcome.reason = "out of memory";
        outcome.warnings.clear();
    } catch (const std::exception& e) {
        outcome.kind = ModelOutcome::Kind::kRefused;
        outcome.reason = ReasonLine(e.what(), name);
        outcome.warnings.clear();  // the refusal says what matters
    }
    // Warnings lose the model path like the reason; a refused model has none left by this point.
    for (std::string& w : outcome.warnings) w = ReasonLine(w, name);
    return outcome;
}

}  // namespace rigbridge
