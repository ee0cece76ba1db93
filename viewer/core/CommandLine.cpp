/*
 * Turns the program's parameters into what the viewer does and into a model path.
 * ChooseViewerCommand makes two passes: the first looks only for help and version before any "--",
 * and the second checks every option against kValueOptions and gathers the remaining parameters
 * for a window or picture run. JoinCommandLine and CommandLineModelPath rebuild a model path from
 * loose parameters, and ViewerUsage and ViewerVersion give the texts that help and version print.
 */
#include "viewer/core/CommandLine.h"

#include <filesystem>
#include <system_error>

#include "KestrelVersion.h"

namespace kestrel {

// Each parameter gets a leading space and the first space is dropped: {"My", "Model.ogf"} becomes
// " My Model.ogf" and then "My Model.ogf". The list {""} gives " ", whose substr(1) is empty.
std::string JoinCommandLine(const std::vector<std::string>& parameters) {
    std::string joined;
    for (const std::string& p : parameters) {
        joined += ' ';
        joined += p;
    }
    return joined.empty() ? joined : joined.substr(1);
}

std::string CommandLineModelPath(const std::vector<std::string>& parameters) {
    const std::string joined = JoinCommandLine(parameters);
    if (joined.empty()) return joined;
    std::error_code ec;
    // If absolute() fails, the joined text is normalised as it stands. From the folder /work,
    // "a/./b/../m.ogf" becomes /work/a/m.ogf.
    std::filesystem::path path = std::filesystem::absolute(joined, ec);
    if (ec) path = joined;
    return path.lexically_normal().string();
}

namespace {

// The options of a picture run; each takes the parameter after it as its value.
constexpr std::string_view kValueOptions[] = {"--output", "--size", "--motion", "--frame", "--omf"};

constexpr std::string_view kUsage =
    "usage: kestrel [MODEL.ogf]\n"
    "       kestrel --output FILE.png [--size WxH] [--motion NAME [--frame N] [--omf FILE.omf]] "
    "MODEL.ogf\n"
    "\n"
    "Without --output, opens the viewer's window, showing MODEL.ogf when one is named (every\n"
    "parameter joined by spaces names it, so a path with spaces may come unquoted). A game\n"
    "level opens, and is drawn, from its file named level, with level.geom beside it.\n"
    "\n"
    "  --output FILE.png    draw the model without a window (no display needed), write the PNG\n"
    "                       and exit\n"
    "  --size WxH           the picture's size in pixels (default 800x600)\n"
    "  --motion NAME        pose the model in a motion of its own or of the --omf file\n"
    "  --frame N            the motion's frame, counted from 0 (default 0)\n"
    "  --omf FILE.omf       a motion file to look the motion up in as well\n"
    "  -h, --help           print this text and exit\n"
    "  --version            print the version and exit\n"
    "  --                   every parameter after it is part of the model's name\n"
    "\n"
    "Exit status: 0 done; 1 a picture could not be made (one line on standard error);\n"
    "2 a usage error (an option the program does not know, or a value it cannot take).\n";

// A lone "-" is not an option, so it is kept as a file name.
bool LooksLikeOption(std::string_view p) {
    return p.size() > 1 && p.front() == '-';
}

// In an option's place a value is refused only when it is spelled as a long option: "-1" may be
// a value (the picture run's parse says what is wrong with it), "--motion" never is.
bool LooksLikeLongOption(std::string_view p) {
    // "--" alone has only two characters and fails this test, so "--output --" takes "--" as its
    // value.
    return p.size() > 2 && p.starts_with("--");
}

}  // namespace

// Help or version found before "--" wins even over an unknown option that comes earlier. After
// "--", "-h" is just a file name. In the second pass "--size --frame" is refused as "--size needs
// a value, not the option --frame", while "--frame -1" keeps -1 as the value. An option given as
// the last parameter is kept with no value after it. Only --output makes the run a picture; other
// value options without it still give Window, with those options left in parameters.
ViewerCommandChoice ChooseViewerCommand(const std::vector<std::string>& parameters) {
    for (const std::string& p : parameters) {
        if (p == "--") break;
        if (p == "--help" || p == "-h") return {ViewerCommand::Help, {}, {}};
        if (p == "--version") return {ViewerCommand::Version, {}, {}};
    }
    const auto refuse = [](std::string why) {
        return ViewerCommandChoice{ViewerCommand::Refused, std::move(why), {}};
    };
    ViewerCommandChoice choice;
    bool picture = false;
    bool namesOnly = false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& p = parameters[i];
        if (!namesOnly && p == "--") {
            namesOnly = true;
            continue;
        }
        if (namesOnly || !LooksLikeOption(p)) {
            choice.parameters.push_back(p);
            continue;
        }
        bool known = false;
        for (const std::string_view option : kValueOptions) known = known || p == option;
        if (!known) return refuse("unknown option " + p);
        if (i + 1 < parameters.size() && LooksLikeLongOption(parameters[i + 1])) {
            return refuse(p + " needs a value, not the option " + parameters[i + 1]);
        }
        picture = picture || p == "--output";
        choice.parameters.push_back(p);
        if (i + 1 < parameters.size()) choice.parameters.push_back(parameters[++i]);
    }
    choice.command = picture ? ViewerCommand::Picture : ViewerCommand::Window;
    return choice;
}

std::string_view ViewerUsage() {
    return kUsage;
}

// KESTREL_VERSION comes from KestrelVersion.h.
std::string ViewerVersion() {
    return std::string("kestrel ") + KESTREL_VERSION;
}

}  // namespace kestrel
