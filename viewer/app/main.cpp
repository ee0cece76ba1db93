#include <QApplication>
#include <QSurfaceFormat>
#include <string>
#include <vector>

#include "viewer/app/QuitOnSignal.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/ViewerState.h"
#include "viewer/viewport/RenderPanel.h"

int main(int argc, char* argv[]) {
    QSurfaceFormat::setDefaultFormat(kestrel::RenderPanel::Format());
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrel");

    kestrel::ViewerState state(kestrel::FileLocations::ForProgram(
        QCoreApplication::applicationDirPath().toStdString(), kestrel::ProcessEnvironment));
    // Asked to end (logout, kill): close as the user would, so the settings are saved.
    kestrel::QuitOnSignal quitOnSignal;
    kestrel::TMainFormOptions options;
    for (int i = 1; i < argc; ++i) options.parameters.emplace_back(argv[i]);
    kestrel::TMainForm window(state, std::move(options));
    if (window.StartFailed()) return 0;
    quitOnSignal.CloseOnSignal(window);
    window.show();
    return QApplication::exec();
}
