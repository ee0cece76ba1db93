#include "converter/engine/IReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

namespace engine {

std::uint32_t IReader::find_chunk(std::uint32_t id) {
    const std::optional<ogf::Chunk> c = in_.find_chunk(id);
    return c ? static_cast<std::uint32_t>(c->content.size()) : 0;
}

std::optional<IReader> IReader::open_chunk(std::uint32_t id) {
    const std::optional<ogf::Chunk> c = in_.find_chunk(id);
    if (!c) return std::nullopt;
    const ogf::ByteReader sub = in_.sub(*c);
    return IReader(sub.data(), sub.name());
}

std::vector<IReader> IReader::open_sequence(std::uint32_t first) const {
    std::unordered_map<std::uint32_t, ogf::Chunk> firstOfId;
    for (const ogf::Chunk& c : in_.chunks()) firstOfId.emplace(c.id, c);
    std::vector<IReader> out;
    for (std::uint32_t id = first;; ++id) {
        const auto it = firstOfId.find(ogf::ChunkIdOf(id));
        if (it == firstOfId.end()) break;
        const ogf::ByteReader sub = in_.sub(it->second);
        out.emplace_back(sub.data(), sub.name());
    }
    return out;
}

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view what, int err) {
    throw std::runtime_error(path.string() + ": " + std::string(what) + ": " +
                             std::generic_category().message(err));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::unique_ptr<FileReader> r_open(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) Fail(path, "cannot open", EISDIR);
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.string().c_str(), "rb"));
    if (!f) Fail(path, "cannot open", errno ? errno : ENOENT);

    // Read in one piece into a buffer that is not cleared first: the file may be large, and
    // touching its pages twice costs as much as the reading.
    std::size_t size = 0;
    const std::uintmax_t expected = std::filesystem::file_size(path, ec);
    std::size_t capacity = ec ? std::size_t{1} << 16 : static_cast<std::size_t>(expected) + 1;
    auto bytes = std::make_unique_for_overwrite<std::byte[]>(capacity);
    for (;;) {
        size += std::fread(bytes.get() + size, 1, capacity - size, f.get());
        if (size < capacity) break;
        // The file grew, or its size was unknown: read on into a larger buffer.
        auto larger = std::make_unique_for_overwrite<std::byte[]>(capacity * 2);
        std::copy(bytes.get(), bytes.get() + size, larger.get());
        bytes = std::move(larger);
        capacity *= 2;
    }
    if (std::ferror(f.get())) Fail(path, "cannot read", errno ? errno : EIO);
    return std::make_unique<FileReader>(std::move(bytes), size, path.string());
}

}  // namespace engine
