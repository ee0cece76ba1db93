#pragma once

// The one way a model file comes into memory, for the viewer and the converter alike.

#include <cstddef>
#include <filesystem>
#include <span>

namespace ogf {

// Why a file could not be read into memory.
enum class FileReadError {
    kNone,
    kCannotOpen,  // missing, no permission, ...
    kIsFolder,
    kCannotRead,  // the read itself failed
    kNoMemory,
};

// A file's bytes, owned. The memory is taken from the system directly, untouched before the read
// fills it (no zero-fill by the library) and laid out for large pages, so a large file costs no
// page fault per 4 KiB; the memory of the last large file let go is kept and reused by the next
// read that fits in it. The file itself is never mapped, so a file truncated or grown while it is
// read only gives fewer or more bytes, never a fault.
class FileBytes {
  public:
    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    ~FileBytes();

    std::span<const std::byte> Bytes() const { return {data_, size_}; }
    std::size_t size() const { return size_; }

    // Reads the whole file at `path`. On failure the result is empty and `error` (and the
    // system's error number in `systemError`) says why.
    static FileBytes Read(const std::filesystem::path& path, FileReadError& error,
                          int& systemError);

  private:
    void Release();

    std::byte* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // bytes mapped at data_
};

}  // namespace ogf
