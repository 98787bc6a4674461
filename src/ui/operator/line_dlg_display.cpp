// The line panel's level meters, audio-mode indicator and DTMF reception.
#include "app/ui/current_resources.h"
#include "controls/drawing/bitmap_stretch.h"
#include "platform/tick.h"
#include "registers/qx4_info_base.h"
#include "ui/operator/line_dlg.h"
#include "ui/operator/line_panel_display.h"
#include "ui/operator/line_panel_rules.h"
#include "ui/operator/modify_level_dlg.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <algorithm>

namespace {

using platform::gui::COLORREF;

// Meter 1 (TX) and meter 2 (RX): unlit and lit pictures, -48..0 dB.
constexpr int kTxUnlitBitmap = 10199;
constexpr int kTxLitBitmap = 10201;
// The two pairs are not numbered alike: for TX the lit picture has the higher id, for RX the lower
// one.
constexpr int kRxUnlitBitmap = 10202;
constexpr int kRxLitBitmap = 10200;
constexpr int kMeterMinimum = -48;
constexpr int kMeterMaximum = 0;
// The audio-mode pictures (normal, HD) and their mask.
constexpr int kIndicatorBitmap = 10275;
constexpr int kIndicatorMask = 10276;
constexpr int kIndicatorFrame = 22;
constexpr COLORREF kText = 0xFFFFFF;
// Green sits in the middle byte, here 0xC8 or 200, so the value reads the same in RGB and in BGR
// order.
constexpr COLORREF kDtmfGreen = 0x00C800;
// The caller marks: 38-pixel frames, one mask for every strip.
constexpr int kGenderBitmap = 10287;
constexpr int kMoodBitmap = 10288;
constexpr int kBlockedBitmap = 10310;
constexpr int kMarkMask = 10195;
constexpr int kMarkFrame = 38;

} // namespace

// The meters are members of the panel, so setParent only places them in its window. Their pictures
// and positions follow in PlaceMeters, once the grid has its cells.
void CLineDlg::SetUpMeters()
{
    for (CBmpLevelIndicator* meter : {&m_meterTx, &m_meterRx}) {
        meter->setParent(this);
        meter->SetBitmapSource(CurrentResourceLibrary);
        // A click on a meter is a click on the level group beneath it.
        meter->setAttribute(Qt::WA_TransparentForMouseEvents);
        meter->SetRange(kMeterMinimum, kMeterMaximum);
        meter->show();
        meter->raise();
    }
    m_meterTx.setObjectName(QStringLiteral("MeterTx"));
    m_meterRx.setObjectName(QStringLiteral("MeterRx"));
}

// The smaller of the two scales wins, so the meter fits both ways. At 1024 x 115 they are about
// 1.007 and 1.0, giving 14 x 85; at 512 x 115 the width gives about 0.504 and the meter is 7 x 42.
// It never gets smaller than 4 x 16.
QSize CLineDlg::MeterSize() const
{
    // 14 x 85 on a panel of 1024 x 115, scaled with the narrow level column.
    const double g = std::min(width() * 0.06 / 61.0, height() / 115.0);
    return {std::max(4, static_cast<int>(14 * g)), std::max(16, static_cast<int>(85 * g))};
}

void CLineDlg::PlaceMeters()
{
    const std::pair<CBmpLevelIndicator*, std::pair<const char*, std::pair<int, int>>> meters[] = {
        {&m_meterTx, {"MeterTx", {kTxUnlitBitmap, kTxLitBitmap}}},
        {&m_meterRx, {"MeterRx", {kRxUnlitBitmap, kRxLitBitmap}}}};
    for (const auto& [meter, place] : meters) {
        const CColumnDescriber* cell = m_grid.FindCell(place.first);
        if (cell == nullptr)
            continue;
        // Cell rectangles are relative to the grid, whereas the meters are children of the panel,
        // hence the shift by the grid's position.
        const QRect at = cell->WholeRect().translated(m_grid.pos());
        // Nothing is loaded or scaled again while the cell stays where it is. Both the widget's
        // geometry and the size the meter reports have to match.
        if (meter->geometry() == at && meter->MeterSize() == at.size())
            continue;
        meter->setGeometry(at);
        meter->SetBitmaps(true, true, place.second.first, place.second.second, 1, 0, 0, 0, 0);
        meter->SetRange(kMeterMinimum, kMeterMaximum);
    }
}

std::unique_ptr<controls::ImageList> CLineDlg::MakeIndicatorImages() const
{
    // A resolution of 0 or less is replaced by 96 dpi. At 144 dpi the 22 x 20 picture becomes 33 x
    // 30.
    const int dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const QSize size(22 * dpiX / 96, 20 * dpiY / 96);
    auto list = std::make_unique<controls::ImageList>(size);
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    QImage images = resources.Bitmap(kIndicatorBitmap);
    QImage mask = resources.Bitmap(kIndicatorMask);
    QSize out;
    // If the picture or the mask is missing the list is returned empty, not null. Both are fitted
    // to the same size, because the mask has to cover the picture pixel for pixel.
    if (!images.isNull() && !mask.isNull()) {
        FitBitmapToSize(out, images, kIndicatorFrame, size.width(), size.height(), false);
        FitBitmapToSize(out, mask, kIndicatorFrame, size.width(), size.height(), true);
        list->Add(images, mask);
    }
    return list;
}

std::unique_ptr<controls::ImageList> CLineDlg::MakeMarkImages(bool mood, QSize size) const
{
    auto list = std::make_unique<controls::ImageList>(size);
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    const auto add = [&](int bitmap) {
        QImage strip = resources.Bitmap(bitmap);
        QImage mask = resources.Bitmap(kMarkMask);
        QSize out;
        // A strip is added only when the picture and its mask have both been stretched. The order
        // of the add calls fixes the numbering, as ShowMarks uses a mark's value directly as the
        // image index.
        if (StretchBitmapKeepCorners(out, strip, kMarkFrame, 4, size.width(), size.height(), false) &&
            StretchBitmapKeepCorners(out, mask, kMarkFrame, 4, size.width(), size.height(), true))
            list->Add(strip, mask);
    };
    add(mood ? kMoodBitmap : kGenderBitmap);
    // The blocked marks follow the five moods: a blocked caller's 7 is the red one.
    if (mood)
        add(kBlockedBitmap);
    return list;
}

void CLineDlg::RefreshIndicator()
{
    CLineCallState* const line = Line();
    CQx4InfoBase* const info = m_unit != nullptr ? m_unit->GetQx4InfoBase() : nullptr;
    if (line == nullptr || info == nullptr)
        return;
    // HD is read from the line's preselection, not from the connection; the line's display state
    // goes in separately.
    const bool hd = info->GetPreselectionEntry(static_cast<std::size_t>(m_line)).IsHd();
    m_grid.SetCellValue("LiVD", PanelIndicatorValue(line->GetDisplayState(), hd, line->IsStreamState2()));
    // A POTS line has no other audio mode.
    m_grid.SetCellActive("LiVD", !line->IsPotsLine());
}

void CLineDlg::RefreshLevels()
{
    if (m_unit == nullptr || m_line < 0)
        return;
    // Meter 2 shows what the line receives (the first level array), meter 1 what it sends.
    const bool online = m_unit->IsConnectedAndSynchronised();
    // Without a synchronised connection both meters get the "no level" value, so they do not stay
    // at the last reading.
    m_meterRx.SetLevel(online ? GetMeterLevel(m_unit->GetLevelSetA(), m_line) : kNoMeterLevel);
    m_meterTx.SetLevel(online ? GetMeterLevel(m_unit->GetLevelSetB(), m_line) : kNoMeterLevel);
    if (m_levelPopUp != nullptr)
        m_levelPopUp->RefreshMeter();
}

// Collects the key state, lets MakePanelDtmf decide what to show and passes that to the grid. The
// result is what ShowLine returns for the event row, or false without a line.
bool CLineDlg::RefreshDtmf()
{
    CLineCallState* const line = Line();
    if (line == nullptr)
        return false;
    const LineKeyState& keys = m_unit->GetLineKeyState(m_line);
    PanelDtmfInput in;
    in.mode = m_unit->GetLineKeyState(0).GetStateCode();
    in.supported = IsDtmfHardware(m_unit->GetBoardHardwareType());
    in.received = line->GetStateText(false);
    // The game show's quickest own line is the one the operator takes on air.
    in.selected = in.mode == LineKeyState::kModeGameShow && m_unit->SelectQuickestKeyLine() == m_line;
    in.eventText = line->GetKeyText();
    const bool haveKey = keys.GetKeyCharacter() != 0;
    const std::uint32_t now = platform::GetTickCount();
    // The unsigned 32-bit difference stays right when the tick counter wraps: a key at 0xFFFFFFF0
    // read at 0x10 gives 32 ms. Without a key the field keeps its default.
    if (haveKey)
        in.msSinceKey = static_cast<std::int64_t>(static_cast<std::uint32_t>(now - keys.GetKeyTick()));
    const PanelDtmfView view = MakePanelDtmf(in);
    m_grid.SetCellText("DtmfLabel", view.label);
    m_grid.SetCellText("RxDtmfCode", view.code);
    m_grid.SetLineFrameColour("RxDtmfCode", view.on, view.frameGreen ? kDtmfGreen : m_panelColour);
    m_grid.SetCellTextAndColours("DtmfEvent", view.event.c_str(), kColoursText, m_panelColour,
                                 view.eventHighlighted ? kDtmfGreen : kText);
    // A fresh digit keeps its highlight until the DTMF timer restores it.
    if (haveKey && keys.GetKeyTick() != m_lastKeyTick) {
        // Remembering the tick starts the timer once per digit; otherwise each refresh would start
        // it anew and the highlight would not end. The tick is noted even while the event row is
        // hidden.
        m_lastKeyTick = keys.GetKeyTick();
        if (view.eventLineShown)
            m_dtmfTimer.Set(kDtmfTimerId, kDtmfShowMs, this);
    }
    return m_grid.ShowLine("DtmfEvent", view.eventLineShown);
}

void CLineDlg::ResetStaleDtmfCode(const LinePanelInput& in)
{
    CLineCallState* const line = Line();
    const LineKeyState& keys = m_unit->GetLineKeyState(m_line);
    const int mode = m_unit->GetLineKeyState(0).GetStateCode();
    // -1 tells the rule that no key has been received; otherwise this is the key's age, computed
    // wrap-proof as in RefreshDtmf.
    const std::int64_t since =
        keys.GetKeyCharacter() != 0
            ? static_cast<std::int64_t>(static_cast<std::uint32_t>(platform::GetTickCount() - keys.GetKeyTick()))
            : -1;
    if (line != nullptr && IsPanelDtmfCodeStale(in.displayState, in.networkStatus, mode,
                                                !line->GetStateText(false).empty(), IsPanelLineOnAir(in), since))
        line->SetStateCode(LineKeyState::kModeEvent, true);
}

void CLineDlg::OnDtmfTimer()
{
    // Killing the timer first makes it a one-shot. The refresh at the end does not start it again
    // for the same digit, because RefreshDtmf still remembers that digit's tick.
    m_dtmfTimer.Kill();
    CLineCallState* const line = Line();
    if (line == nullptr)
        return;
    // On ON AIR the event mode starts over for the next digit.
    if (IsPanelLineOnAir(ReadLinePanel(*m_unit, m_line)) &&
        m_unit->GetLineKeyState(0).GetStateCode() == LineKeyState::kModeEvent)
        line->SetStateCode(LineKeyState::kModeEvent, true);
    Refresh();
}
