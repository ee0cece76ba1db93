#pragma once

#include <QString>
#include <QTreeWidget>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;

namespace kestrel {

class ViewerState;

// The motion list: name, frames and the file each motion came from. Its column titles are its
// caption (property "text", the titles joined by "|"), so the language files relabel them as any
// other caption.
class MotionListView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
  public:
    explicit MotionListView(QWidget* parent);
    QString text() const;
    void setText(const QString& titles);
};

// The side panel's section "Animation": the motion list, play and pause, the frame slider and
// number, the speed, loop and the skeleton switch. It shows and changes ViewerState.Animation and
// ViewerState.ShowBones; everything it changes ends in changed(), after which the picture is
// drawn again.
class AnimationPanel : public QWidget {
    Q_OBJECT
  public:
    AnimationPanel(ViewerState& state, QWidget* parent);

    // The model shown or its motions changed: the list is made again, the controls follow.
    void ModelChanged();
    // The frame or the play state changed outside the panel (the clock, the keys).
    void ShowPlayback();

    MotionListView* motionList;
    QPushButton* motionPlay;  // checked while playing
    QSlider* motionFrame;
    QLabel* motionFrameNumber;  // "frame / frames"
    QLabel* motionSpeedLabel;
    QDoubleSpinBox* motionSpeed;
    QCheckBox* motionLoop;
    QCheckBox* motionShowBones;

  signals:
    void changed();

  private:
    void Select();
    void PlayClicked(bool on);
    void FrameMoved(int frame);
    void SpeedChanged(double speed);
    void LoopToggled(bool on);
    void ShowBonesToggled(bool on);

    ViewerState& state_;
    bool showing_ = false;  // the controls are being set from the state: no changes back
};

}  // namespace kestrel
