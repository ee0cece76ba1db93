/*
 * Gives each ModelType and each Lack a fixed English phrase for messages. Each function falls back
 * to a general phrase for any value its switch does not return for.
 */
#include <string_view>

#include "ogf/Model.h"

// The English words for a model type and for what a model file lacks.
namespace ogf {

std::string_view ModelTypeName(ModelType type) {
    switch (type) {
        case ModelType::kNormal:
            return "static mesh";
        case ModelType::kHierarchy:
            return "hierarchy";
        case ModelType::kProgressive:
            return "progressive static mesh";
        case ModelType::kSkeletonAnimated:
            return "animated skeleton";
        case ModelType::kSkinnedProgressive:
            return "progressive skinned mesh";
        case ModelType::kSkinned:
            return "skinned mesh";
        case ModelType::kLod:
            return "LOD";
        case ModelType::kTreeStatic:
            return "tree";
        case ModelType::kParticleEffect:
            return "particle effect";
        case ModelType::kParticleGroup:
            return "particle group";
        case ModelType::kSkeletonRigid:
            return "rigid skeleton";
        case ModelType::kTreeProgressive:
            return "progressive tree";
        // kUnknown breaks out so that it shares the fallback text with values outside the named
        // enumerators.
        case ModelType::kUnknown:
            break;
    }
    return "unknown model type";
}

std::string_view LackText(Lack lack) {
    switch (lack) {
        case Lack::kLevelGeometry:
            return "its geometry is in a level's shared buffers, not in this file";
        case Lack::kChildrenByReference:
            return "its parts are references to a level's visuals, not in this file";
        case Lack::kParticles:
            return "it is a particle effect, which has no geometry";
    }
    // Reached only for a Lack outside the three named cases, such as one cast from an integer.
    return "it lacks its geometry";
}

}  // namespace ogf
