#pragma once

// A read model as the writer's form: what a model shows (every mesh in the file, the triangles
// of its full detail), its skeleton with the bind pose, its motions frame by frame, and the
// information chunks. Writing the result gives a model that reads back the same, which is how a
// file is rewritten and how round trips are checked.

#include <span>

#include "ogf/Model.h"
#include "ogf/ModelForm.h"
#include "ogf/Motion.h"

namespace ogf {

// `motions` are the model's own (or a motion file's for its bones); a motion with fewer key
// blocks than the model has bones keeps the others at their bind pose. Meshes whose geometry the
// file does not hold are left out.
ModelForm FormFromModel(const Model& model, std::span<const Motion> motions = {});

// A motion as frames of a form for `bones`; a bone beyond its key blocks holds its bind pose.
FormMotion FormFromMotion(const Motion& motion, std::span<const FormBone> bones);

}  // namespace ogf
