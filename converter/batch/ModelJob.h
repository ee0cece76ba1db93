#pragma once

// One model of a folder run: skipped when its output is up to date, else read and written through
// the single-model writers, its motion references resolved below the meshes folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "converter/batch/BatchFormat.h"
#include "converter/batch/ModelList.h"
#include "converter/model/OgfEdits.h"

namespace rigbridge {

struct BatchSettings {
    BatchFormat format = BatchFormat::kGltf;
    std::filesystem::path output;
    std::optional<std::filesystem::path> textures;
    std::optional<std::filesystem::path> meshes;
    OgfEditSet ogfEdits;  // kOgf: the edits, the user data read
};

struct ModelOutcome {
    enum class Kind { kNotStarted, kConverted, kUpToDate, kRefused };
    Kind kind = Kind::kNotStarted;
    std::string reason;                 // why it was refused
    std::vector<std::string> warnings;  // what was left out, one line each
    // kOgf: per edit of BatchSettings::ogfEdits, whether it changed the model (also for a model
    // skipped as up to date, whose output it changed before).
    std::vector<bool> editsApplied;
};

// Where the model's output goes: the .glb or .obj file, or the folder of its SMD files.
std::filesystem::path OutputOf(const BatchSettings& settings,
                               const std::filesystem::path& relative);

// The file whose time is that of the model's last whole output: the .glb, the .obj (the OBJ
// writer puts it in place after its .mtl and images) or the folder's reference.smd (put in place
// after the motion files).
std::filesystem::path OutputMark(const BatchSettings& settings,
                                 const std::filesystem::path& relative);

// Converts the model, or leaves it when its mark is newer than the model file and than every
// motion file its references name (glTF and SMD with a meshes folder). Never throws: a model that
// cannot be converted comes back refused, with the reason.
ModelOutcome ConvertModel(const BatchSettings& settings, const ListedModel& model);

// A reason or warning as one line, without the model's own path in front when the message starts
// with it ("model.ogf: why" or "model.ogf > chunk 24: why").
std::string ReasonLine(std::string_view message, const std::string& modelPath);

}  // namespace rigbridge
