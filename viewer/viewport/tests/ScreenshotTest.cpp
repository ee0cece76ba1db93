/*
 * Tests the screenshot path from the client picture to a file on disk. ScreenshotArea cuts the
 * panel's rows out of a client picture. ScreenshotBaseName names a shot by its date and time.
 * SaveScreenshot writes either a JPEG, with its quality brought into range and written back to the
 * settings, or a BMP for any other format. Encoding failures and unwritable folders end in
 * exceptions. Written JPEGs are read back with libjpeg directly, and BMPs with Qt. The fixture
 * gives each test a fresh temporary folder and a plain 64 x 48 picture.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <QDateTime>
#include <QLocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "viewer/core/state/ViewerSettings.h"
#include "viewer/model/tests/ModelTestSupport.h"
#include "viewer/viewport/JpegWriter.h"
#include "viewer/viewport/Screenshot.h"

namespace kestrel {
namespace {

// A client picture whose pixel (x, y) tells its own place: red and green the row, blue the column.
QImage Client(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Red holds the low byte of the row, green the high byte and blue the low byte of the
        // column. Row 300 is stored as red 44 and green 1, and RowOf turns that back into 44 | 1
        // << 8 = 300.
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(y & 0xFF, y >> 8, x & 0xFF));
    }
    return image;
}
int RowOf(QRgb p) {
    return qRed(p) | (qGreen(p) << 8);
}

TEST(ScreenshotArea, SkipsTheToolBarStretchesRowsAndCutsToThePanel) {
    // A client area of 300 x 200: tool bar 36, panel 100 x 140, side panel and status bar around.
    const QImage picture = ScreenshotArea(Client(300, 200), 36, QSize(100, 140));
    ASSERT_EQ(picture.size(), QSize(100, 169));
    const struct {
        int row, from;
    } rows[] = {{0, 39}, {1, 39}, {5, 43}, {100, 119}, {168, 174}};  // 39 + row * 161 / 200
    for (const auto& r : rows) {
        EXPECT_EQ(RowOf(picture.pixel(0, r.row)), r.from) << r.row;
        EXPECT_EQ(RowOf(picture.pixel(99, r.row)), r.from) << r.row;
    }
    EXPECT_EQ(qBlue(picture.pixel(0, 10)), 0);
    // Blue gives the source column, so columns 0 and 99 coming from columns 0 and 99 shows that
    // only rows are resampled.
    EXPECT_EQ(qBlue(picture.pixel(99, 10)), 99) << "no horizontal stretch";

    // A hidden tool bar keeps its height, so the same rows are skipped.
    const QImage small = ScreenshotArea(Client(50, 60), 36, QSize(60, 40));
    ASSERT_EQ(small.size(), QSize(60, 69));
    EXPECT_EQ(RowOf(small.pixel(0, 0)), 39);
    // The client is only 50 wide and 60 high, so panel columns 50 to 59 and the last rows have no
    // source and stay black.
    EXPECT_EQ(small.pixel(55, 0), qRgb(0, 0, 0)) << "beyond the client area";
    EXPECT_EQ(small.pixel(0, 65), qRgb(0, 0, 0));
}

// The name once followed the locale's formats: under the C locale "04.11.0314 Dec 2026".
TEST(ScreenshotBaseName, DateThenTimeInDigitsWhateverTheLocale) {
    const QDateTime when(QDate(2025, 12, 11), QTime(9, 5, 7));
    const QLocale before;
    // The date and time formats and the month names differ across these locales, and the name must
    // come out the same in each.
    for (const char* locale : {"C", "ru_RU", "de_DE", "en_GB", "en_US", "ar_EG"}) {
        QLocale::setDefault(QLocale(locale));
        EXPECT_EQ(ScreenshotBaseName(when), "2025-12-11 09.05.07") << locale;
    }
    // The default locale is process-wide, so it is put back to keep the later tests in this binary
    // unaffected.
    QLocale::setDefault(before);
    EXPECT_EQ(ScreenshotBaseName(QDateTime(QDate(2026, 1, 2), QTime(23, 59, 58))),
              "2026-01-02 23.59.58");
}

struct Decoded {
    int width = 0, height = 0, components = 0;
    std::vector<unsigned char> pixels;
};

// Decodes a JPEG file with the library itself; a file it cannot read fails the test.
Decoded DecodeJpegFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The whole file is read into memory because jpeg_mem_src reads from this buffer until the
    // decompressor is destroyed.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    Decoded d;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        ADD_FAILURE() << "no JPEG header";
        return d;
    }
    jpeg_start_decompress(&info);
    d.width = static_cast<int>(info.output_width);
    d.height = static_cast<int>(info.output_height);
    d.components = info.output_components;
    // Widening to size_t before multiplying keeps width * height * components from overflowing
    // int.
    d.pixels.resize(static_cast<std::size_t>(d.width) * d.height * d.components);
    while (info.output_scanline < info.output_height) {
        // Each call reads the scanline at output_scanline into its own row of the buffer, and
        // jpeg_read_scanlines advances output_scanline, which ends the loop.
        JSAMPROW row = d.pixels.data() + info.output_scanline * d.width * d.components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return d;
}

class SaveScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        picture_ = QImage(64, 48, QImage::Format_RGB32);
        picture_.fill(qRgb(200, 30, 40));
    }

    test::TempFolder tmp_;
    // This is valid only because tmp_ is declared above folder_ and so is constructed first.
    std::filesystem::path folder_ = tmp_.path();
    QImage picture_;
};

TEST_F(SaveScreenshotTest, JpegWithItsQualityAnOutOfRangeQualityBecomes100) {
    const struct {
        int quality, used;
    } cases[] = {{0, 100}, {101, 100}, {-5, 100}, {1, 1}, {55, 55}, {100, 100}};
    for (const auto& c : cases) {
        TViewerSettings settings;
        settings.ident_format_screen = "jpeg";
        settings.jpeg_quality = c.quality;
        const std::filesystem::path file = SaveScreenshot(picture_, settings, folder_, "shot");
        EXPECT_EQ(file, folder_ / "shot.jpeg");
        EXPECT_EQ(settings.jpeg_quality, c.used) << c.quality;
        const Decoded d = DecodeJpegFile(file);
        EXPECT_EQ(d.width, 64);
        EXPECT_EQ(d.height, 48);
        ASSERT_EQ(d.components, 3);
        // A plain colour survives closely, and roughly even at the lowest quality.
        const unsigned char* mid = &d.pixels[(24 * 64 + 32) * 3];
        const int tolerance = c.used >= 50 ? 8 : 48;
        EXPECT_NEAR(mid[0], 200, tolerance) << c.quality;
        EXPECT_NEAR(mid[1], 30, tolerance) << c.quality;
        EXPECT_NEAR(mid[2], 40, tolerance) << c.quality;
    }
}

TEST_F(SaveScreenshotTest, LowerQualityGivesSmallerFiles) {
    QImage noisy(128, 128, QImage::Format_RGB32);
    unsigned seed = 1;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // A fixed linear congruential sequence gives the same noise on every run, and noise
            // compresses badly, so the size gap between qualities shows. The value shifted right
            // by 8 fits in 24 bits, one colour per pixel.
            seed = seed * 1103515245u + 12345u;
            noisy.setPixel(x, y, seed >> 8);
        }
    }
    EXPECT_LT(EncodeJpeg(noisy, 10).size(), EncodeJpeg(noisy, 95).size() / 2);
    EXPECT_THROW(EncodeJpeg(QImage(), 50), ImageEncodeError);
}

TEST_F(SaveScreenshotTest, AnyOtherFormatWritesABmpOfThePictureAndReplacesAnOldFile) {
    // Only the exact lowercase "jpeg" selects JPEG: "JPEG", an empty string and "png" all write a
    // BMP.
    for (const char* format : {"bmp", "JPEG", "", "png"}) {
        // A text file is put under the target name first, so reading the result back as a BMP
        // proves it was overwritten.
        std::ofstream(folder_ / "shot.bmp") << "old";
        TViewerSettings settings;
        settings.ident_format_screen = format;
        settings.jpeg_quality = 0;
        const std::filesystem::path file = SaveScreenshot(picture_, settings, folder_, "shot");
        EXPECT_EQ(file, folder_ / "shot.bmp") << format;
        EXPECT_EQ(settings.jpeg_quality, 0) << "the quality matters only for JPEG";
        const QImage back(QString::fromStdString(file.string()), "BMP");
        ASSERT_EQ(back.size(), QSize(64, 48)) << format;
        EXPECT_EQ(back.pixel(10, 10), qRgb(200, 30, 40));
    }
}

TEST_F(SaveScreenshotTest, AFolderThatCannotBeWrittenIsOneClearError) {
    TViewerSettings settings;
    settings.ident_format_screen = "jpeg";
    settings.jpeg_quality = 90;
    try {
        // The subfolder does not exist. The error has to name the file, and the check at the end
        // shows nothing was left in the parent folder.
        SaveScreenshot(picture_, settings, folder_ / "missing", "shot");
        FAIL() << "written into a missing folder";
    } catch (const ScreenshotError& e) {
        EXPECT_NE(std::string(e.what()).find("shot.jpeg"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
}  // namespace kestrel
