#include "converter/export/ObjExport.h"

#include <charconv>
#include <memory>
#include <set>
#include <string>

#include "ogf/ReplacingFile.h"

namespace rigbridge {

namespace {

// Shortest text that reads back as the same float.
void Number(std::ostream& out, float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    out.put(' ').write(text, end - text);
}

// A name inside an OBJ or MTL line: spaces and controls would split or end it.
std::string Token(const std::string& name) {
    std::string out = name.empty() ? std::string("_") : name;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '/' || c == '\\') c = '_';
    }
    return out;
}

}  // namespace

void WriteObj(const ExportScene& scene, const std::filesystem::path& path) {
    std::filesystem::path mtlPath = path;
    mtlPath.replace_extension(".mtl");
    const std::string stem = path.stem().string();

    // Image files: "<stem>_<texture name>.png" after the whole name, its folders joined by '_'
    // ("act\\body" and "wpn\\body" are two images), each name once.
    std::vector<std::unique_ptr<ogf::ReplacingFile>> files;
    std::vector<std::string> imageNames(scene.materials.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < scene.materials.size(); ++i) {
        const ExportMaterial& m = scene.materials[i];
        if (m.png.empty()) continue;
        const std::string base = Token(stem + "_" + m.name);
        std::string name = base + ".png";
        for (int n = 2; !taken.insert(name).second; ++n)
            name = base + "_" + std::to_string(n) + ".png";
        imageNames[i] = name;
        auto& file =
            files.emplace_back(std::make_unique<ogf::ReplacingFile>(path.parent_path() / name));
        file->stream().write(reinterpret_cast<const char*>(m.png.data()),
                             static_cast<std::streamsize>(m.png.size()));
    }

    auto& mtl = files.emplace_back(std::make_unique<ogf::ReplacingFile>(mtlPath));
    std::ostream& m = mtl->stream();
    for (std::size_t i = 0; i < scene.materials.size(); ++i) {
        m << "newmtl material" << i << "_" << Token(scene.materials[i].name) << "\nKd 1 1 1\n";
        if (!imageNames[i].empty()) m << "map_Kd " << imageNames[i] << '\n';
    }

    auto& obj = files.emplace_back(std::make_unique<ogf::ReplacingFile>(path));
    std::ostream& o = obj->stream();
    o << "mtllib " << mtlPath.filename().string() << '\n';
    std::size_t base = 1;  // OBJ counts vertices from 1 across the whole file
    for (std::size_t k = 0; k < scene.meshes.size(); ++k) {
        const ExportMesh& em = scene.meshes[k];
        const Mesh& mesh = *em.mesh;
        const auto count =
            static_cast<std::uint32_t>(mesh.Vertices.size() / mesh.Layout->recordSize);
        o << "g mesh" << k << "_" << Token(em.name) << "\nusemtl material" << em.material << "_"
          << Token(scene.materials[em.material].name) << '\n';
        for (std::uint32_t i = 0; i < count; ++i) {
            const ogf::Vertex v = mesh.Vertex(i);
            const ogf::Vec3 p = Mirrored(v.position);
            const ogf::Vec3 n = Mirrored(UnitNormal(v.normal));
            o << 'v';
            Number(o, p.x), Number(o, p.y), Number(o, p.z);
            o << "\nvn";
            Number(o, n.x), Number(o, n.y), Number(o, n.z);
            // OBJ counts texture rows from the bottom.
            o << "\nvt";
            Number(o, v.u), Number(o, 1 - v.v);
            o << '\n';
        }
        for (std::size_t t = 0; t < mesh.TriangleCount; ++t) {
            const std::size_t first = mesh.FirstIndex + 3 * t;
            o << 'f';
            for (std::size_t corner : {first, first + 2, first + 1}) {
                const std::size_t index = base + mesh.Index(corner);
                o << ' ' << index << '/' << index << '/' << index;
            }
            o << '\n';
        }
        base += count;
    }
    // The images, the .mtl and the .obj go into place as one output.
    const ogf::CommitScope together;
    for (auto& file : files) file->Commit();
}

}  // namespace rigbridge
