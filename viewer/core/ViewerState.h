#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "viewer/core/CameraState.h"
#include "viewer/core/ViewerSettings.h"

class TOGFModel;

namespace kestrel {

// Statistics of the open model.
struct TMInf {
    std::string FileName;  // full path, empty when no model is open
    std::int32_t PolyCount = 0;
    std::int32_t VertCount = 0;
};

inline constexpr std::size_t kTextureSlots = 11;

// Paths of every texture file passed to the loader since the current model was opened.
struct TLoadedTextureFiles {
    std::array<std::string, kTextureSlots> Files;
    std::int32_t Count = 0;
};

// The whole program-wide state of the viewer: one instance, owned by the application and passed
// by reference, so each test starts from a clean one.
class ViewerState {
  public:
    // programFolder: the folder of the executable (config.cfg, bin/, lng/, Data/cam/ below it).
    explicit ViewerState(std::filesystem::path programFolder);
    ~ViewerState();
    ViewerState(const ViewerState&) = delete;
    ViewerState& operator=(const ViewerState&) = delete;

    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    std::filesystem::path ConfigPath() const { return programFolder_ / "config.cfg"; }

    TViewerSettings ViewerSettings;
    TCameraState CameraState;

    // The one loaded model; lives until the next opening or the end of the program.
    std::unique_ptr<TOGFModel> CurrentModel;
    bool ModelLoaded = false;      // the frame draws CurrentModel only while this is set
    std::string CurrentModelPath;  // the path given to the last opening
    TMInf CurrentModelInfo;

    std::vector<std::string> TextureNameList;
    std::vector<std::string> BoneNameList;
    std::vector<std::string> MotionNameList;

    // Texture tables: the path of each mesh's texture (editable by the replacement window), the
    // flag that makes the loader take paths from it, and the files loaded so far.
    std::array<std::string, kTextureSlots> TexturePathTable;
    bool UseReplacedPaths = false;
    TLoadedTextureFiles LoadedTextureFiles;

    // The *.ogf files of ModelFolder in listing order, for next / previous.
    std::vector<std::string> ModelFolderList;
    std::string ModelFolder;  // with its trailing separator; empty until the first opening

  private:
    std::filesystem::path programFolder_;
};

}  // namespace kestrel
