// Resource look-ups through the real language library.
#include "app/language_library_abi.h"
#include "platform/gui/image_strip.h"
#include "platform/gui/resource_library.h"
#include "platform/module.h"

#include <QAction>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

namespace {

using namespace platform::gui;

// The GUI layer reads the library without the application core; both sides must
// name the same export, signature and type numbers.
static_assert(std::is_same_v<FindResourceFunction, FindResourceFn>);
// The two enumerations are unrelated types, so both sides are compared as plain numbers. A
// mismatch stops the build instead of making look-ups fail at run time.
static_assert(static_cast<int>(ResourceType::Bitmap) == kResourceBitmap);
static_assert(static_cast<int>(ResourceType::Menu) == kResourceMenu);
static_assert(static_cast<int>(ResourceType::Dialog) == kResourceDialog);
static_assert(static_cast<int>(ResourceType::String) == kResourceString);
// Wrapping the name in a string_view compares the characters; comparing the bare names would
// compare addresses.
static_assert(std::string_view(platform::gui::kFindResourceExport) == ::kFindResourceExport);

// Loads the built language library afresh for each test and hands out look-ups through it. The ids
// from 9001 up used below are sample resources whose contents the tests know.
class LanguageLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may use
        // m_library without checking it again.
        ASSERT_TRUE(m_module.Load(QX4_RESOURCES_LIBRARY)) << m_module.ErrorText();
        m_library = ResourceLibrary::FromModule(m_module);
        ASSERT_TRUE(m_library.HasLookup());
    }

    // Declared before m_library and so destroyed after it: the look-up function lives in the
    // loaded module and must not outlast it.
    platform::Module m_module;
    ResourceLibrary m_library;
};

TEST_F(LanguageLibrary, DialogTemplateById)
{
    std::string error;
    const auto dialog = m_library.Dialog(9001, &error);
    ASSERT_TRUE(dialog) << error;
    EXPECT_EQ(dialog->id, 9001);
    EXPECT_EQ(dialog->caption, "Sample Settings");
    EXPECT_EQ(dialog->controls.size(), 18u);

    // A miss fills the error text with the id that was asked for. The error pointer may also be
    // left out, as the look-up of 9004 does.
    EXPECT_FALSE(m_library.Dialog(9999, &error));
    EXPECT_EQ(error, "no dialog template 9999");
    EXPECT_FALSE(m_library.Dialog(9004)); // a menu's id, not a dialog's
}

TEST_F(LanguageLibrary, StringsWithEscapesAndTheEmptyString)
{
    // The text comes back as stored: escapes are already resolved, but the %s is still there for
    // the caller to fill in.
    EXPECT_EQ(m_library.String(1003), "Night Service is active.\n"
                                      "Make sure at least one %s software is running.\n"
                                      "\n"
                                      "Do you really want to close the PC software?");
    EXPECT_EQ(m_library.String(9005), "Sample text\twith a tab, a back\\slash and \xC3\xBCml\xC3\xA4uts");
    EXPECT_EQ(m_library.String(9006), ""); // present, and empty
    // An id that does not exist gives std::nullopt, which keeps it apart from the empty string
    // under 9006.
    EXPECT_EQ(m_library.String(9007), std::nullopt);
}

TEST_F(LanguageLibrary, MenuById)
{
    std::string error;
    const auto menu = m_library.Menu(9004, &error);
    ASSERT_TRUE(menu) << error;
    ASSERT_EQ(menu->items.size(), 2u);

    // FillMenu adds the template's items to an ordinary QMenu, with popups as submenus, so the
    // result can be read back through Qt's actions.
    QMenu bar;
    FillMenu(bar, menu->items);
    const QList<QAction*> top = bar.actions();
    ASSERT_EQ(top.size(), 2);
    ASSERT_NE(top[0]->menu(), nullptr);
    const QList<QAction*> file = top[0]->menu()->actions();
    ASSERT_EQ(file.size(), 3);
    // The shortcut stays part of the text behind a tab, and the ampersand stays as the mnemonic
    // mark.
    EXPECT_EQ(file[0]->text(), "&Open...\tCtrl+O");
    // The command id travels in the action's data, where a handler can get it back.
    EXPECT_EQ(file[0]->data().toInt(), 40001);
    EXPECT_TRUE(file[1]->isSeparator());
    const QList<QAction*> view = top[1]->menu()->actions();
    EXPECT_TRUE(view[0]->isChecked());
    EXPECT_FALSE(view[1]->isEnabled());
}

TEST_F(LanguageLibrary, BitmapStripWithMaskBecomesCellsWithAlpha)
{
    const QImage strip = m_library.Bitmap(9002);
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(strip.size(), QSize(48, 16));

    // The first id is the picture and the second its mask; the two are joined into one image with
    // alpha.
    const QImage masked = m_library.MaskedBitmap(9002, 9003);
    ASSERT_FALSE(masked.isNull());
    EXPECT_TRUE(masked.hasAlphaChannel());
    // A strip 48 pixels wide cut at 16 gives three cells.
    const std::vector<QImage> cells = SplitStrip(masked, 16);
    ASSERT_EQ(cells.size(), 3u);
    // Each shape is opaque in its middle; the magenta ground around it is gone.
    const QRgb shapes[] = {qRgb(220, 30, 30), qRgb(30, 160, 40), qRgb(30, 60, 220)};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].size(), QSize(16, 16));
        EXPECT_EQ(cells[i].pixel(8, 8), shapes[i] | 0xFF000000u) << i;
        EXPECT_EQ(qAlpha(cells[i].pixel(0, 0)), 0) << i;
    }
    EXPECT_EQ(m_library.Bitmap(9010).size(), QSize(40, 30)); // the sample background
    EXPECT_TRUE(m_library.Bitmap(9999).isNull());
    // A missing mask makes the whole result null rather than returning the picture unmasked.
    EXPECT_TRUE(m_library.MaskedBitmap(9002, 9999).isNull());
}

// A black mask pixel keeps the image's alpha and a white one clears it. The third pixel starts at
// 128 under black and so stays 128, which shows that the mask scales the alpha instead of
// replacing it.
TEST(ImageStrip, MaskGreyLevelsGiveAlphaAndSizesMustAgree)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    image.setPixel(2, 0, qRgba(10, 20, 30, 128)); // alpha of its own is kept in proportion
    QImage mask(3, 1, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(0, 0, 0));
    mask.setPixel(1, 0, qRgb(255, 255, 255));
    mask.setPixel(2, 0, qRgb(0, 0, 0));
    const QImage result = ApplyMask(image, mask);
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(result.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(result.pixel(2, 0)), 128);
    EXPECT_EQ(qRed(result.pixel(0, 0)), 10);

    // A mask of another size or a null image gives a null result, not a partly masked one.
    EXPECT_TRUE(ApplyMask(image, QImage(2, 1, QImage::Format_RGB32)).isNull());
    EXPECT_TRUE(ApplyMask(QImage(), mask).isNull());
}

TEST(ImageStrip, SplitRefusesABadCellWidthAndDropsAPartialCell)
{
    const QImage strip(50, 16, QImage::Format_RGB32);
    // 50 / 16 is 3 with 2 pixels left over, and those are dropped. A width of 51 exceeds the
    // strip, so not even one cell fits.
    EXPECT_EQ(SplitStrip(strip, 16).size(), 3u);
    EXPECT_TRUE(SplitStrip(strip, 0).empty());
    EXPECT_TRUE(SplitStrip(strip, -16).empty());
    EXPECT_TRUE(SplitStrip(strip, 51).empty());
    EXPECT_TRUE(SplitStrip(QImage(), 16).empty());
}

// A module that was never loaded still gives a usable library object: each look-up reports absence
// in its own way, as an empty span of data, std::nullopt, a null image or an error text.
TEST(ResourceLibraryWithoutLookup, FindsNothing)
{
    platform::Module notLoaded;
    const ResourceLibrary library = ResourceLibrary::FromModule(notLoaded);
    EXPECT_FALSE(library.HasLookup());
    EXPECT_TRUE(library.Find(ResourceType::Dialog, 9001).empty());
    EXPECT_EQ(library.String(1003), std::nullopt);
    EXPECT_TRUE(library.Bitmap(9002).isNull());
    std::string error;
    EXPECT_FALSE(library.Dialog(9001, &error));
    EXPECT_EQ(error, "no dialog template 9001");
}

// Two libraries that hold a different bitmap under the same id.
QByteArray g_redPng;
// These are globals because the look-up is a plain function pointer and cannot carry captured
// data; each library therefore gets its own function and its own picture.
QByteArray g_bluePng;

// PNG is lossless, so the colour read back after decoding can be compared exactly.
QByteArray PngOf(QColor colour)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers only for the bitmap with id 7. The pointer leads into the caller's byte array, which
// must stay alive and unchanged while the data is in use.
const void* FindIn(const QByteArray& png, int type, int id, std::size_t* length)
{
    if (type != static_cast<int>(ResourceType::Bitmap) || id != 7)
        return nullptr;
    *length = static_cast<std::size_t>(png.size());
    return png.constData();
}

const void* FindRed(int type, int id, std::size_t* length)
{
    return FindIn(g_redPng, type, id, length);
}

const void* FindBlue(int type, int id, std::size_t* length)
{
    return FindIn(g_bluePng, type, id, length);
}

// Bitmaps are decoded once and shared: another library's bitmap of the same id
// is its own, and a caller that draws into its copy changes no one else's.
TEST(ResourceBitmaps, SharedDecodingKeepsLibrariesAndCallersApart)
{
    // The pictures must be in place before the first look-up, since the functions hand out
    // whatever the globals hold at that moment.
    g_redPng = PngOf(Qt::red);
    g_bluePng = PngOf(Qt::blue);
    const ResourceLibrary red(&FindRed);
    const ResourceLibrary blue(&FindBlue);

    QImage first = red.Bitmap(7);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
    // Same type and id as the red one: decoded pictures kept by id alone would return red here.
    EXPECT_EQ(blue.Bitmap(7).pixelColor(0, 0), QColor(Qt::blue));

    // QImage shares its pixels until one holder writes, so this fill must detach first and leave
    // the library's decoded picture red.
    first.fill(Qt::green);
    EXPECT_EQ(red.Bitmap(7).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(red.Bitmap(8).isNull());
}

} // namespace
