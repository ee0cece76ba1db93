#pragma once

#include <QImage>
#include <cstdint>
#include <cstring>
#include <vector>

#include "viewer/viewport/OffscreenContext.h"

namespace kestrel::test {

// What the off-screen buffer holds now, as a picture to compare with a stored one (top row first,
// alpha dropped). GL tests draw through the program's own off-screen context: no display, no
// window system.
inline QImage Picture(const OffscreenContext& context) {
    const std::vector<std::uint8_t> rgba = context.ReadRgba();
    QImage image(context.Width(), context.Height(), QImage::Format_RGBA8888_Premultiplied);
    const std::size_t row = std::size_t{4} * static_cast<std::size_t>(context.Width());
    for (int y = 0; y < context.Height(); ++y) {
        std::memcpy(image.scanLine(y), rgba.data() + row * static_cast<std::size_t>(y), row);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace kestrel::test
