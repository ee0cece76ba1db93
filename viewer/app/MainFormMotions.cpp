// The main window's motions: the animation panel and the motion commands follow the model shown;
// a playing motion moves on by the real time between frames.
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <chrono>

#include "viewer/anim/ModelAnimation.h"
#include "viewer/app/AnimationPanel.h"
#include "viewer/app/QtDialogs.h"
#include "viewer/app/SidePanel.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/opening/MotionOpening.h"
#include "viewer/core/state/ViewerState.h"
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
        // Only as the section opens: a settings section the user opened again stays open.
        auto* section = findChild<CollapsibleSection*>("mx3DSPanelAnim");
        if (section != nullptr && !section->expanded()) {
            section->setExpanded(true);
            MakeRoomForAnimation();
        }
    }
    // The model's warnings, one a line, under its name: the panel holds only their count.
    QString tip = statusPanels_[0]->text();
    if (!state_.CurrentModelInfo.Warnings.empty()) {
        tip += '\n' + ToQt(LocalMessage(state_, msg::kModelWarningsTip));
    }
    for (const std::string& warning : state_.CurrentModelInfo.Warnings) {
        tip += '\n' + ToQt(warning);
    }
    statusPanels_[0]->setToolTip(tip);
    MotionChanged();
}

// The window's geometry is the settings' even before it is first shown, so this holds for the
// model named on the command line too: the side panel's room is the window's height less the
// menu, tool and status bars, and what the sections need is their headers and open bodies.
void TMainForm::MakeRoomForAnimation() {
    auto* options = findChild<CollapsibleSection*>("mx3DSPanelItem1");
    if (options == nullptr || !options->expanded()) return;
    int room = height() - menuBar()->sizeHint().height();
    if (nToolBar_->isChecked()) room -= controlBarTop_->sizeHint().height();
    if (nStatusBar_->isChecked()) room -= statusBar()->sizeHint().height();
    const QLayout* column = panelBar_->findChild<QWidget*>("PanelBarContent")->layout();
    const QMargins margins = column->contentsMargins();
    int needed = margins.top() + margins.bottom();
    for (const CollapsibleSection* section : panelBar_->findChildren<CollapsibleSection*>()) {
        needed += section->header()->sizeHint().height() + column->spacing();
        if (section->expanded()) needed += section->body()->minimumHeight();
    }
    if (needed > room) options->setExpanded(false);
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
