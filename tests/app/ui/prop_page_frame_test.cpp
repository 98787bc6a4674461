/*
 * Checks the page frame's caption and message areas, its caption icon and the colours of the
 * caption gradient. The fixture creates a frame of 200 x 100 with the caption hidden; the gradient
 * is tested as a plain function and once by drawing a frame into an image.
 */
#include "app/ui/prop_page_frame.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using TreePropSheet::CaptionGradientColour;
using TreePropSheet::CPropPageFrameDefault;

class PageFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent.resize(300, 200);
        ASSERT_TRUE(m_frame.CreateFrameWindow(0, QRect(10, 10, 200, 100), &m_parent, 0xFFFF));
    }

    QWidget m_parent;
    CPropPageFrameDefault m_frame;
};

TEST_F(PageFrame, CaptionAndMessageAreas)
{
    // Hidden caption: an empty caption area, the message in the whole client area.
    m_frame.SetCaptionHeight(20);
    EXPECT_TRUE(m_frame.GetCaptionRect().isEmpty());
    EXPECT_EQ(m_frame.GetMessageRect(), QRect(0, 0, 200, 100));

    m_frame.SetCaptionVisible(true);
    EXPECT_EQ(m_frame.GetCaptionRect(), QRect(0, 0, 200, 20));
    // The default frame leaves a line between caption and message.
    EXPECT_EQ(m_frame.GetMessageRect(), QRect(0, 21, 200, 79));
    EXPECT_EQ(m_frame.GetMessageFormat(), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

TEST_F(PageFrame, TheCaptionIconIsTheFramesOwnCopy)
{
    m_frame.SetCaptionText("Lines");
    EXPECT_FALSE(m_frame.CaptionImage().has_value());
    {
        // The caller's pixmap is gone at the end of this block, so the image read afterwards has
        // to be the frame's.
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        m_frame.SetCaptionText("Lines", icon);
    }
    ASSERT_TRUE(m_frame.CaptionImage().has_value());
    EXPECT_EQ(m_frame.CaptionImage()->size(), QSize(16, 16));
    // Setting a text without an icon also drops the earlier icon.
    m_frame.SetCaptionText("Audio");
    EXPECT_FALSE(m_frame.CaptionImage().has_value());
    EXPECT_EQ(m_frame.GetCaptionText(), "Audio");
}

TEST(CaptionGradient, RunsFromTheCaptionColourTowardsTheBackground)
{
    const QColor from(0, 100, 200);
    const QColor to(200, 200, 200);
    EXPECT_EQ(CaptionGradientColour(from, to, 10, 10, 110), from);
    // Halfway, (60 - 10) / (110 - 10) = 0.5, each channel is halfway too. At 109 the share is
    // 0.99, so red is 198 and green 100 + 99 = 199.
    EXPECT_EQ(CaptionGradientColour(from, to, 60, 10, 110), QColor(100, 150, 200));
    EXPECT_EQ(CaptionGradientColour(from, to, 109, 10, 110), QColor(198, 199, 200));
    // No width: no division by it.
    EXPECT_EQ(CaptionGradientColour(from, to, 10, 10, 10), from);
}

TEST(CaptionGradient, AOnePixelCaptionIsOneColumnOfTheCaptionColour)
{
    QWidget parent;
    CPropPageFrameDefault frame;
    ASSERT_TRUE(frame.CreateFrameWindow(0, QRect(0, 0, 1, 30), &parent, 0xFFFF));
    frame.SetCaptionHeight(20);
    frame.SetCaptionVisible(true);
    const QImage image = frame.grab().toImage();
    ASSERT_EQ(image.width(), 1);
    // Row 5 lies in the caption of 20 rows, row 25 below it and its line.
    EXPECT_EQ(image.pixelColor(0, 5), frame.palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(image.pixelColor(0, 25), frame.palette().color(QPalette::Window));
}

} // namespace
