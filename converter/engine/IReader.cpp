/*
 * Implements IReader's chunk lookups over ogf::ByteReader, and r_open, which loads a whole file.
 * find_chunk and open_chunk take the first chunk with an identifier and leave this reader at its
 * content. open_sequence maps each identifier to its first chunk in one pass and then follows
 * consecutive identifiers. r_open turns file read errors into exceptions that name the path.
 */
#include "converter/engine/IReader.h"

#include <new>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

namespace engine {

std::uint32_t IReader::find_chunk(std::uint32_t id) {
    const std::optional<ogf::Chunk> c = in_.find_chunk(id);
    // An absent chunk and an empty one both give 0, so callers cannot tell them apart.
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
    // emplace does not overwrite, so a repeated identifier keeps its first chunk, as open_chunk
    // would find it.
    for (const ogf::Chunk& c : in_.chunks()) firstOfId.emplace(c.id, c);
    std::vector<IReader> out;
    // It stops at the first gap: for chunks 0, 2, 1, 4, 1 and first 1 it yields chunks 1 and 2,
    // because 3 is missing.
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
    // Gives "path: what: system reason", e.g. "m.ogf: cannot open: No such file or directory".
    throw std::runtime_error(path.string() + ": " + std::string(what) + ": " +
                             std::generic_category().message(err));
}

}  // namespace

std::unique_ptr<FileReader> r_open(const std::filesystem::path& path) {
    ogf::FileReadError error{};
    int err = 0;
    ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, err);
    switch (error) {
        case ogf::FileReadError::kNone:
            break;
        case ogf::FileReadError::kCannotOpen:
        case ogf::FileReadError::kIsFolder:
            // A folder is reported as "cannot open", with the system reason held in `err`.
            Fail(path, "cannot open", err);
        case ogf::FileReadError::kCannotRead:
            Fail(path, "cannot read", err);
        case ogf::FileReadError::kNoMemory:
            // Rethrown as std::bad_alloc so ConvertModel reports it as "out of memory".
            throw std::bad_alloc();
    }
    return std::make_unique<FileReader>(std::move(bytes), path.string());
}

}  // namespace engine
