#pragma once

// A glTF file that cannot become a model: the message is one line naming the file and what in it
// is wrong ("walk.gltf: mesh 2, primitive 0: index 7 outside its 6 vertices").

#include <stdexcept>
#include <string>

namespace rigbridge::gltfin {

class GltfError : public std::runtime_error {
  public:
    explicit GltfError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace rigbridge::gltfin
