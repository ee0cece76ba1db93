#pragma once

// The glTF library as this program builds it: every file that includes it sees the same options.
// Images are never read (the exporter makes its own PNG bytes), so the image reader is left out.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
