#pragma once

// Writing the open model back as OGF: the texture replacement window's Save (the meshes' texture
// names replaced) and the model information window's "Save repaired copy" (the repairs alone).
// The file is written chunk by chunk from the model's own file (ogf/ModelPass.h): everything but
// the texture chunks edited and the parts repaired is copied byte for byte.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class UiPort;
class ViewerState;

// The two questions a save asks; the windows answer with Qt's dialogs, tests with a fake.
class ModelSaveDialogs {
  public:
    virtual ~ModelSaveDialogs() = default;
    // The file to write, the dialog opening at `proposed`; nullopt when cancelled. The dialog
    // itself asks nothing about a file that exists (ConfirmReplace does).
    virtual std::optional<std::string> AskModelFile(std::string_view title,
                                                    std::string_view proposed) = 0;
    // A yes / no question; true for yes.
    virtual bool ConfirmReplace(std::string_view caption, std::string_view text) = 0;
};

// The texture name a model stores for the texture file at `path`: its path relative to the
// textures folder, without its extension, with '\' between folders. nullopt when the file does
// not lie below the textures folder.
std::optional<std::string> StoredTextureName(const std::string& texturesFolder,
                                             const std::string& path);

class ModelSave {
  public:
    ModelSave(ViewerState& state, UiPort& ui, ModelSaveDialogs& dialogs);

    // The open model with each mesh's texture file given by `paths` (the texture window's slots,
    // one per mesh in the table's order; an empty one, or one that names the mesh's own texture,
    // keeps the name). A path outside the textures folder refuses the save, saying which. Asks
    // for the file (the model's own proposed), confirms replacing a file that exists and keeps
    // that file as NAME.bak beside it. Returns the file written; every failure is one message.
    std::optional<std::string> SaveTextures(const std::vector<std::string>& paths);
    // The open model with its repairs alone, asked and written as SaveTextures does.
    std::optional<std::string> SaveRepairedCopy();

  private:
    std::optional<std::string> Save(const std::vector<std::optional<std::string>>& textures);
    void Fail(const std::string& reason);

    ViewerState& state_;
    UiPort& ui_;
    ModelSaveDialogs& dialogs_;
};

}  // namespace kestrel
