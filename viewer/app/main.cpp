#include <QApplication>
#include <QCoreApplication>
#include <QSurfaceFormat>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "ogf/LargePageHeap.h"
#include "viewer/app/QuitOnSignal.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/picture/PictureCommand.h"
#include "viewer/viewport/RenderPanel.h"

namespace {

// `--output`: a picture without a window, and without a display.
int DrawPictureAndExit(int argc, char* argv[], const std::vector<std::string>& parameters) {
    const kestrel::PictureParse parse = kestrel::ParsePictureArguments(parameters);
    if (!parse.request) {
        // One line, as every failure of a picture run; a usage error, as an unknown option.
        std::cerr << "kestrel: " << parse.error
                  << " (usage: kestrel --output FILE.png [--size WxH] [--motion NAME [--frame N] "
                     "[--omf FILE.omf]] MODEL.ogf)\n";
        return 2;
    }
    QCoreApplication app(argc, argv);  // for the program's folder; no window system
    return kestrel::DrawPicture(*parse.request, kestrel::FileLocations::ForThisProgram(),
                                std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Large models and levels, and the software rasteriser's bins when they are drawn, come in
    // large pages and are not given back and faulted in again at every free.
    ogf::UseLargePagesForHeap();
    // What the command line asks for is settled before anything needs a display.
    const kestrel::ViewerCommandChoice choice = kestrel::ChooseViewerCommand(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (choice.command) {
        case kestrel::ViewerCommand::Help:
            std::cout << kestrel::ViewerUsage();
            return 0;
        case kestrel::ViewerCommand::Version:
            std::cout << kestrel::ViewerVersion() << '\n';
            return 0;
        case kestrel::ViewerCommand::Refused:
            std::cerr << "kestrel: " << choice.error << " (kestrel --help lists the options)\n";
            return 2;
        case kestrel::ViewerCommand::Picture:
            return DrawPictureAndExit(argc, argv, choice.parameters);
        case kestrel::ViewerCommand::Window:
            break;
    }
    const std::vector<std::string>& parameters = choice.parameters;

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
