#pragma once

// What the writer refuses before it writes a byte: every check throws WriteError with one line
// naming what and where, so a file is written whole or not at all.

#include <span>

#include "ogf/ModelForm.h"

namespace ogf {

void CheckForm(const ModelForm& form);
void CheckBones(std::span<const FormBone> bones);
void CheckMotions(std::span<const FormMotion> motions, std::size_t boneCount);

}  // namespace ogf
