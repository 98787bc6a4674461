// The DTMF pad.
#include "ui/operator/dtmf_pad.h"

#include "platform/format.h"
#include "platform/gui/dialog_builder.h"
#include "ui/operator/dtmf_display.h"
#include "ui/operator/operator_look.h"
#include "unit/qx4.h"

#include <QKeyEvent>

namespace {

constexpr int kSmallBitmap = 10225;
constexpr int kSmallMask = 10226;

} // namespace

bool CDtmfEditMask::IsValidChar(char32_t c) const
{
    // KeyPressed rewrites the whole display text with the character in it, so accepting it here as
    // well would show it twice. The cast to char loses nothing, because the characters let through
    // are all ASCII.
    if (dtmf::IsDisplayCharacter(c))
        m_pad.KeyPressed(static_cast<char>(c));
    return false;
}

CDtmfPad::CDtmfPad(QWidget* parent, const GuiServices& gui) : CNumPadDlg(kTemplateId, parent, gui)
{
    BindControl(kDisplayId, &m_display);
    BindControl(numpad::kClose, &m_close);
}

CDtmfPad::~CDtmfPad() = default;

unsigned CDtmfPad::TemplateForMode() const
{
    return GetKeypadMode() == kWideKeypadMode ? kWideTemplateId : kTemplateId;
}

void CDtmfPad::SetUnitAndLine(CQx4* unit, std::uint8_t line)
{
    m_unit = unit;
    m_line = line;
    UpdateCaption();
}

void CDtmfPad::SetLine(std::uint8_t line)
{
    m_line = line;
    UpdateCaption();
}

int CDtmfPad::DoModal()
{
    // OnCommand reads this flag to decide whether CLOSE ends exec() or merely hides the window, so
    // it is set before the loop starts.
    m_modal = true;
    if (!HasHandle() && !Create(TemplateForMode(), parentWidget()))
        return -1;
    return exec();
}

bool CDtmfPad::CreateModeless(CQx4* unit, QWidget* parent)
{
    m_unit = unit;
    m_modal = false;
    // On a later call the window already exists: the unit is replaced, while the parent and the
    // keypad mode no longer have an effect.
    if (!HasHandle())
        Create(TemplateForMode(), parent);
    return HasHandle();
}

void CDtmfPad::ShowPad(bool show)
{
    if (show)
        SetDisplayText(std::string(dtmf::kMargin));
    setVisible(show);
}

std::string CDtmfPad::DisplayText() const
{
    return m_display.text().toStdString();
}

void CDtmfPad::SetDisplayText(const std::string& text)
{
    m_display.setText(QString::fromStdString(text));
}

void CDtmfPad::UpdateCaption()
{
    if (HasHandle())
        Title().SetText(platform::Format("Send DTMF on line %d", m_line + 1));
}

void CDtmfPad::KeyPressed(char c)
{
    SetDisplayText(dtmf::AppendToDisplay(DisplayText(), c));
    UpdateCaption();
    // Without a unit the digit still appears in the display but nothing is sent.
    if (m_unit != nullptr)
        m_unit->SendDtmfDigit(m_line, platform::Format("%c", c));
    m_display.setFocus();
}

bool CDtmfPad::PreTranslateKey(QWidget& target, QKeyEvent& event)
{
    // Backspace is turned into the C key's command, so RemoveFromDisplay does the deleting and the
    // margin stays whole.
    if (event.key() == Qt::Key_Backspace) {
        Handle().PostCommand(numpad::kKeyClear, platform::gui::BN_CLICKED);
        return true;
    }
    // Enter is swallowed here, and OnCommand ignores IDOK as well, so neither route closes the pad
    // in the middle of a call.
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return true;
    const QString text = event.text();
    // This also catches digits typed in the display. Returning true keeps them from the display's
    // filter, which would send them a second time. A comma is not a pad character: it falls
    // through and is sent by CDtmfEditMask, and only when typed in the display.
    if (text.size() == 1 && dtmf::IsPadCharacter(text.at(0).unicode())) {
        KeyPressed(static_cast<char>(text.at(0).unicode()));
        return true;
    }
    // Other characters go their way: into the display through its filter, and
    // nowhere from a key (a letter does not reach the pad's hidden number field).
    if (&target == &m_display || text.size() == 1)
        return false;
    return CNumPadDlg::PreTranslateKey(target, event);
}

bool CDtmfPad::OnInitDialog()
{
    CNumPadDlg::OnInitDialog();
    const OperatorLook look(Gui());
    StyleButton(m_close, kSmallBitmap, kSmallMask, 54, 49, -12, -11);
    CDpiScaler dpi = ScreenDpi();
    m_display.SetBkColor(look.Colour(9));
    m_display.SetTextColor(look.Colour(10));
    m_display.SetTextFont(-18, 700, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    m_display.SetValidator(std::make_unique<CDtmfEditMask>(*this));
    SetDisplayText(std::string(dtmf::kMargin));
    UpdateCaption();
    Title().show();
    m_display.setFocus();
    return true;
}

void CDtmfPad::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (static_cast<int>(id)) {
    case numpad::kKeyAllClear:
        SetDisplayText(std::string(dtmf::kMargin));
        return;
    case numpad::kKeyClear:
        SetDisplayText(dtmf::RemoveFromDisplay(DisplayText()));
        UpdateCaption();
        return;
    case numpad::kClose:
    case IDCANCEL:
        // done(2) makes exec(), and with it DoModal, return 2. Hiding keeps the window, so
        // CreateModeless finds it again and ShowPad can bring it back with a cleared display.
        if (m_modal)
            done(2);
        else
            hide();
        return;
    case IDOK:
        return;
    default:
        CNumPadDlg::OnCommand(id, param);
    }
}
