#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QSocketNotifier;

namespace kestrel {

// Closes a window the ordinary way when the process is asked to end (SIGTERM at logout or from
// `kill`, SIGHUP, SIGINT from a terminal), so the window saves its settings as on any other
// close. A signal handler may do almost nothing itself: it writes a byte to a socket that the
// event loop watches, and the closing happens in the loop. A signal that comes before the window
// is named waits in the socket until the loop runs. One instance at a time.
class QuitOnSignal : public QObject {
  public:
    QuitOnSignal();
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    void CloseOnSignal(QWidget& window) { window_ = &window; }

  private:
    void SignalArrived();

    QPointer<QWidget> window_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kestrel
