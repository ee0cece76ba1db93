#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "ogf/Model.h"

namespace kestrel {

// Why a model file was refused. Anything the viewer cannot read safely is refused as a whole,
// before any state is changed.
enum class ModelErrorKind {
    kUnreadable,           // the file exists but could not be read
    kMalformed,            // the format's reader refused it: a size past its chunk or the file,
                           // an index at or beyond the vertex count, a missing chunk, ...
    kUnknownVertexFormat,  // a vertex format the viewer cannot draw
    kNoGeometry,           // the geometry is not in the file (the reason names what it lacks)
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

    ModelErrorKind kind() const { return kind_; }
    // The file refused: the one opened, or for a level the level.geom beside it.
    const std::string& file() const { return file_; }
    // For kNoGeometry: what the file refers to but does not hold, in the order it was met.
    const std::vector<ogf::Lack>& lacks() const { return lacks_; }

  private:
    ModelErrorKind kind_;
    std::string file_;
    std::vector<ogf::Lack> lacks_;
};

}  // namespace kestrel
