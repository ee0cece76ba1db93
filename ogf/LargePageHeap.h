#pragma once

// The program's own heap on large pages. Opening a level allocates a few hundred megabytes in
// blocks of every size (the decoded vertices, the glTF buffer, and in the viewer the software
// rasteriser's bins), each first touched one 4 KiB page at a time: on a virtual machine a page
// fault costs far more than filling the page. Marked for large pages, the same memory comes in
// 2 MiB at a fault. Call it once at the start of a program, before any thread starts.

#include <cstddef>

namespace ogf {

// Reserves `bytes` at the top of the heap for large pages and keeps what is freed at the top in
// the program rather than giving it back at every free (which would fault it in again at the next
// allocation). Nothing is touched: a program that allocates little uses no more memory. A system
// without large pages ignores the hint and the heap behaves as before.
void UseLargePagesForHeap(std::size_t bytes = std::size_t{512} << 20);

}  // namespace ogf
