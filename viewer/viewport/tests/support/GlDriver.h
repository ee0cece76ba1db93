#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace kestrel::testing {

// Mesa unloads its driver when the last context goes, before the leak check at exit; what the
// driver keeps for itself would then be reported from an unknown module that no suppression can
// name. Keeping the driver loaded until exit lets those reports be suppressed by library name.
// Call once a GL context exists.
inline void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

}  // namespace kestrel::testing
