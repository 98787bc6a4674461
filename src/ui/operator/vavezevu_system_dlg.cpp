// The unit tile: its grid, its line columns and its call buttons.
#include "ui/operator/vavezevu_system_dlg.h"

#include "app/profile_storage.h"
#include "app/ui/current_resources.h"
#include "controls/drawing/bitmap_stretch.h"
#include "link/comm_interface.h"
#include "platform/format.h"
#include "platform/gui/gdi_font.h"
#include "registers/qx4_config_base.h"
#include "ui/operator/button_image_set.h"
#include "ui/operator/dtmf_pad.h"
#include "ui/operator/operator_look.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"
#include "unit/own_station.h"
#include "unit/qx4.h"
#include "unit/tile_hints.h"

#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>

namespace {

using platform::gui::COLORREF;

constexpr COLORREF kColour3 = 0x2D2D2D; // tile background
constexpr COLORREF kColour4 = 0x3A3A3A; // alternate tile background
constexpr COLORREF kColour5 = 0x1E1E1E; // button captions, display panels
constexpr COLORREF kColour6 = 0xFFFFFF; // tile texts
constexpr int kModeBitmapId = 10275;
constexpr int kModeMaskId = 10276;
constexpr int kModeFrame = 22;
constexpr const char* kFace = "Tahoma";
constexpr std::uint32_t kHdCallFlag = 0x40; // of the ISDN settings value
constexpr std::uint32_t kLeftVCentre = 0x40000824;
constexpr std::uint32_t kCentreVCentre = 0x40000821;
constexpr std::uint32_t kPartnerFormat = 0x40000811;
// A free line's number and partner: centred, broken at words, never shrunk.
constexpr std::uint32_t kFreeFormat = 0x811;
// The grid's fonts, in the order LayoutGrid adds them.
constexpr int kFontBold = 2;
constexpr int kFontPlain = 3;
constexpr int kFontItalic = 4;

// A cell name of a line: the pattern's "%d" replaced by the line.
std::string Name(std::string_view pattern, int line)
{
    std::string name(pattern);
    if (const std::size_t at = name.find("%d"); at != std::string::npos)
        name.replace(at, 2, std::to_string(line));
    return name;
}

// The heights of a tile's grid for the text unit U (in 96-dpi pixels).
struct TileGridMetrics {
    int u = 8;
    int a = 6; // the face size whose text fits U - 2 pixels
    int p = 4; // spacing
    int n = 8; // a number line
    int title = 11;
    // The title line and one line column from the label to the last spacer.
    int Height(int modeHeight, int levelHeight, int buttonHeight) const
    {
        // The terms follow the rows LayoutGrid adds, from the label down to "Sep-7", so a row
        // changed there must change here too. With u 8, p 4, n 8 and title 16 the fixed parts give
        // 57 for the column and 75 with the title and its spacer; the mode image, the level panel
        // and two buttons come on top.
        const int column = (u + p / 2) + u + 1 + n + 2 * n + modeHeight + levelHeight + 2 * p + buttonHeight + p / 2 +
                           buttonHeight + p;
        return title + p / 2 + column;
    }
};

// An image button's pair of caption records in their text form: the text in
// the face at two heights (scaled to dpiY), one weight and colour.
std::string ButtonCaption(const char* text, const std::string& face, int height0, int height1, int weight,
                          COLORREF colour, int dpiY)
{
    // Integer arithmetic cuts towards zero: -10 stays -10 at 96 dpi and becomes -12 at 120 dpi.
    const auto scaled = [dpiY](int height) {
        return height * dpiY / 96;
    };
    // The two records differ in their height alone; each ends with a vertical tab.
    return platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v", text, face, scaled(height0), weight, colour) +
           platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v", text, face, scaled(height1), weight, colour);
}

// Derives all row heights from U, so LayoutGrid can try one U after another and compare the sums.
// The spacing, for example, is 4 for U 12 and 8 for U 20.
TileGridMetrics TileGridMetricsFor(int u)
{
    TileGridMetrics m;
    m.u = u;
    // The largest face size whose text fits U - 2 pixels, measured as the grid draws it.
    for (int size = 6; size < 64; ++size) {
        // The search stops at the first size that is too tall. If even size 6 does not fit, a
        // keeps its default of 6, which is therefore the smallest face.
        QFont probe(QString::fromLatin1(kFace));
        probe.setPixelSize(size);
        if (platform::gui::TextMetricsOf(probe).tmHeight > u - 2)
            break;
        m.a = size;
    }
    QFont plain(QString::fromLatin1(kFace));
    plain.setPixelSize(m.a);
    const int t = platform::gui::TextMetricsOf(plain).tmHeight + 2;
    m.p = std::max(4, u / 2 - 2);
    // A number line wants the text height plus some air, but is never taller than U.
    m.n = std::min(t + 6 + m.p / 4, u);
    // The title is set in a face 4 larger than the texts, hence the a + 10 beside the number
    // line's height.
    m.title = std::max(11, std::max(m.n, m.a + 10));
    return m;
}

} // namespace

// The grid and the information window start without a parent; OnInitDialog and BuildContent attach
// them to the tile once it has a window.
CVavezevuSystemDlg::CVavezevuSystemDlg(QWidget* parent, const GuiServices& gui, UnitServices unitServices)
    : CSingleControlOverviewDlg(kTemplateId, parent, gui, std::move(unitServices)),
      m_grid(nullptr),
      m_errorInfo(nullptr, KeypadFace(gui))
{
}

CVavezevuSystemDlg::~CVavezevuSystemDlg()
{
    // A visible information window sends a Hide event when it is destroyed. Without this the
    // filter would run RefreshAlarmsCell while the tile's members are being taken down.
    m_errorInfo.removeEventFilter(this);
    for (CWindowTimer& timer : m_lineTimers)
        timer.Kill();
    // The LED is the base's member: the grid must not take it along.
    m_grid.RemoveAllWindows();
    m_stateLed.setParent(nullptr);
}

// Prepares the window and the grid, and builds the content at once unless it is deferred. Deferred
// content is built by EnsureContent, at the latest when the tile is first shown.
bool CVavezevuSystemDlg::OnInitDialog()
{
    // Set before the content is built, because the grid, the level panels and the cells take their
    // background from GetBackgroundColor().
    SetBackgroundColor(m_checker ? kColour4 : kColour3, 0, 15);
    m_grid.setParent(this);
    m_grid.setObjectName(QStringLiteral("TileGrid"));
    m_grid.installEventFilter(this);
    CSingleControlOverviewDlg::OnInitDialog();
    // The overview's place: the grid is laid out once, for the size it keeps.
    if (m_placedSize.isValid())
        resize(m_placedSize);
    if (!m_contentDeferred)
        BuildContent();
    return true;
}

// Can be called at any time: it does nothing before the window exists or once the content is
// built.
void CVavezevuSystemDlg::EnsureContent()
{
    if (!m_contentBuilt && HasHandle())
        BuildContent();
}

void CVavezevuSystemDlg::BuildContent()
{
    // Set first: the layout below reads the level panels through their accessor.
    m_contentBuilt = true;
    m_grid.SetDoubleBuffered(true);
    m_grid.SetBackgroundColour(GetBackgroundColor());
    if (m_blinkTimerFactory)
        m_grid.SetTimerFactory(m_blinkTimerFactory);
    if (GetGuiServices().blinkPhase != nullptr)
        m_grid.SetBlinkSource(GetGuiServices().blinkPhase);
    // One pixel on each side stays free for the tile's frame, and a tile smaller than that gives
    // an empty grid instead of a negative size.
    m_grid.setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
    m_grid.show();
    // The panels must exist before LayoutGrid, which reads their heights and hands them to the
    // grid as windows.
    for (std::unique_ptr<CMt2LevelDlg>& panel : m_levelPanels) {
        panel = std::make_unique<CMt2LevelDlg>(nullptr, GetBackgroundColor());
        panel->Create(CMt2LevelDlg::kTileTemplateId, this);
    }
    // The order matters: the layout takes its button and mode sizes from the image lists, and
    // RefreshLines does nothing until the layout has named the cells.
    BuildImageLists();
    LayoutGrid();
    RefreshLines();
    m_errorInfo.SetUnit(GetQx4());
    if (!m_errorInfo.HasHandle())
        m_errorInfo.Create(CQx4ErrorInfoDlg::kTemplateId, this);
    // Its HIDE button hides it: ALARMS then takes its place.
    m_errorInfo.installEventFilter(this);
    // Placed and sized before RefreshErrorInfo, which may bring it up.
    CentreErrorInfo();
    RefreshErrorInfo();
}

// The position is stored in any case, but repainting is needed only when the checker colour
// changes. Before the window exists it is enough to store the colour choice, as OnInitDialog
// applies it.
void CVavezevuSystemDlg::MoveToPlace(int position, bool checker)
{
    SetPosition(position);
    if (checker == m_checker)
        return;
    SetChecker(checker);
    if (!HasHandle())
        return;
    // The selected tile keeps its frame.
    SetBackgroundColor(m_checker ? kColour4 : kColour3, m_selected ? 0x0A : 0, 15);
    m_grid.SetBackgroundColour(GetBackgroundColor());
    // The cells carry their own background colour, so the grid's new colour alone would leave the
    // old one behind the line texts.
    RefreshLines();
    update();
}

// Watches two children without consuming their events here: a left press on the grid selects the
// tile, and the information window's Show and Hide keep the ALARMS button in step, whatever caused
// them.
bool CVavezevuSystemDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_grid && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        NotifySelected();
    if (watched == &m_errorInfo && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        RefreshAlarmsCell();
    return CSingleControlOverviewDlg::eventFilter(watched, event);
}

void CVavezevuSystemDlg::resizeEvent(QResizeEvent* event)
{
    CSingleControlOverviewDlg::resizeEvent(event);
    if (!HasHandle() || !m_contentBuilt)
        return;
    m_grid.setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
    // The rows and the button images depend on the height, not on the width, so a change of width
    // alone just moves the grid's edges. LayoutGrid stores the height compared here.
    if (height() != m_lastLayoutHeight) {
        BuildImageLists();
        LayoutGrid();
        RefreshLines();
    }
    CentreErrorInfo();
}

// Makes the button and mode images for the tile's present height and resolution. The grid holds
// plain pointers to these lists, so LayoutGrid must follow each call to register the new ones;
// until then the grid still refers to the lists replaced here.
void CVavezevuSystemDlg::BuildImageLists()
{
    const int dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const int bw = TileButtonWidth(dpiX);
    const int bh = TileButtonHeight(height(), dpiY);
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    m_buttonImages = MakeButtonImageSet(bw, bh);
    // Sizes are given for 96 dpi and scaled with integer division: at 144 dpi 55 by 20 becomes 82
    // by 30.
    m_smallImages = MakeButtonImageSet(55 * dpiX / 96, 20 * dpiY / 96);
    m_modeImages = std::make_unique<controls::ImageList>(QSize(22 * dpiX / 96, 20 * dpiY / 96));
    QImage modes = resources.Bitmap(kModeBitmapId);
    QImage modeMask = resources.Bitmap(kModeMaskId);
    QSize out;
    // The picture and its mask are fitted with the same frame width and target size, so that they
    // still cover each other when they are added as a pair.
    FitBitmapToSize(out, modes, kModeFrame, 22 * dpiX / 96, 20 * dpiY / 96, false);
    FitBitmapToSize(out, modeMask, kModeFrame, 22 * dpiX / 96, 20 * dpiY / 96, true);
    m_modeImages->Add(modes, modeMask);
}

// Rebuilds the whole grid from nothing: resources first, then the title line, then one column of
// rows per line. The cells get placeholder texts and default looks, which RefreshLines has to
// replace afterwards.
void CVavezevuSystemDlg::LayoutGrid()
{
    if (!HasHandle())
        return;
    m_lastLayoutHeight = height();
    const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const int g = m_grid.height();
    const int bh = m_buttonImages->CellSize().height();
    // The height left for texts, in 96-dpi units, while g and bh are pixels. At 96 dpi a grid of
    // 300 with buttons of 30 gives 300 - 16 - 60 = 224.
    const int b = (g - 16 * dpiY / 96 - 2 * bh) * 96 / dpiY;
    // The text sizes follow U; on a low tile U shrinks until the title, the
    // texts, the mode image and both buttons fit the grid's height together.
    const int modeHeight = m_modeImages->CellSize().height() * 96 / dpiY;
    const int levelHeight = m_levelPanels[0] ? m_levelPanels[0]->height() * 96 / dpiY : 0;
    const int buttonHeight = bh * 96 / dpiY;
    TileGridMetrics metrics;
    // Starts with an eighth of the space left after the level panel, such as (224 - 40) / 8 = 23,
    // and steps down until the sum fits. If not even 8 fits, the loop ends with the metrics for 8
    // and the layout goes on with those.
    for (int u = std::max(8, (b - levelHeight) / 8); u >= 8; --u) {
        metrics = TileGridMetricsFor(u);
        if (metrics.Height(modeHeight, levelHeight, buttonHeight) <= g * 96 / dpiY)
            break;
    }
    const int u = metrics.u;
    const int a = metrics.a;
    // Everything registered earlier is dropped first, so a repeated layout neither doubles lines
    // nor shifts the font, image and window indices.
    m_grid.RemoveAllLines();
    m_grid.RemoveAllCellNames();
    m_grid.RemoveAllFonts();
    m_grid.RemoveAllImageLists();
    m_grid.RemoveAllWindows();
    const int fTitle = m_grid.AddFont(-(a + 4), 700, 0, kFace, false, false, 6);
    // The index is not kept here, but the call has to stay in its place: RefreshLine picks fonts
    // by the fixed positions 2, 3 and 4, which count this one.
    m_grid.AddFont(-(a + 2), 700, 0, kFace, false, false, 6);
    const int fBold = m_grid.AddFont(-a, 700, 0, kFace, false, false, 6);
    const int fPlain = m_grid.AddFont(-a, 400, 0, kFace, false, false, 6);
    m_grid.AddFont(-a, 400, 0, kFace, true, false, 6);
    m_grid.AddFont(-(a - 1), 400, 0, kFace, false, false, 6);
    const int buttons = m_grid.AddImageList(m_buttonImages.get());
    const int small = m_grid.AddImageList(m_smallImages.get());
    const int modes = m_grid.AddImageList(m_modeImages.get());
    std::array<int, kLineCount> levelWindows{};
    // Window cells refer to their window by the index returned here, so the panels and the LED are
    // registered before the cells are described.
    for (int line = 0; line < kLineCount; ++line)
        levelWindows[static_cast<std::size_t>(line)] = m_grid.AddWindow(&LevelPanel(line));
    const int led = m_grid.AddWindow(&m_stateLed);

    const int p = metrics.p;
    const int n = metrics.n;
    // Kept for CentreErrorInfo, which puts the information window below the title so that the
    // unit's name stays readable.
    m_titleHeight = metrics.title;
    const COLORREF bg = GetBackgroundColor();

    m_grid.SetCellsTextColour(kColour6, false);
    m_grid.SetBackgroundColour(bg);
    // Title line.
    const CColumnDescriber sysName(kTextCell, -100, " Label ", fTitle, kLeftVCentre, kCellActive, kColoursGrid, bg,
                                   kColour6, 0, 15);
    const std::string face = KeypadFace(GetGuiServices());
    const std::string alarmsCaption = ButtonCaption("ALARMS", face, -10, -9, 600, kColour6, dpiY);
    // Sends kAlarmsCommand, which OnCommand passes to OnAlarms.
    const CColumnDescriber alarms(kImageButtonCell, m_smallImages->CellSize().width(), alarmsCaption.c_str(), 0, small,
                                  -1, 4, 8, 5, 10, kAlignCentre, kAlarmsCommand, 0, kCellActive, kColoursText, bg,
                                  kColour6, 0, 15, nullptr);
    const CColumnDescriber ledCell(kWindowCell, 0x100065, led, kAlignRight, kCellActive, kColoursBackground, bg, 0, 0,
                                   15);
    const CColumnDescriber spacer(kTextCell, -100, "", fBold, 0, kCellActive, kColoursBackground, bg, bg, 0, 15);
    m_grid.AddLine(m_titleHeight, {&sysName, &alarms, &ledCell});
    // The other methods reach cells by name, not by position. "SysName" also serves RefreshLine as
    // the sign that the grid has been laid out.
    m_grid.SetCellName("SysName", 0, 0);
    m_grid.SetCellName("BtnAlarms", 0, 1);
    m_grid.SetCellName("LedConnState", 0, 2);
    m_grid.AddLine(p / 2, {&spacer});
    // The line area: six columns side by side.
    const CColumnDescriber edge(kTextCell, 3, "", fBold, 0, kCellActive, kColoursBackground, bg, bg, 0, 15);
    const CColumnDescriber column(kTextCell, -103, "", fBold, 0, kCellActive, kColoursBackground, bg, bg, 0, 15);
    // Takes what the title and its spacer leave of the height. The number of column entries has to
    // match kLineCount, because the loop below names one cell for each line.
    const int area = m_grid.AddLine(std::max(0, (g - m_titleHeight - p / 2) * 96 / dpiY),
                                    {&edge, &column, &column, &column, &column, &column, &column, &edge});
    for (int line = 0; line < kLineCount; ++line)
        m_grid.SetCellName(Name("CcLine%d", line), area, line + 1);

    const CColumnDescriber thin(kTextCell, 1, "", fBold, 0, kCellActive, kColoursBackground, bg, bg, 0, 15);
    const CColumnDescriber gap(kTextCell, -2, "", fBold, 0, kCellActive, kColoursBackground, bg, bg, 0, 15);
    // Each line's rows are nested in its "CcLine" cell, which lets the columns stand side by side
    // with the same row heights.
    for (int line = 0; line < kLineCount; ++line) {
        const std::string anchor = Name("CcLine%d", line);
        // The content stands between two thin columns, so the cell that gets the name is number 1.
        const auto add = [&](const char* format, int height, const CColumnDescriber& content) {
            const int index = m_grid.AddLineForCell(anchor, height, {&thin, &content, &thin});
            m_grid.SetCellName(Name(format, line), index, 1);
        };
        add("Label%d", u + p / 2,
            CColumnDescriber(kTextCell, -100, "LINE", fBold, kLeftVCentre, kCellActive, kColoursBoth, bg, kColour6, 0,
                             15));
        add("LineId%d", u,
            CColumnDescriber(kTextCell, -100, "#", fBold, kLeftVCentre, kCellActive, kColoursBoth, bg, kColour6, 0,
                             15));
        add("Sep-1-%d", 1,
            CColumnDescriber(kTextCell, -100, "", fBold, 0, kCellActive, kColoursBoth, kColour6, kColour6, 0, 15));
        add("Number%d", n,
            CColumnDescriber(kTextCell, -100, " Number ", fPlain, kCentreVCentre, kCellActive, kColoursGrid, 0xFFFFFF,
                             0x000000, 0, 15));
        add("Partner%d", 2 * n,
            CColumnDescriber(kTextCell, -100, " Partner ", fPlain, kPartnerFormat, kCellActive, kColoursGrid, 0xFFFFFF,
                             0x000000, 0, 15));
        add("Mode%d", m_modeImages->CellSize().height(),
            CColumnDescriber(kImageCell, -100, 0, modes, 0, kCellActive, kColoursBackground, bg, 0, 0, 15));
        {
            const CColumnDescriber edgeSpace(kTextCell, -5, "", fBold, 0, kCellActive, kColoursBackground, bg, bg, 0,
                                             15);
            const CColumnDescriber panel(kWindowCell, -90, levelWindows[static_cast<std::size_t>(line)],
                                         kAlignFullWidthCentre, kCellActive, kColoursBoth, bg, kColour6, 0, 15);
            // Added without the helper because this row has wider margins. The panel reports its
            // height in pixels, while the grid is given 96-dpi units.
            const int index =
                m_grid.AddLineForCell(anchor, LevelPanel(line).height() * 96 / dpiY, {&edgeSpace, &panel, &edgeSpace});
            m_grid.SetCellName(Name("Level%d", line), index, 1);
        }
        add("Sep-5-%d", 2 * p,
            CColumnDescriber(kTextCell, -100, "", fBold, 0, kCellActive, kColoursBoth, bg, kColour6, 0, 15));
        const auto button = [&](const char* format, const char* text, std::uint32_t command) {
            const std::string caption = ButtonCaption(text, face, -12, -10, 700, kColour5, dpiY);
            // The captions are drawn scaled to the button: a button of its full
            // width draws them in their own size, a narrower one (the narrow
            // tiles of two or more columns) smaller, so "CONNECT" is never cut.
            // The reference is the room a caption has on a full-width button.
            const QSize full = m_buttonImages->CellSize();
            // The line is added to the command, so one id range serves all lines; OnCommand
            // subtracts the base again to find the line.
            const CColumnDescriber cell(kImageButtonCell, -96, full.width() - 6, full.height() - 1, caption.c_str(), 1,
                                        buttons, -1, 0, 1, 5, 10, kAlignFullWidthCentre,
                                        command + static_cast<std::uint32_t>(line), 0, kCellActive, kColoursText, bg,
                                        kColour5, 0, 15);
            const int index = m_grid.AddLineForCell(anchor, bh * 96 / dpiY, {&thin, &gap, &cell, &gap, &thin});
            // Two narrow columns stand before the button, so the named cell is number 2 here and
            // not 1.
            m_grid.SetCellName(Name(format, line), index, 2);
            // Limits the button to the width of its images, so a wide tile gets more space around
            // it and not a wider button.
            m_grid.SetCellAttributes(Name(format, line), {kTagMaxWidthCode, m_buttonImages->CellSize().width()});
        };
        button("BtnConn%d", "CALL", kCallCommand);
        add("Sep-6-%d", p / 2,
            CColumnDescriber(kTextCell, -100, "", fBold, 0, kCellActive, kColoursBoth, bg, kColour6, 0, 15));
        button("BtnDrop%d", "DROP", kDropCommand);
        add("Sep-7-%d", p,
            CColumnDescriber(kTextCell, -100, "", fBold, 0, kCellActive, kColoursBoth, bg, kColour6, 0, 15));
    }
    m_grid.RecalcLayout(0, 0, 0, 0, 1);
    m_grid.update();
    // The ALARMS cell has just been made anew and has lost its shown and greyed state.
    RefreshAlarmsCell();
}

// Brings every line and the LED up to date from the unit; needed after each layout, as that resets
// the cells.
void CVavezevuSystemDlg::RefreshLines()
{
    for (int line = 0; line < kLineCount; ++line)
        RefreshLine(line);
    RefreshLedCell();
}

void CVavezevuSystemDlg::UpdateStatus()
{
    CSingleControlOverviewDlg::UpdateStatus();
    // The end of the synchronisation changes the state, not the lines: the
    // LED's cell follows the state at once.
    RefreshLedCell();
}

void CVavezevuSystemDlg::RefreshLedCell()
{
    CKplBase* const unit = GetUnit();
    // A tile without a unit counts as not synchronised, so its LED shows.
    const bool synchronised = unit != nullptr && unit->IsConnectedAndSynchronised();
    // The LED shows while the unit is not connected and synchronised.
    if (m_grid.EnableCell("LedConnState", !synchronised, true)) {
        // Showing or hiding the cell changes the room in the title line, so the layout is
        // recalculated, but only when the cell's state really changed.
        m_grid.RecalcLayout(0, 0, 0, 0, 1);
        m_grid.update();
    }
}

// Carries one line's state into its cells: the unit is read into an input, the input gives the
// view, and both give the button hints. Does nothing without a unit, for a line out of range or
// before the grid is laid out, so callers need not check.
void CVavezevuSystemDlg::RefreshLine(int line)
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || line < 0 || line >= kLineCount || m_grid.FindCell("SysName") == nullptr)
        return;
    const TileLineInput input = ReadTileLine(*unit, line, m_hdSource && m_hdSource());
    const TileLineView view = MakeTileLineView(input);
    const TileHints hints = MakeTileHints(input, view, line);
    const COLORREF bg = GetBackgroundColor();
    const CQx4* const qx4 = GetQx4();
    std::string system = qx4 != nullptr && qx4->GetQx4ConfigBase() != nullptr
                             ? std::string(qx4->GetQx4ConfigBase()->unitName.GetValue())
                             : std::string();
    // Without a configured name the tile is named after its slot, counted from 1: slot 0 gives
    // "QX4 1".
    if (system.empty())
        system = platform::Format("QX4 %d", m_slot + 1);
    m_grid.SetCellText("SysName", " " + system);
    std::string label = unit->GetLines().GetLine(line).FormatDisplayName();
    if (label.empty())
        label = platform::Format("LINE %d", line + 1);
    m_grid.SetCellText(Name("Label%d", line), label);
    m_grid.SetCellText(Name("LineId%d", line), input.lineId);

    // Both buttons take the same path, so caption, colour, images, blinking and enabled state
    // change together.
    const auto buttonLook = [&](const char* format, const TileButtonLook& look, const std::string& hint) {
        const std::string name = Name(format, line);
        m_grid.SetCellToolTip(name, hint); // a greyed button says why
        m_grid.SetCellText(name, look.caption);
        m_grid.SetCellColours(name, kColoursText, bg, look.brightCaption ? kTileBrightCaption : kColour5);
        m_grid.SetCellImageIndices(name, look.images);
        m_grid.SetCellBlink(name, look.blinks, PackFields(47, 47, 47, 47, 47), 0);
        m_grid.SetCellActive(name, look.enabled);
    };
    buttonLook("BtnConn%d", view.connect, hints.connect);
    buttonLook("BtnDrop%d", view.drop, hints.drop);

    // A free line's texts are grey and italic, a call's upright, on the tile's background.
    const COLORREF text = view.freeLook ? kTileGreyText : kColour6;
    const int textFont = view.freeLook ? kFontItalic : kFontPlain;
    m_grid.SetCellTextAndColours(Name("Number%d", line).c_str(), view.number.c_str(), kColoursText, bg, text);
    SetCellFontAndFormat(Name("Number%d", line), textFont, view.freeLook ? kFreeFormat : kCentreVCentre);
    // A status text in the partner's place keeps the bright, upright look even on a line that is
    // otherwise shown as free.
    if (view.partnerIsStatus) {
        m_grid.SetCellTextAndColours(Name("Partner%d", line).c_str(), view.partner.c_str(), kColoursText, bg, kColour6);
        SetCellFontAndFormat(Name("Partner%d", line), kFontPlain, kPartnerFormat);
    } else {
        m_grid.SetCellTextAndColours(Name("Partner%d", line).c_str(), view.partner.c_str(), kColoursText, bg, text);
        SetCellFontAndFormat(Name("Partner%d", line), textFont, view.freeLook ? kFreeFormat : kPartnerFormat);
    }
    m_grid.SetCellValue(Name("Mode%d", line), view.mode);
    // A line that cannot be used for calls here keeps its label in italic.
    SetCellFontAndFormat(Name("Label%d", line), view.labelBold ? kFontBold : kFontItalic, kLeftVCentre);
    if (view.showStatusTimer && m_lineTimers[static_cast<std::size_t>(line)].GetId() == 0)
        m_lineTimers[static_cast<std::size_t>(line)].Set(static_cast<std::uint32_t>(line + 1), kLineTimerTime, this);
    LevelPanel(line).UpdateState(GetQx4(), line, bg);
}

// Updates the level displays alone, without rereading the line's texts. Before the content is
// built the panels are null and are passed over.
void CVavezevuSystemDlg::RefreshLevels()
{
    for (int line = 0; line < kLineCount; ++line) {
        if (m_levelPanels[static_cast<std::size_t>(line)])
            LevelPanel(line).UpdateLevels(GetQx4(), line);
    }
}

void CVavezevuSystemDlg::SetCellFontAndFormat(const std::string& name, int font, std::uint32_t format)
{
    const CColumnDescriber* const cell = m_grid.FindCell(name);
    // Sets the attributes only when the font or format differs, so an unchanged line costs no work
    // on each refresh. An unknown cell name is ignored.
    if (cell != nullptr && (cell->index != font || cell->format != format))
        m_grid.SetCellAttributes(name, {kTagIndexLow, font, kTagFormat, format});
}

void CVavezevuSystemDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    // The first matching range wins, so the call and drop ids must lie at least kLineCount apart.
    if (id >= kCallCommand && id < kCallCommand + kLineCount) {
        OnLineCallButton(static_cast<int>(id - kCallCommand));
        return;
    }
    if (id >= kDropCommand && id < kDropCommand + kLineCount) {
        OnDropButton(static_cast<int>(id - kDropCommand));
        return;
    }
    if (id == kGridId) {
        NotifySelected();
        return;
    }
    if (id == kAlarmsCommand) {
        OnAlarms();
        return;
    }
    CSingleControlOverviewDlg::OnCommand(id, param);
}

// One button serves several purposes: the connection state, the board type and whether a number
// has been entered decide between dialling, accepting and the DTMF pad. Without a unit the tile is
// not even selected.
void CVavezevuSystemDlg::OnLineCallButton(int line)
{
    CQx4* const unit = GetQx4();
    if (unit == nullptr)
        return;
    NotifySelected();
    const CLineCallState& state = unit->GetLines().GetLine(line);
    const std::string number = m_numberSource ? m_numberSource() : std::string();
    switch (ChooseTileCallAction(state.GetConnectionState(), unit->GetBoardHardwareType(), !number.empty())) {
    case TileCallAction::Dial: {
        // HD needs all three: the operator's choice, a configuration and the flag in its ISDN
        // settings. A value of 0x50 contains 0x40 and allows it, 0x10 does not.
        const bool hd = m_hdSource && m_hdSource() && unit->GetQx4ConfigBase() != nullptr &&
                        (unit->GetQx4ConfigBase()->isdnProtocol.GetWord() & kHdCallFlag) != 0;
        // The number is reported as dialled only when Dial succeeds.
        if (unit->Dial(line, hd ? 2 : 0, line + 3, number, 0, false) && m_dialled)
            m_dialled(number, hd);
        break;
    }
    case TileCallAction::Accept:
        unit->AcceptCall(line, line + 3, 0, false);
        break;
    case TileCallAction::DtmfPad:
        RunDtmfPad(line);
        break;
    case TileCallAction::None:
        break;
    }
}

void CVavezevuSystemDlg::RunDtmfPad(int line)
{
    // On the heap with the tile as parent: a tile that goes while the pad runs
    // takes the pad along, and the pointer then reads null.
    QPointer<CDtmfPad> pad = new CDtmfPad(this, GetGuiServices());
    pad->SetUnitAndLine(GetQx4(), static_cast<std::uint8_t>(line));
    pad->DoModal();
    // If the tile went while the pad ran, the pointer is null and the delete does nothing. The
    // tile itself is gone then too, so no member may be used after DoModal.
    delete pad.data();
}

void CVavezevuSystemDlg::OnDropButton(int line)
{
    // Unlike the call button, this selects the tile even when it has no unit.
    NotifySelected();
    if (CQx4* const unit = GetQx4())
        unit->DropLine(line, -1);
}

void CVavezevuSystemDlg::OnTimer(std::uint32_t id)
{
    // The unit's file-transfer timers share the window's ids: a line timer
    // acts only while it runs, and the base always sees the id.
    if (id >= 1 && id <= kLineCount && m_lineTimers[id - 1].GetId() == id) {
        // Killed before the refresh, because RefreshLine starts a timer only where none runs; a
        // status that still has to show thus gets a new period.
        m_lineTimers[id - 1].Kill();
        RefreshLine(static_cast<int>(id - 1));
    }
    CSingleControlOverviewDlg::OnTimer(id);
}

// Turns the unit's update flags into refreshes of this tile, then informs the main window and the
// call history, and clears the flags last because every step before reads them.
void CVavezevuSystemDlg::OnUnitChanged()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    // Handling the command in the main window can end the unit's life. The token tells this
    // afterwards; unit and flags must not be touched once it has expired.
    const std::weak_ptr<const bool> alive = unit->GetLifeToken();
    const CUpdateObject& flags = unit->GetUpdateObject();
    const auto any = [&](std::initializer_list<int> list) {
        return std::any_of(list.begin(), list.end(), [&](int f) { return flags.IsFlagSet(f); });
    };
    // Read before the main window handles the change (it may clear the flags).
    const bool historyStored = flags.IsFlagSet(kFlagCallHistoryStored);
    const bool historyWritten = flags.IsFlagSet(kFlagCallHistoryWritten);
    if (any({1, 2}))
        UpdateStatus();
    if (any({33, 34}) && m_modeSelectorRefresh)
        m_modeSelectorRefresh();
    // One change can set several flags; each group is tested as a whole, so the lines are
    // refreshed once and not once per flag.
    if (any({26, 33, 34}))
        RefreshLines();
    if (any({1, 2, 19, 21, 22, 23, 24, 26, 33, 34}))
        RefreshNoConnectionInfo();
    // The main window is told only about the selected tile's unit.
    if (m_selected && m_mainWindow != nullptr)
        m_mainWindow->Handle().SendCommand(CKplBase::kChangedCommand);
    if (alive.expired())
        return;
    // The argument tells the two events apart: true when the history was written, even if it was
    // stored as well, false when it was only stored.
    if (m_callHistory && (historyStored || historyWritten))
        m_callHistory(historyWritten);
    // Starts at 1, so flag 0 keeps its value.
    for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag)
        unit->GetUpdateObject().SetFlag(flag, false);
}

// Tiles on a UDP link do without the no-connection information; every other interface type shows
// it.
bool CVavezevuSystemDlg::ShowsNoConnectionInfo(int interfaceType) const
{
    return interfaceType != CCommInterface::kUdp;
}

void CVavezevuSystemDlg::RefreshErrorInfo()
{
    ShowErrorInfo(isVisible());
}

// Updates the information window, settles which window lies in front, and then refreshes the
// ALARMS cell in any case, since what is pending can change without the window being shown or
// hidden.
void CVavezevuSystemDlg::ShowErrorInfo(bool visible)
{
    if (!m_errorInfo.HasHandle())
        return;
    // Before the first connection attempt there is nothing to report.
    if (m_errorInfo.UpdateInfo(visible && !IsFirstConnectPending())) {
        m_errorInfo.raise();
        // A link's own no-connection window stays in front.
        if (IsNoConnectionInfoShown())
            NoConnectionInfo().raise();
    }
    RefreshAlarmsCell();
}

void CVavezevuSystemDlg::OnAlarms()
{
    if (!m_errorInfo.HasHandle())
        return;
    // Night Service is shown whatever the operator hid before.
    const CQx4* const unit = GetQx4();
    const bool nightService = unit != nullptr && AreOwnLinesLocked(unit->GetStationFacts());
    // A hidden window passes true and a shown one false, so the button alternates; locked own
    // lines force true each time.
    m_errorInfo.HideByOperator(m_errorInfo.isHidden() || nightService);
    if (IsErrorInfoShown())
        m_errorInfo.raise();
}

// ALARMS and the information window take turns: the button is there while the window is not.
// Returns early before the first layout, when the cell does not exist yet, which also covers
// events that arrive during construction.
void CVavezevuSystemDlg::RefreshAlarmsCell()
{
    if (m_grid.FindCell("BtnAlarms") == nullptr)
        return;
    const bool changed = m_grid.EnableCell("BtnAlarms", !IsErrorInfoShown(), true);
    // With nothing to report ALARMS is greyed: it would open an empty window.
    const CQx4* const unit = GetQx4();
    const bool something =
        m_errorInfo.IsInformationPending() || (unit != nullptr && AreOwnLinesLocked(unit->GetStationFacts()));
    const bool activated = m_grid.SetCellActive("BtnAlarms", something);
    m_grid.SetCellToolTip("BtnAlarms", something ? std::string() : std::string(kTileNoAlarmsText));
    // Repaints only after a real change, as this runs on every update of the information window.
    if (changed || activated)
        m_grid.update();
}

void CVavezevuSystemDlg::CentreErrorInfo()
{
    CSingleControlOverviewDlg::CentreErrorInfo();
    if (!m_errorInfo.HasHandle())
        return;
    // The window is as wide as the tile allows, up to its maximum, and is centred: a width of 400
    // in a tile of 500 starts at 50. Its height is what remains below the title, and not less than
    // 0.
    const int w = std::max(0, std::min(width() - 2, kMaxErrorInfoWidth));
    const int h = std::max(0, height() - m_titleHeight);
    m_errorInfo.Layout(w, h);
    m_errorInfo.move((width() - w) / 2, m_titleHeight);
}

void CVavezevuSystemDlg::showEvent(QShowEvent* event)
{
    CSingleControlOverviewDlg::showEvent(event);
    // Comes before ShowErrorInfo, which returns at once while the information window has no
    // handle; building the content creates it.
    EnsureContent();
    ShowErrorInfo(true);
}

void CVavezevuSystemDlg::OnNoConnectionInfoShown(bool shown)
{
    // The information covers the lines; the grid repaints what it uncovers.
    if (!shown)
        m_grid.update();
}
