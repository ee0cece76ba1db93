/*
 * Keeps a 256-entry key state from Qt key events. A Filter installed on the application writes
 * presses and releases into its live array as they arrive, and Poll copies that array into
 * snapshot_, so readers of KeyState see one unchanging state per pass. source_ is a QPointer, so a
 * filter deleted along with the application reads as null and Poll sets it up again.
 */
#include "viewer/viewport/KeyboardState.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kestrel {

class KeyboardState::Filter : public QObject {
  public:
    explicit Filter(QObject* parent) : QObject(parent) {}

    // Indexed by KeyCode: kKeyPressed while the key is held, 0 otherwise.
    TKeyState live{};

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* key = static_cast<QKeyEvent*>(event);
                // A held key repeats as release-press pairs: it stays pressed.
                if (key->isAutoRepeat()) break;
                const std::uint8_t code =
                    KeyCode(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
                // Keys that KeyCode does not map give 0 and leave the state alone.
                if (code != 0) live[code] = event->type() == QEvent::KeyPress ? kKeyPressed : 0;
                break;
            }
            case QEvent::ApplicationDeactivate:
                // Cleared because releases that happen while another application has the focus
                // never reach this filter, which would leave keys held.
                live.fill(0);
                break;
            case QEvent::ApplicationStateChange:
                if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
                    Qt::ApplicationActive) {
                    live.fill(0);
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);  // never consumes the event
    }
};

KeyboardState::KeyboardState() = default;

KeyboardState::~KeyboardState() {
    Free();
}

QObject* KeyboardState::Source() const {
    return source_.data();
}

std::uint8_t KeyboardState::KeyCode(int qtKey, bool keypad) {
    switch (qtKey) {
        case Qt::Key_Up:
            // The keypad's arrows get codes of their own, so they are told apart from the main
            // arrow keys.
            return keypad ? 0x48 : kKeyUp;
        case Qt::Key_Down:
            return keypad ? 0x50 : kKeyDown;
        case Qt::Key_Left:
            return keypad ? 0x4B : kKeyLeft;
        case Qt::Key_Right:
            return keypad ? 0x4D : kKeyRight;
        default:
            return 0;
    }
}

bool KeyboardState::Init() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    // Deleting any earlier filter first keeps a second Init from installing two filters; deleting
    // a null pointer does nothing.
    delete source_.data();
    source_ = new Filter(app);
    app->installEventFilter(source_);
    acquired_ = true;
    return true;
}

void KeyboardState::Free() {
    delete source_.data();  // removes itself from the application's filters
    source_ = nullptr;
    acquired_ = false;
    // Cleared so KeyState reads no key held after Free; Poll leaves it that way until the next
    // Init.
    snapshot_.fill(0);
}

bool KeyboardState::Poll() {
    if (!acquired_) return true;
    // A source that went away is set up once more; only when that fails is the keyboard lost.
    if (source_.isNull() && !Init()) return false;
    snapshot_ = source_->live;
    return true;
}

}  // namespace kestrel
