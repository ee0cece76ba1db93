#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textures/DdsHeader.h"

namespace kestrel {

// A DDS file read once and passed through the gate. The decoder is to be given `bytes` and
// nothing else, so that it sees exactly what the gate checked, however the file changes later.
struct GatedDds {
    bool readable = false;  // false: no such file, or it could not be read
    DdsCheck check;         // meaningful when readable
    // When accepted: the header and every level of every face (anything after them left out).
    std::vector<std::byte> bytes;

    bool accepted() const { return readable && check.accepted(); }
};

// Reads the header first and refuses from it alone where it can, so that a file stating a huge
// image costs no more than its header; then reads the data the header vouches for and checks the
// whole again over the bytes actually read.
GatedDds ReadGatedDds(const std::string& path, std::uint32_t maxSide);

}  // namespace kestrel
