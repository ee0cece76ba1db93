#pragma once

#include <cstdint>
#include <string>

#include "viewer/model/ModelInfo.h"
#include "viewer/model/TextureTables.h"

namespace kestrel {

// The image library and GL work of making one texture, behind an interface so that the loading
// rules run in tests without a GL context. DevilTextureBackend is the program's one.
class TextureBackend {
  public:
    virtual ~TextureBackend() = default;
    // Loads a DDS file into the image library's current image: 0, or the library's error code.
    virtual std::int32_t LoadImage(const std::string& path) = 0;
    // Makes a GL texture of the current image and returns its name, left bound.
    virtual std::uint32_t MakeTexture() = 0;
};

// The main-window items a load reports to.
class ModelLoadUi {
  public:
    virtual ~ModelLoadUi() = default;
    // A message box with the caption "Error!", the error icon and an OK button.
    virtual void ShowLoaderMessage(const std::string& text) = 0;
    // Status panel 1 gets `text` appended to what it shows.
    virtual void AppendTextureStatus(const std::string& text) = 0;
    // Enables or disables a main-window command by its component name (N12, SMD1).
    virtual void SetCommandEnabled(const std::string& name, bool enabled) = 0;
};

// Everything outside the model that loading it reads or fills.
struct ModelLoadContext {
    TMInf& CurrentModelInfo;
    TStringList& TextureNameList;
    TStringList& BoneNameList;
    TStringList& MotionNameList;
    TTexturePathTable& TexturePathTable;
    bool UseReplacedPaths = false;
    TLoadedTextureFiles& LoadedTextureFiles;
    TextureBackend& Textures;
    ModelLoadUi& Ui;
};

}  // namespace kestrel
