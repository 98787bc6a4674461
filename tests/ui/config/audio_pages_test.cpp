// The audio pages of the configuration sheet (mode and audio line, signal
// processing, audio interface) as an engineer uses them on a unit online with
// the simulated unit: each change made through the page's controls reaches the
// unit's configuration, and a page only looked at leaves the image as it was.
#include "config_sheet_fixture.h"
#include "controls/buttons/easy_slider.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "ui/config/audio_line_label_edit_dlg.h"
#include "ui/config/audio_line_list_ctrl.h"
#include "ui/config/pp_audio_interface.h"
#include "ui/config/pp_audio_line.h"
#include "ui/config/pp_signal_processing.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace configtest;
using namespace unitwindowtest;

namespace {

std::array<std::uint8_t, 14> Interfaces(std::initializer_list<int> carried)
{
    std::array<std::uint8_t, 14> interfaces{};
    interfaces.fill(255);
    std::size_t k = 0;
    for (const int channel : carried)
        interfaces[k++] = static_cast<std::uint8_t>(channel);
    return interfaces;
}

// A studio's configuration as a unit holds it: values in range, consistent switches.
void StudioSettings(CQx4ConfigBase& c)
{
    c.lineInterface.GetValue() = kLineInterfaceVoip;
    c.aesClockSource.GetValue() = 1;
    c.nominalLevel.GetValue() = 0x000406FD; // XLR 1: in -3, out 6 dBu; XLR 2: in 4, out 0
    c.handsetGain.GetValue() = 0x141B171E;  // handset 1: 30 / 23 dB; handset 2: 27 / 20 dB
    c.headroom.GetValue() = 9;

    c.agcEnable.SetWord(0x03);
    c.expanderEnable.SetWord(0x3F);
    c.agcParameter.SetWord(0x0002DAE7); // -25 dBFS, -38 dBFS, fast, active
    c.defaultVolumeControl.SetVolume(-4);
    c.pitchSwitchParameter.SetWord(1 | (5 << 1));
    c.lineBasisDelay.SetWord(60);
    c.lineLevelOffset.SetWord((0x37u << 6) | 0x3Au); // send -9 dB
    c.autoDucking.GetValue() = 2;

    c.operationMode.SetWord(2 | (1u << 4)); // Riredovo, PRE TALK conference
    c.lineAssignment.SetRange(0, 0, 6);
    c.register75.GetValue() = 63;
    c.audioInterface.GetValue() = Interfaces({3, 4, 5, 6, 7, 8, 16, 0, 18, 19, 27});
    c.audioLineBits116.GetValue() = 0x05;
    c.audioLineBits53.SetWord(0x3F);
    c.switches244.SetWord(1u << 4); // PRE TALK 20 on a dynamic stream
}

class AudioPagesTest : public ConfigurationSheetTest {
protected:
    // A unit online holding the studio's settings, its object having read them.
    CQx4& StudioUnit(const std::function<void(CQx4ConfigBase&)>& more = {})
    {
        CQx4& unit = OnlineUnit();
        sync->EditConfiguration([&](CQx4ConfigBase& c) {
            StudioSettings(c);
            if (more)
                more(c);
        });
        unit.ReadConfigBase();
        std::vector<std::uint8_t> held;
        sync->InspectConfiguration([&](CQx4ConfigBase& c) { held = ImageOf(c, 3); });
        EXPECT_TRUE(PumpUntil([&] { return ImageOf(*unit.GetQx4ConfigBase(), 3) == held; }));
        return unit;
    }
    // What the unit holds after the sheet wrote its temporary file once more
    // than `opensBefore` times.
    std::unique_ptr<CQx4ConfigBase> Written(CQx4& unit, long opensBefore = 0)
    {
        const std::string file = TemporaryFile(unit);
        EXPECT_TRUE(PumpUntil(
            [&] { return Opens(file) > opensBefore && unit.GetFileTransfers().Manager().GetTransferCount() == 0; }));
        return Received(file);
    }
};

template <class Page>
Page* ShownPage(CpsQx4& sheet, const QString& tree, ConfigPageRow row)
{
    SelectPage(sheet, tree);
    auto* page = dynamic_cast<Page*>(sheet.PageOfRow(row));
    EXPECT_NE(page, nullptr);
    EXPECT_EQ(sheet.GetActivePage(), page);
    return page;
}

QString TextOf(QWidget& page, int id)
{
    auto* label = page.findChild<QLabel*>(QString::number(id));
    return label != nullptr ? label->text() : QString();
}

// Picks the entry of an open in-place combo with the keyboard, as an engineer does.
void PickFromOpenCombo(QComboBox& combo, const QString& text)
{
    const int target = combo.findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    QAbstractItemView* view = combo.view();
    ASSERT_TRUE(view->isVisible());
    const int steps = target - combo.currentIndex();
    for (int k = 0; k < std::abs(steps); ++k)
        QTest::keyClick(view, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
}

void ClickCell(CEasyListCtrl& list, int row, int column)
{
    const QRect cell = list.GetCellRect(row, column);
    ASSERT_FALSE(cell.isEmpty()) << row << "/" << column;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

TEST_F(AudioPagesTest, AudioInterfacePageShowsSignedLevelsAndWritesTheMovedSlider)
{
    CQx4& unit = StudioUnit();
    CQx4ConfigBase before;
    before = *unit.GetQx4ConfigBase();
    QString xlr1In;
    QString gainOut;
    bool clockEnabled = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        auto* page = ShownPage<CppAudioInterface>(sheet, "Audio Interface", ConfigPageRow::kAudioInterface);
        ASSERT_NE(page, nullptr);
        xlr1In = TextOf(*page, 1213);
        gainOut = TextOf(*page, 1219);
        clockEnabled = page->ClockSourceCombo()->isEnabled();
        // XLR 1 level out: 6 -> 8 dBu; clock source "External" -> "Internal".
        page->LevelSlider(1)->setFocus();
        QTest::keyClick(page->LevelSlider(1), Qt::Key_Right);
        QTest::keyClick(page->LevelSlider(1), Qt::Key_Right);
        page->ClockSourceCombo()->setFocus();
        QTest::keyClick(page->ClockSourceCombo(), Qt::Key_Up);
        Save(sheet, "audio_interface");
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(xlr1In, "-3 dBu");
    EXPECT_EQ(gainOut, "23 dB");
    EXPECT_TRUE(clockEnabled);
    const auto written = Written(unit);
    ASSERT_NE(written, nullptr);
    CQx4ConfigBase expected;
    expected = before;
    expected.nominalLevel.GetValue() = 0x000408FD; // -3 still the byte 0xFD
    expected.aesClockSource.GetValue() = 0;
    EXPECT_EQ(ImageOf(*written, 3), ImageOf(expected, 3));
}

TEST_F(AudioPagesTest, SignalProcessingPageSwitchesALineThroughTheListAndCutsTheDelay)
{
    CQx4& unit = StudioUnit();
    QString agcOfLine3;
    WhenSheetOpens([&](CpsQx4& sheet) {
        auto* page = ShownPage<CppSignalProcessing>(sheet, "Signal Processing", ConfigPageRow::kSignalProcessing);
        ASSERT_NE(page, nullptr);
        CEasyListCtrl& list = *page->LineList();
        // The delay typed first must survive the list's changes below.
        page->DelayEdit()->setFocus();
        page->DelayEdit()->selectAll();
        QTest::keyClicks(page->DelayEdit(), "200");
        // Line 3's AGC: "off" -> "ON" through the in-place combo.
        ClickCell(list, 2, CppSignalProcessing::kAgcColumn);
        ASSERT_NE(list.ComboEditor(), nullptr);
        PickFromOpenCombo(*list.ComboEditor(), "ON");
        agcOfLine3 = QString::fromStdString(list.GetItemText(2, CppSignalProcessing::kAgcColumn));
        // Expander on all lines: line 1 is on, so every line goes off.
        QTest::mouseClick(page->AllExpanderButton(), Qt::LeftButton);
        Save(sheet, "signal_processing");
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(agcOfLine3, "ON");
    const auto written = Written(unit);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->agcEnable.GetWord(), 0x07u);
    EXPECT_EQ(written->expanderEnable.GetWord(), 0x00u);
    EXPECT_EQ(written->lineBasisDelay.GetWord(), 120u);
    EXPECT_EQ(written->agcParameter.GetWord(), 0x0002DAE7u);
}

TEST_F(AudioPagesTest, SignalProcessingPageWritesAnOutOfRangeAgcLevelBackAsMinus25)
{
    CQx4& unit = StudioUnit([](CQx4ConfigBase& c) { c.agcParameter.SetWord(0x0002DAF6); }); // -10 dBFS
    WhenSheetOpens([&](CpsQx4& sheet) {
        ShownPage<CppSignalProcessing>(sheet, "Signal Processing", ConfigPageRow::kSignalProcessing);
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit);
    const auto written = Written(unit);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->agcParameter.GetFirstLevel(), -25);
    EXPECT_EQ(written->agcParameter.GetWord() & 0xFFFFFF00u, 0x0002DA00u);
}

TEST_F(AudioPagesTest, AudioLinePageMovesAChannelGrantsAccessAndStoresALabel)
{
    CQx4& unit = StudioUnit();
    std::vector<bool> redBefore;
    WhenSheetOpens([&](CpsQx4& sheet) {
        auto* page = ShownPage<CppAudioLine>(sheet, "Mode & Audio Line", ConfigPageRow::kAudioLine);
        ASSERT_NE(page, nullptr);
        AudioLineListCtrl& list = *page->ChannelList();
        // PRE TALK 6 (21) from "not used" to the first free IP stream (the dynamic
        // channel left it when the page opened).
        const int pre6 = page->RowOfChannel(21);
        ASSERT_GE(pre6, 0);
        ClickCell(list, pre6, CppAudioLine::kInterfaceColumn);
        ASSERT_NE(list.ComboEditor(), nullptr);
        PickFromOpenCombo(*list.ComboEditor(), "IP Audio Stream 3");
        // Riredovo mode: ON AIR access toggles freely.
        const int pre1 = page->RowOfChannel(16);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.ImageRect(pre1, CppAudioLine::kAccessColumn).center());
        // The custom label of ON AIR 1 (3).
        const int air1 = page->RowOfChannel(3);
        ClickCell(list, air1, CppAudioLine::kLabelColumn);
        CAudioLineLabelEditDlg& editor = *page->LabelEditor();
        ASSERT_TRUE(editor.isVisible());
        editor.TextEdit()->setFocus();
        editor.TextEdit()->selectAll();
        QTest::keyClicks(editor.TextEdit(), "MORNING");
        QTest::mouseClick(qobject_cast<QAbstractButton*>(editor.GetDlgItem(IDOK)), Qt::LeftButton);
        EXPECT_TRUE(PumpUntil(
            [&] { return list.GetItemCount() > 0 && !sheet.GetCopy().textList54.GetValue().GetPart(3).empty(); }));
        Save(sheet, "audio_line");
        // The alarm, access and label columns (the list scrolls sideways).
        list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_LE(list.GetCellRect(air1, CppAudioLine::kLabelColumn).right(), list.viewport()->width());
        Save(sheet, "audio_line_columns");
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit);
    const auto written = Written(unit);
    ASSERT_NE(written, nullptr);
    // Stream 3 carries PRE 6; the dynamic PRE TALK 20 took the next free stream as 27.
    EXPECT_EQ(written->audioInterface.GetValue(), Interfaces({3, 4, 5, 6, 7, 8, 16, 0, 18, 19, 21, 27}));
    EXPECT_EQ(written->audioLineBits53.GetWord(), 0x3Eu);
    EXPECT_NE(written->textList54.GetValue().GetPart(3).find("MORNING"), std::string::npos);
}

TEST_F(AudioPagesTest, TwoStudioModeShowsStudio2AndAChannelOnTwoInterfacesInRed)
{
    CQx4& unit = StudioUnit([](CQx4ConfigBase& c) {
        c.operationMode.SetWord(4);
        c.lineAssignment.SetRange(0, 0, 3);
        c.lineAssignment.SetRange(1, 3, 3);
        c.audioInterface.GetValue() = Interfaces({3, 4, 5, 6, 16, 16, 17, 0});
        c.audioLineBits53.SetWord(0x03);
        c.switches244.SetWord(0);
    });
    bool studio2Shown = false;
    bool sharingHidden = false;
    std::vector<int> red;
    QString countOfStudio2;
    windowtest::PopupTexts question;
    WhenSheetOpens([&](CpsQx4& sheet) {
        auto* page = ShownPage<CppAudioLine>(sheet, "Mode & Audio Line", ConfigPageRow::kAudioLine);
        ASSERT_NE(page, nullptr);
        studio2Shown = page->FirstLineCombo(1)->isVisible();
        sharingHidden = !page->findChild<QCheckBox*>("1002")->isVisible();
        countOfStudio2 = page->LineCountCombo(1)->currentText();
        for (const AudioLineRow& row : page->Rows())
            if (row.Red())
                red.push_back(row.channel);
        // Studio 2 starts at line 5: its count can be no more than 2 lines.
        page->FirstLineCombo(1)->setFocus();
        QTest::keyClick(page->FirstLineCombo(1), Qt::Key_Down);
        EXPECT_EQ(page->LineCountCombo(1)->count(), 2);
        EXPECT_EQ(page->LineCountCombo(1)->currentText(), "2 channels");
        Save(sheet, "audio_line_two_studios");
        // "Default Settings" asks first; answered with No it changes nothing.
        {
            const windowtest::PopupReader popup(&sheet);
            QTest::mouseClick(page->DefaultSettingsButton(), Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return popup.Texts().seen; }));
            question = popup.Texts();
        }
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit);
    EXPECT_TRUE(studio2Shown);
    EXPECT_TRUE(sharingHidden);
    EXPECT_EQ(countOfStudio2, "3 channels");
    EXPECT_EQ(red, (std::vector<int>{16}));
    EXPECT_EQ(question.title, "ROVAN QX4 Riredovo");
    EXPECT_NE(question.body.find("Do you really want to set"), std::string::npos) << question.body;
    const auto written = Written(unit);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->lineAssignment.GetFirstLine(1), 4);
    EXPECT_EQ(written->lineAssignment.GetLineCount(1), 2);
}

TEST_F(AudioPagesTest, PagesOnlyLookedAtLeaveTheImageAsItWas)
{
    CQx4& unit = StudioUnit();
    for (const QString& page : {QStringLiteral("Mode & Audio Line"), QStringLiteral("Signal Processing"),
                                QStringLiteral("Audio Interface")}) {
        SCOPED_TRACE(page.toStdString());
        std::vector<std::uint8_t> held;
        sync->InspectConfiguration([&](CQx4ConfigBase& c) { held = ImageOf(c, 3); });
        const long opensBefore = Opens(TemporaryFile(unit));
        WhenSheetOpens([&](CpsQx4& sheet) {
            SelectPage(sheet, page);
            SelectPage(sheet, "Quick Dials");
            Click(sheet, IDOK);
        });
        EXPECT_TRUE(OpenOwnConfiguration(unit));
        const auto written = Written(unit, opensBefore);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(ImageOf(*written, 3), held);
    }
}

} // namespace
