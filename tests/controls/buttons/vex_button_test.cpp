/*
 * Tests CVexButton and its caption drawing from the outside: state images and how they are cut,
 * shared and stretched, captions in their several text forms, and auto-repeat and blinking in
 * time. The fixture supplies a parent dialog, a ManualClock that drives the buttons' timers, and a
 * button with six plain-coloured images. Most image checks render the button with grab() and
 * compare a pixel with the colour of the expected image, so no window has to be visible. Caption
 * layout is checked on a canvas that records what is drawn.
 */
#include "button_test_support.h"
#include "manual_clock.h"

#include "controls/buttons/button_bitmaps.h"
#include "controls/buttons/button_caption_layout.h"
#include "controls/buttons/caption_text.h"
#include "controls/buttons/image_list.h"
#include "controls/buttons/vex_button.h"
#include "platform/gui/dpi_scaler.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

using testsupport::StripColour;

constexpr int kCellWidth = 60;
constexpr int kCellHeight = 30;
constexpr int kImages = 6;

// A button that counts its paints.
class CountingButton : public CVexButton {
public:
    using CVexButton::CVexButton;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CVexButton::paintEvent(event);
    }
};

class VexButtonTest : public ::testing::Test {
protected:
    void SetUp() override { dialog.resize(300, 200); }

    // A button with six plain-coloured state images, not yet placed.
    std::unique_ptr<CVexButton> MakeButton()
    {
        // The button has two owners, this pointer and its Qt parent. That works because the
        // pointer goes first, at the end of the test body, and a destroyed QObject takes itself
        // off its parent's list.
        auto button = std::make_unique<CVexButton>(&dialog);
        // Puts the button's timers on the hand-moved clock; without it, Advance would not move its
        // repeating or blinking.
        button->SetTimerFactory(clock.TimerFactory());
        EXPECT_TRUE(button->LoadImageStrip(testsupport::ColourStrip(testsupport::StripColours(kImages), kCellWidth,
                                                                    kCellHeight),
                                           testsupport::BorderMask(kImages, kCellWidth, kCellHeight), kCellWidth,
                                           kCellHeight, platform::gui::RGB(255, 255, 255)));
        return button;
    }

    // The colour in the middle of the button's picture.
    static QColor ShownColour(CVexButton& button)
    {
        // grab() paints the button in its present state even when it is hidden, so no event loop
        // is needed before the pixel is read.
        const QImage picture = button.grab().toImage();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }

    // Sends the event straight to the widget and returns once it is handled, so the clock can be
    // advanced from the exact moment of the press.
    static void Press(QWidget& widget)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }
    static void Release(QWidget& widget)
    {
        // Qt reports the buttons still held after the event, hence NoButton beside the LeftButton
        // that was let go.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &release);
    }

    // Declared before the dialog and so destroyed after it: the dialog and the children it still
    // owns go while the clock exists.
    testsupport::ManualClock clock;
    QWidget dialog;
};

// ---- state images ----

TEST_F(VexButtonTest, ImageChosenPerStateWithTheDefaultIndices)
{
    auto button = MakeButton();
    button->show();
    // The button was never given a geometry, so after show() it has the size of one cell.
    EXPECT_EQ(button->size(), QSize(kCellWidth, kCellHeight));

    struct Case {
        const char* state;
        bool down;
        bool enabled;
        int image;
    };
    // Defaults: normal 0, pushed 1, checked 3, blink 2, disabled none, third none.
    // A pressed button paints draw state 2, the checked image.
    const std::array<Case, 3> cases = {{
        {"normal", false, true, 0},
        {"pressed", true, true, 3},
        {"disabled", false, false, 0},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        button->setDown(c.down);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->CurrentImageIndex(), c.image);
        EXPECT_EQ(ShownColour(*button), StripColour(c.image));
    }
    button->setDown(false);
    button->setEnabled(true);
    // The pushed index 1 exists but is not what a pressed button paints, as the loop above shows.
    // The third state has no image of its own and falls back to the normal one.
    EXPECT_EQ(button->ImageIndexForState(CVexButton::kDrawPushed), 1);
    EXPECT_EQ(button->ImageIndexForState(CVexButton::kDrawThirdState), 0);
}

TEST_F(VexButtonTest, ImageChosenWithGivenIndices)
{
    auto button = MakeButton();
    // The fifth index is the disabled image. Its -1 makes the disabled button show the normal
    // image 0; the 5 given further down is shown as it is.
    button->SetImageIndices(0, 1, 1, 2, -1, -1);
    button->setDown(true);
    EXPECT_EQ(ShownColour(*button), StripColour(1));
    button->setDown(false);
    button->setEnabled(false);
    EXPECT_EQ(ShownColour(*button), StripColour(0));

    button->SetImageIndices(0, 1, 1, 2, 5, 4);
    EXPECT_EQ(ShownColour(*button), StripColour(5));
    button->setEnabled(true);
    // A negative index for the current state shows image 0.
    button->SetImageIndices(-1, 1, 1, 2, 5, 4);
    EXPECT_EQ(ShownColour(*button), StripColour(0));

    // The toggle form: pushed and checked alike, disabled -1 becomes the normal one.
    button->SetToggleImageIndices(4, 3, 2, 1, -1);
    EXPECT_EQ(button->CheckedImageIndex(), 4);
    EXPECT_EQ(button->PushedImageIndex(), 4);
    EXPECT_EQ(button->DisabledImageIndex(), 3);
}

TEST_F(VexButtonTest, PlacedButtonFitsItsImagesAndUnplacedOneTakesTheCellSize)
{
    CVexButton placed(&dialog);
    placed.setGeometry(10, 10, 2 * kCellWidth, 2 * kCellHeight);
    // The geometry is set before loading, so the cells are stretched to the button: 120 / 60 and
    // 60 / 30 give the scales of 2 checked below.
    ASSERT_TRUE(placed.LoadImageStrip(testsupport::ColourStrip(testsupport::StripColours(3), kCellWidth, kCellHeight),
                                      testsupport::BorderMask(3, kCellWidth, kCellHeight), kCellWidth, kCellHeight,
                                      0xFFFFFF));
    EXPECT_EQ(placed.ImageCellSize(), QSize(2 * kCellWidth, 2 * kCellHeight));
    EXPECT_DOUBLE_EQ(placed.ImageScaleX(), 2.0);
    EXPECT_DOUBLE_EQ(placed.ImageScaleY(), 2.0);
    EXPECT_EQ(placed.ImageList()->Count(), 3);
    const QImage picture = placed.grab().toImage();
    // x = 80 lies outside an unstretched cell of 60, so finding image 0 here shows that the
    // picture itself was stretched and not just its reported size.
    EXPECT_EQ(picture.pixelColor(kCellWidth + 20, kCellHeight), StripColour(0));

    // Loaded before it was placed: the template's size gives way to the cell's.
    auto unplaced = MakeButton();
    // Here the geometry comes after loading, the opposite order to the button above. Showing the
    // dialog shows the child and brings it back to 60 x 30.
    unplaced->setGeometry(10, 100, 200, 50);
    dialog.show();
    EXPECT_EQ(unplaced->size(), QSize(kCellWidth, kCellHeight));
    dialog.hide();
}

// Every unit tile fills its lists from the same strips, so a strip is cut,
// keyed and stretched once; a strip painted over since then is taken anew.
TEST_F(VexButtonTest, StripsAreCutOnceAndAStripChangedSinceIsTakenAnew)
{
    const QSize cell(kCellWidth, kCellHeight);
    const QPoint inside(kCellWidth + kCellWidth / 2, kCellHeight / 2); // image 1
    const QPoint centre(kCellWidth / 2, kCellHeight / 2);
    QImage strip = testsupport::ColourStrip(testsupport::StripColours(3), kCellWidth, kCellHeight);
    controls::ImageList first(cell);
    controls::ImageList second(cell);
    ASSERT_EQ(first.Add(strip), 0);
    ASSERT_EQ(second.Add(strip), 0);
    // Equal cache keys mean that both lists share the same image data; two separate cuts with
    // equal pixels would have different keys.
    EXPECT_EQ(second.Image(1).cacheKey(), first.Image(1).cacheKey());
    controls::ImageList keyedFirst(cell);
    ASSERT_EQ(keyedFirst.AddMasked(strip, platform::gui::RGB(255, 0, 255)), 0);
    // The corner of the strip has the key colour magenta, so AddMasked makes it transparent. The
    // corner is painted over below to see that the keying is done again too.
    EXPECT_EQ(keyedFirst.Image(0).pixelColor(0, 0).alpha(), 0);
    CVexButton placedFirst(&dialog);
    placedFirst.setGeometry(0, 0, 2 * kCellWidth, 2 * kCellHeight);
    ASSERT_TRUE(placedFirst.LoadImageStrip(strip, QImage(), kCellWidth, kCellHeight, 0));

    QPainter painter(&strip);
    // Covers x 85 to 94 and y 10 to 19 of the strip, around the middle of image 1 at (90, 15). In
    // the cut cell that is (30, 15), and in the doubled cell (60, 30). It is the same QImage
    // object with the same size, so only its contents tell that the earlier cut no longer fits.
    painter.fillRect(QRect(inside - QPoint(5, 5), QSize(10, 10)), Qt::darkCyan);
    painter.fillRect(QRect(0, 0, 1, 1), Qt::darkYellow); // no longer the key colour
    // Ended here and not at the end of the scope, because the strip is read again by the lists
    // below.
    painter.end();
    controls::ImageList changed(cell);
    ASSERT_EQ(changed.Add(strip), 0);
    EXPECT_EQ(changed.Image(1).pixelColor(centre), QColor(Qt::darkCyan));
    EXPECT_EQ(first.Image(1).pixelColor(centre), StripColour(1));
    controls::ImageList keyedChanged(cell);
    ASSERT_EQ(keyedChanged.AddMasked(strip, platform::gui::RGB(255, 0, 255)), 0);
    EXPECT_EQ(keyedChanged.Image(0).pixelColor(0, 0), QColor(Qt::darkYellow));
    CVexButton placedChanged(&dialog);
    placedChanged.setGeometry(0, 0, 2 * kCellWidth, 2 * kCellHeight);
    ASSERT_TRUE(placedChanged.LoadImageStrip(strip, QImage(), kCellWidth, kCellHeight, 0));
    EXPECT_EQ(placedChanged.ImageList()->Image(1).pixelColor(kCellWidth, kCellHeight), QColor(Qt::darkCyan));
    // The button filled earlier keeps its old colour: taking a strip anew must not alter lists
    // that are already in use.
    EXPECT_EQ(placedFirst.ImageList()->Image(1).pixelColor(kCellWidth, kCellHeight), StripColour(1));
    // A button of another size gets its own stretch.
    CVexButton wider(&dialog);
    wider.setGeometry(0, 0, 3 * kCellWidth, 2 * kCellHeight);
    ASSERT_TRUE(wider.LoadImageStrip(strip, QImage(), kCellWidth, kCellHeight, 0));
    EXPECT_EQ(wider.ImageCellSize(), QSize(3 * kCellWidth, 2 * kCellHeight));
}

TEST_F(VexButtonTest, SharedImagesAndAppearance)
{
    auto source = MakeButton();
    source->SetImageIndices(2, 3, 4, 5, 1, 0);
    CVexButton copy(&dialog);
    EXPECT_FALSE(copy.CopyAppearance(nullptr));
    EXPECT_FALSE(copy.CopyAppearance(&copy));
    // The indices are copied, but the image list is shared: the next check compares the two
    // pointers, not the pictures.
    ASSERT_TRUE(copy.CopyAppearance(source.get()));
    EXPECT_EQ(copy.ImageList(), source->ImageList());
    EXPECT_EQ(copy.ImageCellSize(), source->ImageCellSize());
    EXPECT_EQ(copy.NormalImageIndex(), 2);
    EXPECT_EQ(copy.DisabledImageIndex(), 1);
    // The shared list stays with the copy when the source goes.
    source.reset();
    // The copy was never placed or shown, so it gets the cell size by hand before it is painted.
    copy.resize(kCellWidth, kCellHeight);
    EXPECT_EQ(ShownColour(copy), StripColour(2));
}

TEST_F(VexButtonTest, MissingBitmapsLeaveAPlainButton)
{
    CVexButton button(&dialog);
    button.resize(80, 24);
    EXPECT_FALSE(button.LoadImageStrip(QImage(), QImage(), kCellWidth, kCellHeight, 0));
    EXPECT_FALSE(button.ImagesEnabled());
    // The failed load has left no image list, so there is nothing to add a strip to, even a
    // readable one.
    EXPECT_FALSE(button.AddImageStrip(testsupport::ColourStrip(testsupport::StripColours(1), 10, 10), QImage(), 10));
    EXPECT_FALSE(button.LoadImages(99999, 99998, kCellWidth, kCellHeight, 0));
    // The caption has to be painted without any image behind it; the test asks only that painting
    // yields a picture.
    button.SetWindowText("0\tPlain\tTahoma\t-12\t400\t0\v");
    EXPECT_FALSE(button.grab().isNull());
}

// The images come from the current resource library by id.
namespace library {

// The bytes sit in function statics because the library is given a plain function pointer, which
// can carry no state. They must be filled before the button loads, and not be reassigned while a
// lookup's result is in use.
std::string& Strip()
{
    static std::string bytes;
    return bytes;
}
std::string& Mask()
{
    static std::string bytes;
    return bytes;
}

// Answers for two bitmap ids only. Any other type or id gives null and leaves *length as it was,
// which is how the test below gets a missing mask from id 502.
const void* Find(int type, int id, std::size_t* length)
{
    const std::string* bytes = nullptr;
    if (type == static_cast<int>(platform::gui::ResourceType::Bitmap) && id == 500)
        bytes = &Strip();
    else if (type == static_cast<int>(platform::gui::ResourceType::Bitmap) && id == 501)
        bytes = &Mask();
    if (!bytes)
        return nullptr;
    *length = bytes->size();
    return bytes->data();
}

std::string Png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data.toStdString();
}

} // namespace library

TEST_F(VexButtonTest, LoadsImagesByIdFromItsBitmapSource)
{
    library::Strip() = library::Png(testsupport::ColourStrip(testsupport::StripColours(3), kCellWidth, kCellHeight));
    library::Mask() = library::Png(testsupport::BorderMask(3, kCellWidth, kCellHeight));
    CVexButton button(&dialog);
    button.SetBitmapSource([] { return platform::gui::ResourceLibrary(&library::Find); });
    EXPECT_FALSE(button.AddImages(500, 501, kCellWidth)); // no list to add to yet
    ASSERT_TRUE(button.LoadImages(500, 501, kCellWidth, kCellHeight, 0xFFFFFF));
    EXPECT_TRUE(button.ImagesEnabled());
    EXPECT_EQ(button.ImageList()->Count(), 3);
    // AddImages appends to the list of LoadImages, so 3 images become 6; a load, by contrast,
    // starts a list of its own.
    EXPECT_TRUE(button.AddImages(500, 501, kCellWidth));
    EXPECT_EQ(button.ImageList()->Count(), 6);
    // The masked form takes no mask picture: pixels of the key colour magenta, like this corner,
    // become transparent.
    EXPECT_TRUE(button.LoadImagesMasked(500, kCellWidth, kCellHeight, platform::gui::RGB(255, 0, 255), 0));
    EXPECT_EQ(button.ImageList()->Image(0).pixelColor(0, 0).alpha(), 0);
    // The strip 500 is there but the mask 502 is not. The load fails as a whole and turns the
    // images off, although the load before it had succeeded.
    EXPECT_FALSE(button.LoadImages(500, 502, kCellWidth, kCellHeight, 0));
    EXPECT_FALSE(button.ImagesEnabled());
}

TEST_F(VexButtonTest, OverlayAndBackground)
{
    auto button = MakeButton();
    button->resize(kCellWidth, kCellHeight);
    // A 10 x 10 overlay per state, keyed on magenta, drawn centred over the state image.
    QImage overlay = testsupport::ColourStrip({Qt::black, Qt::white}, 10, 10);
    // Centred in 60 x 30, the overlay covers x 25 to 34 and y 10 to 19. The middle pixel is
    // therefore the overlay's black, while x = 5 still shows the state image.
    ASSERT_TRUE(button->LoadOverlayStripMasked(overlay, 10, 10, platform::gui::RGB(255, 0, 255)));
    QImage picture = button->grab().toImage();
    EXPECT_EQ(picture.pixelColor(kCellWidth / 2, kCellHeight / 2), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(5, kCellHeight / 2), StripColour(0));
    // A caption of inline images takes the overlay images for itself.
    button->SetText("2\t\a1\tTahoma\t-12\t400\t0\v");
    picture = button->grab().toImage();
    EXPECT_EQ(picture.pixelColor(kCellWidth / 2, kCellHeight / 2), QColor(Qt::white));

    // Stretched state images take the overlay along when both sides change enough.
    CVexButton stretched(&dialog);
    stretched.setGeometry(0, 0, 2 * kCellWidth, 2 * kCellHeight);
    stretched.LoadImageStrip(testsupport::ColourStrip(testsupport::StripColours(2), kCellWidth, kCellHeight), QImage(),
                             kCellWidth, kCellHeight, 0);
    // The state images were stretched from 60 x 30 to 120 x 60, so the masked overlay grows by the
    // same factor of 2, from 10 to 20.
    ASSERT_TRUE(stretched.LoadOverlayStripMasked(overlay, 10, 10, platform::gui::RGB(255, 0, 255)));
    EXPECT_EQ(stretched.OverlayImageList()->CellSize(), QSize(20, 20));
    // Loaded through the form with a separate mask, the overlay keeps its 10 x 10 cell even on the
    // stretched button.
    ASSERT_TRUE(stretched.LoadOverlayStrip(overlay, QImage(), 10, 10));
    EXPECT_EQ(stretched.OverlayImageList()->CellSize(), QSize(10, 10));

    // A background bitmap shows where the images are transparent: the part of it
    // under the button, the bitmap thought stretched over the parent.
    QImage background(600, 400, QImage::Format_RGB32);
    background.fill(Qt::yellow);
    QPainter(&background).fillRect(QRect(200, 100, 200, 100), Qt::cyan);
    // Dialog position (100, 50) maps to (200, 100) in the bitmap, and the 60 x 30 button to 120 x
    // 60 there, wholly inside the cyan part. The corner pixel shows it because the border mask
    // makes the images transparent there.
    button->move(100, 50); // the parent is 300 x 200: twice as small as the bitmap
    button->SetBackgroundBitmap(&background, 0, 0);
    picture = button->grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::cyan));
    button->SetBackgroundBitmap(nullptr, 0, 0);
    picture = button->grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(VexButtonTest, RemembersTheWindowThatHadTheFocus)
{
    QLineEdit edit(&dialog);
    auto button = MakeButton();
    button->setFocusPolicy(Qt::StrongFocus);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit.setFocus();
    // The edit must have the focus first, so that there is a previous window to remember when the
    // focus moves to the button.
    button->setFocus();
    QApplication::processEvents();
    if (!button->hasFocus())
        GTEST_SKIP() << "the platform gives no focus";
    EXPECT_EQ(button->PreviousFocusWindow(), &edit);
    dialog.hide();
}

// ---- captions ----

TEST_F(VexButtonTest, TextWithALineFeedGivesMainAndSubText)
{
    auto button = MakeButton();
    // The line feed splits the text, and both records of the pair, for the normal and the pressed
    // face, receive both parts.
    button->SetWindowText("Line 2\nOn hold");
    ASSERT_EQ(button->CaptionMode(), CVexButton::kCaptionPair);
    const auto& records = button->CaptionRecords();
    ASSERT_EQ(records.size(), 2u);
    for (const CCaptionDescriber& record : records) {
        EXPECT_EQ(record.mainText, "Line 2");
        EXPECT_EQ(record.subText, "On hold");
        EXPECT_EQ(record.lineCount, 2);
    }
    EXPECT_EQ(button->GetWindowText(), "Line 2\nOn hold");
    // 6 characters, the line feed and 7 more make 14; the separator counts as part of the window
    // text.
    EXPECT_EQ(button->GetWindowTextLength(), 14u);
    EXPECT_EQ(button->text(), QString("Line 2\nOn hold"));

    // A plain text after it leaves no sub text behind.
    button->SetWindowText("Dial");
    EXPECT_EQ(button->CaptionRecords()[0].subText, "");
    EXPECT_EQ(button->CaptionRecords()[1].lineCount, 1);

    // An empty text removes the captions.
    button->SetWindowText("");
    EXPECT_EQ(button->CaptionMode(), CVexButton::kCaptionNone);
    EXPECT_TRUE(button->CaptionRecords().empty());
}

TEST_F(VexButtonTest, DefaultPairFontsScaleToTheScreen)
{
    auto button = MakeButton();
    button->SetCaptionText("OK", false);
    // Without a scaler the default heights stay as they are. The pressed face, record 1, is
    // smaller and lighter than the normal one.
    const auto& records = button->CaptionRecords();
    EXPECT_EQ(records[0].mainFace, "Tahoma");
    EXPECT_EQ(records[0].mainHeight, -12);
    EXPECT_EQ(records[0].mainWeight, 600);
    EXPECT_EQ(records[1].mainHeight, -10);
    EXPECT_EQ(records[1].mainWeight, 400);

    // 144 dpi against the usual 96 is a factor of 1.5, so -12 becomes -18 and -10 becomes -15. The
    // sign is kept.
    CDpiScaler dpi(true, 144, 144);
    CVexButton scaled(&dialog);
    scaled.SetCaptionText("OK", true, &dpi);
    EXPECT_EQ(scaled.CaptionRecords()[0].mainHeight, -18);
    EXPECT_EQ(scaled.CaptionRecords()[1].mainHeight, -15);
}

TEST_F(VexButtonTest, RecordLinesSetThePair)
{
    auto button = MakeButton();
    // A record holds type, text, face, height, weight and colour, parted by tabs and ended by a
    // vertical tab. The colour is read as hexadecimal: ff gives 0xFF. The first record is for the
    // normal face and the second for the pressed one.
    button->SetText("0\tCall\tTahoma\t-14\t700\tff\v0\tCalling\tTahoma\t-11\t400\tff00\v");
    const auto& records = button->CaptionRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].mainText, "Call");
    EXPECT_EQ(records[0].mainHeight, -14);
    EXPECT_EQ(records[0].colour, 0xFFu);
    EXPECT_EQ(records[1].mainText, "Calling");
    EXPECT_EQ(records[1].colour, 0xFF00u);
    // The pressed face draws record 1.
    EXPECT_EQ(button->CaptionRecordForState(CVexButton::kDrawChecked)->mainText, "Calling");
    EXPECT_EQ(button->CaptionRecordForState(CVexButton::kDrawNormal)->mainText, "Call");

    // One record line: the pushed face is made from it, with its text.
    button->SetText("0\tHold\tTahoma\t-12\t600\t0\v");
    EXPECT_EQ(button->CaptionRecords()[1].mainText, "Hold");
    EXPECT_EQ(button->CaptionRecords()[1].mainHeight, -10);
    EXPECT_EQ(button->CaptionRecords()[1].mainWeight, 400);
}

TEST_F(VexButtonTest, CaptionListGivesOneRecordPerImage)
{
    auto button = MakeButton();
    // The blanks and the line feed after the last vertical tab are not taken for a fourth record.
    ASSERT_TRUE(button->SetCaptionList("0\tIdle\tTahoma\t-12\t400\t0\v0\tRinging\tTahoma\t-12\t700\t0\v"
                                       "0\tBusy\tTahoma\t-12\t400\tff\v  \n"));
    EXPECT_EQ(button->CaptionMode(), CVexButton::kCaptionList);
    ASSERT_EQ(button->CaptionRecords().size(), 3u);
    // In list mode the image index also picks the record: normal image 2 gives record 2, \"Busy\".
    // Index 5 below lies beyond the three records, so there is no caption for that state.
    button->SetImageIndices(2, 1, 1, 2, -1, -1);
    EXPECT_EQ(button->CaptionRecordForState(CVexButton::kDrawNormal)->mainText, "Busy");
    button->SetImageIndices(5, 1, 1, 2, -1, -1);
    EXPECT_EQ(button->CaptionRecordForState(CVexButton::kDrawNormal), nullptr);

    // A record that does not read leaves no records at all.
    EXPECT_FALSE(button->SetCaptionList("0\tIdle\tTahoma\t-12\t400\t0\vnonsense\v"));
    EXPECT_EQ(button->CaptionMode(), CVexButton::kCaptionNone);
    EXPECT_TRUE(button->CaptionRecords().empty());
}

TEST_F(VexButtonTest, SameTextTwiceDoesNotRepaint)
{
    CountingButton button(&dialog);
    button.LoadImageStrip(testsupport::ColourStrip(testsupport::StripColours(4), kCellWidth, kCellHeight),
                          testsupport::BorderMask(4, kCellWidth, kCellHeight), kCellWidth, kCellHeight, 0xFFFFFF);
    dialog.show();
    button.show();
    // Delivers the paints caused by showing the window, so that they do not mix with those caused
    // by the texts.
    QApplication::processEvents();

    button.SetWindowText("Dial");
    QApplication::processEvents();
    // The count to compare with. It is taken after the queued events are handled, since Qt puts
    // repaints off until then.
    const int afterFirst = button.paints;
    EXPECT_GE(afterFirst, 1);

    // The same text through three different entry points; each has to notice that nothing changes.
    // Without the processEvents after them a queued repaint would go uncounted and the check would
    // pass for the wrong reason.
    button.SetWindowText("Dial");
    button.SetText("Dial");
    button.SetCaptionText("Dial");
    QApplication::processEvents();
    EXPECT_EQ(button.paints, afterFirst);

    button.SetWindowText("Hang up");
    QApplication::processEvents();
    EXPECT_GT(button.paints, afterFirst);
    dialog.hide();
}

// The dialog builder gives template texts through QAbstractButton::setText.
TEST_F(VexButtonTest, TextGivenThroughTheBaseClassBecomesTheCaption)
{
    auto button = MakeButton();
    // Qt's setText is not virtual, so through the base reference the call goes to Qt's version and
    // the button has to pick the text up from there.
    static_cast<QAbstractButton&>(*button).setText("Mute");
    EXPECT_EQ(button->CaptionMode(), CVexButton::kCaptionPair);
    EXPECT_EQ(button->CaptionRecords()[0].mainText, "Mute");
    EXPECT_EQ(button->GetWindowText(), "Mute");
}

TEST_F(VexButtonTest, WindowTextIntoBuffers)
{
    CVexButton button(&dialog);
    // The literal is split because c and d are hexadecimal digits and would otherwise be read as
    // part of the escape \\x9E.
    button.SetWindowText("Ab\xF0\x9F\x93\x9E"
                         "cd"); // a character outside the basic plane
    // The size counts char16_t units including the terminator. The character outside the basic
    // plane takes two: size 4 leaves room for three units, which would cut it in half, so only
    // \"Ab\" is copied, while size 5 holds all four units.
    struct Case {
        std::size_t size;
        std::u16string expected;
    };
    const std::array<Case, 5> cases = {{
        {1, u""},
        {3, u"Ab"},
        {4, u"Ab"}, // never half a character
        {5, u"Ab\U0001F4DE"},
        {32, u"Ab\U0001F4DEcd"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::array<char16_t, 40> buffer;
        // Filled with a visible character, so that a terminator that was not written shows up in
        // the check of buffer[copied].
        buffer.fill(u'#');
        const std::size_t copied = button.GetWindowText(buffer.data(), c.size);
        EXPECT_EQ(copied, c.expected.size());
        EXPECT_EQ(std::u16string(buffer.data(), copied), c.expected);
        EXPECT_EQ(buffer[copied], u'\0');
    }
    // A buffer of size 0 receives nothing, not even the terminator.
    std::array<char16_t, 2> untouched = {u'#', u'#'};
    EXPECT_EQ(button.GetWindowText(untouched.data(), 0), 0u);
    EXPECT_EQ(untouched[0], u'#');
    EXPECT_EQ(button.GetWindowText(nullptr, 10), 0u);
}

TEST_F(VexButtonTest, CaptionFontsColoursAndExtent)
{
    auto button = MakeButton();
    button->SetWindowText("Record");
    CDpiScaler dpi(true, 120, 120);
    // 120 dpi against 96 is a factor of 1.25: -16 becomes -20 and -12 becomes -15. The weights are
    // not scaled, and the text set before stays in the records.
    ASSERT_TRUE(button->SetCaptionFont(-16, 700, -12, 400, "Tahoma", 0x0000FF, 1, &dpi));
    const auto& records = button->CaptionRecords();
    EXPECT_EQ(records[0].mainHeight, -20);
    EXPECT_EQ(records[1].mainHeight, -15);
    EXPECT_EQ(records[0].mainWeight, 700);
    EXPECT_EQ(records[1].colour, 0x0000FFu);
    EXPECT_EQ(records[0].mainText, "Record");

    // The result tells whether the colour changed: this one was just set by SetCaptionFont, so the
    // answer is false.
    EXPECT_FALSE(button->SetTextColor(0x0000FF));
    EXPECT_TRUE(button->SetTextColor(0x00FF00));
    EXPECT_EQ(button->CaptionRecords()[1].colour, 0x00FF00u);

    // No scaler is passed here, so the heights are stored exactly as given, over the scaled ones.
    button->SetCaptionSizes(-9, 400, -8, 300);
    EXPECT_EQ(button->CaptionRecords()[0].mainHeight, -9);
    EXPECT_EQ(button->CaptionRecords()[1].mainWeight, 300);

    // Measured with the font of record 0, now -9 and 400. The form with a text uses the same font
    // for a string that is not the caption.
    const QSize extent = button->GetTextExtent();
    const QFont font = captions::MakeFont(-9, 400, 1, "Tahoma");
    EXPECT_EQ(extent, captions::TextExtent(font, "Record"));
    EXPECT_EQ(button->GetTextExtent("Other"), captions::TextExtent(font, "Other"));

    // Without records the caption font comes from the window text first.
    CVexButton plain(&dialog);
    plain.SetCaptionText("", false);
    EXPECT_TRUE(plain.SetCaptionFonts(-12, 400, "Tahoma", -10, 400, "Wingdings", 0, 1, &dpi));
    EXPECT_EQ(plain.CaptionRecords()[1].mainFace, "Wingdings");
}

// The button's own layout: a one-line caption too wide for the cell loses
// characters (never below three) and ends in "...".
TEST_F(VexButtonTest, TooWideSingleLineCaptionEndsInDots)
{
    CCaptionDescriber record;
    record.mainText = "Emergency broadcast";
    record.lineCount = 1;
    const QFont font = captions::MakeFont(record.mainHeight, record.mainWeight, 1, record.mainFace);
    struct Case {
        int cellWidth;
        bool cut;
    };
    for (const Case c : {Case{200, false}, Case{70, true}, Case{10, true}}) {
        SCOPED_TRACE(c.cellWidth);
        // Records each drawing call with its text, kind and rectangle, so the layout can be
        // checked without reading pixels.
        testsupport::RecordingCanvas canvas;
        DrawButtonCaption(canvas, record, QSize(c.cellWidth, 30), false, nullptr);
        ASSERT_EQ(canvas.items.size(), 1u);
        const std::string& drawn = canvas.items[0].text;
        if (!c.cut) {
            EXPECT_EQ(drawn, "Emergency broadcast");
            continue;
        }
        // Three kept characters and three dots are the shortest form a cut caption may take.
        ASSERT_GE(drawn.size(), 6u);
        EXPECT_EQ(drawn.substr(drawn.size() - 3), "...");
        // rfind with position 0 can match only at the start, so this asks that the kept part be
        // the beginning of the full text.
        EXPECT_EQ(std::string("Emergency broadcast").rfind(drawn.substr(0, drawn.size() - 3), 0), 0u);
        // A result that is still too wide is allowed only when the floor of three characters has
        // been reached.
        if (captions::TextWidth(font, drawn) >= c.cellWidth) {
            EXPECT_EQ(drawn, "Eme...");
        }
    }
    // Only the drawn string is shortened. The record is drawn again for other cells, so it has to
    // keep its full text.
    EXPECT_EQ(record.mainText, "Emergency broadcast");

    // Disabled: the system's disabled look at the centred position.
    testsupport::RecordingCanvas disabled;
    DrawButtonCaption(disabled, record, QSize(200, 30), true, nullptr);
    ASSERT_EQ(disabled.items.size(), 1u);
    EXPECT_EQ(disabled.items[0].kind, testsupport::DrawnItem::DisabledText);
    // Centred in a cell of 200: the left edge is the middle, 100, less half the width of the text.
    EXPECT_EQ(disabled.items[0].rect.left(), 100 - captions::TextWidth(font, record.mainText) / 2);
}

TEST_F(VexButtonTest, TypeOneCaptionOnTheCellThirds)
{
    CCaptionDescriber record;
    record.type = 1;
    record.mainText = "Line 1";
    record.subText = "0171 555 0199";
    record.subHeight = -10;
    record.lineCount = 2;
    testsupport::RecordingCanvas canvas;
    DrawButtonCaption(canvas, record, QSize(90, 60), true, nullptr);
    ASSERT_EQ(canvas.Sequence(), "Line 1|0171 555 0199");
    const int mainCell = captions::LineHeight(captions::MakeFont(-12, 400, 1, "Tahoma"));
    // A third of the 60 high cell is 20, and the main line is centred on that height, so its top
    // lies half a line above it.
    EXPECT_EQ(canvas.items[0].rect.top(), 20 - mainCell / 2);
    EXPECT_EQ(canvas.items[0].kind, testsupport::DrawnItem::Text); // also when disabled
    EXPECT_EQ(canvas.items[1].pixelSize, 10);
}

// ---- auto-repeat and blinking on a controlled clock ----

TEST_F(VexButtonTest, AutoRepeatEvery450Milliseconds)
{
    auto button = MakeButton();
    button->resize(kCellWidth, kCellHeight);
    int clicks = 0;
    QObject::connect(button.get(), &QAbstractButton::clicked, [&] { ++clicks; });
    button->SetAutoRepeat(true);
    EXPECT_EQ(button->AutoRepeatPeriod(), 450);

    // The press starts the timer. Nothing is clicked at once: the first click comes at 450 ms and
    // the second at 900.
    Press(*button);
    clock.Advance(449);
    EXPECT_EQ(clicks, 0);
    clock.Advance(1);
    EXPECT_EQ(clicks, 1);
    clock.Advance(450);
    EXPECT_EQ(clicks, 2);
    clock.Advance(449);
    EXPECT_EQ(clicks, 2);
    // Let go at 1349 ms, 1 ms before a third repeat would be due. The count of 3 therefore
    // includes the release and no further tick.
    Release(*button);
    EXPECT_EQ(clicks, 3); // the click of the release itself
    clock.Advance(2000);
    EXPECT_EQ(clicks, 3);

    // Disabled while held: the next tick ends the repeating.
    Press(*button);
    // The next tick, at 450 ms, finds the button disabled and gives no click. The 2000 ms after it
    // show that the repeating has ended and not merely skipped a turn.
    button->setEnabled(false);
    clock.Advance(450);
    clock.Advance(2000);
    EXPECT_EQ(clicks, 3);
    button->setEnabled(true);
    Release(*button);

    // Without auto-repeat a held button clicks once, when let go.
    button->SetAutoRepeat(false);
    // Counted afresh, because the test does not check whether the release just above gave a click.
    const int before = clicks;
    Press(*button);
    clock.Advance(2000);
    Release(*button);
    EXPECT_EQ(clicks, before + 1);
}

TEST_F(VexButtonTest, BlinksFiveHundredOnFiveHundredOff)
{
    auto button = MakeButton();
    button->resize(kCellWidth, kCellHeight);
    // At the check at 500 ms exactly 500 have passed, which is not yet more than 500, so the
    // switch comes at 550. Each phase of 500 thus lasts 550 ms on this clock.
    ASSERT_TRUE(button->StartBlink(500, 500));
    // Checked every 50 ms; the phase switches once more than 500 ms have passed.
    clock.Advance(500);
    EXPECT_FALSE(button->BlinkPhase());
    clock.Advance(50);
    EXPECT_TRUE(button->BlinkPhase());
    // The blink index is 2 by default, so the lit phase shows image 2 and the dark phase the
    // normal image 0.
    EXPECT_EQ(ShownColour(*button), StripColour(2));
    clock.Advance(500);
    EXPECT_TRUE(button->BlinkPhase());
    clock.Advance(50);
    EXPECT_FALSE(button->BlinkPhase());
    EXPECT_EQ(ShownColour(*button), StripColour(0));

    // Starting again while it runs changes nothing.
    EXPECT_TRUE(button->StartBlink(500, 500));
    clock.Advance(550);
    EXPECT_TRUE(button->BlinkPhase());

    button->StopBlink();
    EXPECT_FALSE(button->BlinkPhase());
    EXPECT_FALSE(button->IsBlinking());
    // Far longer than either phase, so a timer left running would have switched the phase by now.
    clock.Advance(5000);
    EXPECT_FALSE(button->BlinkPhase());

    // The first switch is timed from the last one: long ago, so at the first check.
    button->StartBlink(300, 700);
    clock.Advance(50);
    EXPECT_TRUE(button->BlinkPhase());
    clock.Advance(300);
    EXPECT_TRUE(button->BlinkPhase());
    clock.Advance(50);
    EXPECT_FALSE(button->BlinkPhase());
    clock.Advance(700);
    EXPECT_FALSE(button->BlinkPhase());
    clock.Advance(50);
    EXPECT_TRUE(button->BlinkPhase());
}

TEST_F(VexButtonTest, FollowsAnOutsideBlinkPhase)
{
    auto button = MakeButton();
    // The button keeps the address and reads the byte again at each check, so the variable has to
    // live as long as it is followed.
    std::uint8_t phase = 1;
    ASSERT_TRUE(button->SetBlinkSource(&phase));
    EXPECT_TRUE(button->BlinkPhase());
    phase = 0;
    // The byte is read once when the source is set and then every 50 ms, so the change goes unseen
    // at 49 ms and is seen at 50.
    clock.Advance(49);
    EXPECT_TRUE(button->BlinkPhase());
    clock.Advance(1);
    EXPECT_FALSE(button->BlinkPhase());

    // Own blinking and a blink source exclude each other.
    button->StartBlink(500, 500);
    phase = 1;
    // Four checks of 50 ms would have picked up the 1 if the byte were still followed, while 200
    // ms is too short for a switch of the button's own 500 ms blinking.
    clock.Advance(200);
    EXPECT_FALSE(button->BlinkPhase());

    ASSERT_TRUE(button->SetBlinkSource(&phase));
    EXPECT_TRUE(button->BlinkPhase());
    // None stops following: the byte may be gone.
    EXPECT_FALSE(button->SetBlinkSource(nullptr));
    EXPECT_FALSE(button->IsBlinking());
    phase = 0;
    clock.Advance(500);
    // With no timer running, nothing can read the byte any more, which is what makes it possible
    // to destroy it after SetBlinkSource(nullptr).
    EXPECT_EQ(clock.RunningTimers(), 0);
}

} // namespace
