#include <QApplication>
#include <QSurfaceFormat>
#include <string>
#include <vector>

#include "viewer/app/TMainForm.h"
#include "viewer/core/ViewerState.h"
#include "viewer/viewport/RenderPanel.h"

int main(int argc, char* argv[]) {
    QSurfaceFormat::setDefaultFormat(kestrel::RenderPanel::Format());
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrel");

    kestrel::ViewerState state(QCoreApplication::applicationDirPath().toStdString());
    kestrel::TMainFormOptions options;
    for (int i = 1; i < argc; ++i) options.parameters.emplace_back(argv[i]);
    kestrel::TMainForm window(state, std::move(options));
    if (window.StartFailed()) return 0;
    window.show();
    return QApplication::exec();
}
