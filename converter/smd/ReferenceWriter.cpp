/*
 * Writes reference.smd: the node list, the bind pose of each bone at time 0, then each mesh's
 * triangles, each under its material name, with each vertex line's text cached per mesh so a
 * shared vertex is formatted once. WriteSmdFiles runs that file and one file per motion as
 * parallel jobs, sharing the cores out among the motion files.
 */
#include <algorithm>
#include <functional>
#include <thread>

#include "converter/maths/Rotation.h"
#include "converter/smd/Parallel.h"
#include "converter/smd/SmdText.h"
#include "converter/smd/SmdWriters.h"

namespace rigbridge {

namespace {

// The text of each vertex line of one mesh, made the first time a triangle uses the vertex: a
// vertex is shared by about six triangles of a closed mesh.
class VertexLines {
  public:
    explicit VertexLines(const Mesh& mesh) : mesh_(mesh), at_(VertexCount(mesh)) {
        // Room for a line of usual length per vertex: the text rarely moves as it grows.
        text_.reserve(at_.size() * kUsualLine);
    }

    // The first call for a vertex formats its line into text_ and records where it lies; later
    // calls only copy those bytes. Taking off the padding and adding it back after each new line
    // keeps every cached line followed by at least kTextBlock bytes, either later lines or the
    // padding.
    void Write(SmdFile& out, std::uint16_t index) {
        Slot& slot = at_[index];
        if (slot.begin == kNone) {
            // The text ends in a block of padding (see SmdFile::Copy), which the next line takes.
            if (!text_.empty()) text_.resize(text_.size() - kTextBlock);
            const ogf::Vertex v = mesh_.Vertex(index);
            slot.begin = text_.size();
            AppendNumberLine(text_, v.bone,
                             {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                              v.normal.z, v.u, -v.v});
            slot.size = static_cast<std::uint32_t>(text_.size() - slot.begin);
            text_.append(kTextBlock, '\0');
        }
        out.Copy(text_.data() + slot.begin, slot.size);
    }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kUsualLine = 96;
    struct Slot {
        std::size_t begin = kNone;
        std::uint32_t size = 0;
    };
    static std::size_t VertexCount(const Mesh& mesh) {
        return mesh.Layout ? mesh.Vertices.size() / mesh.Layout->recordSize : 0;
    }

    const Mesh& mesh_;
    std::vector<Slot> at_;
    std::string text_;
};

}  // namespace

void WriteReference(const ConverterModel& model, const std::filesystem::path& folder) {
    SmdFile out(folder / "reference.smd");
    WriteHeaderAndNodes(out, model.Bones);

    out.Text("skeleton\ntime 0\n");
    for (std::size_t i = 0; i < model.Bones.size(); ++i) {
        const Bone& b = model.Bones[i];
        const Angles a = BindAngles(b);
        out.NumberLine(static_cast<std::int64_t>(i),
                       {b.BindPosition.x, b.BindPosition.y, b.BindPosition.z, a.x, a.y, a.z});
    }
    out.Text("end\ntriangles\n");

    for (const Mesh& mesh : model.Meshes) {
        const std::size_t first = mesh.SmdFirstIndex;
        // Three indices per triangle from SmdFirstIndex: a first index of 30 and 4 triangles give
        // an end of 42.
        const std::size_t end = first + std::size_t{mesh.SmdTriangleCount} * 3;
        VertexLines lines(mesh);
        for (std::size_t i = first; i < end; i += 3) {
            out.Text(mesh.MaterialName).EndLine();
            for (std::size_t k = i; k < i + 3; ++k) lines.Write(out, mesh.Index(k));
        }
    }
    out.Text("end\n");
    out.Close();
}

void WriteSmdFiles(const ConverterModel& model, const std::filesystem::path& folder) {
    const std::vector<std::string> names = MotionFileNames(model.Motions);
    std::vector<std::function<void()>> jobs;
    // The jobs hold model, folder and names by reference; RunJobs returns only after every job has
    // ended, so these outlive them.
    jobs.push_back([&] { WriteReference(model, folder); });
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Files counts the reference and every motion, capped at the cores, and each motion gets an
    // equal share of the cores: 8 cores and 3 motions give 4 files and 2 threads per motion.
    const auto files = static_cast<unsigned>(std::min<std::size_t>(names.size() + 1, cores));
    const unsigned threadsPerMotion = std::max(1u, cores / files);
    for (std::size_t i = 0; i < names.size(); ++i) {
        jobs.push_back([&, i] {
            WriteMotion(model, model.Motions[i], folder / (names[i] + ".smd"), threadsPerMotion);
        });
    }
    RunJobs(jobs);
}

}  // namespace rigbridge
