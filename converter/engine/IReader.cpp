#include "converter/engine/IReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#ifdef __linux__
#include <sys/mman.h>
#endif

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

FileBuffer AllocateFileBuffer(std::size_t size) {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const bool large = size >= 2 * kLargePage;
    const std::align_val_t align{large ? kLargePage : __STDCPP_DEFAULT_NEW_ALIGNMENT__};
    FileBuffer buffer(static_cast<std::byte*>(::operator new(size, align)),
                      FileBufferDelete{align});
#ifdef __linux__
    // Reading into fresh memory costs a page fault every 4 KB; with large pages it is one every
    // 2 MB. Only a hint: the system may decline it.
    if (large) madvise(buffer.get(), size, MADV_HUGEPAGE);
#endif
    return buffer;
}

std::unique_ptr<FileReader> r_open(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) Fail(path, "cannot open", EISDIR);
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.string().c_str(), "rb"));
    if (!f) Fail(path, "cannot open", errno ? errno : ENOENT);

    // Read in one piece into a buffer that is not cleared first: the file may be large, and
    // touching its pages twice would cost as much as the reading.
    std::size_t size = 0;
    const std::uintmax_t expected = std::filesystem::file_size(path, ec);
    std::size_t capacity = ec ? std::size_t{1} << 16 : static_cast<std::size_t>(expected) + 1;
    auto bytes = AllocateFileBuffer(capacity);
    for (;;) {
        size += std::fread(bytes.get() + size, 1, capacity - size, f.get());
        if (size < capacity) break;
        // The file grew, or its size was unknown: read on into a larger buffer.
        auto larger = AllocateFileBuffer(capacity * 2);
        std::copy(bytes.get(), bytes.get() + size, larger.get());
        bytes = std::move(larger);
        capacity *= 2;
    }
    if (std::ferror(f.get())) Fail(path, "cannot read", errno ? errno : EIO);
    return std::make_unique<FileReader>(std::move(bytes), size, path.string());
}

}  // namespace engine
