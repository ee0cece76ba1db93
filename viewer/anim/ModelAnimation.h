#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ogf/FileBytes.h"
#include "ogf/Model.h"
#include "ogf/Motion.h"
#include "viewer/anim/Playback.h"
#include "viewer/anim/Skinning.h"

namespace kestrel {

// One motion the viewer can play.
struct MotionEntry {
    std::string name;
    std::uint32_t frames = 0;
    std::string source;  // the .omf file it came from; empty for the model's own motions
};

// A mesh in the pose shown: three floats per vertex, in the mesh's vertex order.
struct PosedMesh {
    std::vector<float> positions;
    std::vector<float> normals;
};

// The motions of the model shown and the pose they put it in: the model's own motions, the
// motion files it names or the user opens, the playback of the chosen one, and the meshes
// skinned into that frame. The model's vertex records and motions point into the model file's
// bytes, which must outlive it (the model shown owns them); the bytes of motion files are its
// own. Without a chosen motion the model stands in its bind pose and nothing is skinned: the
// meshes are drawn as the file holds them.
class ModelAnimation {
  public:
    // Returns nullptr for a model without bones.
    static std::unique_ptr<ModelAnimation> Make(ogf::Model model);

    const ogf::Model& Model() const { return model_; }
    const std::vector<std::string>& BoneNames() const { return boneNames_; }
    std::size_t BoneCount() const { return boneNames_.size(); }

    // Why the model's own motion chunk could not be read to its end (the motions before the
    // damage are listed), or nothing.
    const std::optional<std::string>& Damage() const { return damage_; }
    // The damaged chunk and the kind of fault, for wording the damage in the interface's language.
    const ogf::ChunkPath& DamagePath() const { return damagePath_; }
    ogf::Fault DamageFault() const { return damageFault_; }

    // Adds the motions of an .omf file's bytes, named `source`, read from `path`. When its bones
    // do not fit the model's, nothing changes and the mismatch comes back; a file without a
    // readable motion gives the reason the same way. A file damaged after some motions gives those.
    // A mismatch of bones is also put in `mismatch` when given, for words of the user's language.
    std::optional<std::string> AddMotionFile(
        ogf::FileBytes bytes, const std::string& source, const std::string& path,
        std::optional<ogf::MotionMismatch>* mismatch = nullptr);
    // The paths of the .omf files whose motions are listed, in the order they were added (an
    // export hands them on, so that the exported file holds the motions the viewer plays).
    std::vector<std::string> MotionFilePaths() const;
    // Whether the motions of this .omf file are listed already.
    bool HasSource(const std::string& source) const;

    const std::vector<MotionEntry>& Motions() const { return entries_; }
    // The motion shown: an index into Motions(), or -1 for the bind pose.
    int Current() const { return current_; }
    // Shows a motion from its first frame (-1: back to the bind pose); an index out of range is
    // taken as -1. Playing, speed and loop stay.
    void Select(int index);
    // Selects the first motion of that name; false (and nothing changes) when there is none.
    bool SelectByName(const std::string& name);

    Playback& Play() { return playback_; }
    const Playback& Play() const { return playback_; }

    // Model-space transforms of every bone in the pose shown (the bind pose without a motion).
    std::vector<Mat4> BoneMatrices() const;

    // The meshes in the pose shown, one entry per mesh in the order DrawableMeshes gives;
    // empty when the model stands in its bind pose. An entry whose positions are empty is drawn
    // as the file holds it (a mesh that cannot be skinned). Skins again only when the motion or
    // the frame changed since the last call (or normals are asked for the first time).
    std::span<const PosedMesh> Posed(bool withNormals);

  private:
    struct MotionSource {
        ogf::FileBytes bytes;  // of an .omf; empty for the model's own motions
        ogf::MotionSet set;
        std::string source;
        std::string path;  // of an .omf; empty for the model's own motions
    };
    struct Place {
        std::size_t set = 0;
        std::size_t motion = 0;
    };

    explicit ModelAnimation(ogf::Model model);
    void List(std::size_t set);
    const ogf::Motion* CurrentMotion() const;

    ogf::Model model_;
    std::vector<std::string> boneNames_;
    std::vector<Mat4> bind_;
    std::optional<std::string> damage_;
    ogf::ChunkPath damagePath_;
    ogf::Fault damageFault_ = ogf::Fault::kBadValue;
    std::vector<std::unique_ptr<MotionSource>> sources_;
    std::vector<MotionEntry> entries_;
    std::vector<Place> places_;
    int current_ = -1;
    Playback playback_;

    // Skinning, made on the first pose that needs it.
    std::vector<const ogf::Visual*> meshes_;
    std::vector<SkinnedMesh> skinned_;
    std::vector<PosedMesh> posed_;
    int posedMotion_ = -1;
    std::uint32_t posedFrame_ = 0;
    bool posedNormals_ = false;
    bool posedValid_ = false;
};

}  // namespace kestrel
