#pragma once

// The one binary buffer of a glTF file: typed data appended to it, described by views and
// accessors of the glTF model. The bytes stay here rather than in the glTF model: the file takes
// them straight from here.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "converter/export/TinyGltf.h"

namespace rigbridge::gltf {

// Bytes that are written before they are read: growing the buffer leaves them as they are, so a
// large buffer is touched once, by what goes into it.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(p)) U;
        } else {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    }
};

using BinaryChunk = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

class BufferBuilder {
  public:
    explicit BufferBuilder(tinygltf::Model& model) : model_(model) {}

    void Reserve(std::size_t bytes) { data_.reserve(bytes); }

    // A view of `bytes` bytes whose content is written straight into the file after the bytes
    // held here (StreamedBytes): its index and its offset in the buffer. Once one is made, only
    // more of them may follow.
    std::pair<int, std::size_t> StreamedView(std::size_t bytes);
    std::size_t StreamedBytes() const { return streamed_; }

    // A view of `bytes` bytes held here, to be filled later: its index and its offset.
    std::pair<int, std::size_t> EmptyView(std::size_t bytes, int target = 0);

    int AddView(std::size_t offset, std::size_t bytes, int target);

    unsigned char* Data() { return data_.data(); }
    const BinaryChunk& Bytes() const { return data_; }

    template <typename T>
    int View(const std::vector<T>& values, int target) {
        const std::size_t bytes = values.size() * sizeof(T);
        const auto [view, offset] = EmptyView(bytes, target);
        std::memcpy(data_.data() + offset, values.data(), bytes);
        return view;
    }

    // An accessor of `count` elements over a view of its own held here, to be filled later: its
    // index and its view's offset.
    std::pair<int, std::size_t> EmptyAccessor(std::size_t count, int componentType, int type,
                                              int target);

    template <typename T>
    int Accessor(const std::vector<T>& values, int componentType, int type, int components,
                 int target, bool bounds = false) {
        const auto [accessor, offset] = EmptyAccessor(
            values.size() / static_cast<std::size_t>(components), componentType, type, target);
        std::memcpy(data_.data() + offset, values.data(), values.size() * sizeof(T));
        if (bounds) {
            tinygltf::Accessor& a = model_.accessors.back();
            a.minValues.assign(static_cast<std::size_t>(components),
                               std::numeric_limits<double>::infinity());
            a.maxValues.assign(static_cast<std::size_t>(components),
                               -std::numeric_limits<double>::infinity());
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::size_t c = i % static_cast<std::size_t>(components);
                a.minValues[c] = std::min(a.minValues[c], static_cast<double>(values[i]));
                a.maxValues[c] = std::max(a.maxValues[c], static_cast<double>(values[i]));
            }
        }
        return accessor;
    }

    tinygltf::Accessor& AccessorAt(int index) {
        return model_.accessors.at(static_cast<std::size_t>(index));
    }

  private:
    // Room for `bytes` more bytes, from a multiple of 4; the padding after them is zero.
    std::size_t Grow(std::size_t bytes);

    tinygltf::Model& model_;
    BinaryChunk data_;
    std::size_t streamed_ = 0;
};

}  // namespace rigbridge::gltf
