/*
 * Turns the settings' three packed 0x00BBGGRR colours into float triples, so drawing never has to
 * convert them itself.
 */
#include "viewer/core/state/ViewerSettings.h"

namespace kestrel {

namespace {
float Component(std::int32_t part) {
    return static_cast<float>(static_cast<double>(part) / 255.0);
}
}  // namespace

ColorTriple SplitColor(std::uint32_t color) {
    const auto c = static_cast<std::int32_t>(color);
    // For 0x00336699: red is 0x99 = 153, giving 0.6; green is 0x66 = 102, giving 0.4; blue is 0x33
    // = 51, giving 0.2.
    return ColorTriple{Component(c % 256), Component((c / 256) % 256), Component(c / 65536)};
}

void SplitSettingsColors(TViewerSettings& settings) {
    settings.bk_rgb = SplitColor(settings.bk_color);
    settings.plane_rgb = SplitColor(settings.plane_color);
    settings.axes_rgb = SplitColor(settings.axes_color);
}

}  // namespace kestrel
