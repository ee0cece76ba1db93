// The one place the glTF library and the image writer it uses are compiled.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "converter/export/TinyGltf.h"
