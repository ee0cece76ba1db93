#include "viewer/lang/LanguageTables.h"

#include <array>

namespace kestrel {
namespace {

using P = TextProperty;

constexpr LanguageKey Cap(std::string_view name) {
    return {name, name, P::Caption};
}
constexpr LanguageKey Hint(std::string_view name) {
    return {name, name, P::Hint};
}
// "<name>_hint" replaces the hint of <name>.
constexpr LanguageKey HintKey(std::string_view key) {
    return {key, key.substr(0, key.size() - 5), P::Hint};
}
constexpr LanguageKey WindowCaption() {
    return {"Caption", {}, P::WindowCaption};
}

constexpr std::array kMainForm = {
    // menu items
    Cap("File1"),
    Cap("OpenModel"),
    Cap("N1"),
    Cap("SMD1"),
    Cap("OBJ1"),
    Cap("GLTF1"),
    Cap("ExportFolder1"),
    Cap("FolderSMD1"),
    Cap("FolderOBJ1"),
    Cap("FolderGLTF1"),
    Cap("N17"),
    Cap("N16"),
    Cap("exit1"),
    Cap("View1"),
    Cap("FitToView1"),
    Cap("toCenter1"),
    Cap("ResetCamera1"),
    Cap("defZoom1"),
    Cap("textures1"),
    Cap("N7"),
    Cap("N8"),
    Cap("N13"),
    Cap("N11"),
    Cap("N12"),
    Cap("N19"),
    Cap("N3"),
    Cap("N4"),
    Cap("N5"),
    Cap("N6"),
    Cap("N20"),
    Cap("N22"),
    Cap("N23"),
    Cap("N25"),
    Cap("N26"),
    Cap("N27"),
    Cap("N28"),
    // side-panel sections; the third key is spelled with a small i
    Cap("mx3DSPanel1"),
    Cap("mx3DSPanel2"),
    LanguageKey{"mx3DSPanelitem1", "mx3DSPanelItem1", P::Caption},
    // the buttons of the section "3D model": caption, then hint
    Cap("btn_load_model"),
    HintKey("btn_load_model_hint"),
    Cap("close_all"),
    HintKey("close_all_hint"),
    Cap("make_screen"),
    HintKey("make_screen_hint"),
    Cap("refresh_model"),
    HintKey("refresh_model_hint"),
    // the camera buttons have no caption: their key sets the hint
    Hint("bDown"),
    Hint("bLeft"),
    Hint("bRight"),
    Hint("bTop"),
    Hint("bUp"),
    Cap("Label2"),
    Cap("show_only_line"),
    // tool bar buttons
    HintKey("back_hint"),
    HintKey("forwardb_hint"),
    HintKey("tbFitToView_hint"),
    HintKey("tbHotKeys_hint"),
    HintKey("tbSettings_hint"),
    HintKey("ToolButtonLight_hint"),
    HintKey("ToolButtonFog_hint"),
    // motions: the menu, the side-panel section and its controls (the list's caption is its
    // column titles joined by "|")
    Cap("meshes1"),
    // the hints of two menu items
    HintKey("OpenModel_hint"),
    HintKey("exit1_hint"),
    Cap("N30"),
    Cap("OpenMotion"),
    Cap("MotionPlay"),
    Cap("MotionBack"),
    Cap("MotionForward"),
    Cap("mx3DSPanelAnim"),
    Cap("motionList"),
    Cap("motionPlay"),
    HintKey("motionPlay_hint"),
    Cap("motionSpeedLabel"),
    Cap("motionLoop"),
    Cap("motionShowBones"),
};

constexpr std::array kOptions = {
    WindowCaption(),
    Cap("apply"),
    HintKey("apply_hint"),
    Cap("cansel"),
    HintKey("cansel_hint"),
    Cap("all"),
    Cap("lang"),
    Cap("effects"),
    Cap("all_asso"),
    HintKey("all_asso_hint"),
    Cap("GroupBox2"),
    Cap("GroupBox3"),
    Cap("Label1"),
    Cap("Label2"),
    Cap("GroupBoxScreenFormat"),
    Cap("CBshow_place"),
    Cap("CBshow_axes"),
    Cap("CBopen_framed"),
    Cap("GBlighting"),
    Cap("GBfog"),
    Cap("GBother"),
    Cap("lblLightc"),
    Cap("lblfog_type"),
    Cap("lblMeshes"),
    HintKey("meshes_browse_hint"),
};

constexpr std::array kTexView = {
    Cap("N1"),         Cap("N2"), Cap("N4"),
    Cap("SaveDialog"),  // the dialog's title
    Hint("TBconvert"),
};

constexpr std::array kModelInf = {
    WindowCaption(),
    Cap("GBanims"),
    Cap("GBbones"),
    Cap("GBfile"),
    Cap("GBother"),
    // the key is spelled with a small b
    LanguageKey{"Gbtex", "GBtex", P::Caption},
    Cap("save_info"),
    Cap("save_repaired"),
};

constexpr std::array kReplTex = {WindowCaption(), Cap("save"), Cap("apply"), Cap("cancel")};

}  // namespace

LanguageSection SectionOf(LanguageWindow window) {
    switch (window) {
        case LanguageWindow::MainForm:
            return {"MainForm", kMainForm};
        case LanguageWindow::Options:
            return {"fOptions", kOptions};
        case LanguageWindow::TexView:
            return {"fTexView", kTexView};
        case LanguageWindow::ModelInf:
            return {"fModelInf", kModelInf};
        case LanguageWindow::ReplTex:
            break;
    }
    return {"fReplTex", kReplTex};
}

}  // namespace kestrel
