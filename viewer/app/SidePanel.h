#pragma once

#include <QString>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace kestrel {

// One collapsible section of the side panel: a header button that shows or hides the body.
// Its caption is the property "text", like the captions of buttons and menu items, so the
// language files relabel it the same way.
class CollapsibleSection : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded)
  public:
    CollapsibleSection(const QString& name, const QString& caption, int bodyHeight, bool expanded,
                       QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& caption);
    bool expanded() const;
    void setExpanded(bool on);
    QWidget* body() const { return body_; }
    QToolButton* header() const { return header_; }

  private:
    QToolButton* header_;
    QWidget* body_;
};

}  // namespace kestrel
