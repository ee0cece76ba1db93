/*
 * Connects a TPowerTimer to Qt: the timer's state decides whether a pass is due, and Update starts
 * or stops a zero-interval QTimer to match. Every change, whether input seen by the
 * application-wide filter, a requested or presented frame, activation, showing the window or a
 * pass itself, goes to the timer first and then through Update, so the QTimer follows the latest
 * state.
 */
#include "viewer/viewport/IdleLoop.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace kestrel {

IdleLoop::IdleLoop(TPowerTimer& timer, QObject* parent) : QObject(parent), timer_(timer) {
    // An interval of 0 fires whenever the event queue is empty, so passes run back to back for as
    // long as they stay due.
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, &IdleLoop::Pass);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    timer_.AppActivated();
                } else {
                    timer_.AppDeactivated();
                }
                Update();
            });
    qGuiApp->installEventFilter(this);
}

IdleLoop::~IdleLoop() {
    qGuiApp->removeEventFilter(this);
    idle_.stop();
}

void IdleLoop::SetWindowShown(bool shown) {
    windowShown_ = shown;
    if (shown) {
        // Marks the previous frame presented, since a frame asked for while hidden was never drawn
        // and would otherwise keep a pass from being due.
        timer_.FramePresented();
        timer_.RequestFrame();
    }
    Update();
}

void IdleLoop::RequestFrame() {
    timer_.RequestFrame();
    Update();
}

void IdleLoop::FramePresented() {
    timer_.FramePresented();
    Update();
}

bool IdleLoop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
            RequestFrame();
            break;
        case QEvent::MouseMove:
            // A move with a button held is a drag; a bare hover changes nothing.
            if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) RequestFrame();
            break;
        default:
            break;
    }
    // The event is passed on unchanged, so every control still gets its input.
    return QObject::eventFilter(watched, event);
}

void IdleLoop::Pass() {
    timer_.IdlePass();
    Update();
}

void IdleLoop::Update() {
    // Checking isActive keeps an already running timer from being restarted on every call.
    if (windowShown_ && timer_.PassDue()) {
        if (!idle_.isActive()) idle_.start();
    } else {
        idle_.stop();
    }
}

}  // namespace kestrel
