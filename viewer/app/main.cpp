#include <QApplication>
#include <QCoreApplication>
#include <QSurfaceFormat>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "viewer/app/QuitOnSignal.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/ViewerState.h"
#include "viewer/picture/PictureCommand.h"
#include "viewer/viewport/RenderPanel.h"

namespace {

// `--output`: a picture without a window, and without a display.
int DrawPictureAndExit(int argc, char* argv[], const std::vector<std::string>& parameters) {
    const kestrel::PictureParse parse = kestrel::ParsePictureArguments(parameters);
    if (!parse.request) {
        // One line, as every failure of a picture run.
        std::cerr << "kestrel: " << parse.error
                  << " (usage: kestrel --output FILE.png [--size WxH] [--motion NAME [--frame N] "
                     "[--omf FILE.omf]] MODEL.ogf)\n";
        return 1;
    }
    QCoreApplication app(argc, argv);  // for the program's folder; no window system
    return kestrel::DrawPicture(*parse.request, kestrel::FileLocations::ForThisProgram(),
                                std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> parameters(argv + std::min(argc, 1), argv + argc);
    if (kestrel::AsksForPicture(parameters)) return DrawPictureAndExit(argc, argv, parameters);

    QSurfaceFormat::setDefaultFormat(kestrel::RenderPanel::Format());
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrel");

    kestrel::ViewerState state(kestrel::FileLocations::ForThisProgram());
    // Asked to end (logout, kill): close as the user would, so the settings are saved.
    kestrel::QuitOnSignal quitOnSignal;
    kestrel::TMainFormOptions options;
    options.parameters = parameters;
    kestrel::TMainForm window(state, std::move(options));
    if (window.StartFailed()) return 0;
    quitOnSignal.CloseOnSignal(window);
    window.show();
    return QApplication::exec();
}
