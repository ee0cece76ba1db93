/*
 * Holds a model that has bones, together with every motion it can play and the pose of the chosen
 * one. Motion sets, from the model's own chunk and from .omf files, are kept in sources_ and
 * flattened into the parallel lists entries_ and places_, so an index from Motions() leads back to
 * its set and motion. Select sets the current index and the playback length. BoneMatrices gives
 * the frame pose, or bind_ when there is none. Posed skins every drawable mesh with those matrices
 * and caches the result by motion, frame and normals.
 */
#include "viewer/anim/ModelAnimation.h"

#include <algorithm>

#include "ogf/FormatError.h"

namespace kestrel {

std::unique_ptr<ModelAnimation> ModelAnimation::Make(ogf::Model model) {
    // Every instance therefore has at least one bone; the constructor is private, so this is the
    // only way to make one.
    if (model.bones.empty()) return nullptr;
    return std::unique_ptr<ModelAnimation>(new ModelAnimation(std::move(model)));
}

ModelAnimation::ModelAnimation(ogf::Model model) : model_(std::move(model)) {
    // Names follow model_.bones in order, so BoneCount() matches the bone indices that motions and
    // vertices use.
    boneNames_.reserve(model_.bones.size());
    for (const ogf::BoneInfo& bone : model_.bones) boneNames_.push_back(bone.name);
    // Built from model_, the member; the parameter has already been moved from.
    bind_ = ogf::BindPoseMatrices(model_);
    meshes_ = ogf::DrawableMeshes(model_);
    if (model_.motions) {
        auto own = std::make_unique<MotionSource>();
        // A damaged but readable set keeps its motions up to the damage and reports where it
        // stopped. A FormatError keeps a default set and records the error instead. Either way,
        // the source is added as sources_[0].
        try {
            // Format-3 files store their parameters without a version word.
            const auto versionWord = model_.root.header.formatVersion == ogf::kFormatVersion3
                                         ? ogf::ParamsVersionWord::kAbsent
                                         : ogf::ParamsVersionWord::kPresent;
            own->set = ogf::ReadMotions(*model_.motions, model_.motionParams, BoneCount(), "model",
                                        versionWord);
            damage_ = own->set.damage;
            damagePath_ = own->set.damagePath;
            damageFault_ = own->set.damageFault;
        } catch (const ogf::FormatError& e) {
            damage_ = e.what();
            damagePath_ = e.path();
            damageFault_ = e.fault();
        }
        sources_.push_back(std::move(own));
        // The model's own set is always the first source, so it is listed from index 0.
        List(0);
    }
}

// Appends to entries_ and places_ in lockstep, so entry i and place i describe the same motion.
// Appending never moves the indices already listed.
void ModelAnimation::List(std::size_t set) {
    const MotionSource& source = *sources_[set];
    for (std::size_t m = 0; m < source.set.motions.size(); ++m) {
        const ogf::Motion& motion = source.set.motions[m];
        entries_.push_back({motion.name, motion.frameCount, source.source});
        places_.push_back({set, m});
    }
}

std::optional<std::string> ModelAnimation::AddMotionFile(
    ogf::FileBytes bytes, const std::string& source, const std::string& path,
    std::optional<ogf::MotionMismatch>* mismatch) {
    auto loaded = std::make_unique<MotionSource>();
    // The bytes are moved into the source before reading, so motions that point into them live as
    // long as the source does.
    loaded->bytes = std::move(bytes);
    loaded->source = source;
    loaded->path = path;
    try {
        loaded->set = ogf::ReadMotionFile(loaded->bytes.Bytes(), source);
    } catch (const ogf::FormatError& e) {
        // A read failure adds nothing and returns the reader's message.
        return std::string(e.what());
    }
    if (loaded->set.motions.empty()) {
        // A file with no motions at all returns its damage reason, or else a generic message.
        return loaded->set.damage.value_or(source + ": the file holds no motions");
    }
    // On a bone mismatch nothing is added; `mismatch` is filled only when the caller passes one.
    if (auto found = ogf::FindMotionMismatch(loaded->set, boneNames_)) {
        if (mismatch != nullptr) *mismatch = *found;
        return ogf::MotionFileMismatch(loaded->set, boneNames_);
    }
    // The unique_ptr keeps each MotionSource at a fixed address while sources_ grows.
    sources_.push_back(std::move(loaded));
    List(sources_.size() - 1);
    return std::nullopt;
}

std::vector<std::string> ModelAnimation::MotionFilePaths() const {
    std::vector<std::string> paths;
    for (const auto& s : sources_) {
        // The model's own source has an empty path and is skipped.
        if (!s->path.empty()) paths.push_back(s->path);
    }
    return paths;
}

bool ModelAnimation::HasSource(const std::string& source) const {
    // An empty name never matches, so it never matches the model's own source either.
    return std::any_of(sources_.begin(), sources_.end(),
                       [&](const auto& s) { return !source.empty() && s->source == source; });
}

void ModelAnimation::Select(int index) {
    // Any index outside the list, for example 5 with 3 entries, becomes -1, the bind pose.
    current_ = index >= 0 && std::size_t(index) < entries_.size() ? index : -1;
    // Length 0 for the bind pose, otherwise the chosen motion's frame count.
    playback_.SetLength(current_ < 0 ? 0 : entries_[std::size_t(current_)].frames);
}

bool ModelAnimation::SelectByName(const std::string& name) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) {
            Select(int(i));
            return true;
        }
    }
    return false;
}

const ogf::Motion* ModelAnimation::CurrentMotion() const {
    if (current_ < 0) return nullptr;
    // The place maps the flat index back to its source and its motion within that source.
    const Place& at = places_[std::size_t(current_)];
    return &sources_[at.set]->set.motions[at.motion];
}

std::vector<Mat4> ModelAnimation::BoneMatrices() const {
    const ogf::Motion* motion = CurrentMotion();
    // A motion with zero frames shows the bind pose as well.
    if (motion == nullptr || motion->frameCount == 0) return bind_;
    return ogf::FramePoseMatrices(model_, *motion, playback_.Frame());
}

std::span<const PosedMesh> ModelAnimation::Posed(bool withNormals) {
    // In the bind pose nothing is skinned, so callers draw the meshes as the file holds them.
    if (current_ < 0) return {};
    // Reuse the cache when the motion and the frame are unchanged and normals are either already
    // computed or not asked for.
    if (posedValid_ && posedMotion_ == current_ && posedFrame_ == playback_.Frame() &&
        (posedNormals_ || !withNormals)) {
        return posed_;
    }
    // The skinned meshes are built once, on the first pose that needs them, and posed_ gets one
    // entry per mesh.
    if (skinned_.empty()) {
        skinned_.reserve(meshes_.size());
        for (const ogf::Visual* mesh : meshes_) skinned_.emplace_back(mesh->vertices, BoneCount());
        posed_.resize(meshes_.size());
    }
    const std::vector<SkinMatrix> skin = SkinMatrices(bind_, BoneMatrices());
    for (std::size_t k = 0; k < skinned_.size(); ++k) {
        const SkinnedMesh& mesh = skinned_[k];
        PosedMesh& out = posed_[k];
        // A mesh that cannot be skinned keeps empty positions, which tells the caller to draw it
        // as the file holds it.
        if (!mesh.usable()) continue;
        out.positions.resize(mesh.size() * 3);
        // Normals are emptied when not asked for, so a later call that asks for them skins again.
        out.normals.resize(withNormals ? mesh.size() * 3 : 0);
        mesh.Skin(skin, out.positions, out.normals);
    }
    posedMotion_ = current_;
    posedFrame_ = playback_.Frame();
    posedNormals_ = withNormals;
    posedValid_ = true;
    return posed_;
}

}  // namespace kestrel
