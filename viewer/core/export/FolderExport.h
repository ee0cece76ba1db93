#pragma once

// The export of the open model's whole folder: the converter's folder run (rigbridge --gltf-dir,
// --obj-dir or --smd-dir) converts every model below that folder straight into a folder the user
// chooses, each at its path relative to the model's folder, with the textures and meshes folders
// of the settings. The converter skips what is already up to date there and writes every file
// through a temporary name, so a cancelled export leaves only whole files and a second export
// into the same folder carries on where the first stopped.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/export/ConverterRun.h"
#include "viewer/core/export/SmdExport.h"

namespace kestrel {

class UiPort;
class ViewerState;

enum class FolderExportFormat { Smd, Gltf, Obj };

// "rigbridge: 12/2000 tree/a.ogf: converted": the converter's line for a model done. Sets `done`,
// `total` and `model`; false for any other line.
bool ParseProgressLine(std::string_view line, std::size_t& done, std::size_t& total,
                       std::string& model);

class FolderExport {
  public:
    FolderExport(ViewerState& state, UiPort& ui, ExportProgress& progress,
                 FolderExportFormat format);

    // The commands "Всю папку модели > в *.SMD / *.OBJ / *.glTF": asks for the destination folder
    // and runs the converter on the open model's folder with the progress shown (the models done
    // of all). At the end the converter's report is shown in one message, as information when
    // every model was converted or skipped, as a warning when some were refused: its counts in
    // the user's language and where the report lies (the converter's own lines are English). A
    // converter that failed otherwise is reported as an error. A cancelled export shows no
    // message: its note says so, and that the models done by then stay in the folder. `written`
    // is left empty: the report names what happened.
    ExportResult Click();

    bool Running() const { return running_; }

    static std::vector<std::string> ConverterArguments(FolderExportFormat format,
                                                       const std::string& destination,
                                                       const std::string& modelFolder,
                                                       const std::string& texturesFolder,
                                                       const std::string& meshesFolder);

  private:
    ExportResult Export(const std::filesystem::path& destination);

    ViewerState& state_;
    UiPort& ui_;
    ExportProgress& progress_;
    FolderExportFormat format_;
    bool running_ = false;
};

// The counts of a folder run's report, from its first line ("rigbridge: 3 models: 2 converted, 0
// skipped as up to date, 1 refused, 0 with warnings"); nothing for a report that does not begin
// so.
struct FolderRunCounts {
    std::size_t models = 0, converted = 0, upToDate = 0, refused = 0, withWarnings = 0;
};
std::optional<FolderRunCounts> ReportCounts(std::string_view report);

// The first `lines` lines of a report, and a last line naming the report file when there are
// more.
std::string ReportExcerpt(const std::string& report, std::size_t lines,
                          const std::filesystem::path& reportFile);

}  // namespace kestrel
