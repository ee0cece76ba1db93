#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The model path named on the command line: the parameters (without the program's own name)
// joined by single spaces, so a path with spaces given without quotes is rebuilt. Empty when
// there are none.
std::string JoinCommandLine(const std::vector<std::string>& parameters);

// The joined command-line path made absolute (from the current folder) and normalised ("." and
// ".." steps and doubled separators removed), so that it names its folder as the open dialog
// would. Empty when there are no parameters.
std::string CommandLineModelPath(const std::vector<std::string>& parameters);

// What a command line of `kestrel` asks for. --help (-h) and --version anywhere before a "--" win
// over everything else; a parameter that reads as an option (starts with "-", more than a lone
// dash) and is none of the program's own is refused rather than taken for a file name. After
// "--" every parameter is a file name. An option's value spelled as a long option ("--size") is a
// value forgotten, refused as well.
enum class ViewerCommand { Window, Picture, Help, Version, Refused };
struct ViewerCommandChoice {
    ViewerCommand command = ViewerCommand::Window;
    std::string error;                    // for Refused: what is wrong, in a few words
    std::vector<std::string> parameters;  // for Window and Picture: without the "--"
};
ViewerCommandChoice ChooseViewerCommand(const std::vector<std::string>& parameters);

// The text --help prints: the usage lines and every option in words.
std::string_view ViewerUsage();
// "kestrel VERSION".
std::string ViewerVersion();

}  // namespace kestrel
