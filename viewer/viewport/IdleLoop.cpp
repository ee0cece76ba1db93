#include "viewer/viewport/IdleLoop.h"

#include <QGuiApplication>

namespace kestrel {

IdleLoop::IdleLoop(TPowerTimer& timer, QObject* parent) : QObject(parent), timer_(timer) {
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
}

IdleLoop::~IdleLoop() {
    idle_.stop();
}

void IdleLoop::SetWindowShown(bool shown) {
    windowShown_ = shown;
    Update();
}

void IdleLoop::Pass() {
    timer_.IdlePass();
    Update();
}

void IdleLoop::Update() {
    const bool work = timer_.MayRender() || timer_.MayProcess() || timer_.MayRealTime();
    if (windowShown_ && work) {
        if (!idle_.isActive()) idle_.start();
    } else {
        idle_.stop();
    }
}

}  // namespace kestrel
