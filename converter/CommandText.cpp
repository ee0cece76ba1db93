/*
 * Replaces control characters so text from models stays on one report line, and prints each
 * warning through it.
 */
#include "converter/CommandText.h"

namespace rigbridge {

std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The unsigned cast lets bytes from 0x80 up, such as UTF-8 parts, pass unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

void PrintWarnings(const std::vector<ogf::Warning>& warnings, std::ostream& err) {
    for (const ogf::Warning& w : warnings) err << "warning: " << OneLine(w.Text()) << '\n';
}

}  // namespace rigbridge
