/*
 * Builds damaged model files for tests by splitting a writer-made file into its top-level chunks,
 * changing, removing or appending one, and joining them back. Where a damaged part is nested, it
 * splits the enclosing chunk's content the same way and joins inside-out. DamagedCases pairs each
 * file with the outcome expected from the picture, SMD, glTF and OBJ uses. DamagedVariants
 * multiplies a set of damage shapes over several writer kinds under generated names.
 */
#include "ogf_writer/Damaged.h"

#include <algorithm>

#include "ogf/ByteReader.h"
#include "ogf_writer/Kinds.h"

namespace ogf::test {

namespace {

// One-letter aliases keep the four outcome columns of the case lists readable.
constexpr Outcome C = Outcome::kClean;
constexpr Outcome W = Outcome::kWarned;
constexpr Outcome R = Outcome::kRefused;

// Each chunk's content is copied out of the reader's view so it can be edited and later joined
// with JoinChunks. Only one level is split; nested chunks need another Split on their content.
std::vector<RawChunk> Split(const Buffer& block) {
    std::vector<RawChunk> out;
    for (const Chunk& c : ByteReader(block).chunks()) {
        out.push_back({c.id, Buffer(c.content.begin(), c.content.end())});
    }
    return out;
}

// Returns the first chunk with the id, or nullptr. The pointer refers into the vector and is
// invalid after any push_back or erase on it.
RawChunk* Find(std::vector<RawChunk>& chunks, std::uint32_t id) {
    const auto it =
        std::find_if(chunks.begin(), chunks.end(), [id](const RawChunk& c) { return c.id == id; });
    return it == chunks.end() ? nullptr : &*it;
}

// The file with chunk `id` of the top level given `content` (added at the end when absent), or
// left out when `content` is empty and `drop` is set.
Buffer WithChunk(const Buffer& file, std::uint32_t id, std::optional<Buffer> content) {
    std::vector<RawChunk> chunks = Split(file);
    // std::nullopt removes every chunk with the id, whereas an empty Buffer keeps the chunk
    // present with no content; the case lists use both.
    if (!content) {
        std::erase_if(chunks, [id](const RawChunk& c) { return c.id == id; });
    } else if (RawChunk* c = Find(chunks, id)) {
        c->content = std::move(*content);
    } else {
        // An absent chunk is appended, so it ends up last among the top-level chunks.
        chunks.push_back({id, std::move(*content)});
    }
    return JoinChunks(chunks);
}

// The file with a chunk appended whose size says more than the file holds after it.
Buffer WithCutShortChunk(Buffer file, std::uint32_t id, std::uint32_t declared,
                         std::size_t present) {
    // Writes the chunk's id and declared size after the whole file, then `present` bytes cycling
    // through a to z. A declared size above `present` leaves the chunk running past the end of the
    // file, for example 100 declared with 3 present.
    ByteWriter w;
    w.raw(file).u32(id).u32(declared);
    for (std::size_t i = 0; i < present; ++i) w.u8(static_cast<std::uint8_t>('a' + i % 26));
    return w.take();
}

// DamagedVariants passes 1 to 7 bytes, always fewer than the 8-byte id and size header a chunk
// starts with.
Buffer WithStrayBytes(Buffer file, std::size_t n) {
    ByteWriter w;
    w.raw(file);
    for (std::size_t i = 0; i < n; ++i) w.u8(0xAB);
    return w.take();
}

// A progressive static mesh (3 triangles, kinds' progressive) with its chunk 6 as given.
Buffer Progressive(std::optional<Buffer> window) {
    // Chunk 6 is replaced, removed or appended at the top level of the progressive kind's file.
    return WithChunk(MakeKind(Kind::kProgressive), chunk::kIndexWindow, std::move(window));
}

Buffer Words(std::initializer_list<std::uint32_t> words) {
    ByteWriter w;
    // Each value is written as a u32 in ByteWriter's byte order, with nothing between them.
    for (std::uint32_t v : words) w.u32(v);
    return w.take();
}

}  // namespace

// The cases come in three groups. Informing ones carry `absent`, the file to compare against, and
// accept the damage. Motion ones set inMotions and have no `absent`. Needed ones are refused by
// all four uses.
std::vector<DamagedCase> DamagedCases() {
    const Buffer skeleton = MakeKind(Kind::kSkeleton);
    std::vector<DamagedCase> out;
    auto informing = [&](std::string name, Buffer file, Buffer absent, Outcome picture, Outcome smd,
                         Outcome gltf, Outcome obj) {
        out.push_back(
            {std::move(name), std::move(file), std::move(absent), picture, smd, gltf, obj});
    };
    informing("motion references (24) empty",
              WithChunk(skeleton, chunk::kMotionRefsCounted, Buffer{}), skeleton, W, C, C, C);
    // The count says 9 entries, but no bytes follow it.
    informing("motion references (24) count past its bytes",
              WithChunk(skeleton, chunk::kMotionRefsCounted, Words({9})), skeleton, W, C, C, C);
    // Two bytes with no zero byte after them.
    informing("description (18) without its end",
              WithChunk(skeleton, chunk::kDescription, ByteWriter().u8('a').u8('b').take()),
              WithChunk(skeleton, chunk::kDescription, std::nullopt), W, C, C, C);
    // The intact chunk 17 is removed first, so the appended cut-short one is the only chunk 17 and
    // the last chunk of the file.
    informing("user data (17) cut short by the file",
              WithCutShortChunk(WithChunk(skeleton, chunk::kUserData, std::nullopt),
                                chunk::kUserData, 100, 3),
              WithChunk(skeleton, chunk::kUserData, std::nullopt), W, C, C, C);
    // Unlike the rows above, trailing damage warns in every use, SMD included.
    informing("5 stray bytes after the last chunk", WithStrayBytes(skeleton, 5), skeleton, W, W, W,
              W);
    informing("unknown last chunk (40) cut short by the file",
              WithCutShortChunk(skeleton, 40, 64, 10), skeleton, W, W, W, W);
    // Chunk 6: the picture and the exports draw every index; SMD takes F at offset 20.
    informing("detail levels (6) empty", Progressive(Buffer{}), Progressive(std::nullopt), W, C, W,
              W);
    informing("detail levels (6) in no known layout", Progressive(Words({7, 7, 7, 7, 7, 3, 3})),
              Progressive(std::nullopt), W, C, W, W);
    informing("detail levels (6) past the indices", Progressive(EncodeIndexWindow(600, 1, 3)),
              Progressive(std::nullopt), W, C, W, W);
    // With only 8 bytes there is nothing at offset 20, so SMD warns here too, while the rows above
    // are clean for it.
    informing("detail levels (6) too short for the first index", Progressive(Words({1, 2})),
              Progressive(std::nullopt), W, W, W, W);
    // Three words of bone data are warned about by the picture and the exports, but SMD refuses
    // them.
    informing("bone data (16) cut short", WithChunk(skeleton, chunk::kBoneData, Words({0, 1, 2})),
              WithChunk(skeleton, chunk::kBoneData, std::nullopt), W, R, W, W);

    auto motions = [&](std::string name, Buffer file, Outcome picture, Outcome smd, Outcome gltf,
                       Outcome obj) {
        // No `absent` file is given, and inMotions marks the damage as one found while decoding
        // motions.
        out.push_back(
            {std::move(name), std::move(file), std::nullopt, picture, smd, gltf, obj, true});
    };
    Buffer badMotion;
    {
        // The first motion's key flags are past the known ones.
        std::vector<RawChunk> top = Split(skeleton);
        RawChunk* m = Find(top, chunk::kMotions);
        std::vector<RawChunk> inner = Split(m->content);
        RawChunk* first = Find(inner, kFirstMotionId);
        // The name idle, a u32 of 2, then a single key-flags byte of 0xFF.
        first->content = ByteWriter().str("idle").u32(2).u8(0xFF).take();
        m->content = JoinChunks(inner);
        badMotion = JoinChunks(top);
    }
    motions("motions (14) damaged", badMotion, W, R, R, C);
    // Only a u16 value, 2 bytes in all.
    motions("motion parameters (15) damaged",
            WithChunk(skeleton, chunk::kMotionParams, ByteWriter().u16(4).take()), W, C, C, C);

    auto needed = [&](std::string name, Buffer file) {
        out.push_back({std::move(name), std::move(file), std::nullopt, R, R, R, R});
    };
    // A format word and a count of 1000, followed by only 64 zero bytes.
    needed("vertices (3) count past its bytes",
           WithChunk(MakeKind(Kind::kStatic), chunk::kVertices,
                     ByteWriter().u32(kVertexFormatStatic).u32(1000).zeros(64).take()));
    // A count of 50 followed by a single zero word.
    needed("bone names (13) count past its bytes",
           WithChunk(skeleton, chunk::kBoneNames, Words({50, 0})));
    {
        // The children chunk last, and the file cut inside it.
        std::vector<RawChunk> top = Split(skeleton);
        // stable_partition moves the children chunk to the end and keeps the order of the others,
        // so the 40 bytes removed next come from the tail of the children chunk.
        std::stable_partition(top.begin(), top.end(),
                              [](const RawChunk& c) { return c.id != chunk::kChildren; });
        Buffer file = JoinChunks(top);
        file.resize(file.size() - 40);
        needed("children (9) cut short by the file", std::move(file));
    }
    return out;
}

// Each of nine kinds gets eight rounds of six damage shapes plus two fixed ones. Every kind but
// kVersion3 also gets up to seven chunk-6 shapes. Names are the kind's name, a dash and the shape.
std::vector<NamedFile> DamagedVariants() {
    std::vector<NamedFile> out;
    const Kind kinds[] = {Kind::kStatic,         Kind::kHierarchy, Kind::kProgressive,
                          Kind::kProgressiveOld, Kind::kSkeleton,  Kind::kReordered,
                          Kind::kShortOneLink,   Kind::kRigid,     Kind::kVersion3};
    for (const Kind kind : kinds) {
        const Buffer base = MakeKind(kind);
        const std::string stem(KindName(kind));
        auto add = [&](const std::string& what, Buffer file) {
            out.push_back({stem + "-" + what, std::move(file)});
        };
        // n varies the shapes: reference counts 1, 4 up to 22, stray lengths 1 to 7, unknown ids
        // 40 to 47 each declaring 100 + n bytes with 2n present, and chunk 19 declaring 50 + n
        // with n present.
        for (std::uint32_t n = 0; n < 8; ++n) {
            add("ref24-count" + std::to_string(n * 3 + 1),
                WithChunk(base, chunk::kMotionRefsCounted, Words({n * 3 + 1})));
            add("stray" + std::to_string(n % 7 + 1), WithStrayBytes(base, n % 7 + 1));
            add("cut-unknown" + std::to_string(n), WithCutShortChunk(base, 40 + n, 100 + n, n * 2));
            add("cut-ref19-" + std::to_string(n),
                WithCutShortChunk(base, chunk::kMotionRefs, 50 + n, n));
            Buffer garbage;
            // n + 1 bytes, none of them zero.
            for (std::uint32_t i = 0; i <= n; ++i) garbage.push_back(std::byte{0x41});
            add("desc-noend" + std::to_string(n),
                WithChunk(base,
                          kind == Kind::kVersion3 ? chunk3::kDescription : chunk::kDescription,
                          garbage));
            add("params15-" + std::to_string(n),
                WithChunk(base, chunk::kMotionParams, ByteWriter().u16(4).u16(9).take()));
        }
        add("ref24-empty", WithChunk(base, chunk::kMotionRefsCounted, Buffer{}));
        add("userdata17-cut", WithCutShortChunk(base, chunk::kUserData, 999, 4));
        // kVersion3 files get no chunk-6 shapes.
        if (kind == Kind::kVersion3) continue;
        // Chunk 6 of the file's own mesh or of the first child, in several shapes.
        const std::vector<Buffer> windows = {
            Buffer{},
            Words({1, 2}),
            Words({0, 0, 0, 0, 0, 6}),
            Words({0, 0, 0, 0, 1, 7, 1}),
            Words({9, 9, 9, 9, 9, 600, 0}),
            Words({1, 3, 0x00010001}),
            Words({0, 0, 0, 0, 2, 0, 1, 3, 1}),
        };
        for (std::size_t w = 0; w < windows.size(); ++w) {
            std::vector<RawChunk> top = Split(base);
            // A file with a children chunk gets chunk 6 in its first child's mesh instead of at
            // the top level. When the children chunk is empty, that shape is skipped for this
            // kind.
            if (RawChunk* children = Find(top, chunk::kChildren)) {
                std::vector<RawChunk> kids = Split(children->content);
                if (kids.empty()) continue;
                std::vector<RawChunk> mesh = Split(kids.front().content);
                // The old chunk 6 is removed before the new one is appended, so the mesh holds
                // exactly one, placed last.
                std::erase_if(mesh, [](const RawChunk& c) { return c.id == chunk::kIndexWindow; });
                mesh.push_back({chunk::kIndexWindow, windows[w]});
                kids.front().content = JoinChunks(mesh);
                children->content = JoinChunks(kids);
            } else {
                std::erase_if(top, [](const RawChunk& c) { return c.id == chunk::kIndexWindow; });
                top.push_back({chunk::kIndexWindow, windows[w]});
            }
            add("window6-" + std::to_string(w), JoinChunks(top));
        }
    }
    return out;
}

}  // namespace ogf::test
