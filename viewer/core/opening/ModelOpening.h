#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class ModelError;
enum class ModelErrorKind;
struct ModelLoadResult;
class UiPort;
class ViewerState;

// The open dialog's filter.
inline constexpr std::string_view kModelFileFilter = "S.T.A.L.K.E.R Models(*.ogf)|*.ogf";
// A game level's file has no extension: its name is "level".
inline constexpr std::string_view kLevelFileName = "level";
// The loader's message boxes.
inline constexpr std::string_view kLoaderErrorCaption = "Error!";

// The view a model opens in: whether the camera is reset on opening (the check box "Reset
// CAMERA"), the field of view and the viewport's size in pixels.
struct OpeningView {
    bool resetCamera = true;
    float fieldOfView = 85;
    int width = 1;
    int height = 1;
};

// The main window's share of an opening that the core cannot do itself.
struct ModelOpeningHooks {
    // A new model is made: the camera is reset when the check box "Reset CAMERA" is ticked.
    std::function<void()> ModelCreated;
    // The view an opened model is framed in (OpensFramed); without it nothing is framed (a
    // picture frames its model itself).
    std::function<OpeningView()> View{};
    // False for a picture drawn without a window: no working copy for the export (another
    // viewer's copy stays as it is) and no folder list for next and previous.
    bool ForWindow = true;
};

// Every way a model comes into view - the open dialog, the command line, a dropped file, next and
// previous, reload - ends in OpenModelFile; CloseAll returns the viewer to its empty state.
class ModelOpening {
  public:
    // No GL is needed: the model's textures come decoded, the viewport makes them in GL when it
    // draws the model.
    ModelOpening(ViewerState& state, UiPort& ui, ModelOpeningHooks hooks = {});

    // Opens the model file at `path` (used as given). A file the loader refuses is reported in
    // one message box and leaves the viewer empty: no model drawn, the model commands disabled,
    // stepping through the folder still possible. A folder is reported as one and changes
    // nothing.
    void OpenModelFile(const std::string& path);
    // The model named on the command line (empty: none): opened when it exists; a name that is
    // not there is said in the status bar instead of an empty window without a word.
    void OpenFromCommandLine(const std::string& path);
    // The open dialog: a confirmed, non-empty choice is opened.
    void OpenModelClick();
    // Files dropped on the main window: the first one opens when its extension is ".ogf" in any
    // letter case or it is a level's file ("level"); an ".omf" joins the motions of the model shown
    // (OpenMotionFile).
    void DropFiles(const std::vector<std::string>& files);
    // The next / previous entry of the folder list after the current model; never wraps around.
    // The motion shown stays (frame, play, speed, loop) when the new model has one of its name.
    void Next();
    void Previous();
    // Opens the current model's path again; replaced textures and the motion shown stay.
    void Reload();
    // The empty state: nothing drawn, tables and folder list emptied, model commands disabled.
    void CloseAll();

  private:
    void RebuildFolderList(const std::string& folder);
    void OpenKeepingMotion(const std::string& path);
    void TakeModel(ModelLoadResult& loaded);
    // The opened model framed whole when OpensFramed says so.
    void FrameIfAsked();
    void LeaveEmpty();
    std::string RefusalText(const ModelError* refusal, ModelErrorKind kind,
                            const std::string& path) const;

    ViewerState& state_;
    UiPort& ui_;
    ModelOpeningHooks hooks_;
};

// Whether a model that has just opened is framed whole: a level always is (it is hundreds of
// metres across); a model when the settings ask for it (open_framed) and the camera is reset on
// opening or still collapsed to a point (zoom 0, the start). Otherwise the camera stays as the
// opening left it: the fixed start position, or the user's own view.
bool OpensFramed(bool level, bool openFramed, const OpeningView& view, float zoom);

// The *.ogf entries of a folder (every entry but folders whose name ends in ".ogf", in any
// letter case), as folder + name, in natural order. `folder` ends in a separator or is empty (the
// current folder).
std::vector<std::string> ListModelFolder(const std::string& folder);

// File-manager order of names: runs of digits compare by their value, other text ignoring ASCII
// letter case; names equal that way fall back to byte order.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace kestrel
