#pragma once

// Comparing a rendered picture with a stored baseline.
//
// Tolerance: a pixel counts as different when one of its channels differs from the baseline by
// more than kChannelTolerance (of 255); the picture matches when at most kDifferentPixelsAllowed
// of its pixels differ. That absorbs rasterisation differences between GL drivers along edges,
// while a wrong transform, a lost texture or a flipped texture changes far more of the picture.
//
// To make a baseline again (after a deliberate change to the picture), run the test with
// KESTREL_UPDATE_BASELINES=1; it writes the picture to the source tree.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrel::test {

inline constexpr int kChannelTolerance = 24;
inline constexpr double kDifferentPixelsAllowed = 0.01;

// The share of pixels that differ by more than the tolerance (1 when the sizes differ). Two
// pictures drawn by the same driver in one run may be held to a finer tolerance.
inline double DifferentShare(const QImage& a, const QImage& b,
                             int channelTolerance = kChannelTolerance) {
    if (a.size() != b.size()) return 1.0;
    int different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > channelTolerance ||
                std::abs(qGreen(p) - qGreen(q)) > channelTolerance ||
                std::abs(qBlue(p) - qBlue(q)) > channelTolerance) {
                ++different;
            }
        }
    }
    return static_cast<double>(different) / (a.width() * a.height());
}

// Compares `picture` with the baseline PNG at `baseline` (or writes it, see above).
inline void ExpectMatchesBaseline(const QImage& picture, const std::string& baseline) {
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    if (std::getenv("KESTREL_UPDATE_BASELINES") != nullptr) {
        ASSERT_TRUE(actual.save(QString::fromStdString(baseline)));
        GTEST_SKIP() << "baseline written to " << baseline;
    }
    const QImage expected =
        QImage(QString::fromStdString(baseline)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << baseline;
    const double share = DifferentShare(actual, expected);
    if (share > kDifferentPixelsAllowed) {
        const auto saved = std::filesystem::temp_directory_path() /
                           ("actual_" + std::filesystem::path(baseline).filename().string());
        actual.save(QString::fromStdString(saved.string()));
        ADD_FAILURE() << share * 100 << "% of the pixels differ from " << baseline
                      << "; the picture is in " << saved;
    }
}

}  // namespace kestrel::test
