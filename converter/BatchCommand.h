#pragma once

// The converter's folder runs: "--gltf-dir OUT", "--obj-dir OUT" or "--smd-dir OUT", with
// [--textures DIR] [--meshes DIR] [-j N] and one or more PATHs, each a model file or a folder
// searched for models (*.ogf in any letter case) below it. Every model is written below OUT at
// its path relative to the PATH it came from:
//
//   --gltf-dir  OUT/<relative path>.glb
//   --obj-dir   OUT/<relative path>.obj, with its .mtl and images beside it
//   --smd-dir   OUT/<relative path without .ogf>/ holding reference.smd and one file per motion,
//               the same files a single-model run writes into "smd"
//   --ogf-dir   OUT/<relative path>: the model repaired and edited as `--ogf` does; a model that no
//               edit matches is written with its repairs only, and the summary counts the models
//               each edit changed (an edit that changed none fails the run)
//
// A model whose output is newer than the model and than the motion files it uses is skipped, so
// a run that was stopped continues where it stopped.

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/batch/BatchFormat.h"
#include "converter/model/OgfEdits.h"

namespace rigbridge {

struct BatchRequest {
    BatchFormat format = BatchFormat::kGltf;
    std::filesystem::path output;
    std::optional<std::filesystem::path> textures;
    // Where a model's motion references (chunks 19 and 24) are looked up; none: not looked up.
    std::optional<std::filesystem::path> meshes;
    unsigned jobs = 0;    // models converted side by side; 0: one per core
    OgfEditSet ogfEdits;  // --ogf-dir: the edits (the user data file not read yet)
    std::vector<std::filesystem::path> inputs;
};

// The usage line of a folder run, as --help and its usage errors print it.
std::string_view BatchUsage();

// Whether the arguments name a folder run (one of the -dir options).
bool IsBatchCommand(std::span<const std::string_view> args);

// The request the arguments make; nothing (and `usageError` set) when they are malformed.
std::optional<BatchRequest> ParseBatch(std::span<const std::string_view> args,
                                       std::string& usageError);

// Runs the folder run the arguments name. The summary goes to `out` (and to
// OUT/rigbridge-report.txt), progress and usage errors to `err`: on a terminal (`errIsTerminal`)
// one line updated in place, else a plain line now and then. Returns 0 when no model was refused,
// 1 when one was (or an edit changed no model), 2 for a usage error, and 128 + the signal's number
// when SIGINT or SIGTERM stopped the run.
int RunBatch(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
             bool errIsTerminal);

}  // namespace rigbridge
