#pragma once

// A file the converter reads (a model, a level, a motion file), whole in memory and named after
// its path: the models, meshes and motions read from it keep views into these bytes.

#include <filesystem>
#include <string>

#include "ogf/ByteReader.h"
#include "ogf/FileBytes.h"

namespace rigbridge {

class InputFile {
  public:
    // Reads the file at `path`. Throws std::runtime_error naming the path and the reason when it
    // cannot be opened or read, std::bad_alloc when it does not fit in memory.
    static InputFile Read(const std::filesystem::path& path);

    ogf::Bytes Bytes() const { return bytes_.Bytes(); }
    const std::string& Name() const { return name_; }

  private:
    InputFile(ogf::FileBytes bytes, std::string name)
        : bytes_(std::move(bytes)), name_(std::move(name)) {}

    ogf::FileBytes bytes_;
    std::string name_;
};

}  // namespace rigbridge
