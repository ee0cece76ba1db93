/*
 * Finds the object that a language key names inside a window, then reads or writes its caption or
 * tool tip. Both functions look the component up by object name, or use the window itself for a
 * window caption. For captions they then check whether the object is a page of a tab widget or
 * tool box, because such a caption lives on the owning control. Otherwise they use the first of
 * the title, text and windowTitle properties that the object declares.
 */
#include "viewer/lang/ComponentText.h"

#include <QMetaProperty>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>
#include <QVariant>
#include <QWidget>

namespace kestrel {
namespace {

QObject* FindComponent(QWidget& window, const LanguageKey& key) {
    if (key.property == TextProperty::WindowCaption) return &window;
    // The key's name is a string view, so its length is passed explicitly rather than relying on a
    // terminating null.
    const QString name = QString::fromLatin1(key.component.data(), qsizetype(key.component.size()));
    // findChild searches all descendants and returns null when nothing has that name.
    return window.findChild<QObject*>(name);
}

// A page of a tab control or a tool box: the control that shows its caption, and the index.
struct Page {
    QTabWidget* tabs = nullptr;
    QToolBox* box = nullptr;
    // -1 means the object is not a page.
    int index = -1;
};

Page PageOf(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return {};
    QObject* parent = widget->parent();
    // A QTabWidget holds its pages in an inner QStackedWidget, so a page's tab widget is its
    // grandparent.
    if (qobject_cast<QStackedWidget*>(parent) != nullptr) {
        if (auto* tabs = qobject_cast<QTabWidget*>(parent->parent())) {
            return {tabs, nullptr, tabs->indexOf(widget)};
        }
    }
    // Tool box pages can sit deeper in the tree, so the search walks up through the ancestors. It
    // stops at the first tool box and does not check any outer one.
    for (QObject* up = parent; up != nullptr; up = up->parent()) {
        if (auto* box = qobject_cast<QToolBox*>(up)) {
            const int index = box->indexOf(widget);
            if (index >= 0) return {nullptr, box, index};
            break;
        }
    }
    return {};
}

// The property that holds a component's caption.
const char* CaptionProperty(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    // The order matters: an object that declares both title and text uses title.
    if (meta->indexOfProperty("title") >= 0) return "title";
    if (meta->indexOfProperty("text") >= 0) return "text";
    return "windowTitle";
}

}  // namespace

std::optional<QString> ComponentText(QWidget& window, const LanguageKey& key) {
    QObject* object = FindComponent(window, key);
    if (object == nullptr) return std::nullopt;
    switch (key.property) {
        case TextProperty::WindowCaption:
            return window.windowTitle();
        case TextProperty::Hint:
            // A missing toolTip property reads as an empty string.
            return object->property("toolTip").toString();
        case TextProperty::Caption:
            break;
    }
    const Page page = PageOf(object);
    // indexOf returns -1 when the widget is not a tab page, in which case the caption falls
    // through to the object's own property.
    if (page.tabs != nullptr && page.index >= 0) return page.tabs->tabText(page.index);
    if (page.box != nullptr) return page.box->itemText(page.index);
    return object->property(CaptionProperty(object)).toString();
}

void SetComponentText(QWidget& window, const LanguageKey& key, const QString& text) {
    QObject* object = FindComponent(window, key);
    // An unknown component is skipped silently, just as ComponentText returns nullopt for it.
    if (object == nullptr) return;
    switch (key.property) {
        case TextProperty::WindowCaption:
            window.setWindowTitle(text);
            return;
        case TextProperty::Hint:
            object->setProperty("toolTip", text);
            return;
        case TextProperty::Caption:
            break;
    }
    const Page page = PageOf(object);
    if (page.tabs != nullptr && page.index >= 0) {
        page.tabs->setTabText(page.index, text);
    } else if (page.box != nullptr) {
        page.box->setItemText(page.index, text);
    } else {
        object->setProperty(CaptionProperty(object), text);
    }
}

}  // namespace kestrel
