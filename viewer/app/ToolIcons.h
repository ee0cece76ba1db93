#pragma once

#include <QIcon>

namespace kestrel {

// The tool bar's six 24 x 24 pictures, drawn by the program: 0 previous model, 1 next model,
// 2 light, 3 settings, 4 hot keys, 5 fog.
QIcon ToolIcon(int index);

}  // namespace kestrel
