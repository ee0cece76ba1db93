#include <QApplication>
#include <QSurfaceFormat>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "viewer/app/PictureCommand.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/ViewerState.h"
#include "viewer/viewport/RenderPanel.h"

int main(int argc, char* argv[]) {
    // A picture without a window is drawn before anything of Qt that wants a display exists.
    try {
        if (const auto picture = kestrel::ParsePictureRequest({argv + 1, argv + argc})) {
            std::error_code ec;
            const auto self = std::filesystem::canonical("/proc/self/exe", ec);
            return kestrel::RunPictureCommand(
                *picture, ec ? std::filesystem::current_path() : self.parent_path());
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "kestrel: %s\n", e.what());
        return 1;
    }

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
