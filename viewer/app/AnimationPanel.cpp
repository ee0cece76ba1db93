/*
 * Shows the viewer's animation state as a motion list and playback controls, and writes the user's
 * changes back into the shared ViewerState. ModelChanged rebuilds the list from state_.Animation,
 * then ShowPlayback copies the current playback into every control. Both raise showing_ while they
 * write, so the widgets' change signals, which reach the private handlers, return at once instead
 * of feeding the same values back. Each handler writes one change into the Playback or ShowBones
 * and emits changed(); those that alter the motion, play state or frame refresh the controls
 * first.
 */
#include "viewer/app/AnimationPanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/profile/TextUtil.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be made,
// named and stored in one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// A speed box that takes a typed number beyond its range and, when the typing is done, puts in the
// nearest end of the range (typing "10" gives 4x), where a plain spin box refuses the keys.
class ClampingSpinBox final : public QDoubleSpinBox {
  public:
    using QDoubleSpinBox::QDoubleSpinBox;

    // Text the base class rejects but that still reads as a number is let through as Intermediate,
    // so the keys are kept and the value waits for fixup instead of being refused.
    QValidator::State validate(QString& text, int& pos) const override {
        const QValidator::State state = QDoubleSpinBox::validate(text, pos);
        if (state != QValidator::Invalid) return state;
        return Number(text) ? QValidator::Intermediate : state;
    }
    // Runs when editing ends on text that is not Acceptable: a number is clamped into the range
    // and written back with the suffix, so typing "0" ends as the minimum, 0.1; anything else goes
    // to the base class.
    void fixup(QString& text) const override {
        if (const auto number = Number(text)) {
            text = textFromValue(std::clamp(*number, minimum(), maximum())) + suffix();
            return;
        }
        QDoubleSpinBox::fixup(text);
    }

  private:
    // Drops a trailing suffix and surrounding blanks and parses with the widget's locale, so the
    // decimal separator is the one the box itself shows; text that does not parse gives nothing.
    std::optional<double> Number(QString text) const {
        if (text.endsWith(suffix())) text.chop(suffix().size());
        bool ok = false;
        const double number = locale().toDouble(text.trimmed(), &ok);
        if (!ok) return std::nullopt;
        return number;
    }
};

}  // namespace

MotionListView::MotionListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The frames as wide as their numbers; the name and the file share the rest.
    header()->setStretchLastSection(true);
    header()->setMinimumSectionSize(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(2, QHeaderView::Stretch);
    // A long file name keeps both its ends; the whole of it is the cell's tool tip.
    setTextElideMode(Qt::ElideMiddle);
    setText(QString::fromUtf8("Имя|Кадры|Файл"));
}

// Joins the header titles with "|", so reading the property gives back the form setText splits.
QString MotionListView::text() const {
    QStringList titles;
    for (int c = 0; c < columnCount(); ++c) titles << headerItem()->text(c);
    return titles.join('|');
}

void MotionListView::setText(const QString& titles) {
    setHeaderLabels(titles.split('|'));
}

AnimationPanel::AnimationPanel(ViewerState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    motionList = Named(new MotionListView(this), "motionList");
    motionPlay = Named(new QPushButton(QString::fromUtf8("Пуск / пауза"), this), "motionPlay");
    motionPlay->setCheckable(true);
    motionPlay->setToolTip(QString::fromUtf8("Пробел; «,» и «.» - кадр назад и вперёд"));
    motionFrame = Named(new QSlider(Qt::Horizontal, this), "motionFrame");
    motionFrameNumber = Named(new QLabel("0 / 0", this), "motionFrameNumber");
    motionSpeedLabel = Named(new QLabel(QString::fromUtf8("Скорость:"), this), "motionSpeedLabel");
    motionSpeed = Named(new ClampingSpinBox(this), "motionSpeed");
    motionSpeed->setRange(0.1, 4.0);
    motionSpeed->setSingleStep(0.1);
    motionSpeed->setDecimals(1);
    motionSpeed->setSuffix("x");
    // These starting values matter beyond display: Select copies the box's speed and the loop box
    // into each motion the user picks.
    motionSpeed->setValue(1.0);
    motionSpeed->setKeyboardTracking(false);  // the speed changes when the typing is done
    motionLoop = Named(new QCheckBox(QString::fromUtf8("Повтор"), this), "motionLoop");
    motionLoop->setChecked(true);
    motionShowBones =
        Named(new QCheckBox(QString::fromUtf8("Показать кости"), this), "motionShowBones");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(3);
    grid->addWidget(motionList, 0, 0, 1, 2);
    grid->addWidget(motionPlay, 1, 0);
    grid->addWidget(motionFrameNumber, 1, 1, Qt::AlignRight);
    grid->addWidget(motionFrame, 2, 0, 1, 2);
    grid->addWidget(motionSpeedLabel, 3, 0);
    grid->addWidget(motionSpeed, 3, 1);
    grid->addWidget(motionLoop, 4, 0);
    grid->addWidget(motionShowBones, 5, 0, 1, 2);
    // Row 0 takes all spare height, so the list grows with the panel while the controls keep their
    // size.
    grid->setRowStretch(0, 1);

    connect(motionList, &QTreeWidget::itemSelectionChanged, this, &AnimationPanel::Select);
    connect(motionPlay, &QPushButton::toggled, this, &AnimationPanel::PlayClicked);
    connect(motionFrame, &QSlider::valueChanged, this, &AnimationPanel::FrameMoved);
    connect(motionSpeed, &QDoubleSpinBox::valueChanged, this, &AnimationPanel::SpeedChanged);
    connect(motionLoop, &QCheckBox::toggled, this, &AnimationPanel::LoopToggled);
    connect(motionShowBones, &QCheckBox::toggled, this, &AnimationPanel::ShowBonesToggled);
    ModelChanged();
}

void AnimationPanel::ModelChanged() {
    // Guards clear() and setCurrentItem, which change the selection; without it Select would run,
    // pass the row back to Animation->Select and emit changed().
    showing_ = true;
    motionList->clear();
    const ModelAnimation* animation = state_.Animation.get();
    if (animation != nullptr) {
        for (const MotionEntry& motion : animation->Motions()) {
            auto* item = new QTreeWidgetItem(motionList);
            item->setText(0, QString::fromStdString(DisplayText(motion.name)));
            item->setText(1, QString::number(motion.frames));
            item->setData(1, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
            item->setText(2, QString::fromStdString(DisplayText(motion.source)));
            item->setToolTip(2, item->text(2));
        }
        // Rows are added in Motions() order, so Current() is also the row index; a negative value
        // leaves no row selected.
        if (animation->Current() >= 0) {
            motionList->setCurrentItem(motionList->topLevelItem(animation->Current()));
        }
    }
    showing_ = false;
    ShowPlayback();
}

void AnimationPanel::ShowPlayback() {
    showing_ = true;
    const ModelAnimation* animation = state_.Animation.get();
    const bool skeleton = animation != nullptr;
    const bool motion = skeleton && animation->Current() >= 0;
    // p stays null without a skeleton or without a chosen motion; every use below checks it, and
    // the frame count is then 0.
    const Playback* p = motion ? &animation->Play() : nullptr;
    motionList->setEnabled(skeleton && !animation->Motions().empty());
    for (QWidget* w : std::initializer_list<QWidget*>{motionPlay, motionFrame}) {
        w->setEnabled(motion);
    }
    const bool playing = p != nullptr && p->Playing();
    motionPlay->setChecked(playing);
    // The button shows what it does next, as a media player's does.
    motionPlay->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const int frames = p != nullptr ? int(p->Length()) : 0;
    // 30 frames give a slider range of 0..29; no frames give 0..0 rather than an inverted range.
    motionFrame->setRange(0, frames > 0 ? frames - 1 : 0);
    motionFrame->setValue(p != nullptr ? int(p->Frame()) : 0);
    // Counted from 1 of N, as the frames column counts them.
    motionFrameNumber->setText(QString("%1 / %2").arg(frames > 0 ? p->Frame() + 1 : 0).arg(frames));
    // Without a motion the speed and loop boxes keep their last values, which Select applies to
    // the next motion chosen.
    if (p != nullptr) {
        motionSpeed->setValue(p->Speed());
        motionLoop->setChecked(p->Loop());
    }
    motionShowBones->setEnabled(skeleton);
    motionShowBones->setChecked(state_.ShowBones);
    showing_ = false;
}

void AnimationPanel::Select() {
    if (showing_ || !state_.Animation) return;
    QTreeWidgetItem* item = motionList->currentItem();
    const int index = item != nullptr ? motionList->indexOfTopLevelItem(item) : -1;
    Playback& p = state_.Animation->Play();
    // Speed and loop are read from the boxes before Select and set on the playback after it, so
    // the user's values carry over from one motion to the next.
    const float speed = float(motionSpeed->value());
    const bool loop = motionLoop->isChecked();
    state_.Animation->Select(index);
    p.SetSpeed(speed);
    p.SetLoop(loop);
    ShowPlayback();
    emit changed();
}

void AnimationPanel::PlayClicked(bool on) {
    if (showing_ || !state_.Animation) return;
    state_.Animation->Play().SetPlaying(on);
    ShowPlayback();
    emit changed();
}

void AnimationPanel::FrameMoved(int frame) {
    if (showing_ || !state_.Animation) return;
    // The slider's minimum is 0, and the clamp keeps any negative value from wrapping to a huge
    // unsigned frame; ShowPlayback then updates the "n / N" label.
    state_.Animation->Play().SetFrame(std::uint32_t(std::max(frame, 0)));
    ShowPlayback();
    emit changed();
}

// Speed and loop affect no other control, so these two handlers skip ShowPlayback.
void AnimationPanel::SpeedChanged(double speed) {
    if (showing_ || !state_.Animation) return;
    state_.Animation->Play().SetSpeed(float(speed));
    emit changed();
}

void AnimationPanel::LoopToggled(bool on) {
    if (showing_ || !state_.Animation) return;
    state_.Animation->Play().SetLoop(on);
    emit changed();
}

// Bones are a ViewerState switch rather than part of the animation, so no animation is required
// here; ShowPlayback disables the box when there is no skeleton.
void AnimationPanel::ShowBonesToggled(bool on) {
    if (showing_) return;
    state_.ShowBones = on;
    emit changed();
}

}  // namespace kestrel
