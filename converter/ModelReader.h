#pragma once

// Reads everything the converter writes from a model file, checking it as it goes: any read past
// the end of its chunk, a missing chunk, an index beyond the vertex count, unknown key flags or a
// motion of more than 33,333 frames throws ogf::FormatError before a single output file is made.

#include "converter/ConverterModel.h"
#include "converter/engine/IReader.h"

namespace rigbridge {

// Bone names and parents from the bone-name chunk (13).
void ReadBones(ConverterModel& model, engine::IReader& file);
// Bone 0 has parent -1; every other bone the lowest index whose name equals its parent name, or
// 0 when none does.
void ResolveParents(ConverterModel& model);
// Bind rotation and position of every bone from the bone-data chunk (16).
void ReadBindPoses(ConverterModel& model, engine::IReader& file);
// Every child of the children chunk (9), in order: material, vertices, indices and index window.
void ReadMeshes(ConverterModel& model, engine::IReader& file);
// Motions 1, 2, ... of the motion chunk (14), as far as they follow each other.
void ReadMotions(ConverterModel& model, engine::IReader& file);

// All of the above.
ConverterModel ReadModel(engine::IReader& file);

}  // namespace rigbridge
