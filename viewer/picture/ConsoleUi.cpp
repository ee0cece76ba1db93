#include "viewer/picture/ConsoleUi.h"

namespace kestrel {

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

}  // namespace kestrel
