/*
 * Builds the VoIP settings page and moves its values between the controls and the configuration
 * copy that Copy() returns. Values travel by two routes: cells of the line table are written to
 * the copy as soon as an edit is committed or a flag is clicked, while the unit-wide controls are
 * written by StoreToCopy when they differ from m_loaded. LoadFromCopy fills both parts and then
 * takes m_loaded as the new reference. The constructor creates the widgets and callbacks, and
 * SetUpControls must add the columns and rows before the cells can be filled. Table rows are tied
 * to SIP lines by their item data.
 */
#include "ui/config/pp_sip.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "controls/buttons/easy_slider.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/qx4_config_base.h"
#include "ui/config/cell_edit_list.h"
#include "ui/config/config_text_parts.h"
#include "ui/config/labelled_row.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 25;
constexpr int kFlagImageSize = 19;
constexpr int kDecoderBufferMode = 1;
constexpr int kPayloadStep = 10;
constexpr int kPayloadMin = 10;
constexpr int kPayloadMax = 30;
constexpr int kTosDigits = 3;

// The width is that of one zero more than the permitted digits, plus 12 pixels: a four-digit field
// is as wide as "00000" and 12 pixels, so the last digit does not touch the frame.
CFocusEditExCtrl* DigitsEdit(QWidget* parent, int id, int digits)
{
    auto* edit = WithControlId(new CFocusEditExCtrl(parent), id);
    edit->SetValidChars(kSipDigits);
    edit->setMaxLength(digits);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 12);
    return edit;
}

// Painting and hit testing both take the box from here, so a click counts exactly where the box is
// drawn. For a cell that is 25 pixels high and starts at y = 0, the centre is 12, the box starts
// at 12 - 9 = 3 and covers 3 to 21, with three pixels free above and below.
QRect FlagRect(const QRect& cell)
{
    return {cell.center().x() - kFlagImageSize / 2, cell.center().y() - kFlagImageSize / 2, kFlagImageSize,
            kFlagImageSize};
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Only creates and connects the controls; no register is read here. The callbacks given to the
// list can run before the page belongs to a sheet, which is why IsRowInRed and PaintFlags test
// GetSheet() themselves.
CppSip::CppSip() : CConfigPropertyPage("System Settings::VoIP (LAN/SIP)")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    page->setSpacing(4);
    m_cells = new CCellEditList(kListId, this);
    page->addWidget(m_cells, 1);

    m_stunServer = WithControlId(new QLineEdit(this), kStunServerId);
    page->addLayout(LabelledRow(QStringLiteral("STUN Server:"), m_stunServer, this));

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    m_keepAlive = DigitsEdit(this, kKeepAliveId, 2);
    m_lineDelay = DigitsEdit(this, kLineDelayId, 4);
    m_registration = DigitsEdit(this, kRegistrationId, 3);
    m_voiceTos = DigitsEdit(this, kVoiceTosId, kTosDigits);
    m_sipTos = DigitsEdit(this, kSipTosId, kTosDigits);
    m_voiceDscp = WithControlId(new QLabel(this), kVoiceDscpId);
    m_sipDscp = WithControlId(new QLabel(this), kSipDscpId);
    // Each call fills three neighbouring grid columns: label, edit field and the text behind it.
    // Calls with column 0 take columns 0 to 2 and calls with column 4 take 4 to 6; column 3 stays
    // empty as the stretching gap between the two blocks. The buddy makes the label belong to its
    // field.
    const auto addRow = [&](int row, int column, const char* label, QWidget* edit, QLabel* after) {
        auto* text = new QLabel(QString::fromUtf8(label), this);
        text->setBuddy(edit);
        grid->addWidget(text, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(after, row, column + 2);
    };
    addRow(0, 0, "NAT Keep-Alive:", m_keepAlive, new QLabel(QStringLiteral("sec (5..60)"), this));
    addRow(1, 0, "SIP Line Delay:", m_lineDelay, new QLabel(QStringLiteral("msec (0..4000)"), this));
    addRow(2, 0, "Registration:", m_registration, new QLabel(QStringLiteral("sec (60..500)"), this));
    addRow(0, 4, "QoS Voice:", m_voiceTos, m_voiceDscp);
    addRow(1, 4, "QoS SIP:", m_sipTos, m_sipDscp);
    m_defaults = WithControlId(new QPushButton(QStringLiteral("Default Settings"), this), kDefaultSettingsId);
    grid->addWidget(m_defaults, 2, 4, 1, 3);
    grid->setColumnMinimumWidth(3, 8);
    grid->setColumnStretch(3, 1);
    page->addLayout(grid);

    auto* payload = new QHBoxLayout;
    m_payload = WithControlId(new CEasySliderCtrl(Qt::Horizontal, this), kPayloadId);
    m_payload->setFixedWidth(90);
    m_payloadText = WithControlId(new QLabel(this), kPayloadTextId);
    auto* payloadText = new QLabel(QStringLiteral("Payload Time:"), this);
    payloadText->setBuddy(m_payload);
    payload->addWidget(payloadText);
    payload->addWidget(m_payload);
    payload->addWidget(m_payloadText, 1);
    page->addLayout(payload);

    m_lawSignalling =
        WithControlId(new QCheckBox(QString::fromUtf8("A-Law/µ-Law Signalling on incoming G.722 calls"), this),
                      kLawSignallingId);
    m_firstCodec =
        WithControlId(new QCheckBox(QStringLiteral("Use first codec of SDP audio codec list as default"), this),
                      kFirstCodecId);
    page->addWidget(m_lawSignalling);
    page->addWidget(m_firstCodec);

    CCellList& list = m_cells->List();
    list.ModifyExtendedStyle(0, LVS_EX_GRIDLINES);
    list.isRowInRed = [this](int row) {
        return IsRowInRed(row);
    };
    list.afterRowPainted = [this](QPainter& painter, int row) {
        PaintFlags(painter, row);
    };
    // The table reports what the user does in it through these four handlers. FitColumns is among
    // them and can therefore be called before SetUpControls has added the columns.
    m_cells->HandNoticesTo(*this, &CppSip::BeginEdit, &CppSip::Commit, &CppSip::Navigate, &CppSip::FitColumns);
    // editingFinished comes with Return or when the field loses the focus, so the DSCP text beside
    // the field follows a finished entry and not each key.
    for (QLineEdit* tos : {static_cast<QLineEdit*>(m_voiceTos), static_cast<QLineEdit*>(m_sipTos)})
        connect(tos, &QLineEdit::editingFinished, this, [this] { OnTosEdited(); });
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefaultSettings(); });
}

void CppSip::SetUpControls()
{
    CCellList& list = m_cells->List();
    list.SetRowHeight(kRowHeight);
    // Activating the layout gives the table its real size now; FitColumns below would otherwise
    // share out a width from before the layout.
    if (layout() != nullptr)
        layout()->activate();
    // The width of 1 is a placeholder. FitColumns refuses to work until all columns exist, so the
    // real widths can only be set after this loop.
    for (int column = 0; column < kSipColumnCount; ++column)
        list.AddColumn(kSipHeadings[static_cast<std::size_t>(column)], LVCFMT_LEFT, 1);
    FitColumns();
    m_cells->FitColumnsSoon();
    for (int line = 0; line < kSipLines; ++line)
        list.AddRow("Line " + std::to_string(line + 1), line);
    m_stunServer->setMaxLength(127);
    // A range of 10 to 30 in steps of 10 offers 10, 20 and 30, shown by the buddy label as, for
    // example, "20 msec".
    m_payload->SetRangeAndStep(kPayloadMin, kPayloadMax, kPayloadStep);
    m_payload->setTickInterval(1);
    m_payload->setTickPosition(QSlider::TicksBelow);
    m_payload->SetBuddy(m_payloadText, "%d msec");
}

void CppSip::FitColumns()
{
    CCellList& list = m_cells->List();
    if (list.GetColumnCount() < kSipColumnCount)
        return;
    const auto widths = SipColumnWidths(m_cells->ClientWidth());
    const QFontMetrics metrics = list.fontMetrics();
    for (int column = 0; column < kSipColumnCount; ++column) {
        const auto k = static_cast<std::size_t>(column);
        // A heading (or the refused port's text) wider than its share widens the
        // column; the list then scrolls sideways.
        std::string_view widest = kSipHeadings[k];
        if (column == kSipAudioPortColumn)
            widest = kRefusedAudioPortCell;
        // The 14 pixels are room beside the text. If a column's share is 60 pixels and its heading
        // measures 52, 66 are needed and the column gets 66; with a share of 80 it keeps 80.
        const int needed = metrics.horizontalAdvance(Text(std::string(widest))) + 14;
        list.setColumnWidth(column, std::max(widths[k], needed));
    }
}

// Also overwrites the text that a refused audio port left in its cell, so a reload drops that
// mark. The TCP and STUN columns are left out because they hold no text: PaintFlags draws them
// from the registers, and the viewport update at the end makes it do so.
void CppSip::LoadCells()
{
    CCellList& list = m_cells->List();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const auto line = static_cast<int>(list.GetItemData(row));
        for (const int column : {kSipServerColumn, kSipBackupServerColumn, kSipUserColumn, kSipAuthenticationColumn,
                                 kSipPasswordColumn, kSipAudioPortColumn, kSipDisplayNameColumn})
            list.SetSubItemText(row, column, SipCellText(Copy(), line, column));
    }
    list.viewport()->update();
}

void CppSip::LoadFromCopy()
{
    // An editor still open is closed without a commit, since the text in it belongs to the values
    // about to be replaced. Callers that want to keep it run StoreToCopy first.
    m_cells->HideEditors();
    LoadCells();
    CQx4ConfigBase& copy = Copy();
    const SipSettings settings = DecodeSipSettings(copy.sipSettings.GetValue());
    m_keepAlive->setText(QString::number(settings.keepAliveSeconds));
    m_lineDelay->setText(QString::number(settings.lineDelayMs));
    m_lawSignalling->setChecked(settings.lawSignallingOnG722);
    m_registration->setText(QString::number(settings.registrationSeconds));
    m_firstCodec->setChecked(settings.firstCodecDefault);
    m_stunServer->setText(Text(copy.sipText102.GetValue()));
    // The unit takes the IP decoder's buffer mode that the PC sets whenever this page is shown.
    copy.decoderBuffer.SetMode(kDecoderBufferMode);
    m_payload->SetValue(PayloadTimeOf(copy.payloadSize.GetValue()));
    m_payload->UpdateBuddy();
    // The lowest byte is the SIP value and the next one the voice value: 0xB868 gives 0x68 = 104
    // for SIP and 0xB8 = 184 for voice. The upper 16 bits are not shown.
    const std::uint32_t tos = copy.qosTos.GetValue();
    const int sipTos = static_cast<int>(tos & 0xFFu);
    const int voiceTos = static_cast<int>((tos >> 8) & 0xFFu);
    m_sipTos->setText(QString::number(sipTos));
    m_sipDscp->setText(Text(EfDscpText(sipTos)));
    m_voiceTos->setText(QString::number(voiceTos));
    m_voiceDscp->setText(Text(EfDscpText(voiceTos)));
    // Has to come after every control is filled. The reference is read back from the controls and
    // not taken from the registers, because a control can alter what it is given, as a line edit
    // cuts text beyond its maximum length; such a change must not count as an edit.
    m_loaded = Shown();
}

// Reads only the controls, never the registers, so LoadFromCopy and StoreToCopy compare like with
// like. The two TOS values stay text here and are turned into numbers only when they are written.
CppSip::UnitWide CppSip::Shown() const
{
    UnitWide shown;
    shown.settings.keepAliveSeconds = ReadSipNumber(m_keepAlive->text().toStdString());
    shown.settings.lineDelayMs = ReadSipNumber(m_lineDelay->text().toStdString());
    shown.settings.lawSignallingOnG722 = m_lawSignalling->isChecked();
    shown.settings.registrationSeconds = ReadSipNumber(m_registration->text().toStdString());
    shown.settings.firstCodecDefault = m_firstCodec->isChecked();
    shown.stunServer = m_stunServer->text().toStdString();
    shown.payload = m_payload->GetValue();
    shown.sipTos = m_sipTos->text().toStdString();
    shown.voiceTos = m_voiceTos->text().toStdString();
    return shown;
}

void CppSip::StoreToCopy()
{
    // A cell still being edited is committed first, so that its text reaches the registers with
    // the rest.
    m_cells->CommitOpenEdit();
    CQx4ConfigBase& copy = Copy();
    const UnitWide shown = Shown();
    // Each register the engineer left as shown keeps its value (a default register
    // would otherwise take the ranges' limits merely by being looked at).
    if (shown.settings != m_loaded.settings)
        copy.sipSettings.GetValue() = EncodeSipSettings(shown.settings);
    if (shown.stunServer != m_loaded.stunServer)
        copy.sipText102.GetValue() = shown.stunServer;
    if (shown.payload != m_loaded.payload)
        copy.payloadSize.GetValue() = static_cast<std::uint32_t>(shown.payload);
    // Both TOS bytes share one register, so a change in either field writes the pair.
    if (shown.sipTos != m_loaded.sipTos || shown.voiceTos != m_loaded.voiceTos)
        copy.qosTos.GetValue() =
            WithTosBytes(copy.qosTos.GetValue(), ReadSipNumber(shown.sipTos), ReadSipNumber(shown.voiceTos));
    // What was just written becomes the reference, so a second call without further edits changes
    // no unit-wide register.
    m_loaded = shown;
}

// Handles a click on a cell as well as the move from Navigate. Flag columns are switched at once
// in the copy and get no editor, the audio port comes from its own register per line, and text
// columns come from their multi-part register. The point matters only for the flag columns.
void CppSip::BeginEdit(int row, int column, QPoint point)
{
    CCellList& list = m_cells->List();
    if (row < 0 || row >= list.GetItemCount()) {
        m_cells->HideEditors();
        return;
    }
    const auto line = static_cast<int>(list.GetItemData(row));
    if (column == kSipTcpColumn || column == kSipStunColumn) {
        m_cells->HideEditors();
        // A click in the cell but beside the box closes the editor and changes nothing.
        if (FlagRect(list.GetCellRect(row, column)).contains(point)) {
            ToggleSipLineFlag(Copy(), line, column);
            list.viewport()->update();
        }
        return;
    }
    std::string text;
    if (column == kSipAudioPortColumn) {
        text = std::to_string(Copy().streamPorts[static_cast<std::size_t>(line)].GetValue());
    } else if (const TBasicMultiString<wchar_t>* strings = SipTextRegister(Copy(), column)) {
        text = strings->GetPart(line);
    } else {
        m_cells->HideEditors();
        return;
    }
    const bool port = column == kSipAudioPortColumn;
    m_cells->BeginEdit(row, column, text, SipCellLimit(column),
                       port ? std::optional<std::string_view>(kAudioPortChars) : std::nullopt,
                       column == kSipPasswordColumn);
}

void CppSip::Commit()
{
    // Row, column, text and the typed state are fetched before HideEditors ends the edit, so
    // nothing below depends on what the closed editor still reports.
    const int row = m_cells->EditedRow();
    const int column = m_cells->EditedColumn();
    const std::string text = WithoutLeadingWhiteSpace(m_cells->EditorText());
    const bool typed = m_cells->EditorTyped();
    m_cells->HideEditors();
    CCellList& list = m_cells->List();
    // An editor that was opened but not typed in writes nothing, so looking at a cell leaves its
    // register alone.
    if (!typed || row < 0 || row >= kSipLines || row >= list.GetItemCount())
        return;
    const auto line = static_cast<int>(list.GetItemData(row));
    if (column == kSipAudioPortColumn) {
        const std::optional<std::uint32_t> port = AcceptedAudioPort(text);
        // The register keeps its former port. Only the cell takes the refused text, which
        // IsRowInRed recognises, so the row is red until an accepted port or LoadCells replaces
        // that text. The cell is marked before the message box opens.
        if (!port) {
            list.SetSubItemText(row, column, kRefusedAudioPortCell);
            list.viewport()->update();
            RtfAppMessageBox(kRefusedAudioPortMessage, MB_OK | MB_ICONEXCLAMATION, this, kErrorTextColour,
                             kErrorBackColour, "Tahoma");
            return;
        }
        Copy().streamPorts[static_cast<std::size_t>(line)].GetValue() = *port;
        // The cell is filled from the register just written and not from the typed text, so it
        // shows what is stored.
        list.SetSubItemText(row, column, SipCellText(Copy(), line, column));
        list.viewport()->update();
        return;
    }
    TBasicMultiString<wchar_t>* strings = SipTextRegister(Copy(), column);
    if (strings == nullptr)
        return;
    WriteChangedPart(*strings, line, text);
    list.SetSubItemText(row, column, SipCellText(Copy(), line, column));
}

// Moves on from the cell being edited, so nothing happens without an open edit or when NextSipCell
// has no target. The row is scrolled into view first because BeginEdit places the editor on the
// cell.
void CppSip::Navigate(std::uint32_t command)
{
    if (m_cells->EditedRow() < 0)
        return;
    if (const auto next = NextSipCell({m_cells->EditedRow(), m_cells->EditedColumn()}, command)) {
        m_cells->List().ScrollRowIntoView(next->row);
        BeginEdit(next->row, next->column, {});
    }
}

// A row is red for either of two reasons: the stored port is the refused one, or the last entry
// was refused and its cell still says so while the register holds an older port. Without a sheet
// the copy is not consulted.
bool CppSip::IsRowInRed(int row) const
{
    const CCellList& list = m_cells->List();
    if (row < 0 || row >= list.GetItemCount() || GetSheet() == nullptr)
        return false;
    const auto line = static_cast<std::size_t>(list.GetItemData(row));
    // The cast to an unsigned type turns a negative item value into a huge one, so this single
    // comparison keeps the index inside streamPorts at both ends.
    return line < static_cast<std::size_t>(kSipLines) &&
           (Copy().streamPorts[line].GetValue() == kRefusedAudioPort ||
            list.GetItemText(row, kSipAudioPortColumn) == kRefusedAudioPortCell);
}

// The boxes are drawn from the registers at every paint and have no state of their own. Whoever
// changes a flag therefore only has to update the viewport, as BeginEdit does.
void CppSip::PaintFlags(QPainter& painter, int row) const
{
    const CCellList& list = m_cells->List();
    if (GetSheet() == nullptr || row < 0 || row >= list.GetItemCount())
        return;
    const auto line = static_cast<int>(list.GetItemData(row));
    for (const int column : {kSipTcpColumn, kSipStunColumn}) {
        QStyleOptionButton check;
        check.rect = FlagRect(list.GetCellRect(row, column));
        check.state =
            QStyle::State_Enabled | (IsSipLineFlagOn(Copy(), line, column) ? QStyle::State_On : QStyle::State_Off);
        list.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, &painter, &list);
    }
}

void CppSip::OnTosEdited()
{
    if (!IsInitialised())
        return;
    // The order matters: loading first would discard the typed value. The reload then shows the
    // stored number and its DSCP text.
    StoreToCopy();
    LoadFromCopy();
}

void CppSip::OnDefaultSettings()
{
    // Edits made elsewhere on the page are stored first, since LoadFromCopy would replace them.
    // Only the two TOS bytes are then set to their defaults; the other settings stay as entered.
    StoreToCopy();
    Copy().qosTos.GetValue() = WithTosBytes(Copy().qosTos.GetValue(), kDefaultSipTos, kDefaultVoiceTos);
    LoadFromCopy();
}
