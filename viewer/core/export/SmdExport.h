#pragma once

// The SMD export: the converter rigbridge turns the working copy bin/model.ogf into SMD files in
// bin/smd, which are then moved into a folder the user chooses.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/export/ConverterRun.h"
#include "viewer/core/messages/MessageTexts.h"

namespace kestrel {

class UiPort;
class ViewerState;

enum class ExportOutcome {
    NotRun,           // no model open, another export running, or no folder chosen
    Cancelled,        // the user stopped the converter; nothing copied
    ConverterFailed,  // it could not start or did not succeed; nothing copied
    CopyFailed,       // some files could not be moved; they stay in bin/smd
    Exported,
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::NotRun;
    std::vector<std::filesystem::path> written;  // files made in the chosen folder
    // What the window's status bar says of the export when nothing else does (a cancelled
    // folder export), in the user's language; empty for nothing.
    std::string note;
};

// The converter's own message (it speaks English) under the viewer's lead line, or what is known
// of its end when it gave none. With `modelPath`, the working copy the converter read is named by
// the user's own file.
std::string ConverterFailureText(const ConverterResult& run, const MessageSource& texts,
                                 std::string_view modelPath = {});

// What every export through the converter shares.
//
// The folder an export goes to, asked of the user; nothing when no model is open, an export is
// running (`running`) or the user cancels.
std::optional<std::filesystem::path> AskExportFolder(const ViewerState& state, UiPort& ui,
                                                     bool running);

// Sets a flag for as long as it lives: while the converter runs the window stays live, and a
// second export waits its turn.
struct RunningExport {
    bool& flag;
    explicit RunningExport(bool& f) : flag(f) { flag = true; }
    ~RunningExport() { flag = false; }
    RunningExport(const RunningExport&) = delete;
    RunningExport& operator=(const RunningExport&) = delete;
};

// Runs the converter with `arguments` in the working folder on the open model, `progress` shown.
// Nothing when it succeeded; otherwise `discard` removes what the run may have written, a failure
// is shown in one message (a cancelled run is not), and the outcome is returned.
std::optional<ExportOutcome> RunExportConverter(ViewerState& state, UiPort& ui,
                                                ExportProgress& progress,
                                                const std::vector<std::string>& arguments,
                                                const std::function<void()>& discard);

// What an export could not copy into the chosen folder, in one message (the problems a paragraph
// each); false when there is nothing to report.
bool ReportCopyProblems(UiPort& ui, const std::vector<std::string>& problems);

class SmdExport {
  public:
    SmdExport(ViewerState& state, UiPort& ui, ExportProgress& progress);

    // The command "в *.SMD": asks for the destination folder, runs the converter on the working
    // copy of the open model (however it was opened) and waits for its end with the progress
    // shown, then moves the SMD files it wrote into the folder under free names. A failure is
    // reported in one message box; a cancelled converter is stopped and its output discarded.
    ExportResult SMD1Click();

    bool Running() const { return running_; }

    // The converter program below the program folder of the portable layout.
    static std::filesystem::path ConverterPath(const std::filesystem::path& programFolder);

  private:
    ExportResult Export(const std::filesystem::path& destination);

    ViewerState& state_;
    UiPort& ui_;
    ExportProgress& progress_;
    bool running_ = false;
};

}  // namespace kestrel
