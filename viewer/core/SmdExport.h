#pragma once

// The SMD export: the converter rigbridge turns the working copy bin/model.ogf into SMD files in
// bin/smd, which are then moved into a folder the user chooses.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/ConverterRun.h"
#include "viewer/core/MessageTexts.h"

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
};

// The converter's own message (it speaks English) under the viewer's lead line, or what is known
// of its end when it gave none.
std::string ConverterFailureText(const ConverterResult& run, const MessageSource& texts);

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
    void ShowError(std::string_view text);

    ViewerState& state_;
    UiPort& ui_;
    ExportProgress& progress_;
    bool running_ = false;
};

}  // namespace kestrel
