#pragma once

// The engine's chunk reader as the converter uses it, over the bounds-checked reader of ogf/.
// Every read that would leave the block throws ogf::FormatError naming the block and the field.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/ByteReader.h"

namespace engine {

class IReader {
  public:
    explicit IReader(ogf::Bytes data, std::string name) : in_(data, std::move(name)) {}

    // Searches the whole block, whatever the position, for the first chunk with the identifier
    // (bit 31 masked off) and returns its content size, 0 when there is none. Afterwards the
    // position is the start of that content.
    std::uint32_t find_chunk(std::uint32_t id);
    // A reader over the content of the first chunk with the identifier, or nothing. This reader is
    // positioned as by find_chunk.
    std::optional<IReader> open_chunk(std::uint32_t id);
    // Readers over the chunks first, first + 1, first + 2, ... (the first chunk of each
    // identifier, as open_chunk finds it) up to the first identifier that is missing, found in one
    // walk over the block.
    std::vector<IReader> open_sequence(std::uint32_t first) const;

    std::uint8_t r_u8(std::string_view what = "uint8") { return in_.u8(what); }
    std::uint32_t r_u32(std::string_view what = "uint32") { return in_.u32(what); }
    float r_float(std::string_view what = "float32") { return in_.f32(what); }
    ogf::Vec3 r_fvector3(std::string_view what = "vector") { return in_.vec3(what); }
    // The next n bytes, as a view into the block.
    ogf::Bytes r(std::size_t n, std::string_view what = "bytes") { return in_.bytes(n, what); }
    std::string r_stringZ(std::string_view what = "string") { return in_.stringZ(what); }
    void advance(std::size_t n, std::string_view what = "skipped bytes") { in_.advance(n, what); }

    const std::string& name() const { return in_.name(); }
    std::size_t remaining() const { return in_.remaining(); }
    // The whole block, whatever the position.
    ogf::Bytes data() const { return in_.data(); }

  private:
    ogf::ByteReader in_;
};

struct FileBufferDelete {
    std::align_val_t align;
    void operator()(std::byte* p) const { ::operator delete(p, align); }
};
using FileBuffer = std::unique_ptr<std::byte[], FileBufferDelete>;

// An uninitialised buffer for a file's bytes; a large one is laid out for large memory pages.
FileBuffer AllocateFileBuffer(std::size_t size);

// A whole file in memory and a reader over it, named after the path.
class FileReader {
  public:
    FileReader(FileBuffer bytes, std::size_t size, const std::string& name)
        : bytes_(std::move(bytes)), reader_(ogf::Bytes(bytes_.get(), size), name) {}
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    IReader& reader() { return reader_; }

  private:
    FileBuffer bytes_;
    IReader reader_;
};

// Reads the file at `path` into memory. Throws std::runtime_error naming the path and the reason
// when it cannot be opened or read.
std::unique_ptr<FileReader> r_open(const std::filesystem::path& path);

}  // namespace engine
