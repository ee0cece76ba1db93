#pragma once

// The converter's output folder (bin/smd) and how its files reach the folder the user chose.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "viewer/core/messages/MessageTexts.h"

namespace kestrel {

// The regular files of `folder` whose extension is ".smd", in name order; empty when the folder
// is missing or cannot be listed.
std::vector<std::filesystem::path> ListSmdFiles(const std::filesystem::path& folder);

// What the output folder held before a run, so that what one run wrote can be told apart from
// what earlier runs left behind.
struct SmdFileStamp {
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    bool operator==(const SmdFileStamp&) const = default;
};
using SmdSnapshot = std::map<std::string, SmdFileStamp>;

SmdSnapshot SnapshotSmdFiles(const std::filesystem::path& folder);

// Removes the .smd files that are new or changed since `before`: the output of a run that was
// stopped or failed, which may be incomplete. Files of earlier runs stay.
void RemoveNewSmdFiles(const std::filesystem::path& folder, const SmdSnapshot& before);

// The first of "name.ext", "name (2).ext", "name (3).ext", ... that names no entry of `folder`.
std::filesystem::path FreeName(const std::filesystem::path& folder,
                               const std::filesystem::path& fileName);

// Copies `source` into `folder` under its own name or, when that is taken, under the next free
// one; an existing file is never overwritten, even one that appears while the copy is made.
// Returns the written file, or an empty path with `ec` set.
std::filesystem::path CopyToFreeName(const std::filesystem::path& source,
                                     const std::filesystem::path& folder, std::error_code& ec);

// Which files of the chosen folders earlier SMD exports wrote, and for which model, kept in a file
// of the program's own: an export replaces the files the same model's export wrote there, while
// any other file of the same name (another model's, or one changed since) stays and the copy
// takes a free name.
inline constexpr std::string_view kSmdExportRecordName = "smd-exports.txt";

class SmdExportRecord {
  public:
    // The record kept in `file`; an empty one when it is missing or unreadable.
    static SmdExportRecord Load(const std::filesystem::path& file);

    // The file of `folder` that this record wrote for the converter's file `name` of `model`
    // ("reference (2).smd" for "reference.smd") and that is unchanged since, if there is one.
    std::optional<std::filesystem::path> OwnFile(const std::filesystem::path& folder,
                                                 const std::string& name,
                                                 const std::string& model) const;
    // `target` was just written from the converter's file `name` of `model`.
    void Note(const std::filesystem::path& target, const std::string& name,
              const std::string& model);
    // Writes the record back (whole or not at all), without the files that are gone; a record
    // that cannot be written only makes the next export copy under free names again.
    void Save() const;

  private:
    struct Entry {
        std::string model;
        std::string name;
        SmdFileStamp stamp;
    };
    std::filesystem::path file_;
    std::map<std::string, Entry> entries_;  // by the target's path
};

struct SmdCollection {
    std::vector<std::filesystem::path> written;  // the files made in the destination
    // One text per file that could not be copied (its source stays) or, once copied, removed.
    std::vector<std::string> problems;
};

// Moves every .smd file of `source` into `destination`: each file is copied under a free name,
// or over the file of its name that `record` says the export of `model` wrote there, and its
// source removed only once the copy is complete. The problems' texts come from `texts`.
SmdCollection CollectSmdFiles(const std::filesystem::path& source,
                              const std::filesystem::path& destination,
                              const MessageSource& texts = {}, SmdExportRecord* record = nullptr,
                              const std::string& model = {});

}  // namespace kestrel
