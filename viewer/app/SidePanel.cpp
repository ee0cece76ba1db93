/*
 * A header tool button above a fixed-height body. Toggling the button runs setExpanded, which
 * keeps the check state, the arrow and the body's visibility in step.
 */
#include "viewer/app/SidePanel.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace kestrel {

CollapsibleSection::CollapsibleSection(const QString& name, const QString& caption, int bodyHeight,
                                       bool expanded, QWidget* parent)
    : QWidget(parent), header_(new QToolButton(this)), body_(new QWidget(this)) {
    setObjectName(name);
    header_->setText(caption);
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setAutoRaise(true);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    body_->setFixedHeight(bodyHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(body_);
    connect(header_, &QToolButton::toggled, this, &CollapsibleSection::setExpanded);
    setExpanded(expanded);
}

QString CollapsibleSection::text() const {
    return header_->text();
}

void CollapsibleSection::setText(const QString& caption) {
    header_->setText(caption);
}

bool CollapsibleSection::expanded() const {
    // isVisibleTo(this) reports the body's own state, so a section still counts as expanded while
    // the panel around it is hidden.
    return body_->isVisibleTo(this);
}

void CollapsibleSection::setExpanded(bool on) {
    // When called from toggled, the state is already the same, so setChecked emits nothing further
    // and there is no loop.
    header_->setChecked(on);
    header_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(on);
}

}  // namespace kestrel
