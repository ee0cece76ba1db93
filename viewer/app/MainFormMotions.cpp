// The main window's motions: the animation panel and the motion commands follow the model shown;
// a playing motion moves on by the real time between frames.
#include <QAction>
#include <chrono>

#include "viewer/anim/ModelAnimation.h"
#include "viewer/app/AnimationPanel.h"
#include "viewer/app/QtDialogs.h"
#include "viewer/app/SidePanel.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/opening/MotionOpening.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/RenderPanel.h"

namespace kestrel {

void TMainForm::AfterModelChange() {
    const ModelAnimation* animation = state_.Animation.get();
    const bool skeleton = state_.ModelLoaded && animation != nullptr;
    const bool motions = skeleton && !animation->Motions().empty();
    SetCommandEnabled(Command::OpenMotion, skeleton);
    for (const Command command :
         {Command::PlayMotion, Command::MotionBack, Command::MotionForward}) {
        SetCommandEnabled(command, motions);
    }
    animation_->ModelChanged();
    if (skeleton && !state_.MissingMotionFiles.empty()) {
        ShowStatusNote(ToQt(MissingMotionFilesNote(state_)));
    }
    if (motions) {
        if (auto* section = findChild<CollapsibleSection*>("mx3DSPanelAnim")) {
            section->setExpanded(true);
        }
    }
    MotionChanged();
    // A level is hundreds of metres across: it opens framed whole, whatever the camera was.
    if (state_.ModelLoaded && state_.CurrentModel && state_.CurrentModel->Level) FitToViewClick();
}

void TMainForm::MotionChanged() {
    RequestFrame();
}

void TMainForm::AdvanceMotion() {
    ModelAnimation* animation = state_.Animation.get();
    if (animation == nullptr || !animation->Play().Playing()) {
        lastMotionTick_.reset();
        return;
    }
    const double now =
        options_.motionClock
            ? options_.motionClock()
            : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    Playback& playback = animation->Play();
    const bool moved = lastMotionTick_ && playback.Advance(now - *lastMotionTick_);
    lastMotionTick_ = now;
    if (moved || !playback.Playing()) animation_->ShowPlayback();
    // The next frame follows while the motion plays; at rest nothing more is drawn.
    if (playback.Playing()) RequestFrame();
}

void TMainForm::OpenMotionClick() {
    const std::optional<std::string> chosen = AskOpenFile("", kMotionFileFilter);
    if (!chosen || chosen->empty()) return;
    OpenMotionFile(state_, *this, *chosen);
    AfterModelChange();
    // The single-key commands (Space, ",", ".", F) answer at once, without a click on the view.
    renderPanel_->setFocus(Qt::OtherFocusReason);
}

void TMainForm::MotionPlayClick() {
    ModelAnimation* animation = state_.Animation.get();
    if (animation == nullptr) return;
    if (animation->Current() < 0) animation->Select(0);
    animation->Play().TogglePlaying();
    animation_->ShowPlayback();
    MotionChanged();
}

void TMainForm::StepMotion(int delta) {
    ModelAnimation* animation = state_.Animation.get();
    if (animation == nullptr) return;
    if (animation->Current() < 0) animation->Select(0);
    animation->Play().Step(delta);
    animation_->ShowPlayback();
    MotionChanged();
}

void TMainForm::MotionBackClick() {
    StepMotion(-1);
}

void TMainForm::MotionForwardClick() {
    StepMotion(1);
}

}  // namespace kestrel
