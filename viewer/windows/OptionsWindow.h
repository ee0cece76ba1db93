#pragma once

#include <QPushButton>
#include <cstdint>
#include <functional>

#include "viewer/core/locations/XdgAssociation.h"
#include "viewer/windows/ToolWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace kestrel {

class UiPort;
class ViewerState;

// A button that shows a colour and lets the user pick another one.
class ColorButton : public QPushButton {
    Q_OBJECT
  public:
    ColorButton(const char* name, UiPort& ui, QWidget* parent);
    std::uint32_t color() const { return color_; }  // 0x00BBGGRR
    void setColor(std::uint32_t color);

  private:
    UiPort& ui_;
    std::uint32_t color_ = 0;
};

// The options window: screenshot format, plane and axes, lights, fog, language, and the .ogf
// association. It edits ViewerSettings in memory only.
class OptionsWindow : public ToolWindow {
    Q_OBJECT
  public:
    // mainForm, when given, is relabelled after a newly chosen language is applied.
    OptionsWindow(ViewerState& state, UiPort& ui, QWidget* mainForm = nullptr,
                  QWidget* parent = nullptr);

    // Where the association button's request is written; the running program for the user's
    // data folders unless set otherwise.
    void setAssociationTarget(AssociationTarget target) { association_ = std::move(target); }
    const AssociationTarget& associationTarget() const { return association_; }

    bool associationRequested() const { return associationRequest_; }
    bool languageChosen() const { return languageChoice_; }

    QTabWidget* PageControl;
    QWidget* all;
    QWidget* lang;
    QWidget* effects;
    QGroupBox* GroupBoxScreenFormat;
    QRadioButton* bmpFormat;
    QRadioButton* jpegFormat;
    QLabel* qualityLabel;
    QSlider* quality_track;
    QGroupBox* GB3D;
    QCheckBox* CBshow_place;
    QCheckBox* CBopen_framed;  // a model opens framed whole, else at the fixed start position
    ColorButton* CSplane;
    QCheckBox* CBshow_axes;
    ColorButton* CSaxes;
    QGroupBox* associationGroup;
    QPushButton* all_asso;
    QGroupBox* languageFilesGroup;
    QListWidget* LngListBox;
    QGroupBox* languageInfoGroup;
    QLabel* authorLabel;
    QLabel* lng_author;
    QLabel* languageLabel;
    QLabel* lng_lng;
    QGroupBox* GBlighting;
    QLabel* lblLightc;
    QSpinBox* SPlight_count;
    QGroupBox* GBfog;
    QLabel* lblfog_type;
    QComboBox* fogType;
    QGroupBox* GBother;
    QLabel* lblMeshes;
    QLineEdit* meshes_path;  // the meshes folder, below which motion files are looked up
    QPushButton* meshes_browse;
    QPushButton* ok;
    QPushButton* apply;
    QPushButton* cancel;

  public slots:
    void bmpFormatClick();
    void jpegFormatClick();
    void quality_trackChange();
    void all_assoClick();
    void LngListBoxClick();
    void meshes_browseClick();
    // Returns false when the association could not be written (the rest was not applied).
    bool applyClick();
    void okClick();
    void cancelClick();

  private:
    void BuildGeneralPage();
    void BuildLanguagePage();
    void BuildEffectsPage();
    void FormCreate();

    QWidget* mainForm_;
    AssociationTarget association_;
    bool associationRequest_ = false;
    bool languageChoice_ = false;
};

}  // namespace kestrel
