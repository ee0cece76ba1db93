#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "ogf/Model.h"

namespace kestrel {

// Why a model file was refused. Anything the viewer cannot read safely is refused as a whole,
// before any state is changed.
enum class ModelErrorKind {
    kUnreadable,  // the file exists but could not be read
    kMalformed,   // the format's reader refused it: a size past its chunk or the file,
                  // an index at or beyond the vertex count, a missing chunk, ...
    kNoGeometry,  // the geometry is not in the file (the reason names what it lacks)
    kGameLevel,   // a game level's file (level, level.geom), not a model
};

// A refused model file. what() names the file and the reason in English, for logs and tests;
// the viewer tells the user in the words of its language files, from kind() and lacks().
class ModelError : public std::runtime_error {
  public:
    ModelError(ModelErrorKind kind, const std::string& file, const std::string& reason,
               std::vector<ogf::Lack> lacks = {})
        : std::runtime_error("Cannot open the model\n" + file + "\n" + reason),
          kind_(kind),
          file_(file),
          lacks_(std::move(lacks)) {}
    // A refusal of the format's reader: where it found the damage and what it is.
    ModelError(const std::string& file, const ogf::FormatError& e)
        : std::runtime_error("Cannot open the model\n" + file + "\n" + e.what()),
          kind_(ModelErrorKind::kMalformed),
          file_(file),
          path_(e.path()),
          fault_(e.fault()) {}

    ModelErrorKind kind() const { return kind_; }
    // The file refused: the one opened, or for a level the level.geom beside it.
    const std::string& file() const { return file_; }
    // For kNoGeometry: what the file refers to but does not hold, in the order it was met.
    const std::vector<ogf::Lack>& lacks() const { return lacks_; }
    // For kMalformed: the damaged chunk and the fault, for the user's language.
    const ogf::ChunkPath& path() const { return path_; }
    ogf::Fault fault() const { return fault_; }

  private:
    ModelErrorKind kind_;
    std::string file_;
    std::vector<ogf::Lack> lacks_;
    ogf::ChunkPath path_;
    ogf::Fault fault_ = ogf::Fault::kBadValue;
};

}  // namespace kestrel
