#pragma once

// DDS textures decoded through DevIL, after the DDS gate has read and accepted their bytes: for
// the viewer's texture upload and the converter's exported images alike.

#include <cstddef>
#include <span>

#include "textures/TextureLoadResult.h"
#include "viewer/dds/DdsGate.h"
#include "viewer/dds/DecodedImageCheck.h"

namespace kestrel {

// Decodes DDS bytes the gate accepted into DevIL's current image, as DDS whatever the file is
// called, then holds the result to what the gate read (CheckDecodedImage). A refused image is
// deleted from the current image so that nothing reads it. Only this call's errors count.
TextureLoadResult DecodeGatedDds(std::span<const std::byte> bytes, const DdsImageInfo& gated);

// DevIL's figures for its current image.
DecodedImage CurrentDecodedImage();

// Forgets every error DevIL holds, so that the next call's errors are its own.
void DrainImageErrors();

}  // namespace kestrel
