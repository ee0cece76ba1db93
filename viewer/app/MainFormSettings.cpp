// The main window's settings: config.cfg read into the controls at start and written back from
// them at close.
#include <QAction>
#include <QCheckBox>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "viewer/app/TMainForm.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/profile/ProfileValues.h"
#include "viewer/core/settings/SettingsFile.h"
#include "viewer/core/settings/WindowPlacement.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {

// Loads config.cfg into ViewerSettings and the control values, then sets each control; check boxes
// emit toggled when their state changes, so their GL handlers run too. When the window has a
// screen, the saved bounds pass through PlaceOnScreen with that screen's free area and title bar
// height before the move and resize.
void TMainForm::ReadControlSettings() {
    TControlSettings controls;
    ReadSettings(ProfileFile::Load(state_.ConfigPath()), decimalSeparator_, state_.ViewerSettings,
                 controls);
    blend_->setChecked(controls.blend_Checked);
    notequal_->setChecked(controls.notequal_Checked);
    resetCamera_->setChecked(controls.Reset_Camera_Checked);
    fovValue_->setValue(controls.FOV_Value);
    camInert_->setValue(controls.cam_inert);
    ScreenRect bounds{controls.left, controls.top, controls.width, controls.height};
    if (const QScreen* screen = QWidget::screen()) {
        const QRect room = screen->availableGeometry();
        bounds = PlaceOnScreen(bounds, {room.x(), room.y(), room.width(), room.height()},
                               style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    move(bounds.left, bounds.top);
    resize(bounds.width, bounds.height);
    nToolBar_->setChecked(controls.show_ToolBar);
    nStatusBar_->setChecked(controls.show_StatusBar);
    n28_->setChecked(controls.Smoothing);

    // QAction::setChecked emits toggled but not triggered, so the menu handlers do not run; the
    // bars' visibility is set here from the restored state.
    controlBarTop_->setVisible(nToolBar_->isChecked());
    statusBar()->setVisible(nStatusBar_->isChecked());
}

TControlSettings TMainForm::ControlSettings() const {
    TControlSettings c;
    c.blend_Checked = blend_->isChecked();
    c.notequal_Checked = notequal_->isChecked();
    c.Reset_Camera_Checked = resetCamera_->isChecked();
    c.FOV_Value = fovValue_->value();
    c.cam_inert = camInert_->value();
    // x() and y() include the window frame, as move() does, and width() and height() are the
    // client size that resize() takes, so a save and a later read place the window alike.
    c.top = y();
    c.left = x();
    c.width = width();
    c.height = height();
    c.show_ToolBar = nToolBar_->isChecked();
    c.show_StatusBar = nStatusBar_->isChecked();
    c.Smoothing = n28_->isChecked();
    return c;
}

// Shutdown: every setting to config.cfg, the working copy of the model removed.
void TMainForm::FormClose() {
    // Settings are written into the profile as loaded and saved whole. A failed save shows a
    // message rather than propagating; removing the working model copy with an error code never
    // throws, even when the file is absent.
    const std::filesystem::path path = state_.ConfigPath();
    ProfileFile config = ProfileFile::Load(path);
    WriteSettings(config, decimalSeparator_, state_.ViewerSettings, ControlSettings());
    try {
        CreateFolderFor(path);
        config.Save(path);
    } catch (const ProfileWriteError&) {
        ShowMessage(kErrorCaption, LocalMessage(state_, msg::kSettingsNotSaved, {path.string()}),
                    MessageIcon::Error);
    }
    std::error_code ignored;
    std::filesystem::remove(state_.Locations().WorkFolder / "model.ogf", ignored);
}

}  // namespace kestrel
