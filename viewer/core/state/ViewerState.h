#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "textures/DdsHeader.h"
#include "viewer/core/camera/CameraControl.h"
#include "viewer/core/camera/CameraState.h"
#include "viewer/core/locations/FileLocations.h"
#include "viewer/core/state/ViewerSettings.h"
#include "viewer/model/ModelInfo.h"
#include "viewer/model/TextureTables.h"

namespace kestrel {

class ModelAnimation;
class TOGFModel;

// The whole program-wide state of the viewer: one instance, owned by the application and passed
// by reference, so each test starts from a clean one.
class ViewerState {
  public:
    // programFolder: the folder of the executable, in the portable layout (config.cfg, bin/, lng/,
    // Data/cam/ below it).
    explicit ViewerState(const std::filesystem::path& programFolder);
    explicit ViewerState(FileLocations locations);
    ~ViewerState();
    ViewerState(const ViewerState&) = delete;
    ViewerState& operator=(const ViewerState&) = delete;

    const std::filesystem::path& ProgramFolder() const { return locations_.ProgramFolder; }
    const FileLocations& Locations() const { return locations_; }
    std::filesystem::path ConfigPath() const { return locations_.ConfigFile(); }

    TViewerSettings ViewerSettings;
    TCameraState CameraState;
    TDragState DragState;  // the mouse drags over the viewport, applied by each model frame

    // The one loaded model; lives until the next opening or the end of the program.
    std::unique_ptr<TOGFModel> CurrentModel;
    bool ModelLoaded = false;      // the frame draws CurrentModel only while this is set
    std::string CurrentModelPath;  // the path given to the last opening
    // The open dialog's file name: the last confirmed choice, empty when its last run was cancelled
    // or it never ran.
    std::string LoadModelFileName;
    TMInf CurrentModelInfo;

    TStringList TextureNameList;
    TStringList BoneNameList;
    TStringList MotionNameList;

    // Texture tables: the path of each mesh's texture (editable by the replacement window), the
    // flag that makes the loader take paths from it, and the files loaded so far.
    TTexturePathTable TexturePathTable;
    bool UseReplacedPaths = false;
    TLoadedTextureFiles LoadedTextureFiles;
    // The largest texture side the loader's gate lets through: GL's limit, which the viewport
    // sets once its context exists (a model opened before that is gated at the format's cap).
    std::uint32_t MaxTextureSide = kDdsMaxSide;

    // The *.ogf files of ModelFolder in listing order, for next / previous.
    std::vector<std::string> ModelFolderList;
    std::string ModelFolder;  // with its trailing separator; empty until the first opening

    // The motions of the model shown and the pose they put it in; null for a model without bones.
    std::unique_ptr<ModelAnimation> Animation;
    bool ShowBones = false;  // the skeleton drawn as lines over the model
    // The motion files the model names that the meshes folder does not hold (as the model names
    // them), so the user learns why its motions are missing; empty when all were found.
    std::vector<std::string> MissingMotionFiles;

  private:
    FileLocations locations_;
};

}  // namespace kestrel
