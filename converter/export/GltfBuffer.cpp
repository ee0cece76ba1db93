/*
 * Lays out the glTF file's one buffer. Held bytes come first and streamed regions after them.
 * Every region starts at a multiple of 4, and each view records its offset.
 */
#include "converter/export/GltfBuffer.h"

#include <cstdint>
#include <stdexcept>

namespace rigbridge::gltf {

std::pair<int, std::size_t> BufferBuilder::StreamedView(std::size_t bytes) {
    // A streamed view starts after the held bytes and the earlier streamed ones. With 100 held
    // bytes, a 10-byte view lands at 100 and the next at 112.
    const std::size_t offset = data_.size() + streamed_;
    streamed_ += (bytes + 3) / 4 * 4;
    return {AddView(offset, bytes, 0), offset};
}

std::pair<int, std::size_t> BufferBuilder::EmptyView(std::size_t bytes, int target) {
    const std::size_t offset = Grow(bytes);
    return {AddView(offset, bytes, target), offset};
}

int BufferBuilder::AddView(std::size_t offset, std::size_t bytes, int target) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = bytes;
    view.target = target;
    model_.bufferViews.push_back(view);
    return static_cast<int>(model_.bufferViews.size() - 1);
}

std::pair<int, std::size_t> BufferBuilder::EmptyAccessor(std::size_t count, int componentType,
                                                         int type, int target) {
    // The byte size is count × component size × components, so 10 float VEC3 elements take 120
    // bytes.
    const std::size_t bytes =
        count *
        static_cast<std::size_t>(
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(componentType))) *
        static_cast<std::size_t>(
            tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type)));
    const auto [view, offset] = EmptyView(bytes, target);
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    model_.accessors.push_back(std::move(a));
    return {static_cast<int>(model_.accessors.size() - 1), offset};
}

std::size_t BufferBuilder::Grow(std::size_t bytes) {
    // Held bytes added now would shift the offsets already given to streamed views.
    if (streamed_ > 0) throw std::logic_error("bytes held after bytes streamed");
    const std::size_t offset = data_.size();
    const std::size_t padded = (bytes + 3) / 4 * 4;
    // With the uninitialized allocator, the new bytes stay unset until the caller fills them. Only
    // the padding is zeroed.
    data_.resize(offset + padded);
    std::memset(data_.data() + offset + bytes, 0, padded - bytes);
    return offset;
}

}  // namespace rigbridge::gltf
