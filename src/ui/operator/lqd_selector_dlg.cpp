// The quick-dial panel.
#include "ui/operator/lqd_selector_dlg.h"

#include "ui/operator/operator_look.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr std::uint32_t kCentredLine = 0x40000825; // centred on one line, vertically centred
constexpr platform::gui::COLORREF kCaptionColour = 0x1E1E1E;

} // namespace

CLQdSelectorDlg::CLQdSelectorDlg(const GuiServices& services, QWidget* parent)
    : CBDialog(kTemplateId, parent), m_services(services)
{
    // A child panel of the main window: Enter and Escape do not close it.
    m_closeLocked = true;
    BindControl(kHeaderId, &m_header);
    for (int i = 0; i < kQuickDialCount; ++i)
        BindControl(kFirstButtonId + i, &m_buttons[static_cast<std::size_t>(i)]);
}

CLQdSelectorDlg::~CLQdSelectorDlg()
{
    // The members go before the base: take them out of the window first.
    m_header.setParent(nullptr);
    for (CVexButton& button : m_buttons)
        button.setParent(nullptr);
}

bool CLQdSelectorDlg::Create(unsigned templateId, QWidget* parent)
{
    if (parent != nullptr)
        setParent(parent, Qt::Widget);
    return CBDialog::Create(templateId, parent);
}

bool CLQdSelectorDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    const platform::gui::COLORREF panel = AppColour(m_services, 4);
    const std::string face = KeypadFace(m_services);
    m_headerPlace = m_header.geometry();
    m_firstButtonPlace = m_buttons[0].geometry();

    ApplyPanelButtonLook(m_buttons[0], panel, {-11, 900, -10, 900}, face, kCaptionColour);
    for (int i = 1; i < kQuickDialCount; ++i) {
        CVexButton& button = m_buttons[static_cast<std::size_t>(i)];
        const QSize size = button.size();
        button.CopyAppearance(&m_buttons[0]);
        button.resize(size);
    }
    SetBackgroundColor(panel);

    m_header.SetDoubleBuffered(true);
    m_header.SetBackgroundColour(panel);
    const int font = m_header.AddFont(-14, 700, 0, face, false, false, 6);
    const CColumnDescriber title(kTextCell, -100, "QUICK DIALS", font, kCentredLine, kCellActive, kColoursBoth, panel,
                                 AppColour(m_services, 6), 0, 15);
    const CColumnDescriber filler(kTextCell, -101, "", font, 0, kCellActive, kColoursBackground, panel, panel, 0, 15);
    // One line over the whole header, in pixels as the template placed it.
    m_header.AddLine(0x100000 + m_header.height(), {&title, &filler});
    m_header.SetCellName("Title", 0, 0);
    m_header.RecalcLayout();

    Refresh();
    return true;
}

void CLQdSelectorDlg::Refresh()
{
    QuickDialPanelEntries loaded;
    if (m_services.settings != nullptr)
        loaded = LoadQuickDialPanelEntries(*m_services.settings);
    m_entries = loaded.entries;
    m_count = loaded.count;
    const std::string face = KeypadFace(m_services);
    for (int i = 0; i < kQuickDialCount; ++i) {
        CVexButton& button = m_buttons[static_cast<std::size_t>(i)];
        button.SetCaptionText(m_entries[static_cast<std::size_t>(i)].name);
        // An empty caption drops the caption records: the fonts are set again.
        button.SetCaptionFont(-11, 900, -10, 900, face, kCaptionColour, 1);
    }
    LayOut();
}

void CLQdSelectorDlg::LayOut()
{
    if (!HasHandle() || m_count < 0)
        return;
    QuickDialPanelEntries dials;
    dials.entries = m_entries;
    dials.count = m_count;
    const QuickDialLayout layout = LayOutQuickDials(dials, {m_headerPlace.top(), m_headerPlace.bottom() + 1, height(),
                                                            m_firstButtonPlace.left(), m_firstButtonPlace.height()});
    m_header.setVisible(layout.headerShown);
    // A panel wider than its template (the main window's column) keeps its
    // header and buttons centred: their bitmaps do not stretch.
    const int shift = std::max(0, (width() - m_headerPlace.width()) / 2 - m_headerPlace.left());
    m_header.move(m_headerPlace.left() + shift, m_headerPlace.top());
    for (int i = 0; i < kQuickDialCount; ++i) {
        const QuickDialButtonPlace& place = layout.buttons[static_cast<std::size_t>(i)];
        CVexButton& button = m_buttons[static_cast<std::size_t>(i)];
        if (place.shown)
            button.move(place.left + shift, place.top);
        button.setVisible(place.shown);
    }
}

void CLQdSelectorDlg::resizeEvent(QResizeEvent* event)
{
    CBDialog::resizeEvent(event);
    // The step limit follows the panel's height.
    LayOut();
}

void CLQdSelectorDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    const int index = static_cast<int>(id) - kFirstButtonId;
    if (index >= 0 && index < kQuickDialCount) {
        const QuickDial& dial = m_entries[static_cast<std::size_t>(index)];
        if (m_target && !dial.number.empty())
            m_target(dial.number, dial.hd);
        return;
    }
    CBDialog::OnCommand(id, param);
}
