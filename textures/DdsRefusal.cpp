#include "textures/DdsRefusal.h"

namespace kestrel {

std::string DdsRefusalMessage(const std::string& textureName, const DdsRefusal& refusal) {
    return "Текстура " + textureName + " отклонена: " + refusal.reason;
}

}  // namespace kestrel
