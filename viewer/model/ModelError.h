#pragma once

#include <stdexcept>
#include <string>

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

// A refused model file. what() is the whole message shown to the user: the file and the reason.
class ModelError : public std::runtime_error {
  public:
    ModelError(ModelErrorKind kind, const std::string& file, const std::string& reason)
        : std::runtime_error("Cannot open the model\n" + file + "\n" + reason), kind_(kind) {}

    ModelErrorKind kind() const { return kind_; }

  private:
    ModelErrorKind kind_;
};

}  // namespace kestrel
