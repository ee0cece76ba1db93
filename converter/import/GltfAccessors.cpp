/*
 * Reads glTF accessors into flat arrays of floats or unsigned integers. LayoutOf checks the
 * accessor, its buffer view and its buffer, and checks that every element lies inside the buffer's
 * bytes; it gives back a pointer to the first element and a stride. ReadFloats and ReadIntegers
 * then walk that layout element by element and convert each component by its type. Any bad index,
 * element type or range throws GltfError naming `where`.
 */
#include "converter/import/GltfAccessors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "converter/import/GltfError.h"

namespace rigbridge::gltfin {

namespace {

// Where an accessor's elements lie: all checked against the buffer's bytes.
struct Layout {
    const unsigned char* first = nullptr;  // null: no view, every value 0
    // count is in elements. stride is the number of bytes between the starts of two elements, at
    // least components x componentSize.
    std::size_t count = 0, components = 0, componentSize = 0, stride = 0;
    int componentType = 0;
    bool normalized = false;
};

// This gives the bytes per component, or 0 for any type not listed, which LayoutOf refuses.
std::size_t ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// A matrix counts all of its entries: MAT2 is 4, MAT3 is 9 and MAT4 is 16.
std::size_t ComponentsOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
        case TINYGLTF_TYPE_MAT2:
            return 4;
        case TINYGLTF_TYPE_MAT3:
            return 9;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw GltfError(where + ": " + what);
}

Layout LayoutOf(const tinygltf::Model& model, int index, std::initializer_list<int> types,
                const std::string& where) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        Fail(where, "accessor " + std::to_string(index) + " does not exist");
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    const std::string at = where + " (accessor " + std::to_string(index) + ")";
    // Only the element types the caller lists are accepted.
    if (std::find(types.begin(), types.end(), a.type) == types.end())
        Fail(at, "wrong element type");
    if (a.sparse.isSparse) Fail(at, "sparse accessors are not read");
    Layout l;
    l.count = a.count;
    l.components = ComponentsOf(a.type);
    l.componentSize = ComponentSize(a.componentType);
    l.componentType = a.componentType;
    l.normalized = a.normalized;
    if (l.componentSize == 0) Fail(at, "unknown component type");
    // element is the bytes of one element; for example, a VEC3 of FLOAT is 3 x 4 = 12.
    const std::uint64_t element = std::uint64_t{l.components} * l.componentSize;
    if (a.bufferView < 0) {
        // No data: zeros, as many as stated (bounded so that a stated count cannot exhaust memory).
        if (a.count > (std::uint64_t{1} << 20)) Fail(at, "too many elements without data");
        // first stays null, so the readers keep the zeros they filled in.
        return l;
    }
    if (static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
        Fail(at, "buffer view " + std::to_string(a.bufferView) + " does not exist");
    }
    const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size()) {
        Fail(at, "buffer " + std::to_string(v.buffer) + " does not exist");
    }
    const tinygltf::Buffer& b = model.buffers[static_cast<std::size_t>(v.buffer)];
    const std::uint64_t viewStart = v.byteOffset, viewLength = v.byteLength;
    // The check is written as a subtraction so that a large offset plus length cannot wrap around.
    if (viewStart > b.data.size() || viewLength > b.data.size() - viewStart) {
        Fail(at, "buffer view " + std::to_string(a.bufferView) + " runs past its buffer");
    }
    // A byteStride of 0 means the elements are tightly packed, one directly after another.
    const std::uint64_t stride = v.byteStride == 0 ? element : v.byteStride;
    if (stride < element) Fail(at, "byte stride smaller than an element");
    const std::uint64_t offset = a.byteOffset;
    // For example, with a view of 100 bytes, offset 4, element 12 and stride 16: (100 - 4 - 12) /
    // 16 = 5, so at most 6 elements fit, the last ending at 4 + 5 x 16 + 12 = 96. A count of 0
    // reads nothing and skips the check.
    if (a.count > 0) {
        // offset + (count - 1) x stride + element <= view length, without overflow.
        if (offset > viewLength || element > viewLength - offset ||
            (a.count - 1) > (viewLength - offset - element) / stride) {
            Fail(at, std::to_string(a.count) + " elements run past buffer view " +
                         std::to_string(a.bufferView));
        }
    }
    // first is set only after every check has passed.
    l.first = b.data.data() + viewStart + offset;
    l.stride = stride;
    return l;
}

template <typename T>
T Load(const unsigned char* p) {
    // memcpy reads a T from bytes that need not be aligned for it.
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Normalized signed values are clamped at -1 because -128 / 127 falls just below it; unsigned ones
// divide by their maximum, so 255 gives 1.0. LayoutOf has refused unknown types, so the default
// case only ever sees FLOAT.
double Component(const Layout& l, const unsigned char* p) {
    switch (l.componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const double x = Load<std::int8_t>(p);
            return l.normalized ? std::max(x / 127.0, -1.0) : x;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            const double x = Load<std::uint8_t>(p);
            return l.normalized ? x / 255.0 : x;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            const double x = Load<std::int16_t>(p);
            return l.normalized ? std::max(x / 32767.0, -1.0) : x;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            const double x = Load<std::uint16_t>(p);
            return l.normalized ? x / 65535.0 : x;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return Load<std::uint32_t>(p);
        default:
            return Load<float>(p);
    }
}

}  // namespace

AccessorValues ReadFloats(const tinygltf::Model& model, int index, std::initializer_list<int> types,
                          const std::string& where, bool finite) {
    const Layout l = LayoutOf(model, index, types, where);
    AccessorValues out;
    out.count = l.count;
    out.components = l.components;
    // Zeros are filled first, so an accessor without a view yields count x components zeros.
    out.values.assign(l.count * l.components, 0.0f);
    if (!l.first) return out;
    float* to = out.values.data();
    // Float data is copied a whole element at a time; since the stride is at least one element,
    // the copies never overlap.
    if (l.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
        const std::size_t bytes = l.components * 4;
        for (std::size_t i = 0; i < l.count; ++i) {
            std::memcpy(to + i * l.components, l.first + i * l.stride, bytes);
        }
    } else {
        for (std::size_t i = 0; i < l.count; ++i) {
            const unsigned char* p = l.first + i * l.stride;
            for (std::size_t c = 0; c < l.components; ++c) {
                to[i * l.components + c] =
                    static_cast<float>(Component(l, p + c * l.componentSize));
            }
        }
    }
    // Converted integers are always finite, so only float data can fail this check. The message
    // gives the element index; for example, value 7 of a VEC3 accessor is element 2.
    if (finite) {
        for (std::size_t k = 0; k < out.values.size(); ++k) {
            if (!std::isfinite(out.values[k])) {
                Fail(where,
                     "element " + std::to_string(k / l.components) + " is not a finite number");
            }
        }
    }
    return out;
}

std::vector<std::uint32_t> ReadIntegers(const tinygltf::Model& model, int index,
                                        std::initializer_list<int> types, const std::string& where,
                                        std::size_t* components) {
    const Layout l = LayoutOf(model, index, types, where);
    // Only unsigned component types are accepted.
    if (l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        Fail(where + " (accessor " + std::to_string(index) + ")", "not an unsigned integer type");
    }
    // When a pointer is given, it receives the components per element so that the caller can split
    // the flat result.
    if (components) *components = l.components;
    std::vector<std::uint32_t> out(l.count * l.components, 0);
    if (!l.first) return out;
    for (std::size_t i = 0; i < l.count; ++i) {
        const unsigned char* p = l.first + i * l.stride;
        for (std::size_t c = 0; c < l.components; ++c) {
            const unsigned char* q = p + c * l.componentSize;
            std::uint32_t x = 0;
            // The size check above leaves only sizes 1, 2 and 4, and each value is widened to 32
            // bits.
            if (l.componentSize == 1)
                x = *q;
            else if (l.componentSize == 2)
                x = Load<std::uint16_t>(q);
            else
                x = Load<std::uint32_t>(q);
            out[i * l.components + c] = x;
        }
    }
    return out;
}

}  // namespace rigbridge::gltfin
