#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ogf {

// Where in a file a fault lies: the identifiers of the chunks from the top of the file down (a
// child of the children chunk by its own identifier). Empty: the file as a whole.
using ChunkPath = std::vector<std::uint32_t>;

// What is wrong with the bytes, in a few kinds that a program can word in its own language.
enum class Fault : std::uint8_t {
    kTruncated,    // a value or a text runs past the end of its chunk
    kSizePastEnd,  // a chunk declares more bytes than the block that holds it
    kStrayBytes,   // bytes after the last whole chunk, too few to frame a chunk
    kBadValue,     // a count, index, layout or value that the content cannot hold
    kMissing,      // a chunk that is needed is not there
    kTooDeep,      // children nested deeper than the reader follows
    kEmptyFile,    // the file holds no byte at all
    kNotOgf,       // the bytes do not even frame a first chunk: another kind of file
};

// Raised for any file content that does not fit the format: a read past the end of its chunk or
// file, a chunk that is missing, a value out of range. The message names what was being read;
// path() and fault() say the same as typed values.
class FormatError : public std::runtime_error {
  public:
    explicit FormatError(const std::string& what, ChunkPath path = {},
                         Fault fault = Fault::kBadValue)
        : std::runtime_error(what), path_(std::move(path)), fault_(fault) {}

    const ChunkPath& path() const { return path_; }
    Fault fault() const { return fault_; }

  private:
    ChunkPath path_;
    Fault fault_;
};

}  // namespace ogf
