#include "converter/engine/IReader.h"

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

    std::vector<std::byte> bytes;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    std::byte block[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, f.get());
        bytes.insert(bytes.end(), block, block + n);
        if (n < sizeof block) break;
    }
    if (std::ferror(f.get())) Fail(path, "cannot read", errno ? errno : EIO);
    return std::make_unique<FileReader>(std::move(bytes), path.string());
}

}  // namespace engine
