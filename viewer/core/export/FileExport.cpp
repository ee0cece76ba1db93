/*
 * Exports the open model to glTF or OBJ. Click asks for a destination folder and then calls
 * Export. Export empties the output subfolder of the work folder and picks a stem that is free in
 * the destination. It then runs the converter on the working copy, which writes into that
 * subfolder. Afterwards every file found there is copied into the destination in name order
 * without overwriting, and each copied file is removed. Name clashes and copy failures are
 * gathered and reported together, and they can turn the outcome into CopyFailed.
 */
#include "viewer/core/export/FileExport.h"

#include <algorithm>
#include <system_error>

#include "viewer/core/export/ExportMotionFiles.h"
#include "viewer/core/export/SmdOutput.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

// The working copy's name goes last in the converter's arguments. The output subfolder is named
// relative to the converter's working folder and also sits under the work folder.
constexpr std::string_view kWorkingCopyName = "model.ogf";
constexpr std::string_view kOutputFolderName = "export";

// The files a format writes besides its main one share its stem: the first free stem makes all of
// them free ("walker", "walker (2)", ...).
std::string FreeStem(const fs::path& folder, const std::string& stem, ExportFileFormat format) {
    // Only these extensions are checked for a clash: one file for glTF, and the .obj and .mtl pair
    // for OBJ.
    const std::vector<std::string> extensions = format == ExportFileFormat::Gltf
                                                    ? std::vector<std::string>{".glb"}
                                                    : std::vector<std::string>{".obj", ".mtl"};
    for (int number = 1;; ++number) {
        // Number 1 is the bare stem. For example, with walker.obj taken but "walker (2).obj" and
        // ".mtl" both free, the result is "walker (2)".
        const std::string candidate =
            number < 2 ? stem : stem + " (" + std::to_string(number) + ")";
        bool free = true;
        for (const std::string& extension : extensions) {
            // A name counts as free when FreeName gives back the same path. If any one extension
            // is taken, the whole candidate is taken.
            free =
                free && FreeName(folder, candidate + extension) == folder / (candidate + extension);
        }
        // Past 100000 tries the candidate is returned even if it is taken, which bounds the loop.
        if (free || number > 100000) return candidate;
    }
}

}  // namespace

FileExport::FileExport(ViewerState& state, UiPort& ui, ExportProgress& progress,
                       ExportFileFormat format)
    : state_(state), ui_(ui), progress_(progress), format_(format) {}

std::vector<std::string> FileExport::ConverterArguments(
    ExportFileFormat format, const std::string& output, const std::string& texturesFolder,
    const std::vector<std::string>& motionFiles) {
    // For example, glTF with textures folder "t" and one motion "a.omf" gives: --gltf export/x.glb
    // --textures t --omf a.omf model.ogf. OBJ never receives motion files.
    std::vector<std::string> args{format == ExportFileFormat::Gltf ? "--gltf" : "--obj", output};
    if (!texturesFolder.empty()) args.insert(args.end(), {"--textures", texturesFolder});
    if (format == ExportFileFormat::Gltf) {
        for (const std::string& file : motionFiles) args.insert(args.end(), {"--omf", file});
    }
    args.emplace_back(kWorkingCopyName);
    return args;
}

ExportResult FileExport::Click() {
    const std::optional<fs::path> folder = AskExportFolder(state_, ui_, running_);
    // Choosing no folder returns an empty result and runs nothing.
    if (!folder) return {};
    const RunningExport running(running_);
    return Export(*folder);
}

ExportResult FileExport::Export(const fs::path& destination) {
    ExportResult result;
    const fs::path output = state_.Locations().WorkFolder / kOutputFolderName;
    // The output folder holds one run's files only: whatever an earlier run left goes.
    std::error_code ec;
    // Both calls report into ec, which is never read, so a failure here does not stop the export.
    fs::remove_all(output, ec);
    fs::create_directories(output, ec);

    const std::string stem =
        FreeStem(destination, fs::path(state_.CurrentModelPath).stem().string(), format_);
    const std::string main = stem + (format_ == ExportFileFormat::Gltf ? ".glb" : ".obj");
    // An outcome comes back only when the run failed. The lambda passed here removes the whole
    // output subfolder.
    if (const auto failed = RunExportConverter(
            state_, ui_, progress_,
            ConverterArguments(format_, (fs::path(kOutputFolderName) / main).string(),
                               state_.ViewerSettings.textures, MotionFilesForExport(state_)),
            [&] {
                std::error_code ignored;
                fs::remove_all(output, ignored);
            })) {
        result.outcome = *failed;
        return result;
    }

    // The files refer to each other by name, so each keeps its name; one that appeared in the
    // destination meanwhile is not replaced.
    std::vector<std::string> problems;
    std::vector<fs::path> files;
    // ec is set again by the iterator's constructor. Listing stops at the first error, so any
    // files not listed yet stay in the output subfolder.
    for (fs::directory_iterator it(output, ec), end; !ec && it != end; it.increment(ec)) {
        files.push_back(it->path());
    }
    // Sorting makes the copies and any problem messages come in name order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const fs::path target = destination / file.filename();
        std::error_code copyError;
        // With copy_options::none, a taken target fails with file_exists instead of being
        // replaced.
        if (fs::copy_file(file, target, fs::copy_options::none, copyError)) {
            result.written.push_back(target);
            // Only a copied file is removed from the output. The result of this remove is not
            // checked.
            fs::remove(file, copyError);
        } else if (copyError == std::errc::file_exists) {
            problems.push_back(LocalMessage(state_, msg::kExportFileTaken, {target.string()}));
        } else {
            problems.push_back(
                LocalMessage(state_, msg::kSmdNotCopied,
                             {file.string(), destination.string(), copyError.message()}));
        }
    }
    result.outcome = ExportOutcome::Exported;
    // The outcome becomes CopyFailed when ReportCopyProblems returns true, even though
    // result.written may already list files that were moved.
    if (ReportCopyProblems(ui_, problems)) result.outcome = ExportOutcome::CopyFailed;
    return result;
}

}  // namespace kestrel
