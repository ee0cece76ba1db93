#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "viewer/model/ModelLoadContext.h"

namespace kestrel::test {

// Stands in for DevIL and GL: every texture the gate lets through "loads" (unless the test says
// otherwise), and each texture made gets the next name from 100 on.
class FakeTextureBackend final : public TextureBackend {
  public:
    std::uint32_t MaxTextureSide() override { return maxSide; }
    TextureLoadResult LoadImage(const std::string& path, std::span<const std::byte>,
                                const DdsImageInfo& gated) override {
        loaded.push_back(path);
        widths.push_back(gated.width);
        if (auto forced = errors.find(path); forced != errors.end()) return {forced->second, {}};
        return {};
    }
    std::uint32_t MakeTexture() override { return nextTexture++; }

    std::vector<std::string> loaded;             // paths handed to the decoder, in order
    std::vector<std::uint32_t> widths;           // the gate's width for each
    std::map<std::string, std::int32_t> errors;  // path -> error code to report
    std::uint32_t nextTexture = 100;
    std::uint32_t maxSide = kDdsMaxSide;
};

// A small DDS texture that the gate accepts: 4 x 4 pixels of 24-bit RGB, one mip level.
std::string TinyDds();

// Records what a load reports to the main window.
class RecordingLoadUi final : public ModelLoadUi {
  public:
    void ShowLoaderMessage(const std::string& text) override { messages.push_back(text); }
    void AppendTextureStatus(const std::string& text) override { texturePanel += text; }
    void SetCommandEnabled(const std::string& name, bool enabled) override {
        commands[name] = enabled;
    }

    std::vector<std::string> messages;
    std::string texturePanel;
    std::map<std::string, bool> commands;  // last state set per command
};

// The program-wide state a load touches, each test with its own.
struct LoadState {
    TMInf info;
    TStringList textureNames, boneNames, motionNames;
    TTexturePathTable paths;
    bool useReplacedPaths = false;
    TLoadedTextureFiles loadedFiles;
    FakeTextureBackend textures;
    RecordingLoadUi ui;

    ModelLoadContext Context() {
        return {info,        textureNames, boneNames, motionNames, paths, useReplacedPaths,
                loadedFiles, textures,     ui};
    }
};

// A fresh, empty folder under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder (making its folders) and returns its full path.
    std::string Write(const std::string& relative, const std::string& content = "x") const;

  private:
    std::filesystem::path path_;
};

}  // namespace kestrel::test
