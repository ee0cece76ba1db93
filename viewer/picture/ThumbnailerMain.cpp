// kestrel-thumbnailer -s SIZE INPUT.ogf OUTPUT.png: the freedesktop thumbnailer's calling
// convention. File managers run it for every model they show, unattended: it needs no display,
// writes a square picture, and gives up on a file that takes too long rather than hang the
// file manager's queue.

#include <unistd.h>

#include <QCoreApplication>
#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KestrelVersion.h"
#include "ogf/LargePageHeap.h"
#include "viewer/core/locations/FileLocations.h"
#include "viewer/picture/PictureCommand.h"

namespace {

constexpr unsigned kTimeLimitSeconds = 20;
constexpr std::string_view kUsage = "usage: kestrel-thumbnailer -s SIZE INPUT.ogf OUTPUT.png\n";
constexpr std::string_view kHelp =
    "\n"
    "Draws INPUT.ogf into a square PNG picture of SIZE x SIZE pixels, as file managers ask of a\n"
    "thumbnailer (no display needed); gives up after 20 seconds.\n"
    "\n"
    "  -s SIZE              the picture's side, 1 to 4096 pixels\n"
    "  -h, --help           print this text and exit\n"
    "  --version            print the version and exit\n"
    "  --                   every argument after it is a file name, even one starting with -\n"
    "\n"
    "Exit status: 0 the picture was written, 1 it was not (one line on standard error), 2 a\n"
    "usage error.\n";
constexpr int kUsageError = 2;

bool LooksLikeOption(const std::string& arg) {
    return arg.size() > 1 && arg.front() == '-';
}

extern "C" void OnTimeLimit(int) {
    // Only async-signal-safe calls here; the picture's temporary file is removed by nobody, but
    // the output itself was never written (it is renamed into place only when complete).
    static const char kMessage[] = "kestrel-thumbnailer: gave up: drawing took too long\n";
    [[maybe_unused]] const ssize_t written = ::write(2, kMessage, sizeof kMessage - 1);
    ::_exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
    // A large model or level may be drawn by the software rasteriser here too: its blocks come in
    // large pages, as in the viewer.
    ogf::UseLargePagesForHeap();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << kHelp;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "kestrel-thumbnailer " << kestrel::kVersion << '\n';
            return 0;
        }
    }
    // A file name is never an option: a misplaced option must not become a picture's name. After
    // "--" every argument is a file name.
    std::optional<std::string> sizeText;
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!onlyFiles && arg == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && arg == "-s") {
            if (i + 1 == args.size()) break;  // no size: the usage below
            sizeText = args[++i];
        } else if (!onlyFiles && LooksLikeOption(arg)) {
            std::cerr << "kestrel-thumbnailer: unknown option " << arg << "\n" << kUsage;
            return kUsageError;
        } else {
            files.push_back(arg);
        }
    }
    if (!sizeText || files.size() != 2) {
        std::cerr << kUsage;
        return kUsageError;
    }
    int size = 0;
    const auto [end, error] =
        std::from_chars(sizeText->data(), sizeText->data() + sizeText->size(), size);
    if (error != std::errc() || end != sizeText->data() + sizeText->size() || size < 1 ||
        size > 4096) {
        std::cerr << "kestrel-thumbnailer: the size must be 1 to 4096 pixels, not \"" << *sizeText
                  << "\"\n"
                  << kUsage;
        return kUsageError;
    }
    std::signal(SIGALRM, OnTimeLimit);
    ::alarm(kTimeLimitSeconds);

    kestrel::PictureRequest request;
    request.width = request.height = size;
    request.model = files[0];  // %i: a local path
    request.output = files[1];
    QCoreApplication app(argc, argv);
    return kestrel::DrawPicture(request, kestrel::FileLocations::ForThisProgram(), std::cerr,
                                "kestrel-thumbnailer");
}
