#pragma once

// The one OGF writer: a model form in, the bytes of a version-4 file laid out as real files are.
// What it writes reads back through ReadModel and ReadMotions with no warning and the same values
// (motion keys within their quantisation).

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ogf/ModelForm.h"

namespace ogf {

// A form the writer cannot write; the message is one line naming what and where ("mesh 2,
// vertex 70000: ...").
class WriteError : public std::runtime_error {
  public:
    explicit WriteError(const std::string& message) : std::runtime_error(message) {}
};

// A whole model file. Throws WriteError for more than 65,535 vertices in a mesh, an index out of
// range or a partial triangle, a non-finite number, a bone index out of range, a parent that does
// not exist or comes later, or a motion whose tracks do not match the bones or its frame count.
std::vector<std::byte> WriteOgf(const ModelForm& form);

// A motion file (.omf): the motions (14) and their parameters (15), whose one bone part names
// every bone so that readers match the file to a model by bone name. Throws WriteError as
// WriteOgf does for the motions.
std::vector<std::byte> WriteOmf(std::span<const FormMotion> motions,
                                std::span<const FormBone> bones);

}  // namespace ogf
