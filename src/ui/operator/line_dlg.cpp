// The line panel: its grid, its screening fields and what they show.
#include "ui/operator/line_dlg.h"

#include "platform/gui/drawing_effects.h"
#include "platform/gui/font_utils.h"
#include "registers/info_texts.h"
#include "registers/line_info_entries.h"
#include "registers/qx4_info_base.h"
#include "ui/operator/button_image_set.h"
#include "ui/operator/line_panel_display.h"
#include "ui/operator/line_panel_marks.h"
#include "ui/operator/line_panel_rules.h"
#include "ui/operator/modify_level_dlg.h"
#include "ui/operator/operator_look.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"
#include "unit/source_button_caption.h"

#include <QEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

using platform::gui::COLORREF;

// Builds one telephone line's panel as a nested grid over the whole window, with four edit fields
// and the level meters placed on top of its cells. Assign stores the unit and line, creates the
// window and refreshes it; the window's set-up makes the image sets first and then lays out the
// grid, which takes its cell sizes from them. Refresh reads the unit's state, picks the panel
// colour and fills the cells. Cells are addressed by name, so the names set in LayoutGrid tie the
// layout to the refresh code. A layout throws away the texts shown, so a Refresh has to follow it.
constexpr COLORREF kEvenPanel = 0x2D2D2D;
constexpr COLORREF kOddPanel = 0x3A3A3A;
constexpr COLORREF kText = 0xFFFFFF;
constexpr COLORREF kFieldBack = 0x1E1E1E;
constexpr COLORREF kFieldText = 0xE8E8E8;
// Colours carry red in the low byte: 0x0000C0 is a red of 192, not a blue.
constexpr COLORREF kAgcRed = 0x0000C0;
constexpr COLORREF kDtmfGreen = 0x00C800;
constexpr const char* kFace = "Tahoma";
constexpr std::uint32_t kCentre = 0x40000821;
constexpr std::uint32_t kLeftCentre = 0x40000824;

// Turns a pixel count into the grid's size code by adding it to the unscaled base. Negative counts
// are clamped to 0, so the result cannot drop below that base. The plain negative codes used in
// LayoutGrid, such as -30 or -1, must not go through here.
int Px(int pixels)
{
    return kSizeUnscaled + std::max(0, pixels);
}

} // namespace

// The grid starts without a parent; OnInitDialog adopts it once the window exists. Until Assign
// sets a line, m_line is -1 and Line() returns null.
CLineDlg::CLineDlg(QWidget* parent, const GuiServices& gui) : CBDialog(kTemplateId, parent), m_grid(nullptr), m_gui(gui)
{
}

CLineDlg::~CLineDlg()
{
    // The fields go before the panel's base: their last focus events must not reach it.
    for (CVexEdit* field : {&m_name, &m_town, &m_number, &m_information})
        field->removeEventFilter(this);
    // Stays set for the rest of the panel's life, unlike in Assign, which clears it again.
    m_busy = true;
    m_causeTimer.Kill();
    m_dtmfTimer.Kill();
    m_grid.RemoveAllWindows();
}

// Binds the panel to a line and returns false if the window could not be created. The unit, line
// and colour are stored before Create because OnInitDialog reads them. An existing window is kept,
// so templateId matters on first creation.
bool CLineDlg::Assign(CQx4* unit, int line, int mode, CDtmfPad* pad, unsigned templateId)
{
    m_busy = true;
    m_unit = unit;
    m_line = line;
    m_mode = mode;
    m_pad = pad;
    m_panelColour = line % 2 == 0 ? kEvenPanel : kOddPanel;
    const bool created = HasHandle() || Create(templateId, parentWidget());
    // A panel lies inside its owner's window.
    if (created && parentWidget() != nullptr && isWindow())
        setWindowFlags(Qt::Widget);
    if (created)
        Refresh();
    m_busy = false;
    return created;
}

// The call state of the assigned line, or null without a unit or with a line outside 0..5, so
// callers have to check the result.
CLineCallState* CLineDlg::Line() const
{
    if (m_unit == nullptr || m_line < 0 || m_line > 5)
        return nullptr;
    return &m_unit->GetLines().GetLine(m_line);
}

bool CLineDlg::OnInitDialog()
{
    // A caller the unit already holds for the line completes the line's empty record.
    CQx4InfoBase* const info = m_unit != nullptr ? m_unit->GetQx4InfoBase() : nullptr;
    // The null check on Line() also guards the cast: the initial m_line of -1 would become a huge
    // index.
    CPcDatabaseEntryInfo* const entry =
        info != nullptr && Line() != nullptr ? info->GetPcDatabaseEntry(static_cast<std::size_t>(m_line)) : nullptr;
    if (entry != nullptr) {
        // The low four bits of the block's state say whether a caller was found. A record the line
        // already has is left untouched, so this fills a gap and never overwrites. Line() cannot
        // be null here, because entry is then null too.
        const CCallerStateView block(&entry->GetRecord());
        LineCallerRecord& record = Line()->GetCallerRecord();
        if ((block.GetState() & 0x0F) == line_caller::kFound && !record.HasRecord()) {
            record.SetState(line_caller::kFound);
            record.UnpackFrom(block);
        }
    }
    CBDialog::OnInitDialog();
    SetBackgroundColor(m_panelColour, 0, 15);
    m_grid.setParent(this);
    m_grid.setObjectName(QStringLiteral("LineGrid"));
    m_grid.SetDoubleBuffered(true);
    // The blink phase is an optional service; without one the grid gets no blink source.
    if (m_gui.blinkPhase != nullptr)
        m_grid.SetBlinkSource(m_gui.blinkPhase);
    m_grid.setGeometry(rect());
    m_grid.show();
    const std::pair<CVexEdit*, const char*> fields[] = {{&m_name, "Name"},
                                                        {&m_town, "Town"},
                                                        {&m_number, "Number"},
                                                        {&m_information, "Information"}};
    for (const auto& [field, cue] : fields) {
        // The fields, like the grid, are members of this class as well as Qt children. Their
        // destructors run before the base class deletes its children and take them off its list,
        // so they are not deleted twice.
        field->setParent(this);
        field->setObjectName(QString::fromLatin1(cue));
        field->SetBkColor(kFieldBack);
        field->SetTextColor(kFieldText);
        field->SetCueText(cue, 0x808080);
        // The frame is given the panel colour as its surround, so SetPanelColour has to pass on
        // each new colour.
        field->SetRoundedFrame(true, 7, 7, m_panelColour);
        // Fields start as plain displays and become writable when edit mode is switched on.
        field->setReadOnly(true);
        field->installEventFilter(this);
        field->show();
        // The grid is a sibling that covers the whole panel, so a field left below it in the
        // stacking order would be hidden.
        field->raise();
    }
    // Order matters: LayoutGrid registers the image sets, reads their cell sizes and places the
    // meters, so both must be set up before it runs.
    SetUpMeters();
    BuildImageLists();
    LayoutGrid();
    return true;
}

// Rebuilds the pictures and the layout when the size differs from the one last laid out, then
// refills the cells. Events that arrive before the window exists stop after the base class. The
// stored size starts at -1 x -1, so it cannot match a real one.
void CLineDlg::resizeEvent(QResizeEvent* event)
{
    CBDialog::resizeEvent(event);
    if (!HasHandle())
        return;
    m_grid.setGeometry(rect());
    if (width() != m_layoutWidth || height() != m_layoutHeight) {
        BuildImageLists();
        LayoutGrid();
        Refresh();
    }
}

// Makes each picture set at the panel's present scale. The sets are owned here and the grid gets
// raw pointers, so a call must be followed by LayoutGrid, which registers the new ones.
void CLineDlg::BuildImageLists()
{
    // Metrics are designed for a panel of 1024 x 115 pixels and scale with it.
    const double f = std::min(width() / 1024.0, height() / 115.0);
    // The smaller of the two axis ratios is used so that a face fits both ways: 2048 x 115 gives
    // min(2, 1) = 1, and 512 x 115 gives 0.5, where a base of 59 becomes 29 after truncation. The
    // floor of 1 keeps a tiny panel from asking for an empty picture.
    const auto scaled = [f](int base) {
        return std::max(1, static_cast<int>(base * f));
    };
    const auto make = [](int w, int h) {
        return MakeButtonImageSet(w, h);
    };
    m_buttonImages = make(scaled(54), scaled(59));
    m_onAirImages = make(scaled(108), scaled(59));
    m_smallImages = make(scaled(66), scaled(23));
    m_badgeImages = make(scaled(32), scaled(34));
    m_indicatorImages = MakeIndicatorImages();
    // Gender and mood share one size; LayoutGrid relies on this when it measures both selectors by
    // the gender set.
    const QSize selector(scaled(38), scaled(41));
    m_genderImages = MakeMarkImages(false, selector);
    m_moodImages = MakeMarkImages(true, selector);
}

// The font check takes a non-const widget, hence the cast in this const method.
bool CLineDlg::HasSymbolFont() const
{
    return IsSymbolFontInstalled("FontAwesome", const_cast<CLineDlg*>(this));
}

// Discards the grid's content and builds it anew for the current size and colour. The top line
// holds one cell per group, and further lines are then nested in those cells. Cells come out with
// their built-in captions, so the caller refreshes the panel afterwards.
void CLineDlg::LayoutGrid()
{
    if (!HasHandle())
        return;
    // Remembering the size lets resizeEvent skip a layout that would give the same result.
    m_layoutWidth = width();
    m_layoutHeight = height();
    const double f = std::min(width() / 1024.0, height() / 115.0);
    const auto scaled = [f](int base) {
        return std::max(1, static_cast<int>(base * f));
    };
    const int h = height();
    const int editHeight = scaled(23);
    // Three fields and four gaps share the height. At 115 pixels: (115 - 3 * 23) / 4 = 11, which
    // leaves 115 - 69 - 33 = 13 for the closing filler line.
    const int gap = std::max(1, (h - 3 * editHeight) / 4);
    const COLORREF bg = m_panelColour;
    // Everything is cleared together because cells refer to fonts and image lists by the indices
    // that the Add calls below return.
    m_grid.RemoveAllLines();
    m_grid.RemoveAllCellNames();
    m_grid.RemoveAllFonts();
    m_grid.RemoveAllImageLists();
    // Font heights are negative, so std::min sets a smallest size: at half scale -10 becomes -5
    // and is replaced by -9, while at double scale -20 stands.
    const int labelFont = m_grid.AddFont(std::min(-9, static_cast<int>(-10 * f)), 700, 0, kFace, false, false, 6);
    const int bigFont = m_grid.AddFont(std::min(-10, static_cast<int>(-12 * f)), 800, 0, kFace, false, false, 6);
    const int badgeFont = m_grid.AddFont(std::min(-12, static_cast<int>(-20 * f)), 900, 0, kFace, false, false, 6);
    const int buttons = m_grid.AddImageList(m_buttonImages.get());
    const int onAir = m_grid.AddImageList(m_onAirImages.get());
    const int small = m_grid.AddImageList(m_smallImages.get());
    const int badge = m_grid.AddImageList(m_badgeImages.get());
    (void)badge;
    const int indicator = m_grid.AddImageList(m_indicatorImages.get());
    const int genderImages = m_grid.AddImageList(m_genderImages.get());
    const int moodImages = m_grid.AddImageList(m_moodImages.get());
    const std::string face = OperatorLook(m_gui).Face();
    m_grid.SetCellsTextColour(kText, false);
    m_grid.SetBackgroundColour(bg);

    // Shorthand for a text cell on the panel colour. Spacers and fillers pass an empty caption and
    // the background as their text colour, so they show nothing.
    const auto text = [&](int widthCode, const char* caption, int font, std::uint32_t format, COLORREF colour) {
        return CColumnDescriber(kTextCell, widthCode, caption, font, format, kCellActive, kColoursBoth, bg, colour, 0,
                                15);
    };
    const CColumnDescriber spacer = text(Px(scaled(6)), "", labelFont, 0, bg);
    const CColumnDescriber fill = text(-100, "", labelFont, 0, bg);
    // Top line: badge and the groups side by side.
    const CColumnDescriber badgeCell(kImageButtonCell, Px(scaled(32)), std::to_string(m_line + 1).c_str(), 1, small, -1,
                                     0, 0, 0, 0, kAlignFullWidthCentre, 0, 0, kCellActive, kColoursText, bg, 0x1E1E1E,
                                     0, 15, nullptr);
    const CColumnDescriber group = text(-100, "", labelFont, 0, bg);
    const CColumnDescriber screening1 = text(-30, "", labelFont, 0, bg);
    const CColumnDescriber screening2 = text(Px(scaled(44)), "", labelFont, 0, bg);
    const CColumnDescriber screening3 = text(-22, "", labelFont, 0, bg);
    const CColumnDescriber dtmf = text(Px(scaled(70)), "", labelFont, 0, bg);
    const CColumnDescriber buttonsGroup = text(kWidthEqualShare, "", labelFont, 0, bg);
    const int meterWidth = MeterSize().width();
    const CColumnDescriber level = text(Px(3 * meterWidth + 3 * scaled(6)), "", labelFont, 0, bg);
    const CColumnDescriber indicatorCell(kImageCell, Px(m_indicatorImages->CellSize().width() + scaled(6)), 0,
                                         indicator, 0, kCellActive, kColoursBackground, bg, 0, 0, 15);
    (void)group;
    // One line of the full panel height. The spacers count as columns too, so the groups sit at 2,
    // 4, 6, 8, 9 and 11; inserting a cell means renumbering the names below.
    const int top = m_grid.AddLine(Px(h), {&badgeCell, &spacer, &screening1, &spacer, &screening2, &spacer, &screening3,
                                           &spacer, &dtmf, &buttonsGroup, &indicatorCell, &level});
    m_grid.SetCellName("LineBadge", top, 0);
    // The spelling of these names matters: the lines nested below use the same strings as anchors,
    // so a change has to be made in both places.
    m_grid.SetCellName("CcScreeneing1", top, 2);
    m_grid.SetCellName("CcScreeneing2", top, 4);
    m_grid.SetCellName("CcScreeneing3", top, 6);
    m_grid.SetCellName("CcDtmfInfo", top, 8);
    m_grid.SetCellName("CcBtns", top, 9);
    m_grid.SetCellName("LiVD", top, 10);
    m_grid.SetCellName("CcLevel", top, 11);
    // The badge's own face: the line number on a small button face.
    m_grid.SetCellAttributes("LineBadge", {kTagCaptionFont, badgeFont});

    // Screening 1: name + SELECT, town, number + ASSIGN.
    const auto smallButton = [&](const char* caption, std::uint32_t command) {
        return CColumnDescriber(kImageButtonCell, Px(m_smallImages->CellSize().width()), 50, 23, caption, 1, small, -1,
                                0, 1, 5, 10, kAlignFullWidthCentre, command, 0, kCellActive, kColoursText, bg, 0x1E1E1E,
                                0, 15);
    };
    const CColumnDescriber field = text(-100, "", labelFont, 0, kFieldBack);
    const CColumnDescriber narrowGap = text(Px(scaled(4)), "", labelFont, 0, bg);
    const CColumnDescriber select = smallButton(PanelSmallButtonCaption("SELECT", face).c_str(), kSelectNumberCommand);
    const CColumnDescriber assign = smallButton(PanelSmallButtonCaption("ASSIGN", face).c_str(), kAssignCallerCommand);
    // Adds a line inside the anchor cell and names some of its cells by their column within that
    // line. Lines stack in call order, so the order of the calls is the picture from top to
    // bottom.
    const auto addTo = [&](const char* anchor, int heightCode, std::initializer_list<const CColumnDescriber*> cells,
                           std::initializer_list<std::pair<const char*, int>> names) {
        const int index = m_grid.AddLineForCell(anchor, heightCode, cells);
        for (const auto& [name, column] : names)
            m_grid.SetCellName(name, index, column);
    };
    addTo("CcScreeneing1", Px(gap), {&fill}, {});
    // NameField is a placeholder: the real edit window is laid over its rectangle by PlaceFields.
    addTo("CcScreeneing1", Px(editHeight), {&field, &narrowGap, &select}, {{"NameField", 0}, {"BtnSelectCaller", 2}});
    addTo("CcScreeneing1", Px(gap), {&fill}, {});
    addTo("CcScreeneing1", Px(editHeight), {&field, &narrowGap, &fill}, {{"TownField", 0}});
    addTo("CcScreeneing1", Px(gap), {&fill}, {});
    addTo("CcScreeneing1", Px(editHeight), {&field, &narrowGap, &assign}, {{"NumberField", 0}, {"BtnAssignCaller", 2}});
    addTo("CcScreeneing1", -1, {&fill}, {});

    // Screening 2: gender and mood selectors, each picture the value it shows.
    const int selector = std::min(m_genderImages->CellSize().height(), (h - 3 * gap / 2) / 2);
    // A selector cell starts inactive and with the caption for an empty value; what it shows is
    // filled in on refresh.
    const auto mark = [&](int images, std::uint32_t command) {
        return CColumnDescriber(kImageButtonCell, Px(m_genderImages->CellSize().width()), 38, 41,
                                PanelMarkCellCaption({}).c_str(), 0, images, -1, 0, 0, 0, 0, kAlignFullWidthCentre,
                                command, 0, kCellInactive, kColoursText, bg, kText, 0, 15);
    };
    const CColumnDescriber gender = mark(genderImages, kGenderCommand);
    const CColumnDescriber mood = mark(moodImages, kMoodCommand);
    addTo("CcScreeneing2", -1, {&fill}, {});
    // The selector height is limited so that both pictures and the half gap between them fit: at
    // 115 pixels with a gap of 11 the limit is (115 - 16) / 2 = 49, so a 41-pixel picture keeps
    // its size.
    addTo("CcScreeneing2", Px(selector), {&fill, &gender, &fill}, {{"CiGender", 1}});
    addTo("CcScreeneing2", Px(gap / 2), {&fill}, {});
    addTo("CcScreeneing2", Px(selector), {&fill, &mood, &fill}, {{"CiMood", 1}});
    addTo("CcScreeneing2", -1, {&fill}, {});

    // Screening 3: the information field over the panel's height.
    addTo("CcScreeneing3", Px(gap), {&fill}, {});
    // Takes the height less a gap at either end, 115 - 22 = 93, but never less than a one-line
    // field on a low panel.
    addTo("CcScreeneing3", Px(std::max(editHeight, h - 2 * gap)), {&field}, {{"InfoField", 0}});
    addTo("CcScreeneing3", -1, {&fill}, {});

    // DTMF reception.
    const int textLine = std::max(8, static_cast<int>(std::abs(std::min(-10, static_cast<int>(-12 * f))) * 1.5));
    const CColumnDescriber dtmfLabel = text(-100, "", bigFont, kCentre, kText);
    const CColumnDescriber dtmfCode = text(-100, "", bigFont, kCentre, kText);
    addTo("CcDtmfInfo", Px(gap), {&fill}, {});
    // The line is 1.5 times the big font's height: 12 * 1.5 = 18 pixels at full scale. Since that
    // font does not go below 10, it stays at 15 on small panels.
    addTo("CcDtmfInfo", Px(textLine), {&dtmfLabel}, {{"DtmfLabel", 0}});
    {
        // The code sits in a rounded frame: the panel colour, green on the game show's quickest line.
        CLineStyle framed;
        framed.frameKind = CLineDescriber::kFrameRounded;
        framed.colour = bg;
        framed.shape = {7, 7, 0};
        const CColumnDescriber* codeCells[] = {&dtmfCode};
        // The styled variant takes no anchor argument, so the anchor is set on the grid around the
        // call and cleared again to keep it from applying to lines added later.
        m_grid.SetAnchorName("CcDtmfInfo");
        // Four pixels more than the plain text line leave room for the frame.
        const int codeLine = m_grid.AddLineWithStyle(1, Px(textLine + 4), framed, codeCells);
        m_grid.SetAnchorName("");
        m_grid.SetCellName("RxDtmfCode", codeLine, 0);
    }
    addTo("CcDtmfInfo", -1, {&fill}, {});

    // The label, the routing buttons, the DTMF event.
    const int buttonHeight = m_buttonImages->CellSize().height();
    // Two thirds of the height the buttons leave free go to the label, the rest to the DTMF event:
    // with 59-pixel buttons in 115, 56 * 2 / 3 = 37 above and 19 below.
    const int labelLine = std::max(8, (h - buttonHeight) * 2 / 3);
    const CColumnDescriber lineLabel = text(-100, "", bigFont, kLeftCentre, kText);
    const auto button = [&](const char* caption, std::uint32_t command, int images, int w) {
        return CColumnDescriber(kImageButtonCell, Px(w), caption, 1, images, -1, 0, 1, 5, 10, kAlignFullWidthCentre,
                                command, 0, kCellActive, kColoursText, bg, kPanelCaption, 0, 15, nullptr);
    };
    // Cell widths come from the image sets, so a button's cell and its face scale together.
    const int bw = m_buttonImages->CellSize().width();
    const int ow = m_onAirImages->CellSize().width();
    const CColumnDescriber preTalk = button("PRE\nTALK", kPreTalkCommand, buttons, bw);
    const CColumnDescriber hold = button("HOLD", kHoldCommand, buttons, bw);
    const CColumnDescriber onAirButton = button("ON AIR", kOnAirCommand, onAir, ow);
    const CColumnDescriber onAir1 = button("ON\nAIR 1", kOnAir1Command, buttons, bw);
    const CColumnDescriber onAir2 = button("ON\nAIR 2", kOnAir2Command, buttons, bw);
    const CColumnDescriber drop = button("DROP", kDropCommand, buttons, bw);
    // The R caption depends on whether the symbol font is installed.
    const CColumnDescriber recall =
        button(PanelRecallCaption(HasSymbolFont(), face).c_str(), kRecallCommand, buttons, bw);
    const CColumnDescriber buttonGap = text(Px(scaled(8)), "", labelFont, 0, bg);
    const CColumnDescriber dtmfEvent = text(-100, "", labelFont, kLeftCentre, kDtmfGreen);
    addTo("CcBtns", Px(labelLine), {&lineLabel}, {{"LineLabel", 0}});
    // Both ON AIR arrangements are built side by side and RefreshButtons leaves one of them
    // showing. The single button is designed at 108 pixels, twice the 54 of each half, so a change
    // hardly moves DROP and R. The gaps at 2 and 6 count as columns in the names.
    addTo("CcBtns", Px(buttonHeight),
          {&preTalk, &hold, &buttonGap, &onAirButton, &onAir1, &onAir2, &buttonGap, &drop, &recall, &fill},
          {{"BtnPreTalk", 0},
           {"BtnHold", 1},
           {"BtnOnAir", 3},
           {"BtnOnAir1", 4},
           {"BtnOnAir2", 5},
           {"BtnDrop", 7},
           {"BtnR", 8}});
    addTo("CcBtns", -1, {&dtmfEvent}, {{"DtmfEvent", 0}});

    // Level group: TX and RX over their meters, the AGC state below.
    const CColumnDescriber agc = text(-100, "", bigFont, kCentre, kAgcRed);
    const CColumnDescriber meterCell = text(Px(meterWidth), "", labelFont, 0, bg);
    const CColumnDescriber meterGap = text(kWidthEqualShare, "", labelFont, 0, bg);
    // Each meter sits in the middle of its half, under its label.
    const CColumnDescriber txLabel = text(kWidthEqualShare, "TX", labelFont, kCentre, kText);
    const CColumnDescriber rxLabel = text(kWidthEqualShare, "RX", labelFont, kCentre, kText);
    // Same rule as for the DTMF text, from the label font: 10 * 1.5 = 15 at full scale.
    const int labelHeight = std::max(8, static_cast<int>(std::abs(std::min(-9, static_cast<int>(-10 * f))) * 1.5));
    // The meters give way to the texts: 115 - 2 * 15 - 18 = 67 is the most they may take. One
    // label height goes to the label line, the other is left to the fillers above and below.
    const int meterHeight = std::max(8, std::min(MeterSize().height(), h - 2 * labelHeight - textLine));
    addTo("CcLevel", -1, {&fill}, {{"LevelTop", 0}});
    addTo("CcLevel", Px(labelHeight), {&txLabel, &rxLabel}, {{"LabelTx", 0}, {"LabelRx", 1}});
    // Six cells, three per meter, with equal gaps on both sides, centre each meter under its
    // equally wide label.
    addTo(
        "CcLevel", Px(meterHeight), {&meterGap, &meterCell, &meterGap, &meterGap, &meterCell, &meterGap},
        {{"MeterGapLeft", 0}, {"MeterTx", 1}, {"MeterGap", 2}, {"MeterGap2", 3}, {"MeterRx", 4}, {"MeterGapRight", 5}});
    addTo("CcLevel", Px(textLine), {&agc}, {{"AgcState", 0}});
    addTo("CcLevel", -1, {&fill}, {{"LevelBottom", 0}});
    // A click anywhere on the level group opens the level pop-up.
    for (const char* cell : {"LevelTop", "LabelTx", "LabelRx", "MeterGapLeft", "MeterTx", "MeterGap", "MeterGap2",
                             "MeterRx", "MeterGapRight", "AgcState", "LevelBottom"})
        m_grid.SetCellCommands(cell, kLevelPopUpCommand, 0);

    // No real mode has this value, so the next RefreshButtons writes the source captions again
    // over the built-in ones.
    m_lastMode = 0xFFFFFFFFu;
    // Cell rectangles are valid after this call, so the fields and meters are placed after it.
    m_grid.RecalcLayout(0, 0, 0, 0, 1);
    PlaceFields();
    PlaceMeters();
    m_grid.update();
}

// Moves the edit windows onto their placeholder cells. It has to run after each RecalcLayout,
// since the grid does not move these separate windows itself.
void CLineDlg::PlaceFields()
{
    const std::pair<CVexEdit*, const char*> fields[] = {{&m_name, "NameField"},
                                                        {&m_town, "TownField"},
                                                        {&m_number, "NumberField"},
                                                        {&m_information, "InfoField"}};
    for (const auto& [field, cell] : fields) {
        // Cell rectangles are relative to the grid while the fields are children of the panel,
        // hence the shift by the grid's position. A field without a cell stays where it is.
        if (const CColumnDescriber* found = m_grid.FindCell(cell))
            field->setGeometry(found->WholeRect().translated(m_grid.pos()));
    }
}

// Recolours the window, the field frames and the grid. The colour is built into each cell, so a
// change costs a full layout and wipes the texts; the equality check avoids that on ordinary
// refreshes.
void CLineDlg::SetPanelColour(COLORREF colour, bool force)
{
    if (colour == m_panelColour && !force)
        return;
    m_panelColour = colour;
    SetBackgroundColor(colour, 0, 15);
    for (CVexEdit* field : {&m_name, &m_town, &m_number, &m_information})
        field->SetRoundedFrame(true, 7, 7, colour);
    LayoutGrid();
}

// The station number that commands from this PC carry, or 0 without a unit. The mode is the low
// four bits of operationMode.
int CLineDlg::Station() const
{
    if (m_unit == nullptr)
        return 0;
    return PanelCommandStation(m_unit->GetStationFacts().operationMode & 0x0Fu, m_unit->GetOwnStation());
}

// A missing line counts as refused, so a caller that tests this first does not act on a null line.
bool CLineDlg::IsRefused() const
{
    const CLineCallState* line = Line();
    return line == nullptr || line->IsHeldByOtherStation(Station());
}

// Brings the whole panel up to date with the unit. It does nothing without a line, without a
// window, or before the grid has its button cells, so it may be called early.
void CLineDlg::Refresh()
{
    CLineCallState* const line = Line();
    if (line == nullptr || !HasHandle() || m_grid.FindCell("BtnPreTalk") == nullptr)
        return;
    const StationFacts facts = m_unit->GetStationFacts();
    // Update flag 34 makes RefreshButtons rebuild the source captions even though the mode is the
    // same.
    if (m_unit->GetUpdateObject().IsFlagSet(34))
        m_lastMode = 0xFFFFFFFFu;
    // Night Service darkens the panel; a studio-2 PC lightens the second studio's lines.
    COLORREF colour = m_line % 2 == 0 ? kEvenPanel : kOddPanel;
    const bool studio2Pc = IsStationInStudio2(facts, kOwnClient) || m_unit->GetOwnStation() == kStationAutomation;
    const bool onlySecond =
        ((StudioLineMask(facts.studio2) >> m_line) & 1u) != 0 && ((StudioLineMask(facts.studio1) >> m_line) & 1u) == 0;
    if (IsTwoStudioMode(facts.operationMode & 0x0Fu) && studio2Pc && onlySecond)
        colour = AdjustColorLightness(colour, 64);
    // Tested last so that the lock's black wins over the lighter studio shade.
    if (line->GetLockLow() != 0)
        colour = 0;
    // Must come before the cells are filled: a new colour rebuilds the grid and would erase texts
    // written earlier, and RefreshButtons paints with the colour stored here.
    SetPanelColour(colour, false);
    bool relayout = RefreshButtons();
    RefreshCallerInfo();
    RefreshNumberField();
    const CQx4InfoBase* info = m_unit->GetQx4InfoBase();
    // Without the info base the AGC state is unknown and shows as off.
    const bool agc = info != nullptr && info->lineOnOff.GetValue()[static_cast<std::size_t>(m_line)] != 0;
    m_grid.SetCellText("AgcState", agc ? "AGC" : "");
    std::string label = line->FormatDisplayName();
    if (label.empty())
        label = "LINE " + std::to_string(m_line + 1);
    m_grid.SetCellText("LineLabel", label);
    // The |= runs RefreshDtmf in any case; a short-circuiting || would skip it once the buttons
    // had changed.
    relayout |= RefreshDtmf();
    RefreshIndicator();
    RefreshLevels();
    // The open level pop-up follows the line's level and AGC as the unit reports them.
    if (m_levelPopUp != nullptr)
        m_levelPopUp->Refresh();
    // Needed when cells appeared or vanished, because their neighbours shift and the fields and
    // meters must follow.
    if (relayout) {
        m_grid.RecalcLayout(0, 0, 0, 0, 1);
        PlaceFields();
        PlaceMeters();
    }
    m_grid.update();
}

// Takes one snapshot of the line, has the panel rules turn it into looks, and copies those to the
// cells. The result tells Refresh to recalculate the layout.
bool CLineDlg::RefreshButtons()
{
    const LinePanelInput in = ReadLinePanel(*m_unit, m_line);
    ResetStaleDtmfCode(in);
    const LinePanelButtons view = MakeLinePanelButtons(in);
    const COLORREF bg = m_panelColour;
    // Sets picture, caption colour, blinking and clickability together, so no part of an earlier
    // look survives.
    const auto apply = [&](const char* name, const PanelButtonLook& look) {
        m_grid.SetCellImageIndices(name, look.images);
        m_grid.SetCellColours(name, kColoursText, bg, look.bright ? kPanelBrightCaption : kPanelCaption);
        m_grid.SetCellBlink(name, look.blinks, PackFields(47, 47, 47, 47, 47), 0);
        m_grid.SetCellActive(name, look.enabled);
    };
    apply("BtnPreTalk", view.preTalk);
    apply("BtnHold", view.hold);
    apply("BtnDrop", view.drop);
    apply("BtnR", view.recall);
    m_grid.SetCellText("BtnDrop", view.dropCaption);
    bool changed = false;
    // Each branch takes the other arrangement's cells out of the row on every pass, which also
    // covers a freshly built grid where all three are present.
    if (view.twoOnAir) {
        apply("BtnOnAir1", view.onAir1);
        apply("BtnOnAir2", view.onAir2);
        changed |= m_grid.EnableCell("BtnOnAir", false);
    } else {
        apply("BtnOnAir", view.onAir);
        changed |= m_grid.EnableCell("BtnOnAir1", false);
        changed |= m_grid.EnableCell("BtnOnAir2", false);
    }
    m_grid.SetCellActive("BtnSelectCaller", view.selectEnabled);
    m_grid.SetCellActive("BtnAssignCaller", view.assignEnabled);
    // Captions from the source labels, rebuilt when the mode changed or the line
    // moved to or from the other studio's faders (their labels then).
    if (in.mode != m_lastMode || in.mirrored != m_lastMirrored) {
        const auto label = [&](int source) {
            return GetSourceButtonLabel(static_cast<AudioSource>(source), static_cast<OperationMode>(in.mode), false,
                                        std::string(), 0);
        };
        // For a mirrored line the label is that of the counterpart source. A negative counterpart
        // means there is none, and the source keeps its own label.
        const auto fader = [&](int source) {
            const int counterpart = PanelCounterpartSource(source);
            return label(in.mirrored && counterpart >= 0 ? counterpart : source);
        };
        // The single ON AIR button shares the first fader's label with ON AIR 1.
        m_grid.SetCellText("BtnOnAir", fader(in.onAir1));
        m_grid.SetCellText("BtnOnAir1", fader(in.onAir1));
        m_grid.SetCellText("BtnOnAir2", fader(in.onAir2));
        // HOLD is labelled from source 0 directly and is not mirrored.
        m_grid.SetCellText("BtnHold", label(0));
        m_lastMode = in.mode;
        m_lastMirrored = in.mirrored;
    }
    const CQx4InfoBase* info = m_unit->GetQx4InfoBase();
    // Stays 0 when the info base is missing, the same value that is passed on outside a call.
    const int holder = info != nullptr ? info->lineOwners.GetValue()[static_cast<std::size_t>(m_line)] : 0;
    // In a call the holding station's PRE TALK names the button, else this PC's.
    const int s = in.displayState;
    const bool inCall = s == 4 || s == 2 || s == 5 || s == 8 || s == 9;
    // Worked out on each pass, outside the mode check, because the holder can change while the
    // mode stays. In display state 4 with holder 3 the 3 is passed on; in a state not listed above
    // it is 0.
    const int preTalkSource = PanelPreTalkLabelSource(inCall ? holder : 0, in.preTalk);
    m_grid.SetCellText("BtnPreTalk",
                       GetSourceButtonLabel(static_cast<AudioSource>(preTalkSource),
                                            static_cast<OperationMode>(in.mode), false, std::string(), 0));
    // Brings the wanted cells back when the arrangement flips. Going from one button to two, the
    // branch above has removed BtnOnAir, and here both halves return and the result becomes true.
    if (view.twoOnAir != m_lastTwoOnAir) {
        changed = true;
        m_lastTwoOnAir = view.twoOnAir;
        if (!view.twoOnAir)
            m_grid.EnableCell("BtnOnAir", true);
        else {
            m_grid.EnableCell("BtnOnAir1", true);
            m_grid.EnableCell("BtnOnAir2", true);
        }
    }
    return changed;
}
