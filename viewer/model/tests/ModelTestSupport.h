#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "viewer/model/ModelLoadContext.h"

namespace kestrel::test {

// Stands in for DevIL and GL: an image "loads" when its file exists (or when the test says so),
// and each texture made gets the next name from 100 on.
class FakeTextureBackend final : public TextureBackend {
  public:
    std::int32_t LoadImage(const std::string& path) override {
        loaded.push_back(path);
        if (auto forced = errors.find(path); forced != errors.end()) return forced->second;
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) ? 0 : 0x050A;  // could not open file
    }
    std::uint32_t MakeTexture() override { return nextTexture++; }

    std::vector<std::string> loaded;
    std::map<std::string, std::int32_t> errors;  // path -> error code to report
    std::uint32_t nextTexture = 100;
};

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
