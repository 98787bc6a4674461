/*
 * Builds an address entry from four line edits inside one frame. A key press in a field is tried
 * as a paste of an address, then as navigation, then as a character; what none of these takes goes
 * to the plain line edit. To reach another field, a field calls back into the control, which moves
 * the focus, checks the range and shows messages. Reading stops at the first field that fails,
 * while loading sets the texts directly and so triggers neither a check nor a focus move.
 */
#include "controls/lists/ip_addr_ctl.h"

#include "platform/format.h"
#include "util/ip_address_text.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

namespace {

// The edge the fields keep from the top of the client area (SM_CYEDGE).
constexpr int kEdge = 2;

bool IsDigitKey(const QString& text)
{
    return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

bool IsControlCharacter(const QString& text)
{
    return text.size() == 1 && (text[0].unicode() < 0x20 || text[0].unicode() == 0x7F);
}

} // namespace

CIPAddrEdit::CIPAddrEdit(CIPAddrCtl& control, int index) : QLineEdit(&control), m_control(control), m_index(index)
{
    setObjectName(QStringLiteral("field%1").arg(index + 1));
    setMaxLength(3);
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    // The control paints the background behind the fields and their dots.
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

bool CIPAddrEdit::event(QEvent* event)
{
    // Tab leaves the control for the dialog's next item; the other fields are
    // reached with the keys of the address, not with Tab.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt turns Tab into a focus change inside event(), before keyPressEvent is called, so the
        // key has to be caught here.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            m_control.FocusNextOutside(next);
            return true;
        }
    }
    return QLineEdit::event(event);
}

// The result is true even where nothing outside takes the focus, so Qt does not go on to look for
// a target of its own.
bool CIPAddrEdit::focusNextPrevChild(bool next)
{
    m_control.FocusNextOutside(next);
    return true;
}

void CIPAddrEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) && PasteAddress())
        return;
    if (HandleNavigation(event))
        return;
    if (HandleChar(event))
        return;
    QLineEdit::keyPressEvent(event);
}

bool CIPAddrEdit::HandleNavigation(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // The arrows leave a field only from its edge with nothing selected; elsewhere they keep
        // their usual meaning. The caret enters the neighbour on the near side: at its end after
        // Left, at its start after Right.
        if (cursorPosition() == 0 && !hasSelectedText() && m_index > 0) {
            m_control.FocusField(m_index - 1, false);
            m_control.Field(m_index - 1).end(false);
            return true;
        }
        return false;
    case Qt::Key_Right:
        if (cursorPosition() == text().size() && !hasSelectedText() && m_index < 3) {
            m_control.FocusField(m_index + 1, false);
            m_control.Field(m_index + 1).home(false);
            return true;
        }
        return false;
    case Qt::Key_Escape: {
        // On a page inside a sheet the Escape key cancels the sheet, not the page.
        auto* page = qobject_cast<QDialog*>(m_control.parentWidget());
        auto* outer = page ? qobject_cast<QDialog*>(page->parentWidget()) : nullptr;
        if (outer) {
            outer->reject();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool CIPAddrEdit::HandleChar(QKeyEvent* event)
{
    const QString typed = event->text();
    if (typed.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // A separator is used up even in the last field, where there is nowhere to go, so it neither
    // enters the text nor beeps.
    if (typed == QLatin1String(".") || typed == QLatin1String(" ")) {
        if (m_index < 3)
            m_control.FocusField(m_index + 1, true);
        return true;
    }
    // These keys carry control characters as text. Without this exit, Enter in a field with three
    // digits would count as a full field and move the focus on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return false; // the dialog's default button and cancel
    if (IsDigitKey(typed) || IsControlCharacter(typed)) {
        QLineEdit::keyPressEvent(event);
        // The length is tested after the line edit has taken the key: 19 with a 2 typed at its end
        // becomes 192 and moves on, while Backspace on 192 leaves 19 and stays.
        if (text().size() == 3)
            m_control.AdvanceWithValidation(m_index);
        return true;
    }
    QApplication::beep();
    return true;
}

bool CIPAddrEdit::PasteAddress()
{
    // A whole address pasted into a field fills that field and the ones after it.
    const QString pasted = QApplication::clipboard()->text().trimmed();
    if (!pasted.contains(QLatin1Char('.')) || isReadOnly())
        return false;
    const QStringList parts = pasted.split(QLatin1Char('.'));
    // The address must fit in the fields from this one to the last. At index 1, 10.0.0 has three
    // parts for three places; at index 2 only two places are left, so it is refused.
    if (parts.size() > 4 - m_index)
        return false;
    // All parts are checked before a field is written, so a refusal here changes nothing. A
    // trailing dot gives an empty part and is refused too.
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part) {
            if (!c.isDigit())
                return false;
        }
    }
    for (qsizetype i = 0; i < parts.size(); ++i)
        m_control.Field(m_index + static_cast<int>(i)).setText(parts[i]);
    m_control.FocusField(m_index + static_cast<int>(parts.size()) - 1, false);
    m_control.Field(m_index + static_cast<int>(parts.size()) - 1).end(false);
    return true;
}

CIPAddrCtl::CIPAddrCtl(QWidget* parent, std::uint32_t style)
    : QFrame(parent), m_noValidation((style & kNoValidationStyle) != 0)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    for (int i = 0; i < 4; ++i)
        m_fields[static_cast<std::size_t>(i)] = new CIPAddrEdit(*this, i);
    ApplyLook();
    resize(120, 22);
}

AddressMessageLanguage AddressMessageLanguageOf(const QWidget& widget)
{
    return widget.locale().language() == QLocale::German ? AddressMessageLanguage::German
                                                         : AddressMessageLanguage::English;
}

std::string CIPAddrCtl::MissingEntryText() const
{
    return IpAddressMissingEntryText(AddressMessageLanguageOf(*this));
}

std::string CIPAddrCtl::OutOfRangeText(int value) const
{
    return IpAddressOutOfRangeText(value, AddressMessageLanguageOf(*this));
}

// An empty field gives -1 so that callers can tell it from a typed 0. Reading stops at the first
// character that is no digit: 12a gives 12, and a text starting with a letter gives 0.
int CIPAddrCtl::FieldValue(int index) const
{
    const QString text = m_fields[static_cast<std::size_t>(index)]->text();
    if (text.isEmpty())
        return -1;
    // Leading digits count, as the system's conversion reads them.
    int value = 0;
    for (QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

bool CIPAddrCtl::GetAddress(IpAddressRecord& record, bool report)
{
    // Cleared first and given its bytes only after the fourth field has passed, so a failed read
    // leaves no part of an address behind.
    record = IpAddressRecord{};
    std::array<std::uint8_t, 4> bytes{};
    for (int i = 0; i < 4; ++i) {
        const int value = FieldValue(i);
        if (value < 0 || value > 255) {
            record.failingField = i + 1;
            if (report)
                ShowError(value < 0 ? MissingEntryText() : OutOfRangeText(value));
            // The focus moves even when report is false, so a silent read can also take it from
            // another widget.
            FocusField(i, true);
            return false;
        }
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    }
    record.bytes = bytes;
    return true;
}

void CIPAddrCtl::SetAddress(const std::array<std::uint8_t, 4>& bytes)
{
    for (std::size_t i = 0; i < 4; ++i)
        m_fields[i]->setText(QString::fromStdString(platform::Format("%u", static_cast<unsigned>(bytes[i]))));
}

void CIPAddrCtl::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (CIPAddrEdit* field : m_fields)
        field->setReadOnly(readOnly);
    ApplyLook();
    update();
}

bool CIPAddrCtl::ExchangeAddress(bool save, std::array<std::uint8_t, 4>& bytes)
{
    if (!save) {
        SetAddress(bytes);
        return true;
    }
    IpAddressRecord record;
    if (!GetAddress(record, true))
        return false;
    bytes = record.bytes;
    return true;
}

bool CIPAddrCtl::ExchangeAddressText(bool save, std::string& text)
{
    std::array<std::uint8_t, 4> bytes{};
    if (save) {
        if (!ExchangeAddress(true, bytes))
            return false;
        text = platform::Format("%d.%d.%d.%d", int{bytes[0]}, int{bytes[1]}, int{bytes[2]}, int{bytes[3]});
        return true;
    }
    // The text is split at its first three dots; a part is read as a number.
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char('.'));
    // Missing parts read as 0, and a part ends at its first character that is no digit. 10.1 gives
    // 10, 1, 0, 0, and in 1.2.3.4.5 the last part is 4.5, which gives 4.
    for (qsizetype i = 0; i < 4; ++i) {
        const QString part = i < 3 ? parts.value(i) : QStringList(parts.mid(3)).join(QLatin1Char('.'));
        int value = 0;
        for (QChar c : part.trimmed()) {
            if (!c.isDigit() || value > 255)
                break;
            value = value * 10 + c.digitValue();
        }
        m_fields[static_cast<std::size_t>(i)]->setText(QString::number(value));
    }
    return true;
}

void CIPAddrCtl::FocusField(int index, bool selectAll)
{
    CIPAddrEdit& field = Field(index);
    field.setFocus(Qt::OtherFocusReason);
    // With the old text selected the next digit replaces it; without the selection a field that
    // already holds three characters would take no more.
    if (selectAll)
        field.selectAll();
}

// 256 brings the message and keeps the focus in the field, 192 goes on to the next one, and the
// last field keeps the focus. With m_noValidation set, 256 goes on too.
void CIPAddrCtl::AdvanceWithValidation(int index)
{
    if (!m_noValidation) {
        const int value = FieldValue(index);
        if (value > 255) {
            ShowError(OutOfRangeText(value));
            FocusField(index, true);
            return;
        }
    }
    if (index < 3)
        FocusField(index + 1, true);
}

void CIPAddrCtl::FocusNextOutside(bool next)
{
    // The next (previous) item of the dialog that takes the focus with Tab,
    // leaving out the control's own fields.
    QWidget* candidate = this;
    // The walk starts at the control and not at the field, so it works alike from all four. The
    // focus chain is a ring: coming back to the control means nothing else can take the focus,
    // which then stays where it is.
    for (;;) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == this)
            return;
        if (isAncestorOf(candidate))
            continue;
        if ((candidate->focusPolicy() & Qt::TabFocus) && candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void CIPAddrCtl::ShowError(const std::string& text)
{
    controls::ShowControlMessageBox(m_messageBox, this, text, IpAddressMessageCaption(AddressMessageLanguageOf(*this)),
                                    controls::MB_OK | controls::MB_ICONEXCLAMATION);
}

// The frame passes the focus on: arriving by Tab in either direction, or by a click beside the
// fields, leads to the first field.
void CIPAddrCtl::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    FocusField(0, true);
}

void CIPAddrCtl::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayOutFields();
}

void CIPAddrCtl::LayOutFields()
{
    const QRect client = contentsRect();
    const int dot = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('.')));
    // Three dots and four equal fields share the width. With 116 pixels and a dot of 4, a field
    // gets (116 - 12) / 4 = 26, fields start every 30 pixels and dots sit at 26, 56 and 86. Up to
    // 3 pixels left by the division stay free at the right.
    const int width = std::max(0, (client.width() - 3 * dot) / 4);
    const int height = std::max(0, client.height() - kEdge);
    for (int i = 0; i < 4; ++i)
        m_fields[static_cast<std::size_t>(i)]->setGeometry(client.left() + i * (width + dot), client.top() + kEdge,
                                                           width, height);
    for (int i = 0; i < 3; ++i)
        m_dots[static_cast<std::size_t>(i)] =
            QRect(client.left() + width + i * (width + dot), client.top(), dot, client.height());
}

void CIPAddrCtl::ApplyLook()
{
    // COLOR_WINDOW behind editable fields, COLOR_BTNFACE while read-only or
    // disabled; the fields take the control's background.
    const bool dimmed = m_readOnly || !isEnabled();
    QPalette colours = palette();
    // Reading the Active group makes the shade depend on dimmed alone, not on whether the window
    // is active. paintEvent picks its fill by the same rule; the two must agree or the fields
    // stand out from the frame.
    const QColor back =
        dimmed ? colours.color(QPalette::Active, QPalette::Button) : colours.color(QPalette::Active, QPalette::Base);
    for (CIPAddrEdit* field : m_fields) {
        QPalette fieldColours = field->palette();
        fieldColours.setColor(QPalette::Base, back);
        fieldColours.setColor(QPalette::Disabled, QPalette::Base, back);
        field->setPalette(fieldColours);
    }
}

void CIPAddrCtl::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
        ApplyLook();
        update();
    } else if (event->type() == QEvent::FontChange) {
        for (CIPAddrEdit* field : m_fields)
            field->setFont(font());
        LayOutFields();
    }
}

void CIPAddrCtl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const bool dimmed = m_readOnly || !isEnabled();
    painter.fillRect(contentsRect(), palette().color(QPalette::Active, dimmed ? QPalette::Button : QPalette::Base));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    for (const QRect& dot : m_dots)
        painter.drawText(dot, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, QStringLiteral("."));
    // QFrame::paintEvent opens a painter of its own on this widget, and a widget can have only one
    // active at a time.
    painter.end();
    QFrame::paintEvent(event);
}
