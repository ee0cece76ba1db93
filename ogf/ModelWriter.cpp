/*
 * Turns a ModelForm into the bytes of an OGF file, and a list of motions into an `.omf`. Each
 * helper builds the content of one chunk in a fresh ByteWriter and returns it, and the caller
 * wraps it with the chunk's id. WriteOgf checks the form before it writes anything. A single mesh
 * without bones is written flat: header, mesh chunks, description, then user data. Any other form
 * gets a header of its model type, the description, and one child per mesh. Skinned forms add bone
 * names and bone data, and any form may add user data, motion references, and motions with their
 * parameters.
 */
#include "ogf/ModelWriter.h"

#include "ogf/BoneBoxes.h"
#include "ogf/ByteWriter.h"
#include "ogf/FormCheck.h"
#include "ogf/Format.h"
#include "ogf/KeyEncoding.h"
#include "ogf/MeshRecords.h"

namespace ogf {
namespace {

// Collects the vertex positions of the meshes in mesh order; a header chunk is computed from them.
std::vector<Vec3> PositionsOf(std::span<const FormMesh> meshes) {
    std::vector<Vec3> out;
    for (const FormMesh& m : meshes) {
        for (const FormVertex& v : m.vertices) out.push_back(v.position);
    }
    return out;
}

// Texture, vertices and indices: the chunks after the header of every mesh.
void WriteMeshChunks(const FormMesh& mesh, bool skinned, ByteWriter& w) {
    // The texture chunk's content is two strings, the texture and then the shader.
    w.chunk(chunk::kTexture, ByteWriter().str(mesh.texture).str(mesh.shader).bytes());
    w.chunk(chunk::kVertices, EncodeVertexChunk(mesh, skinned));
    w.chunk(chunk::kIndices, EncodeIndexChunk(mesh));
}

// Each mesh becomes a sub-chunk whose id is its index in form.meshes (0, 1, 2, ...). `skinned`
// follows the whole form, so one bone makes the vertices of every mesh skinned.
std::vector<std::byte> EncodeChildren(const ModelForm& form, ModelType childType) {
    const bool skinned = !form.bones.empty();
    ByteWriter w;
    for (std::size_t i = 0; i < form.meshes.size(); ++i) {
        const FormMesh& mesh = form.meshes[i];
        ByteWriter child;
        // A one-element span, so each child's header is computed from its own mesh alone, while
        // the top header takes all meshes.
        child.chunk(chunk::kHeader, EncodeHeaderChunk(childType, PositionsOf({&mesh, 1})));
        WriteMeshChunks(mesh, skinned, child);
        w.chunk(static_cast<std::uint32_t>(i), child.bytes());
    }
    return w.take();
}

std::vector<std::byte> EncodeDescription(const Description& d) {
    return ByteWriter()
        .str(d.source)
        .str(d.converter)
        .u32(d.exportTime)
        .str(d.creator)
        .u32(d.createTime)
        .str(d.editor)
        .u32(d.editTime)
        .take();
}

// All rotation floats come first, then the centre, then the half size.
void WriteBox(const BoneBox& box, ByteWriter& w) {
    for (float f : box.rotation) w.f32(f);
    w.vec3(box.centre).vec3(box.halfSize);
}

std::vector<std::byte> EncodeBoneNames(const ModelForm& form) {
    // boxes[b] is read for every bone, so this needs at least one box per bone, in bone order.
    const std::vector<BoneBox> boxes = ComputeBoneBoxes(form);
    ByteWriter w;
    // A count comes first, then for each bone its name, its parent's name and its box.
    w.u32(static_cast<std::uint32_t>(form.bones.size()));
    for (std::size_t b = 0; b < form.bones.size(); ++b) {
        w.str(form.bones[b].name).str(form.bones[b].parent);
        WriteBox(boxes[b], w);
    }
    return w.take();
}

// Per bone what the game's tools write for a bone nobody has given physics: no collision shape,
// a rigid joint without limits, the bind pose, and a mass of 10 at the bone's origin.
std::vector<std::byte> EncodeBoneData(std::span<const FormBone> bones) {
    // No count is written here; one record per bone follows in bone order.
    ByteWriter w;
    for (const FormBone& bone : bones) {
        w.u32(1).str("default_object");
        w.u16(0).u16(0);                    // shape type none, flags
        WriteBox(BoneBox{}, w);             // box
        w.vec3({}).f32(0);                  // sphere
        w.vec3({}).vec3({}).f32(0).f32(0);  // cylinder: centre, direction, height, radius
        w.u32(0);                           // joint type: rigid
        w.zeros(3 * 16);                    // limits about x, y, z
        w.f32(1).f32(1);                    // spring and damping factors
        w.u32(0);                           // joint flags
        w.f32(0).f32(0).f32(0);             // break force, break torque, friction
        w.vec3(bone.bindRotation).vec3(bone.bindPosition);
        w.f32(10).vec3({});  // mass, centre of mass
    }
    return w.take();
}

std::vector<std::byte> EncodeMotionRefs(std::span<const std::string> refs) {
    ByteWriter w;
    // A u32 count, then one string per reference.
    w.u32(static_cast<std::uint32_t>(refs.size()));
    for (const std::string& r : refs) w.str(r);
    return w.take();
}

}  // namespace

std::vector<std::byte> WriteOgf(const ModelForm& form) {
    // Runs before anything is written, so later steps may index meshes and bones without their own
    // checks; it throws WriteError.
    CheckForm(form);
    const bool skinned = !form.bones.empty();
    const std::vector<Vec3> all = PositionsOf(form.meshes);
    ByteWriter w;
    // Only a form with no bones and exactly one mesh takes the flat layout. Two meshes without
    // bones take the path below as kHierarchy, with kNormal children.
    if (!skinned && form.meshes.size() == 1) {
        // The mesh's own chunks follow its header, as in every mesh; what informs comes after.
        w.chunk(chunk::kHeader, EncodeHeaderChunk(ModelType::kNormal, all));
        WriteMeshChunks(form.meshes.front(), false, w);
        w.chunk(chunk::kDescription, EncodeDescription(form.description));
        if (form.userData) w.chunk(chunk::kUserData, ByteWriter().str(*form.userData).bytes());
        return w.take();
    }
    // Either kind of motion counts as animation. For example, bones with only motionRefs give
    // kSkeletonAnimated.
    const bool animated = !form.motions.empty() || !form.motionRefs.empty();
    const ModelType type = !skinned   ? ModelType::kHierarchy
                           : animated ? ModelType::kSkeletonAnimated
                                      : ModelType::kSkeletonRigid;
    w.chunk(chunk::kHeader, EncodeHeaderChunk(type, all));
    w.chunk(chunk::kDescription, EncodeDescription(form.description));
    w.chunk(chunk::kChildren,
            EncodeChildren(form, skinned ? ModelType::kSkinned : ModelType::kNormal));
    if (skinned) {
        w.chunk(chunk::kBoneNames, EncodeBoneNames(form));
        w.chunk(chunk::kBoneData, EncodeBoneData(form.bones));
    }
    if (form.userData) w.chunk(chunk::kUserData, ByteWriter().str(*form.userData).bytes());
    // The motion references chunk is written only when there are references.
    if (!form.motionRefs.empty())
        w.chunk(chunk::kMotionRefsCounted, EncodeMotionRefs(form.motionRefs));
    if (!form.motions.empty()) {
        w.chunk(chunk::kMotions, EncodeMotionChunk(form.motions));
        // The parameters take the bones as well as the motions.
        w.chunk(chunk::kMotionParams, EncodeMotionParamsChunk(form.motions, form.bones));
    }
    return w.take();
}

std::vector<std::byte> WriteOmf(std::span<const FormMotion> motions,
                                std::span<const FormBone> bones) {
    CheckBones(bones);
    // Checked after CheckBones and before CheckMotions, which is given the bone count.
    if (bones.empty()) throw WriteError("skeleton: no bones");
    if (motions.empty()) throw WriteError("motions: none to write");
    CheckMotions(motions, bones.size());
    ByteWriter w;
    w.chunk(chunk::kMotions, EncodeMotionChunk(motions));
    w.chunk(chunk::kMotionParams, EncodeMotionParamsChunk(motions, bones));
    return w.take();
}

}  // namespace ogf
