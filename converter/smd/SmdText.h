#pragma once

// Text output of the SMD files: numbers formatted as the C library's "%f" (six decimals) and "%i"
// would format them, lines ending in a single line feed, written through a large buffer.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "converter/model/ConverterModel.h"

namespace rigbridge {

// Longest text FormatFixed writes: sign, 39 integer digits of FLT_MAX, point, six decimals.
inline constexpr std::size_t kMaxFixedLength = 1 + 39 + 1 + 6;

// Writes `v` (widened to double) exactly as printf("%f") does and returns the end of the text.
// `out` must have room for kMaxFixedLength bytes: up to two bytes after the text may be
// overwritten.
char* FormatFixed(char* out, float v);

// The eight decimal digits of x < 10^8 with leading zeros, as ASCII in one little-endian word
// (the first digit in the lowest byte).
std::uint64_t EightDigits(std::uint32_t x);

// "%i %f %f ... %f\n" as text: the line SmdFile::NumberLine writes.
std::string NumberLineText(std::int64_t first, std::initializer_list<float> values);
// Appends NumberLineText(first, values) to `text`.
void AppendNumberLine(std::string& text, std::int64_t first, std::initializer_list<float> values);
// " %f %f ... %f" as text: what SmdFile::Values writes.
std::string ValuesText(std::initializer_list<float> values);

// Copies of short texts go in whole blocks of this many bytes: a text copied with SmdFile::Copy
// must be followed by readable bytes up to its size rounded up to a whole block.
inline constexpr std::size_t kTextBlock = 16;

// A text with that room after it, for a piece written again and again.
class PaddedText {
  public:
    PaddedText() = default;
    explicit PaddedText(std::string_view text)
        : bytes_((text.size() / kTextBlock + 1) * kTextBlock, '\0'), size_(text.size()) {
        std::memcpy(bytes_.data(), text.data(), text.size());
    }
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return size_; }

  private:
    std::string bytes_;
    std::size_t size_ = 0;
};

// One output file, replaced if it exists. Bytes go to disk when the buffer fills and at Close;
// a file that is destroyed without Close (because the run failed) is removed.
// Made without a path, it keeps the text in memory instead (Memory()), for a part of a file that
// is formatted on another thread and written into the file in its place.
class SmdFile {
  public:
    explicit SmdFile(std::filesystem::path path);
    SmdFile();
    ~SmdFile();
    SmdFile(const SmdFile&) = delete;
    SmdFile& operator=(const SmdFile&) = delete;

    SmdFile& Text(std::string_view text);
    // `size` bytes from `text`, which must be readable up to size rounded up to kTextBlock: short
    // pieces written again and again, copied without a library call.
    SmdFile& Copy(const char* text, std::size_t size) {
        if (size > kMaxCopy) return Text({text, size});
        Reserve(size + kTextBlock);
        char* out = buffer_.get() + used_;
        for (std::size_t i = 0; i < size; i += kTextBlock)
            std::memcpy(out + i, text + i, kTextBlock);
        used_ += size;
        return *this;
    }
    SmdFile& Copy(const PaddedText& text) { return Copy(text.data(), text.size()); }
    // `head`, " %f" for each value, then `tail`: a line of which only the values change.
    SmdFile& Line(const PaddedText& head, std::initializer_list<float> values,
                  const PaddedText& tail);
    SmdFile& Int(std::int64_t v);
    // "%3i": right-aligned in at least three characters.
    SmdFile& Int3(std::int64_t v);
    // "%i %f %f ... %f\n": an integer and the values, one line.
    SmdFile& NumberLine(std::int64_t first, std::initializer_list<float> values);
    // " %f %f ... %f": the values of a number line without its start and end.
    SmdFile& Values(std::initializer_list<float> values);
    SmdFile& EndLine() { return Char('\n'); }
    SmdFile& Char(char c);

    void Close();
    // The text of an in-memory file so far.
    std::string_view Memory();

  private:
    void Reserve(std::size_t n) {
        if (used_ + n > kBufferSize) Flush();
    }
    void Flush();
    static std::unique_ptr<char[]> TakeBuffer();
    [[noreturn]] void Fail(std::string_view what, int err);

    static constexpr std::size_t kBufferSize = 1 << 20;
    static constexpr std::size_t kMaxCopy = 4096;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::string memory_;  // the text of an in-memory file
};

// "version 1", then the nodes section: one line per bone with its index, name and parent.
void WriteHeaderAndNodes(SmdFile& out, std::span<const Bone> bones);

}  // namespace rigbridge
