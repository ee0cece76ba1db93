#pragma once

// The export to glTF (one .glb file) and to OBJ (.obj, .mtl and the textures as .png): the
// converter rigbridge writes the files from the working copy bin/model.ogf into bin/export, and
// they are then moved into a folder the user chooses, as the SMD export does.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/export/ConverterRun.h"
#include "viewer/core/export/SmdExport.h"

namespace kestrel {

class UiPort;
class ViewerState;

enum class ExportFileFormat { Gltf, Obj };

class FileExport {
  public:
    FileExport(ViewerState& state, UiPort& ui, ExportProgress& progress, ExportFileFormat format);

    // The commands "в *.glTF" and "в *.OBJ": asks for the destination folder and runs the
    // converter with the textures folder of the settings and the motion files loaded for the
    // model, with the progress shown. The files are named after the model; a name already taken
    // in the folder gets the first free number ("walker (2).glb"), chosen so that an OBJ and its
    // .mtl share it. Nothing in the folder is ever overwritten. A failure is reported in one
    // message box; a cancelled converter is stopped and its output discarded.
    ExportResult Click();

    bool Running() const { return running_; }

    // The converter's arguments for writing `output` (relative to bin) from the working copy.
    static std::vector<std::string> ConverterArguments(ExportFileFormat format,
                                                       const std::string& output,
                                                       const std::string& texturesFolder,
                                                       const std::vector<std::string>& motionFiles);

  private:
    ExportResult Export(const std::filesystem::path& destination);

    ViewerState& state_;
    UiPort& ui_;
    ExportProgress& progress_;
    ExportFileFormat format_;
    bool running_ = false;
};

}  // namespace kestrel
