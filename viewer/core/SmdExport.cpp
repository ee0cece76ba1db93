/*
 * Runs the external converter on the working copy model.ogf in the work folder and moves the SMD
 * files it writes to the smd subfolder into a folder the user picks. SMD1Click refuses to start
 * while running_ is set and asks for the folder. Export snapshots the smd folder before the run,
 * so the new files of a failed or cancelled run can be removed. It then turns the way the run
 * ended into an ExportOutcome and shows at most one error box.
 */
#include "viewer/core/SmdExport.h"

#include <string>

#include "viewer/core/SmdOutput.h"
#include "viewer/core/UiPort.h"
#include "viewer/core/ViewerState.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWorkingCopyName = "model.ogf";

std::string_view TrimLines(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    // Text made only of spaces, tabs, CR and LF gives an empty view.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

// The converter's own error text comes first. Without it, a crash notice, and failing that the
// exit code, so exit code 3 gives the exit-code message with "3".
std::string ConverterFailureText(const ConverterResult& run, const MessageSource& texts) {
    const std::string_view message = TrimLines(run.standardError);
    if (!message.empty()) return texts(msg::kConverterFailed, {message});
    if (run.crashed) return texts(msg::kConverterCrashed);
    return texts(msg::kConverterExitCode, {std::to_string(run.exitCode)});
}

SmdExport::SmdExport(ViewerState& state, UiPort& ui, ExportProgress& progress)
    : state_(state), ui_(ui), progress_(progress) {}

fs::path SmdExport::ConverterPath(const fs::path& programFolder) {
    return FileLocations::PortableIn(programFolder).ConverterProgram;
}

ExportResult SmdExport::SMD1Click() {
    // While the converter runs the window stays live; a second export then waits its turn.
    if (running_ || !state_.ModelLoaded) return {};
    const std::optional<std::string> folder =
        ui_.AskFolder(LocalMessage(state_, msg::kExportFolderTitle));
    if (!folder) return {};
    // Sets running_ for the whole export and clears it on every way out of this function, an
    // exception from Export included.
    struct RunningFlag {
        bool& flag;
        explicit RunningFlag(bool& f) : flag(f) { flag = true; }
        ~RunningFlag() { flag = false; }
    } running(running_);
    return Export(fs::path(*folder));
}

ExportResult SmdExport::Export(const fs::path& destination) {
    ExportResult result;
    const fs::path bin = state_.Locations().WorkFolder;
    const fs::path output = bin / "smd";
    const fs::path converter = state_.Locations().ConverterProgram;
    // Taken before the run so that RemoveNewSmdFiles can tell which files this run produced.
    const SmdSnapshot before = SnapshotSmdFiles(output);

    const ConverterResult run =
        RunConverter(converter, {std::string(kWorkingCopyName)}, bin,
                     fs::path(state_.CurrentModelPath).filename().string(), progress_);
    if (!run.started) {
        ShowError(
            LocalMessage(state_, msg::kConverterNotStarted, {converter.string(), run.startError}));
        result.outcome = ExportOutcome::ConverterFailed;
        return result;
    }
    if (!run.Succeeded()) {
        // What a stopped or failed run wrote may be cut short; it must not reach a later export.
        RemoveNewSmdFiles(output, before);
        if (run.cancelled) {
            result.outcome = ExportOutcome::Cancelled;
        } else {
            ShowError(ConverterFailureText(run, MessagesOf(state_)));
            result.outcome = ExportOutcome::ConverterFailed;
        }
        return result;
    }

    // Even with problems the files that did move are reported in result.written.
    SmdCollection collected = CollectSmdFiles(output, destination, MessagesOf(state_));
    result.written = std::move(collected.written);
    result.outcome = ExportOutcome::Exported;
    if (!collected.problems.empty()) {
        std::string text;
        for (const std::string& problem : collected.problems) {
            // The problems are joined by two carriage returns, so all of them appear in a single
            // message box.
            if (!text.empty()) text += "\r\r";
            text += problem;
        }
        ShowError(text);
        result.outcome = ExportOutcome::CopyFailed;
    }
    return result;
}

void SmdExport::ShowError(std::string_view text) {
    ui_.ShowMessage(kErrorCaption, text, MessageIcon::Error);
}

}  // namespace kestrel
