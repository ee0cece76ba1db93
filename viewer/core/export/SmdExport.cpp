/*
 * Runs the converter on the working copy of the open model and moves the SMD files it writes into
 * a folder the user picks. SMD1Click asks for the folder through AskExportFolder, which refuses
 * while running_ is set or no model is loaded, then holds a RunningExport guard for the whole
 * Export. Export snapshots the converter's output folder (the work folder's "smd") before
 * RunExportConverter starts, so a failed or stopped run can remove only what it wrote. On success,
 * the export record is loaded, CollectSmdFiles moves the files and the record is saved again, and
 * copy problems are shown in one message.
 */
#include "viewer/core/export/SmdExport.h"

#include <string>

#include "viewer/core/export/SmdOutput.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

// The single argument an SMD export gives the converter, and the name under which the converter's
// messages refer to the file it read.
constexpr std::string_view kWorkingCopyName = "model.ogf";

// An all-blank text gives an empty view, so a converter that wrote only whitespace counts as one
// that said nothing; for example "  a\n" gives first 2, last 2 and length 1, so "a".
std::string_view TrimLines(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::string ConverterFailureText(const ConverterResult& run, const MessageSource& texts,
                                 std::string_view modelPath) {
    const std::string_view trimmed = TrimLines(run.standardError);
    std::string message(trimmed);
    if (!modelPath.empty()) {
        // The converter read the working copy; the user knows the file by its own path.
        const std::string copy = "rigbridge: " + std::string(kWorkingCopyName) + ":";
        const std::string own = "rigbridge: " + std::string(modelPath) + ":";
        // The search resumes after the inserted text rather than at `at`: with a model path of
        // "model.ogf" the own prefix equals the copy's, and searching from `at` would find it
        // again forever.
        for (std::size_t at = message.find(copy); at != std::string::npos;
             at = message.find(copy, at + own.size())) {
            message.replace(at, copy.size(), own);
        }
    }
    // A converter that said anything is reported by its words; only a silent one is reported as
    // crashed or by its exit code.
    if (!message.empty()) return texts(msg::kConverterFailed, {message});
    if (run.crashed) return texts(msg::kConverterCrashed);
    return texts(msg::kConverterExitCode, {std::to_string(run.exitCode)});
}

SmdExport::SmdExport(ViewerState& state, UiPort& ui, ExportProgress& progress)
    : state_(state), ui_(ui), progress_(progress) {}

fs::path SmdExport::ConverterPath(const fs::path& programFolder) {
    return FileLocations::PortableIn(programFolder).ConverterProgram;
}

std::optional<fs::path> AskExportFolder(const ViewerState& state, UiPort& ui, bool running) {
    // An export still running or no open model ends here before any dialog opens.
    if (running || !state.ModelLoaded) return std::nullopt;
    const std::optional<std::string> folder =
        ui.AskFolder(LocalMessage(state, msg::kExportFolderTitle));
    if (!folder) return std::nullopt;
    return fs::path(*folder);
}

bool ReportCopyProblems(UiPort& ui, const std::vector<std::string>& problems) {
    if (problems.empty()) return false;
    std::string text;
    for (const std::string& problem : problems) {
        // Each problem is its own paragraph, separated from the previous one by two "\r".
        if (!text.empty()) text += "\r\r";
        text += problem;
    }
    ui.ShowMessage(kErrorCaption, text, MessageIcon::Error);
    return true;
}

std::optional<ExportOutcome> RunExportConverter(ViewerState& state, UiPort& ui,
                                                ExportProgress& progress,
                                                const std::vector<std::string>& arguments,
                                                const std::function<void()>& discard) {
    const fs::path converter = state.Locations().ConverterProgram;
    const ConverterResult run =
        RunConverter(converter, arguments, state.Locations().WorkFolder,
                     fs::path(state.CurrentModelPath).filename().string(), progress);
    // A converter that never started wrote nothing, so `discard` is not called and the message
    // names the program path and the start error.
    if (!run.started) {
        ui.ShowMessage(
            kErrorCaption,
            LocalMessage(state, msg::kConverterNotStarted, {converter.string(), run.startError}),
            MessageIcon::Error);
        return ExportOutcome::ConverterFailed;
    }
    // nullopt tells the caller to go on and collect the output.
    if (run.Succeeded()) return std::nullopt;
    // What a stopped or failed run wrote may be cut short; it must not reach a later export.
    discard();
    // A cancelled run has had its output discarded and is reported by its outcome alone, with no
    // message.
    if (run.cancelled) return ExportOutcome::Cancelled;
    ui.ShowMessage(kErrorCaption,
                   ConverterFailureText(run, MessagesOf(state), state.CurrentModelPath),
                   MessageIcon::Error);
    return ExportOutcome::ConverterFailed;
}

ExportResult SmdExport::SMD1Click() {
    const std::optional<fs::path> folder = AskExportFolder(state_, ui_, running_);
    if (!folder) return {};
    // running_ stays true until Export returns, early failures included, because the guard's
    // destructor clears it.
    const RunningExport running(running_);
    return Export(*folder);
}

ExportResult SmdExport::Export(const fs::path& destination) {
    ExportResult result;
    const fs::path output = state_.Locations().WorkFolder / "smd";
    // Taken before the run, so that RemoveNewSmdFiles keeps files of earlier runs whose name, time
    // and size are unchanged.
    const SmdSnapshot before = SnapshotSmdFiles(output);
    if (const auto failed =
            RunExportConverter(state_, ui_, progress_, {std::string(kWorkingCopyName)},
                               [&] { RemoveNewSmdFiles(output, before); })) {
        result.outcome = *failed;
        return result;
    }

    // The same model's export replaces the files its earlier exports wrote there.
    SmdExportRecord record =
        SmdExportRecord::Load(state_.Locations().WorkFolder / kSmdExportRecordName);
    SmdCollection collected =
        CollectSmdFiles(output, destination, MessagesOf(state_), &record, state_.CurrentModelPath);
    // Saved even when some copies failed, so the files that did arrive are replaced, not
    // renumbered, by the next export of this model.
    record.Save();
    result.written = std::move(collected.written);
    result.outcome = ExportOutcome::Exported;
    // Files already moved stay listed in `written` even when the outcome becomes CopyFailed.
    if (ReportCopyProblems(ui_, collected.problems)) result.outcome = ExportOutcome::CopyFailed;
    return result;
}

}  // namespace kestrel
