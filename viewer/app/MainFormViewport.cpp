// The main window's viewport: the frame set up and drawn through the viewer's one frame set-up
// (ViewerFrame) with the window's switches, and the side panel's and tool bar's drawing switches
// applied to the panel's context as they change.
#include <QAction>
#include <QCheckBox>
#include <QSpinBox>

#include "viewer/app/QtDialogs.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/camera/CameraControl.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/SceneGL.h"
#include "viewer/viewport/ViewerFrame.h"

namespace kestrel {

// Read fresh from the controls on each call, so the set-up and every frame use the switches as
// they stand then; lights and fog come from the tool bar actions, smoothing from the Render menu's
// item.
FrameSwitches TMainForm::Switches() const {
    FrameSwitches s;
    s.blend = blend_->isChecked();
    s.notEqual = notequal_->isChecked();
    s.fieldOfView = fovValue_->value();
    s.showOnlyLine = showOnlyLine_->isChecked();
    s.smoothing = n28_->isChecked();
    s.lights = toolButtonLight_->isChecked();
    s.fog = toolButtonFog_->isChecked();
    return s;
}

void TMainForm::InitializeGL() {
    frame_->SetUp(renderPanel_->width(), renderPanel_->height(), Switches());
}

void TMainForm::PaintFrame() {
    // Counts each paint call. AdvanceMotion runs before Draw so the frame shows the pose for the
    // elapsed time; while a motion plays it asks for the next frame itself.
    ++framesDrawn_;
    ViewerFrame::Hooks hooks;
    hooks.ApplyDrags = [this] { ApplyDrags(state_.CameraState, state_.DragState); };
    hooks.SetCaption = [this](const std::string& caption) { setWindowTitle(ToQt(caption)); };
    AdvanceMotion();
    frame_->Draw(renderPanel_->width(), renderPanel_->height(), Switches(), frameRate_, hooks);
}

void TMainForm::BackgroundColorClick() {
    const std::optional<std::uint32_t> color = AskColor(state_.ViewerSettings.bk_color);
    // A cancelled dialog changes nothing. Otherwise the packed colour and its split form are both
    // stored, the clear colour is set with the panel's context, and a redraw follows.
    if (!color) return;
    state_.ViewerSettings.bk_color = *color;
    state_.ViewerSettings.bk_rgb = SplitColor(*color);
    renderPanel_->WithContext([this] { SetClearColor(state_.ViewerSettings.bk_rgb); });
    RequestFrame();
}

// Each switch handler reads its control inside the call, so the GL state matches the control's
// value at that moment.
void TMainForm::blendClick() {
    renderPanel_->WithContext([this] { ApplyBlend(blend_->isChecked()); });
}

void TMainForm::notequalClick() {
    renderPanel_->WithContext([this] { ApplyNotEqual(notequal_->isChecked()); });
}

void TMainForm::show_only_lineClick() {
    renderPanel_->WithContext([this] { ApplyShowOnlyLine(showOnlyLine_->isChecked()); });
}

void TMainForm::ToolButtonLightClick() {
    renderPanel_->WithContext(
        [this] { SetLights(toolButtonLight_->isChecked(), state_.ViewerSettings.light_count); });
}

void TMainForm::ToolButtonFogClick() {
    // Fog gets the whole ViewerSettings, while lights take only the light count from them.
    renderPanel_->WithContext(
        [this] { SetFog(toolButtonFog_->isChecked(), state_.ViewerSettings); });
}

void TMainForm::FOV_ValueChange() {
    renderPanel_->WithContext([this] { SetProjection(fovValue_->value()); });
}

}  // namespace kestrel
