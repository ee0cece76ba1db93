#pragma once

// The viewer's heap made ready for large models and levels (ogf/LargePageHeap.h): their decoded
// vertices, and the software rasteriser's bins when they are drawn, come in large pages and are
// not given back and faulted in again at every free. Called once by the program's main.

#include "ogf/LargePageHeap.h"

namespace kestrel {

inline void PrepareHeapForLargeModels() {
    ogf::UseLargePagesForHeap();
}

}  // namespace kestrel
