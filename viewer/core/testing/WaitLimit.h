#pragma once

namespace kestrel::testing {

// How long a test waits for a condition (a window shown, a model loaded, a dialog closed) before it
// fails. Generous on purpose: beside a parallel build and under the sanitizers the machine can be
// many times slower than usual, and a wait that succeeds returns as soon as its condition holds.
inline constexpr int kWaitLimitMs = 30000;

}  // namespace kestrel::testing
