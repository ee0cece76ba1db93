#pragma once

// The numbers of a glTF accessor, read with every range checked in 64 bits first: the accessor
// within its buffer view, the view within its buffer, the stride and the element size. An accessor
// without a view reads as zeros, as glTF says; integers marked normalised become fractions.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "converter/export/TinyGltf.h"

namespace rigbridge::gltfin {

struct AccessorValues {
    std::size_t count = 0;       // elements
    std::size_t components = 0;  // per element (1 for SCALAR, 3 for VEC3, 16 for MAT4)
    std::vector<float> values;   // count x components
    const float* Element(std::size_t i) const { return values.data() + i * components; }
};

// Accessor `index` as floats. `types` lists the element types allowed (TINYGLTF_TYPE_*);
// `where` names the use in messages ("mesh 0, primitive 1, POSITION"). Throws GltfError for an
// index out of range, a type not allowed, a range outside its view or buffer, a sparse accessor,
// or (with `finite`) a value that is not a finite number.
AccessorValues ReadFloats(const tinygltf::Model& model, int index, std::initializer_list<int> types,
                          const std::string& where, bool finite = true);

// Accessor `index` as unsigned integers (indices, joints): scalar or the allowed types, of an
// unsigned component type. Throws GltfError as ReadFloats does.
std::vector<std::uint32_t> ReadIntegers(const tinygltf::Model& model, int index,
                                        std::initializer_list<int> types, const std::string& where,
                                        std::size_t* components = nullptr);

}  // namespace rigbridge::gltfin
