#pragma once

// The opening benchmarks' model: a hierarchy of 200 meshes and 1,000,000 triangles, written once
// per run, and the plain read of a file's bytes they compare against.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"

namespace kestrel::bench {

inline const std::filesystem::path& HierarchyModelFile() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() / "kestrel_hierarchy_bench.ogf";
        ogf::test::SaveFile(p, ogf::test::WriteModel(ogf::test::MakeHierarchyModel(200, 1000000)));
        return p;
    }();
    return path;
}

inline std::vector<std::byte> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<std::byte> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

}  // namespace kestrel::bench
