#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Everything the model information report prints, already in the form the window shows it:
// the dates are formatted by the caller (short date format of the user's locale), names are the
// bytes the model holds.
struct ModelReportData {
    std::string FileName;  // full path of the model file, empty when no model is open
    std::uint64_t Size = 0;
    std::string CreateDate;
    std::string ModifyDate;
    std::string AccessDate;
    std::vector<std::string> Textures;
    std::vector<std::string> Bones;
    std::vector<std::string> Animations;
    std::int32_t VertCount = 0;
    std::int32_t PolyCount = 0;
    std::int32_t MeshCount = 0;
    std::string TypeText;  // the model type in words
    // A game level's counts, under their heading (empty for a model).
    std::string LevelHeading = "Level:";
    std::vector<std::string> LevelFacts;
    // Parts of the file read as absent, in the user's language, under their heading.
    std::string WarningsHeading = "Warnings:";
    std::vector<std::string> Warnings;
};

// The report path for a name chosen in the save dialog: ".txt" is appended when the name has no
// extension (nothing from the last dot on after the last path separator).
std::string ReportPathFor(std::string_view chosen);

// The report's text, every line ended by CR LF.
std::string BuildModelReport(const ModelReportData& data);

// Writes the report to `path`, replacing any file of that name. Throws std::runtime_error naming
// the path and the system's reason when the file cannot be created or written; what was written
// before the failure stays in the file.
void WriteModelReport(const std::string& path, const ModelReportData& data);

}  // namespace kestrel
