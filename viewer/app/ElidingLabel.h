#pragma once

#include <QLabel>

namespace kestrel {

// A one-line label that never asks for more room than it gets: a text too long for its width is
// drawn shortened in the middle ("/home/user/…/shot.png"), so both ends of a path stay readable,
// and the whole text is its tool tip. text() is the whole text.
class ElidingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // Sets the text and, for a text that is not empty, the same as tool tip.
    void SetNote(const QString& text);
    // The text as drawn at the label's present width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kestrel
