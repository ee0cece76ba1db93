/*
 * Reads the picture options from the parameter list. Each option takes the next parameter as its
 * value, and every other parameter is collected in order to become the model path. Values are
 * checked as they are read: the first bad one returns an error and no request. A repeated option
 * overwrites the earlier value. After the loop, the output, the model and the need for --motion
 * are checked in that order.
 */
#include "viewer/picture/PictureArguments.h"

#include <charconv>
#include <string_view>

#include "viewer/core/CommandLine.h"

namespace kestrel {

namespace {

constexpr std::string_view kOutputOption = "--output";
constexpr std::string_view kSizeOption = "--size";
constexpr std::string_view kMotionOption = "--motion";
constexpr std::string_view kFrameOption = "--frame";
constexpr std::string_view kOmfOption = "--omf";
// Bounds each side of --size; it is also quoted in the refusal text.
constexpr int kMaxSide = 16384;

// The whole text must be a decimal int from 1 to kMaxSide. "0", "-3", "12a", an empty text and an
// overflowing number are all refused.
std::optional<int> Side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxSide) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Only "--output" decides. A "--output" with no value after it still counts, so the parse then
// reports the missing value.
bool AsksForPicture(const std::vector<std::string>& parameters) {
    for (const std::string& p : parameters) {
        if (p == kOutputOption) return true;
    }
    return false;
}

PictureParse ParsePictureArguments(const std::vector<std::string>& parameters) {
    PictureRequest request;
    bool haveOutput = false;
    bool haveFrame = false;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& p = parameters[i];
        if (p == kOutputOption || p == kSizeOption || p == kMotionOption || p == kFrameOption ||
            p == kOmfOption) {
            // An option given as the last parameter is refused by name, as in "--output needs a
            // value".
            if (i + 1 >= parameters.size()) return {std::nullopt, p + " needs a value"};
            // The next parameter is taken as the value even if it looks like an option: "--output
            // --size" makes the output file "--size".
            const std::string& value = parameters[++i];
            if (p == kMotionOption) {
                request.motion = value;
                continue;
            }
            if (p == kOmfOption) {
                request.omf = value;
                continue;
            }
            if (p == kFrameOption) {
                // The frame is unsigned, so "-1", an overflowing number and trailing text such as
                // "3a" are all refused.
                const auto [end, error] =
                    std::from_chars(value.data(), value.data() + value.size(), request.frame);
                if (error != std::errc() || end != value.data() + value.size()) {
                    return {std::nullopt,
                            "--frame takes a frame number from 0, not \"" + value + "\""};
                }
                haveFrame = true;
                continue;
            }
            if (p == kOutputOption) {
                request.output = value;
                haveOutput = true;
                continue;
            }
            // Only --size reaches here. The value splits at its first 'x' or 'X': "256x128" gives
            // 256 and 128. "12" has no separator and is refused, and "1x2x3" leaves "2x3" for the
            // height, which is refused.
            const std::size_t x = value.find_first_of("xX");
            const auto w =
                x == std::string::npos ? std::nullopt : Side(std::string_view(value).substr(0, x));
            const auto h =
                x == std::string::npos ? std::nullopt : Side(std::string_view(value).substr(x + 1));
            if (!w || !h) {
                return {std::nullopt, "--size takes WIDTHxHEIGHT, 1 to " +
                                          std::to_string(kMaxSide) + " pixels a side, not \"" +
                                          value + "\""};
            }
            request.width = *w;
            request.height = *h;
            continue;
        }
        rest.push_back(p);
    }
    // Both a missing --output and an empty file name ("--output ''") are refused.
    if (!haveOutput || request.output.empty()) return {std::nullopt, "--output needs a file name"};
    // The non-option parameters are joined in order, so {"my", "model.ogf"} gives "my model.ogf".
    request.model = JoinCommandLine(rest);
    if (request.model.empty()) return {std::nullopt, "no model file named"};
    // haveFrame is set even by "--frame 0", so an explicit frame needs a motion even when it
    // matches the default.
    if (!request.motion && (haveFrame || !request.omf.empty())) {
        return {std::nullopt, "--frame and --omf need --motion NAME"};
    }
    return {request, {}};
}

}  // namespace kestrel
