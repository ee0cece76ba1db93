/*
 * Switches the heap to large pages, then passes the arguments after the program name to the batch
 * runner or the single converter and returns its exit code.
 */
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "converter/BatchCommand.h"
#include "converter/Converter.h"
#include "ogf/LargePageHeap.h"

int main(int argc, char** argv) {
    ogf::UseLargePagesForHeap();
    // With argc 0 the span starts at argv itself, so the list is empty rather than out of range.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (rigbridge::IsBatchCommand(args)) {
        return rigbridge::RunBatch(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
    }
    return rigbridge::Run(args, std::cout, std::cerr);
}
