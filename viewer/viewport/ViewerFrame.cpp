/*
 * Sets up and draws the viewer's picture in one GL context. SetUp runs first in a new context: it
 * stores GL's largest texture side in the shared state and the texture backend, then applies the
 * start-up GL state and each switch. Draw prepares the current model's texture uploads, then
 * passes the view, the window's hooks and a model-drawing hook to RenderFrame. That hook draws the
 * model in its animation pose and, when asked for, its bones.
 */
#include "viewer/viewport/ViewerFrame.h"

#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/SceneGL.h"

namespace kestrel {

// Lights, fog and showOnlyLine keep their defaults, which are false.
FrameSwitches SwitchesFromSettings(const TControlSettings& controls) {
    FrameSwitches s;
    s.blend = controls.blend_Checked;
    s.notEqual = controls.notequal_Checked;
    s.fieldOfView = controls.FOV_Value;
    s.smoothing = controls.Smoothing;
    return s;
}

ViewerFrame::ViewerFrame(ViewerState& state) : state_(state) {}

void ViewerFrame::SetUp(int width, int height, const FrameSwitches& switches) {
    // Models opened from now on are gated at what this context can hold.
    state_.MaxTextureSide = CurrentGlMaxTextureSide();
    textures_.SetMaxTextureSide(state_.MaxTextureSide);
    SetInitialGLState(width, height, false);
    if (switches.blend) ApplyBlend(true);
    if (switches.notEqual) ApplyNotEqual(true);
    // 85 is FrameSwitches' default, so only a different field of view calls SetProjection.
    if (switches.fieldOfView != 85) SetProjection(switches.fieldOfView);
    if (switches.showOnlyLine) ApplyShowOnlyLine(true);
    if (switches.smoothing) EnableSmoothing();
    SetClearColor(state_.ViewerSettings.bk_rgb);
    if (switches.lights) SetLights(true, state_.ViewerSettings.light_count);
    if (switches.fog) SetFog(true, state_.ViewerSettings);
}

void ViewerFrame::Draw(int width, int height, const FrameSwitches& switches, FrameRateCounter& fps,
                       const Hooks& hooks) {
    // A null model, when none is loaded, still lets Prepare deal with the textures of earlier
    // models.
    uploads_.Prepare(state_.ModelLoaded ? state_.CurrentModel.get() : nullptr);
    FrameView view;
    view.clientWidth = width;
    view.clientHeight = height;
    view.blendChecked = switches.blend;
    FrameHooks frame;
    frame.ApplyDrags = hooks.ApplyDrags;
    frame.SetCaption = hooks.SetCaption;
    // The lambda captures by reference, so it may only run during the RenderFrame call below.
    frame.DrawModel = [&] {
        if (!state_.CurrentModel) return;
        ModelAnimation* animation = state_.Animation.get();
        // Without an animation an empty span is passed.
        DrawModel(*state_.CurrentModel, animation != nullptr ? animation->Posed(switches.lights)
                                                             : std::span<const PosedMesh>{});
        if (animation != nullptr && state_.ShowBones) DrawAnimationBones(*animation);
    };
    RenderFrame(state_, view, fps, frame);
}

}  // namespace kestrel
