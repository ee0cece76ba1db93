/*
 * Gathers the edits of an OGF-to-OGF run from option and value pairs into an OgfEditSet, keeping
 * one label per edit in a fixed order: textures, shaders, motion references, user data.
 * LoadUserData fills in the user data before a model pass runs. After the pass, AppliedEdits and
 * UnappliedReason pick out edits by that same position, and WriteOgfFile writes the resulting
 * bytes.
 */
#include "converter/model/OgfEdits.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ogf/Format.h"
#include "ogf/ModelPass.h"
#include "ogf/ReplacingFile.h"

namespace rigbridge {

namespace {

constexpr std::string_view kTexture = "--texture", kShader = "--shader",
                           kMotionRefs = "--motion-refs", kUserData = "--user-data";

// Splits at the first '=', so "a=b=c" maps a to b=c. An empty OLD or NEW is refused, as is an OLD
// that ogf::SameAssetName finds equal to an earlier edit's OLD.
bool AddNameEdit(std::string_view option, std::string_view value, std::vector<ogf::NameEdit>& edits,
                 std::string& usageError) {
    const std::size_t equals = value.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == value.size()) {
        usageError = std::string(option) + " takes OLD=NEW, not " + std::string(value);
        return false;
    }
    ogf::NameEdit edit{std::string(value.substr(0, equals)), std::string(value.substr(equals + 1))};
    const bool repeated = std::any_of(edits.begin(), edits.end(), [&](const ogf::NameEdit& e) {
        return ogf::SameAssetName(e.from, edit.from);
    });
    if (repeated) {
        usageError = std::string(option) + " " + edit.from + " given twice";
        return false;
    }
    edits.push_back(std::move(edit));
    return true;
}

}  // namespace

bool IsOgfEditOption(std::string_view option) {
    return option == kTexture || option == kShader || option == kMotionRefs || option == kUserData;
}

bool AddOgfEdit(std::string_view option, std::string_view value, OgfEditSet& set,
                std::string& usageError) {
    if (option == kTexture || option == kShader) {
        if (!AddNameEdit(option, value, option == kTexture ? set.edits.textures : set.edits.shaders,
                         usageError)) {
            return false;
        }
    } else if (option == kMotionRefs || option == kUserData) {
        // A repeat of either option is refused rather than overriding the first one.
        if (option == kMotionRefs ? set.edits.motionRefs.has_value()
                                  : set.userDataFile.has_value()) {
            usageError = std::string(option) + " given twice";
            return false;
        }
        if (option == kUserData) {
            set.userDataFile = std::filesystem::path(value);
        } else {
            std::vector<std::string> names;
            std::size_t start = 0;
            // Splits on commas, trims spaces and tabs and drops empty pieces, so " a, ,b" gives a
            // and b. Looping while start <= size reads the piece after the last comma, with end
            // clamped to the size when no comma is left.
            while (start <= value.size()) {
                const std::size_t end = std::min(value.find(',', start), value.size());
                const std::string_view name = value.substr(start, end - start);
                const std::size_t first = name.find_first_not_of(" \t");
                if (first != std::string_view::npos) {
                    names.emplace_back(
                        name.substr(first, name.find_last_not_of(" \t") - first + 1));
                }
                start = end + 1;
            }
            if (names.empty()) {
                usageError = std::string(kMotionRefs) + " takes one or more names, a,b,c";
                return false;
            }
            set.edits.motionRefs = std::move(names);
        }
    } else {
        usageError = "unknown option " + std::string(option);
        return false;
    }
    // The labels follow the order of AppliedEdits: textures, shaders, references, user data.
    set.labels.clear();
    for (const ogf::NameEdit& e : set.edits.textures) {
        set.labels.push_back(std::string(kTexture) + " " + e.from + "=" + e.to);
    }
    for (const ogf::NameEdit& e : set.edits.shaders) {
        set.labels.push_back(std::string(kShader) + " " + e.from + "=" + e.to);
    }
    if (set.edits.motionRefs) set.labels.emplace_back(kMotionRefs);
    if (set.userDataFile) set.labels.emplace_back(kUserData);
    return true;
}

void LoadUserData(OgfEditSet& set) {
    if (!set.userDataFile) return;
    const std::string name = set.userDataFile->string();
    std::error_code ec;
    // A folder is refused first; an error from this check is ignored and left to the open below.
    if (std::filesystem::is_directory(*set.userDataFile, ec)) {
        throw std::runtime_error(name + ": the user data file is a folder");
    }
    std::ifstream in(*set.userDataFile, std::ios::binary);
    if (!in.is_open()) throw std::runtime_error(name + ": cannot open the user data file");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a bad stream counts as a read failure.
    if (in.bad()) throw std::runtime_error(name + ": cannot read the user data file");
    set.edits.userData = std::move(text);
}

std::vector<bool> AppliedEdits(const ogf::PassResult& result, const OgfEditSet& set) {
    std::vector<bool> out;
    // A texture or shader edit counts as applied when at least one mesh matched it.
    for (std::size_t n : result.textureMatches) out.push_back(n > 0);
    for (std::size_t n : result.shaderMatches) out.push_back(n > 0);
    if (set.edits.motionRefs) out.push_back(result.motionRefsApplied);
    if (set.userDataFile) out.push_back(result.userDataApplied);
    return out;
}

std::string UnappliedReason(const ogf::PassResult& result, const OgfEditSet& set, std::size_t index,
                            const std::string& name) {
    const std::string& label = set.labels.at(index);
    const std::size_t textures = set.edits.textures.size();
    const std::size_t shaders = set.edits.shaders.size();
    // The index is read in label order: texture edits, then shaders, then motion references or
    // user data.
    if (index < textures) {
        return label + ": no mesh of " + name + " has the texture " +
               set.edits.textures[index].from;
    }
    if (index < textures + shaders) {
        return label + ": no mesh of " + name + " has the shader " +
               set.edits.shaders[index - textures].from;
    }
    // For the last two, a format version 3 model is given as the reason; otherwise the reason
    // given is that the model has no bones.
    if (result.formatVersion == ogf::kFormatVersion3) {
        return label + ": " + name + " is of format version 3, which holds no " +
               (label == kUserData ? "user data" : "motion references");
    }
    return label + ": " + name + " has no bones for motions to move";
}

void WriteOgfFile(const std::vector<std::byte>& bytes, const std::filesystem::path& output) {
    ogf::ReplacingFile file(output);
    file.stream().write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
    // Commit puts the whole file in place, and a throw from the write comes before it.
    file.Commit();
}

}  // namespace rigbridge
