/*
 * Walks a model's visuals depth first and collects the meshes SMD writes. For each visual it takes
 * its own mesh, then its children by childId 0, 1, 2, ... up to the first number no child carries,
 * taking only the first child found with each number. Visit pushes chunk identifiers onto the path
 * as it goes down, so each warning names its own children chunk. Take hands over the collected
 * meshes once the walk ends.
 */
#include "converter/model/SmdChildren.h"

#include <algorithm>
#include <string>

#include "ogf/Format.h"

namespace rigbridge {

namespace {

// "3", "3 and 5", "3, 5 and a second child 1".
std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

class Walk {
  public:
    Walk(std::string_view fileName, std::vector<ogf::Warning>& warnings)
        : fileName_(fileName), warnings_(warnings) {}

    void Visit(const ogf::Visual& v, ogf::ChunkPath& path) {
        if (v.IsMesh()) meshes_.push_back(&v);
        if (v.children.empty()) return;
        // The identifier of the children chunk depends on the visual's format version. It is
        // popped at the end of Visit, after the warning has used it.
        path.push_back(v.header.formatVersion == ogf::kFormatVersion3 ? ogf::chunk3::kChildren
                                                                      : ogf::chunk::kChildren);
        std::vector<bool> taken(v.children.size(), false);
        std::uint32_t next = 0;
        // next ends as the first missing identifier. Because find_if returns the first child with
        // a given id, a later child with an id already taken is never taken.
        for (;; ++next) {
            const auto it = std::find_if(v.children.begin(), v.children.end(),
                                         [&](const ogf::Visual& c) { return c.childId == next; });
            if (it == v.children.end()) break;
            taken[static_cast<std::size_t>(it - v.children.begin())] = true;
            path.push_back(next);
            Visit(*it, path);
            path.pop_back();
        }
        WarnLeftOut(v, taken, next, path);
        path.pop_back();
    }

    // Moves the meshes out, so the walk is finished once this is called.
    std::vector<const ogf::Visual*> Take() { return std::move(meshes_); }

  private:
    void WarnLeftOut(const ogf::Visual& v, const std::vector<bool>& taken, std::uint32_t missing,
                     const ogf::ChunkPath& path) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < v.children.size(); ++i) {
            if (taken[i]) continue;
            const std::uint32_t id = v.children[i].childId;
            // A child left out whose id is below the first missing one repeats an id already
            // taken, so it is named "a second child"; the others lie beyond the gap.
            names.push_back(id < missing ? "a second child " + std::to_string(id)
                                         : std::to_string(id));
        }
        if (names.empty()) return;
        const std::string takenText = missing == 0 ? "no child"
                                      : missing == 1
                                          ? "child 0"
                                          : "children 0 to " + std::to_string(missing - 1);
        warnings_.push_back({ogf::Part::kChildren, path, ogf::Fault::kMissing,
                             std::string(fileName_) + " > " + ogf::ChunkPathText(path) +
                                 ": SMD takes " + takenText + " (there is no child " +
                                 std::to_string(missing) + ") and leaves out " + JoinNames(names)});
    }

    std::string_view fileName_;
    std::vector<ogf::Warning>& warnings_;
    std::vector<const ogf::Visual*> meshes_;
};

}  // namespace

std::vector<const ogf::Visual*> SmdMeshes(const ogf::Model& model, std::string_view fileName,
                                          std::vector<ogf::Warning>& warnings) {
    Walk walk(fileName, warnings);
    ogf::ChunkPath path;
    walk.Visit(model.root, path);
    return walk.Take();
}

}  // namespace rigbridge
