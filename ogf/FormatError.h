#pragma once

#include <stdexcept>
#include <string>

namespace ogf {

// Raised for any file content that does not fit the format: a read past the end of its chunk or
// file, a chunk that is missing, a value out of range. The message names what was being read.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace ogf
