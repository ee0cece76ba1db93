#pragma once

// The SMD files of a conversion, written into one output folder.

#include <filesystem>
#include <string>
#include <vector>

#include "converter/model/ConverterModel.h"

namespace rigbridge {

// "reference.smd": nodes, the bind pose as the one skeleton frame "time 0", and the triangles of
// every mesh.
void WriteReference(const ConverterModel& model, const std::filesystem::path& folder);

// The file name (without ".smd") of each motion: characters that could leave the folder or that
// file systems refuse become '_', an empty name becomes "_", a name is cut to its first 200
// bytes, and a name already taken (by an
// earlier motion or by the reference file, compared without regard to ASCII case) gets the first
// free suffix "_2", "_3", ...
std::vector<std::string> MotionFileNames(const std::vector<Motion>& motions);

// The file of one motion: nodes and one skeleton frame per key frame. With more than one thread
// the frames are formatted in blocks side by side; the text is the same.
void WriteMotion(const ConverterModel& model, const Motion& motion,
                 const std::filesystem::path& path, unsigned threads = 1);

// The reference file and one file per motion (named by MotionFileNames), written side by side;
// when there are fewer files than cores, the frames of each motion are spread over the rest.
void WriteSmdFiles(const ConverterModel& model, const std::filesystem::path& folder);

}  // namespace rigbridge
