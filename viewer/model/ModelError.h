#pragma once

#include <stdexcept>
#include <string>

namespace kestrel {

// Why a model file was refused. The viewer reads a file in one fixed layout; anything outside
// what it can read safely is refused as a whole, before any state is changed.
enum class ModelErrorKind {
    kUnreadable,            // the file exists but could not be read
    kTruncated,             // a size runs past the end of its chunk or of the file
    kUnexpectedLayout,      // the third chunk is not the children chunk
    kSecondChunkTooLarge,   // the chunk after the file's header holds more than 1,024 bytes
    kTextureChunkTooLarge,  // a texture chunk holds more than 1,024 bytes
    kBoneNamesTooLarge,     // the bone-name chunk holds more than 8,192 bytes after its count
    kUnknownVertexFormat,   // a vertex format the viewer cannot draw
    kIndexOutOfRange,       // a vertex index at or beyond the mesh's vertex count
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
