#pragma once

// Models with one part damaged, each with what every use is to make of it: the damage policy's
// cases for the reader's, the viewer's and the converter's tests alike, and the variants counted
// by `ogfgen damaged`.

#include <optional>
#include <string>
#include <vector>

#include "ogf_writer/OgfWriter.h"

namespace ogf::test {

enum class Outcome {
    kClean,    // opens / converts, nothing to say
    kWarned,   // opens / converts as if the part were absent, with a warning
    kRefused,  // refused, naming the part
};

struct DamagedCase {
    std::string name;
    Buffer file;
    // The same model with the damaged part left out, when the damage is one a use can do without.
    std::optional<Buffer> absent;
    Outcome picture, smd, gltf, obj;
    // The damage is found when the motions are decoded, not by the model reader.
    bool inMotions = false;
};

std::vector<DamagedCase> DamagedCases();

struct NamedFile {
    std::string name;
    Buffer file;
};

// A few hundred files: every writer kind with geometry, each with damage in one part that only
// informs (detail levels, motion references, motion parameters, description, user data, stray and
// cut-short trailing bytes) in several shapes.
std::vector<NamedFile> DamagedVariants();

}  // namespace ogf::test
