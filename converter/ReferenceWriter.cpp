/*
 * Writes a converted model's SMD files. reference.smd holds the bind-pose skeleton and every
 * mesh's triangles, and each motion gets its own file under the name MotionFileNames picks. All
 * files are written as separate jobs through RunJobs.
 */
#include <functional>

#include "converter/Parallel.h"
#include "converter/Rotation.h"
#include "converter/SmdText.h"
#include "converter/SmdWriters.h"

namespace rigbridge {

namespace {

void WriteVertex(SmdFile& out, const ogf::Vertex& v) {
    // Each vertex line gives its single bone index, then position, normal and texture coordinates,
    // with the v coordinate negated.
    out.NumberLine(v.bone, {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                            v.normal.z, v.u, -v.v});
}

}  // namespace

void WriteReference(const ConverterModel& model, const std::filesystem::path& folder) {
    SmdFile out(folder / "reference.smd");
    WriteHeaderAndNodes(out, model.Bones);

    // The reference skeleton is a single frame: bone i at its bind position and bind angles.
    out.Text("skeleton\ntime 0\n");
    for (std::size_t i = 0; i < model.Bones.size(); ++i) {
        const Bone& b = model.Bones[i];
        const Angles a = BindAngles(b);
        out.NumberLine(static_cast<std::int64_t>(i),
                       {b.BindPosition.x, b.BindPosition.y, b.BindPosition.z, a.x, a.y, a.z});
    }
    out.Text("end\ntriangles\n");

    for (const Mesh& mesh : model.Meshes) {
        const std::size_t first = mesh.FirstIndex;
        // Only the mesh's draw range is written. TriangleCount is widened before multiplying so
        // the product cannot wrap in 32 bits. Example: FirstIndex 6 and TriangleCount 2 give
        // indices 6 to 11, which are two triangles, each a material line followed by three
        // vertices.
        const std::size_t end = first + std::size_t{mesh.TriangleCount} * 3;
        for (std::size_t i = first; i < end; i += 3) {
            out.Text(mesh.MaterialName).EndLine();
            for (std::size_t k = i; k < i + 3; ++k) WriteVertex(out, mesh.Vertex(mesh.Index(k)));
        }
    }
    out.Text("end\n");
    out.Close();
}

void WriteSmdFiles(const ConverterModel& model, const std::filesystem::path& folder) {
    // MotionFileNames reserves "reference", so no motion file can overwrite reference.smd. The
    // jobs capture model, names and folder by reference, which stay alive because RunJobs runs
    // within this call.
    const std::vector<std::string> names = MotionFileNames(model.Motions);
    std::vector<std::function<void()>> jobs;
    jobs.push_back([&] { WriteReference(model, folder); });
    for (std::size_t i = 0; i < names.size(); ++i) {
        jobs.push_back(
            [&, i] { WriteMotion(model, model.Motions[i], folder / (names[i] + ".smd")); });
    }
    RunJobs(jobs);
}

}  // namespace rigbridge
