#pragma once

// Which meshes an SMD reference file holds. SMD has always taken a visual's children by their
// identifiers within the children chunk, 0, 1, 2, ..., up to the first number no child carries,
// the first child of each number only; glTF and OBJ take every child in file order, as the
// viewer draws them.

#include <string_view>
#include <vector>

#include "ogf/DamagePolicy.h"
#include "ogf/Model.h"

namespace rigbridge {

// Every mesh SMD writes, depth first: a visual's own mesh, then its children by identifier. Each
// children chunk whose children are not all taken that way adds one warning to `warnings`,
// naming the children left out ("<fileName> > chunk 9: SMD takes children 0 to 1 (there is no
// child 2) and leaves out 3, 5 and a second child 1").
std::vector<const ogf::Visual*> SmdMeshes(const ogf::Model& model, std::string_view fileName,
                                          std::vector<ogf::Warning>& warnings);

}  // namespace rigbridge
