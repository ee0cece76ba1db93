#pragma once

// The edits of an OGF-to-OGF run as the command line gives them (--texture OLD=NEW,
// --shader OLD=NEW, --motion-refs a,b,c, --user-data FILE), for one model and for folder runs
// alike, and the one way such a run writes a model.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/ModelPass.h"

namespace rigbridge {

struct OgfEditSet {
    ogf::ModelEdits edits;
    std::optional<std::filesystem::path> userDataFile;  // read by LoadUserData
    // Each edit as typed ("--texture a=b"), in the order of AppliedEdits.
    std::vector<std::string> labels;

    bool Empty() const { return labels.empty(); }
};

// Whether `option` is one of the edit options (each takes a value).
bool IsOgfEditOption(std::string_view option);

// Adds the edit; false (and `usageError` set) when the value is malformed or repeats an edit.
bool AddOgfEdit(std::string_view option, std::string_view value, OgfEditSet& set,
                std::string& usageError);

// Reads the --user-data file into the edits; throws std::runtime_error naming the file.
void LoadUserData(OgfEditSet& set);

// Per edit, in the order of the labels: whether it changed the model.
std::vector<bool> AppliedEdits(const ogf::PassResult& result, const OgfEditSet& set);

// Why edit `index` changed nothing in the model `name`, for the refusal of a one-model run.
std::string UnappliedReason(const ogf::PassResult& result, const OgfEditSet& set, std::size_t index,
                            const std::string& name);

// Writes the model through a temporary file put in place once whole; throws ogf::OutputError.
void WriteOgfFile(const std::vector<std::byte>& bytes, const std::filesystem::path& output);

}  // namespace rigbridge
