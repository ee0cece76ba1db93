#pragma once

#include <QByteArray>
#include <stdexcept>

class QImage;

namespace kestrel {

// The picture could not be encoded.
class ImageEncodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A baseline JPEG of the picture (8-bit RGB, 4:2:0) at a quality of 1 to 100 (other values are
// clamped). Throws ImageEncodeError when the encoder fails.
QByteArray EncodeJpeg(const QImage& picture, int quality);

}  // namespace kestrel
