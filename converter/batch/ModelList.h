#pragma once

// The models a folder run converts: the files and folders named on the command line, each folder
// searched below it for model files.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace rigbridge {

struct ListedModel {
    std::filesystem::path file;      // as reached from the PATH given ("tree/actors/a.ogf")
    std::filesystem::path relative;  // below that PATH ("actors/a.ogf"); a file given: its name
};

struct ModelListing {
    std::vector<ListedModel> models;
    std::vector<std::string> missing;  // PATHs that name nothing, "PATH: why" each
};

// Whether a file name ends in ".ogf", in any letter case.
bool HasModelExtension(const std::filesystem::path& name);

// Every model file below each PATH (links to files followed, links to folders not), in the order
// of the PATHs and within a folder in byte order of the relative path. A file reached twice (given
// twice, or given and inside a folder given) is listed once, where it was first reached. A file
// given by name is a model whatever its extension.
ModelListing ListModels(std::span<const std::filesystem::path> inputs);

}  // namespace rigbridge
