#pragma once

#include <cstdint>
#include <string>

namespace kestrel {

// A colour split into floats for drawing (see SplitColor).
struct ColorTriple {
    float r = 0, g = 0, b = 0;
};

// The viewer's in-memory settings; fields are named after their keys in config.cfg. Zeroed at
// start; start-up fills it from the file.
struct TViewerSettings {
    std::string textures;             // the textures folder
    std::string lng_file;             // language file name inside lng/
    std::string ident_format_screen;  // "jpeg" or "bmp"
    std::int32_t jpeg_quality = 0;
    bool show_place = false;
    bool Show_AXES = false;
    std::int32_t light_count = 0;
    std::int32_t fog_type = 0;
    float fog_start = 0;
    float fog_end = 0;
    float fog_density = 0;
    std::uint32_t bk_color = 0;  // 0x00BBGGRR
    std::uint32_t plane_color = 0;
    std::uint32_t axes_color = 0;
    // Derived from the three colours by SplitColor and kept beside them so drawing need not
    // convert.
    ColorTriple bk_rgb;
    ColorTriple plane_rgb;
    ColorTriple axes_rgb;
    bool get_debug_info = false;
    std::string meshes;  // the meshes folder, below which motion files are looked up
    // A model opens framed whole; off, it opens at the fixed start position of the camera reset.
    bool open_framed = false;
};

// The settings whose home is a control of the main window; start-up puts the file's values into
// the controls and shutdown reads them back. Defaults are the controls' designed states.
struct TControlSettings {
    bool blend_Checked = false;
    bool notequal_Checked = false;
    bool Reset_Camera_Checked = false;
    std::int32_t FOV_Value = 85;  // spin edit, 1 to 178
    std::int32_t cam_inert = 20;  // spin edit, 1 to 70
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t width = 817;
    std::int32_t height = 599;
    bool show_ToolBar = false;    // check mark of nToolBar
    bool show_StatusBar = false;  // check mark of nStatusBar
    bool Smoothing = false;       // check mark of N28
};

// 0x00BBGGRR to red, green, blue, each byte / 255. The value is taken as signed and split with
// truncating division, so system colours (negative) give components outside 0..1, unclamped.
ColorTriple SplitColor(std::uint32_t color);

// Splits the three colours of the settings into their triples.
void SplitSettingsColors(TViewerSettings& settings);

}  // namespace kestrel
