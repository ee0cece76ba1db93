#pragma once

// The SMD files of one model in their own folder, replaced as a whole: written into a temporary
// folder beside it and then moved in file by file, the reference file last, so that a folder
// whose reference file is there holds the whole of one run's files.

#include <filesystem>
#include <string_view>

#include "converter/model/ConverterModel.h"

namespace rigbridge {

inline constexpr std::string_view kSmdFolderMark = "reference.smd";

// Writes the files the single-model run writes (WriteSmdFiles) into `folder`, made if missing.
// SMD files an earlier run left there that this run does not write (a motion since renamed) are
// removed; nothing else in the folder is touched. Throws ogf::OutputError when a file cannot be
// written or moved; the temporary folder never stays behind.
void WriteSmdFolder(const ConverterModel& model, const std::filesystem::path& folder);

}  // namespace rigbridge
