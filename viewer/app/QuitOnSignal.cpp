#include "viewer/app/QuitOnSignal.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#endif

namespace kestrel {

#ifdef Q_OS_UNIX
namespace {

int signalSockets[2] = {-1, -1};  // [0] written by the handler, [1] read by the event loop
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void OnEndSignal(int) {
    const char byte = 1;
    // Nothing to do on failure: a full socket already holds a pending request.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

}  // namespace

QuitOnSignal::QuitOnSignal() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitOnSignal::SignalArrived);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    if (!notifier_) return;
    for (int s : kSignals) std::signal(s, SIG_DFL);
    notifier_.reset();
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void QuitOnSignal::SignalArrived() {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(signalSockets[1], &byte, 1);
    if (window_) window_->close();
}
#else
// Elsewhere the window system's own end-of-session message closes the window.
QuitOnSignal::QuitOnSignal() = default;
QuitOnSignal::~QuitOnSignal() = default;
void QuitOnSignal::SignalArrived() {}
#endif

}  // namespace kestrel
