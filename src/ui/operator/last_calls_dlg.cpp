// The last-calls panel of the side bar.
#include "ui/operator/last_calls_dlg.h"

#include "app/profile_storage.h"
#include "callerdb/database.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/drawing_effects.h"
#include "platform/gui/font_utils.h"
#include "ui/operator/caller_window_look.h"
#include "ui/operator/filter_range_sel.h"
#include "ui/operator/main_window_rules.h"
#include "ui/operator/operator_look.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr int kFilterBitmap = 10204;
constexpr int kFilterMask = 10203;
constexpr std::string_view kFilterGlyph = "\xEF\x82\xB0";  // U+F0B0
constexpr platform::gui::COLORREF kArrowColour = 0x00E6E6; // RGB(230, 230, 0)
constexpr platform::gui::COLORREF kDetailBase = 0x3A3A3A;  // RGB(58, 58, 58)
constexpr platform::gui::COLORREF kPanelColour = 0x2A2A2A;
constexpr platform::gui::COLORREF kSelectionColour = 0x5A4A3A;
constexpr platform::gui::COLORREF kLineColour = 0x505050;
constexpr platform::gui::COLORREF kTextColour = 0xF0F0F0;
constexpr platform::gui::COLORREF kCueColour = 0x909090;
// A COLORREF keeps red in its lowest byte, so this reads as red 255, green 160, blue 64.
constexpr platform::gui::COLORREF kWaitingColour = 0x40A0FF; // orange
// A row must be wider than this for the number to stand beside the name; at exactly 234 pixels the
// name still takes the whole line.
constexpr int kWideRow = 234;

QColor Colour(platform::gui::COLORREF colour)
{
    return platform::gui::ColorFromColorRef(colour);
}

// Draws one call: the arrow, the name line and the detail line.
class LastCallDelegate : public QStyledItemDelegate {
public:
    LastCallDelegate(QObject* parent, const QFont& bold, const QFont& small, const QFont& symbol)
        : QStyledItemDelegate(parent), m_bold(bold), m_small(small), m_symbol(symbol)
    {
        // The arrow column is 1.8 times as wide as one symbol, in whole pixels: an advance of 20
        // gives 36. It is measured once here, so the names of all rows start at the same offset.
        m_symbolWidth = QFontMetrics(m_symbol).horizontalAdvance(QStringLiteral("3")) * 9 / 5;
    }

    // The item holds the raw row text, which is parsed again at each paint, so nothing drawn here
    // is cached. The painter is shared with the view, so each way out must restore what save()
    // kept.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect rect = option.rect;
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool focused = (option.state & QStyle::State_HasFocus) != 0;
        painter->save();
        // A row without text keeps the panel colour even when selected, and nothing more is drawn
        // for it.
        painter->fillRect(rect, Colour(selected && !text.isEmpty() ? kSelectionColour : kPanelColour));
        if (text.isEmpty()) {
            painter->restore();
            return;
        }
        // The separating line turns dotted for a row that has the focus without being selected.
        painter->setPen(QPen(Colour(kLineColour), 1, focused && !selected ? Qt::DotLine : Qt::SolidLine));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        const LastCallRow row = ParseLastCallRow(text.toStdString());
        // The direction arrow, centred in its column.
        painter->setFont(m_symbol);
        painter->setPen(Colour(kArrowColour));
        const QRect arrow(rect.left(), rect.top(), m_symbolWidth, rect.height());
        painter->drawText(arrow, Qt::AlignCenter, QString::fromStdString(std::string(LastCallArrow(row))));
        // The name line in the upper half, the detail line in the lower one.
        const QRect text1(arrow.right() + 2, rect.top(), rect.right() - arrow.right() - 4, rect.height() / 2);
        const QRect text2(text1.left(), rect.top() + rect.height() / 2, text1.width(), rect.height() / 2);
        painter->setFont(m_bold);
        painter->setPen(Colour(kTextColour));
        const QString title = QString::fromStdString(LastCallTitle(row));
        const QFontMetrics bold(m_bold);
        // The number is measured first because the name gets what is left of it, less a gap of 6
        // pixels. The number is drawn whole, and only the name is shortened with dots.
        if (rect.width() > kWideRow && LastCallShowsNumberBeside(row)) {
            const QString number = QString::fromStdString(LastCallNumberBeside(row));
            const int numberWidth = bold.horizontalAdvance(number);
            painter->drawText(text1, Qt::AlignRight | Qt::AlignVCenter, number);
            QRect name = text1;
            name.setRight(text1.right() - numberWidth - 6);
            painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                              bold.elidedText(title, Qt::ElideRight, name.width()));
        } else {
            painter->drawText(text1, Qt::AlignLeft | Qt::AlignVCenter,
                              bold.elidedText(title, Qt::ElideRight, text1.width()));
        }
        painter->setFont(m_small);
        painter->setPen(Colour(AdjustColorLightness(kDetailBase, 72)));
        painter->drawText(text2, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(m_small).elidedText(QString::fromStdString(LastCallDetail(row)), Qt::ElideRight,
                                                           text2.width()));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the frame
        // is shrunk by one to stay inside the row. It uses the pen of the detail line.
        if (focused)
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    // The height is three lines of the bold font: a font height of 15 gives 45, which paint splits
    // into two halves of 22. It does not depend on the row's text, which the list's uniform item
    // sizes rely on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), QFontMetrics(m_bold).height() * 3};
    }

private:
    QFont m_bold;
    QFont m_small;
    QFont m_symbol;
    int m_symbolWidth = 16;
};

} // namespace

CLastCallsDlg::CLastCallsDlg(QWidget* parent, const GuiServices& gui) : CBDialog(kTemplateId, parent), m_gui(gui)
{
    m_closeLocked = true;
    BindControl(kListId, &m_list);
    BindControl(kFilterButtonId, &m_filterButton);
    BindControl(kFilterLabelId, &m_label);
}

CLastCallsDlg::~CLastCallsDlg()
{
    SavePlacement();
}

// The place is stored before the base handles the cancel, because SavePlacement stores nothing for
// a panel that is already hidden.
void CLastCallsDlg::OnCancel()
{
    SavePlacement();
    CBDialog::OnCancel();
}

void CLastCallsDlg::SavePlacement() const
{
    CProfileStorage* const settings = m_gui.settings;
    // The top-level window is asked as well, because a panel inside it does not itself count as
    // minimised when that window is.
    if (settings == nullptr || !isVisible() || window()->isMinimized())
        return;
    // The position is stored in screen coordinates, not relative to the parent, and the size in
    // unscaled widget pixels.
    const QPoint at = mapToGlobal(QPoint(0, 0));
    if (!StoresWindowPosition(at.x(), at.y()))
        return;
    settings->SetInt("GUI", "LastCX", at.x());
    settings->SetInt("GUI", "LastCY", at.y());
    settings->SetInt("GUI", "LastCCX", width());
    settings->SetInt("GUI", "LastCCY", height());
}

// The timer factory must be set before this runs, since both timers are made here. The dial target
// and the database are looked up when needed and may come later.
bool CLastCallsDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetBackgroundColor(kPanelColour);
    CDpiScaler dpi = ScreenDpi();
    const OperatorLook look(m_gui);
    m_filterButton.SetBitmapSource(look.BitmapSource());
    m_filterButton.LoadImages(kFilterBitmap, kFilterMask, 54, 59, kPanelColour);
    // The funnel of the symbol font; the word where that font is missing.
    const bool symbols = IsSymbolFontInstalled("FontAwesome", this);
    m_filterButton.SetCaptionFont(symbols ? -20 : -11, symbols ? 400 : 700, symbols ? -18 : -10, symbols ? 400 : 700,
                                  symbols ? std::string("FontAwesome") : look.Face(), 0x1E1E1E, 1, &dpi);
    m_filterButton.SetWindowText(symbols ? kFilterGlyph : std::string_view("Filter"));
    const QFont bold = callerlook::Font(look.Face(), -12, 700, dpi);
    const QFont small = callerlook::Font(look.Face(), -11, 400, dpi);
    const QFont symbol = callerlook::Font("Webdings", -16, 400, dpi);
    m_label.SetBkColor(kPanelColour);
    m_label.SetTextColor(kTextColour);
    m_label.SetTextFont(-11, 400, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    m_label.SetCueFont(-11, 400, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    m_label.setReadOnly(true);
    m_label.SetCueText("No filter active", kCueColour);
    // The note lies over the list's empty area as a child of its viewport. It is a member, not a
    // heap object, so it must stay declared after m_list: it is then destroyed first and leaves
    // the viewport before the viewport deletes its children.
    m_awayNote.setParent(m_list.viewport());
    m_awayNote.setText(QString::fromUtf8(kCallHistoryAway.data(), static_cast<qsizetype>(kCallHistoryAway.size())));
    m_awayNote.setWordWrap(true);
    m_awayNote.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_awayNote.setFont(small);
    m_awayNote.setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; }").arg(Colour(kCueColour).name()));
    m_awayNote.hide();
    // The view does not take ownership of a delegate; the list as its parent deletes it.
    m_list.setItemDelegate(new LastCallDelegate(&m_list, bold, small, symbol));
    m_list.setStyleSheet(
        QStringLiteral("QListWidget { background: %1; border: none; }").arg(Colour(kPanelColour).name()));
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setUniformItemSizes(true);
    // The list's x from the template becomes the margin for the whole layout, so it is read before
    // LayOut below places the controls.
    m_margin = m_list.x();
    connect(&m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The item text is the raw row, so the number comes from parsing it again. A call without
        // a number does nothing.
        const LastCallRow row = ParseLastCallRow(item->text().toStdString());
        if (!row.number.empty() && m_dial)
            m_dial(row.number);
    });
    m_timer = controls::MakeControlTimer(m_timerFactory, [this] { OnRefreshTimer(); });
    m_stateTimer = controls::MakeControlTimer(m_timerFactory, [this] {
        // The text is compared with the one UpdateFilterLook last showed, so a tick without a
        // change neither redraws nor asks the database. UpdateFilterLook then stores the new text,
        // which makes each change count once.
        if (m_database == nullptr || m_database->GetWaitingText() == m_waitingText)
            return;
        UpdateFilterLook();
        // The database is back, or wrote calls that waited: the history is
        // listed anew (while away, the database refused to list it).
        if (m_database->IsOpen())
            LoadHistory(false);
    });
    m_stateTimer->Start(kStateMs);
    UpdateFilterLook();
    LayOut();
    return true;
}

void CLastCallsDlg::Reload(bool followUp)
{
    if (m_database != nullptr)
        LoadHistory(followUp);
    else
        m_list.clear();
    m_label.update();
}

// This only asks for the history; the rows come later through ShowRows. Callers check m_database
// first, as it is used here without a test.
void CLastCallsDlg::LoadHistory(bool followUp)
{
    if (!m_schedule.OnReload(followUp, m_filter.IsActive()))
        return;
    // A running timer is left alone, so a stream of reports cannot keep pushing the next tick
    // back. This stands before the busy test so that a nested call can still arm it.
    if (m_schedule.TimerWanted() && m_timer && !m_timer->IsRunning())
        m_timer->Start(kRefreshMs);
    // The flag covers only the calls below, should one of them lead back here. It is cleared
    // before the answer arrives, so it does not hold back a second request while one is pending.
    if (m_busy)
        return;
    m_busy = true;
    UpdateFilterLook();
    // The query text depends on the kind of database; one that is not open gets the text for the
    // other kinds.
    const bool sqlServer = m_database->IsOpen() && m_database->GetKind() == caller_db_kind::kSqlServer;
    // Only requests the database accepted are counted.
    if (m_database->RequestCallHistory(m_filter.QueryText(sqlServer)))
        ++m_requests;
    m_busy = false;
}

void CLastCallsDlg::ShowRows(const std::vector<std::string>& rows, bool listed)
{
    if (!HasHandle())
        return;
    // Rows replace the old ones as a whole. The list is filled and m_listFailed set before
    // UpdateFilterLook, which reads both the row count and the flag.
    m_list.clear();
    for (const std::string& row : rows)
        m_list.addItem(QString::fromStdString(row));
    m_listFailed = !listed;
    UpdateFilterLook();
}

std::string CLastCallsDlg::RowTitle(int row) const
{
    // QListWidget::item gives null for a row outside the list, which becomes an empty title.
    const QListWidgetItem* item = m_list.item(row);
    return item != nullptr ? LastCallTitle(ParseLastCallRow(item->text().toStdString())) : std::string();
}

std::string CLastCallsDlg::RowDetail(int row) const
{
    const QListWidgetItem* item = m_list.item(row);
    return item != nullptr ? LastCallDetail(ParseLastCallRow(item->text().toStdString())) : std::string();
}

void CLastCallsDlg::OnRefreshTimer()
{
    // The timer is stopped before the load, because LoadHistory may start it again when the
    // schedule still wants it. In the opposite order the stop would undo that start.
    if (!m_schedule.OnTick())
        m_timer->Stop();
    if (m_database != nullptr)
        LoadHistory(false);
}

void CLastCallsDlg::SetFilter(const LastCallsFilter& filter)
{
    // The filter is stored first because LoadHistory builds its query from it. The look is updated
    // again at the end, since LoadHistory leaves early without doing so when the schedule
    // declines, and is not called at all without a database.
    m_filter = filter;
    if (m_database != nullptr)
        LoadHistory(false);
    UpdateFilterLook();
}

void CLastCallsDlg::UpdateFilterLook()
{
    if (!HasHandle())
        return;
    // The text is kept as well as shown: the state timer compares against it to notice a change.
    m_waitingText = m_database != nullptr ? m_database->GetWaitingText() : std::string();
    m_label.SetTextColor(m_waitingText.empty() && !m_listFailed ? kTextColour : kWaitingColour);
    m_label.setText(QString::fromStdString(LastCallsLabelText(m_waitingText, m_listFailed, m_filter)));
    m_label.setCursorPosition(0); // a long text shows its start
    // The note appears only over an empty list. Rows listed before the database went away stay
    // visible, and then only the label tells of it.
    m_awayNote.setVisible(m_database != nullptr && !m_database->IsOpen() && !m_waitingText.empty() &&
                          m_list.count() == 0);
    // An active filter swaps images 0 and 1 for 5 and 9 in the first two places and 0 for 5 in the
    // last two; the third and fourth places stay the same.
    if (m_filter.IsActive())
        m_filterButton.SetImageIndices(5, 9, 1, 2, 5, 5);
    else
        m_filterButton.SetImageIndices(0, 1, 1, 2, 0, 0);
}

void CLastCallsDlg::RunFilterPopUp()
{
    CFilterRangeSel popUp(this, m_gui, m_filter.mode);
    popUp.SetRange(m_filter.start, m_filter.end);
    // The button's lower right corner, in screen coordinates, becomes the pop-up's upper right
    // one, so it opens below the button and extends to the left.
    popUp.SetTopRight(m_filterButton.mapToGlobal(QPoint(m_filterButton.width(), m_filterButton.height())));
    const int result = m_runFilter ? m_runFilter(popUp) : popUp.DoModal();
    if (result != IDOK)
        return;
    // Working on a copy keeps the earlier start and end when another mode is chosen, so the pop-up
    // offers that range again next time.
    LastCallsFilter chosen = m_filter;
    chosen.mode = popUp.Mode();
    if (chosen.mode == last_calls_filter::kCustomRange && popUp.Picked().startDay.IsValid()) {
        const PickedRange& range = popUp.Picked();
        // The seconds become a fraction of a day: 21600 / 86400.0 is 0.25, which is 06:00. The
        // divisor is a floating-point number so that whole seconds are not cut down to 0.
        chosen.start = range.startDay.PlusDays(range.startSeconds / 86400.0);
        chosen.end = range.endDay.PlusDays(range.endSeconds / 86400.0);
    }
    SetFilter(chosen);
}

// Places the controls from the right edge and the top, each from the one before: the button, the
// label left of it, then the list below. The lower limits of 10 keep sizes positive in a very
// small panel.
void CLastCallsDlg::LayOut()
{
    if (!HasHandle() || isMinimized())
        return;
    CDpiScaler dpi = ScreenDpi();
    const int gap = dpi.ScaleX(2);
    const QSize button = m_filterButton.size();
    m_filterButton.move(width() - m_margin - button.width(), m_margin);
    const int labelHeight = m_label.height();
    // The label keeps its height and is centred on the button: a height of 20 beside a button of
    // 59 puts it 19 pixels below the button's top.
    m_label.setGeometry(m_margin, m_filterButton.y() + (button.height() - labelHeight) / 2,
                        std::max(m_filterButton.x() - gap - m_margin, 10), labelHeight);
    // QRect::bottom() is the last pixel inside, hence the 1. A button 59 high at y 4 has its
    // bottom at 62, so with a gap of 2 the list starts at 65.
    const int top = m_filterButton.geometry().bottom() + 1 + gap;
    m_list.setGeometry(m_margin, top, std::max(width() - 2 * m_margin, 10), std::max(height() - top, 10));
    const int noteWidth = std::max(m_list.width() - 2 * m_margin, 10);
    // These coordinates are relative to the list's viewport. The height follows from the width
    // because the text wraps, so it is worked out anew at each layout.
    m_awayNote.setGeometry(m_margin, m_margin, noteWidth, m_awayNote.heightForWidth(noteWidth));
}

void CLastCallsDlg::resizeEvent(QResizeEvent* event)
{
    CBDialog::resizeEvent(event);
    LayOut();
}

void CLastCallsDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (static_cast<int>(id) == kFilterButtonId) {
        RunFilterPopUp();
        return;
    }
    CBDialog::OnCommand(id, param);
}
