// The hold-signal dialog.
#include "ui/operator/hold_signal_dlg.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "platform/format.h"
#include "ui/operator/operator_look.h"
#include "unit/g711.h"
#include "unit/hold_signal_transfer.h"
#include "unit/qx4.h"
#include "unit/unit_file_names.h"

#include <QFileDialog>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

using platform::gui::ColorFromColorRef;

constexpr platform::gui::COLORREF kWaveColour = 0x30C0FF; // amber, as the unit names on the tiles
constexpr int kPollMs = 100;

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "m:ss.t" of a count of 8 kHz samples.
std::string FormatSignalLength(std::size_t samples)
{
    // 800 samples make a tenth of a second, and a remainder is cut off. 100000 samples give 125
    // tenths: 0 minutes, 12 seconds and 5 tenths, so "0:12.5".
    const std::size_t tenths = samples / 800;
    return platform::Format("%d:%02d.%d", static_cast<int>(tenths / 600), static_cast<int>(tenths / 10 % 60),
                            static_cast<int>(tenths % 10));
}

} // namespace

// Only the pointer is kept: the signal must outlive its use here, and whoever changes its samples
// later must call update() as well, as ShowSignal does.
void CHoldSignalWaveView::SetSignal(const CRecordedHoldSignalBase* signal)
{
    m_signal = signal;
    update();
}

void CHoldSignalWaveView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, ColorFromColorRef(0x1E1E1E));
    painter.setPen(QPen(ColorFromColorRef(0x5A5A5A), 1));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    const int middle = area.height() / 2;
    painter.drawLine(1, middle, area.width() - 2, middle);
    const std::span<const std::uint8_t> samples =
        m_signal != nullptr ? m_signal->GetSamples() : std::span<const std::uint8_t>{};
    if (samples.empty()) {
        painter.setPen(ColorFromColorRef(0xA0A0A0));
        // Above the centre line, not struck through by it.
        const QRect upper(area.left(), area.top(), area.width(), middle);
        painter.drawText(upper, Qt::AlignCenter, QStringLiteral("No hold signal"));
        return;
    }
    painter.setPen(QPen(ColorFromColorRef(kWaveColour), 1));
    const int columns = std::max(1, area.width() - 4);
    const double half = (area.height() - 6) / 2.0;
    for (int x = 0; x < columns; ++x) {
        // Each column covers the samples from `from` up to but not including `to`. With 1000
        // samples on 300 columns, column 1 takes samples 3 to 5. With fewer samples than columns
        // `to` would equal `from` in places, so it is raised by one and neighbouring columns draw
        // the same sample.
        const std::size_t from = samples.size() * static_cast<std::size_t>(x) / static_cast<std::size_t>(columns);
        const std::size_t to =
            std::max(from + 1, samples.size() * static_cast<std::size_t>(x + 1) / static_cast<std::size_t>(columns));
        // Both ends start at 0, so a column's line reaches the centre line even when its samples
        // all lie on one side of it.
        int low = 0;
        int high = 0;
        for (std::size_t k = from; k < to && k < samples.size(); ++k) {
            const int value = AlawToLinear(samples[k]);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        // Scales 16-bit values to half the height less a 3-pixel margin. In an area 106 high, half
        // is 50 and a peak of 16384 is drawn 25 pixels from the middle. y grows downwards, so
        // subtracting puts positive values above the centre line.
        painter.drawLine(x + 2, middle - static_cast<int>(high * half / 32768.0), x + 2,
                         middle - static_cast<int>(low * half / 32768.0));
    }
}

CHoldSignalDlg::CHoldSignalDlg(const GuiServices& services, CQx4& unit, QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_services(services),
      m_unit(unit),
      m_transfer(std::make_unique<HoldSignalTransferRun>(unit))
{
    // The timer only starts in StartTransfer, once a transfer is under way.
    connect(&m_poll, &QTimer::timeout, this, [this] { OnTransferPoll(); });
    m_signal.SetSoftwareType(HoldSignalSoftwareTypeOf(unit));
    BindControl(kLoadId, &m_load);
    BindControl(kExportId, &m_export);
    BindControl(kSendId, &m_send);
    BindControl(kReadId, &m_read);
    BindControl(IDCANCEL, &m_close);
    BindControl(kWaveId, &m_wave);
}

// The six controls are members, not heap objects, so no parent widget may delete them. They leave
// their parents here, before the members are destroyed.
CHoldSignalDlg::~CHoldSignalDlg()
{
    for (QWidget* member :
         {static_cast<QWidget*>(&m_load), static_cast<QWidget*>(&m_export), static_cast<QWidget*>(&m_send),
          static_cast<QWidget*>(&m_read), static_cast<QWidget*>(&m_close), static_cast<QWidget*>(&m_wave)})
        member->setParent(nullptr);
}

CVexButton& CHoldSignalDlg::Button(int id)
{
    switch (id) {
    case kLoadId:
        return m_load;
    case kExportId:
        return m_export;
    case kSendId:
        return m_send;
    case kReadId:
        return m_read;
    // Any id other than the four above gives the Close button, an unknown one too.
    default:
        return m_close;
    }
}

bool CHoldSignalDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    const platform::gui::COLORREF back = AppColour(m_services, 3);
    SetBackgroundColor(back);
    const std::string face = KeypadFace(m_services);
    for (CVexButton* button : {&m_load, &m_export, &m_send, &m_read, &m_close})
        ApplyPanelButtonLook(*button, back, {-11, 900, -10, 700}, face, AppColour(m_services, 5));
    m_info = qobject_cast<QLabel*>(GetDlgItem(kInfoId));
    m_statusLine = qobject_cast<QLabel*>(GetDlgItem(kStatusId));
    const QString text = ColorFromColorRef(AppColour(m_services, 6)).name();
    // The status line gets this colour as well, until SetStatus gives it one of its own.
    for (QLabel* label : findChildren<QLabel*>())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(text));
    // The view points at the member itself. Later signals are assigned into m_signal, so its
    // address stays valid and a repaint is enough to show them.
    m_wave.SetSignal(&m_signal);
    ShowSignal();
    return true;
}

void CHoldSignalDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kLoadId:
        LoadWav();
        return;
    case kExportId:
        ExportWav();
        return;
    case kSendId:
        SendToUnit();
        return;
    case kReadId:
        ReadFromUnit();
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}

// A chooser or question set from outside replaces the file dialog or message box, so the same
// steps can run without those windows.
void CHoldSignalDlg::LoadWav()
{
    const std::filesystem::path path =
        m_chooser ? m_chooser(false)
                  : std::filesystem::path(QFileDialog::getOpenFileName(this, QStringLiteral("Load Hold Signal"), {},
                                                                       QStringLiteral("Wave files (*.wav)"))
                                              .toStdString());
    if (path.empty())
        return;
    const auto ask = [this](std::string_view question) {
        const std::string text(question);
        return m_ask ? m_ask(text) : RtfAppMessageBox(text, MB_YESNO | MB_ICONQUESTION, this) == IDYES;
    };
    // The import works on a copy, so a failed or declined one leaves the present signal as it was.
    CRecordedHoldSignalBase loaded = m_signal;
    const CRecordedHoldSignalBase::Outcome outcome = loaded.ImportWav(path, ask);
    if (!outcome.ok) {
        // A No to the length question needs no further word.
        if (!outcome.message.empty())
            SetStatus(outcome.message, true);
        return;
    }
    // The software type follows the connected unit, whatever type the copy has after the import.
    loaded.SetSoftwareType(HoldSignalSoftwareTypeOf(m_unit));
    m_signal = loaded;
    ShowSignal();
    SetStatus("Loaded " + path.filename().string(), false);
}

void CHoldSignalDlg::ExportWav()
{
    const std::filesystem::path path =
        m_chooser ? m_chooser(true)
                  : std::filesystem::path(QFileDialog::getSaveFileName(this, QStringLiteral("Export Hold Signal"),
                                                                       QStringLiteral("HOLD.wav"),
                                                                       QStringLiteral("Wave files (*.wav)"))
                                              .toStdString());
    if (path.empty())
        return;
    const CRecordedHoldSignalBase::Outcome outcome = m_signal.ExportWav(path);
    SetStatus(outcome.ok ? "Exported to " + path.filename().string() : outcome.message, !outcome.ok);
}

void CHoldSignalDlg::SendToUnit()
{
    if (m_signal.GetSampleCount() == 0) {
        SetStatus("Hold Signal file has a length of 0!", true);
        return;
    }
    StartTransfer(m_transfer->StartSend(m_signal), false, "Sending the hold signal to the unit ...");
}

void CHoldSignalDlg::ReadFromUnit()
{
    StartTransfer(m_transfer->StartRead(), true, "Reading the hold signal from the unit ...");
}

// `started` is the code StartSend or StartRead returned. With anything but kUnitNoError no
// transfer runs, so the buttons stay as they are and no poll starts.
void CHoldSignalDlg::StartTransfer(int started, bool reading, const std::string& text)
{
    if (started != kUnitNoError) {
        SetStatus(HoldSignalTransferResult{.code = started}.Text(), true);
        return;
    }
    // Send and read share one poll; this flag tells OnTransferPoll which of them has ended.
    m_reading = reading;
    SetTransferring(true);
    SetStatus(text, false);
    m_poll.start(kPollMs);
}

void CHoldSignalDlg::OnTransferPoll()
{
    const std::optional<HoldSignalTransferResult> outcome = m_transfer->Outcome();
    if (!outcome)
        return;
    // Stopped before the outcome is shown, so it is handled once, however long its message stays
    // up.
    m_poll.stop();
    // This way out skips SetTransferring(false), so the four transfer and file buttons stay
    // disabled.
    if (outcome->unitGone) {
        // Only Close is left: there is no unit to send to or read from.
        SetStatus(outcome->Text(), true);
        return;
    }
    // Enables Export and Send by the signal held so far; after a successful read ShowSignal sets
    // them again for the new one.
    SetTransferring(false);
    if (!m_reading) {
        SetStatus(outcome->Ok() ? std::string("The unit has the new hold signal.") : outcome->Text(), !outcome->Ok());
        return;
    }
    // A failed read returns before m_signal is assigned, so the dialog keeps the signal it had.
    if (!outcome->Ok()) {
        SetStatus(outcome->code == CQx4::kHoldSignalReadTimeout ? std::string("The unit did not send its hold signal.")
                                                                : outcome->Text(),
                  true);
        return;
    }
    m_signal = m_unit.GetHoldSignal();
    ShowSignal();
    SetStatus("Read the unit's hold signal.", false);
}

// Close is left alone, so it works during a transfer. Export and Send need samples besides an idle
// unit: when a first read fails with no signal held, only Load and Read come back.
void CHoldSignalDlg::SetTransferring(bool busy)
{
    m_load.setEnabled(!busy);
    m_read.setEnabled(!busy);
    const bool signal = m_signal.GetSampleCount() > 0;
    m_export.setEnabled(!busy && signal);
    m_send.setEnabled(!busy && signal);
}

void CHoldSignalDlg::OnCancel()
{
    // Close always works; a transfer still running is ended with the window.
    m_poll.stop();
    // The poll is stopped before this, so the aborted transfer's outcome is no longer reported in
    // the closing window.
    m_transfer->Abort();
    CBDialog::OnCancel();
}

// To be called after each change of m_signal, since it brings the text, the buttons and the
// waveform into line. It enables Export and Send without asking for a running transfer, so it
// belongs where none runs.
void CHoldSignalDlg::ShowSignal()
{
    if (m_info != nullptr) {
        const char* kind = m_signal.GetSoftwareType() == CRecordedHoldSignalBase::kSoftwareTypeIsdn ? "ISDN" : "POTS";
        m_info->setText(ToQString(platform::Format("Length %s   Samples %d   A-law 8 kHz   %s unit",
                                                   FormatSignalLength(m_signal.GetSampleCount()),
                                                   static_cast<int>(m_signal.GetSampleCount()), kind)));
    }
    m_export.setEnabled(m_signal.GetSampleCount() > 0);
    m_send.setEnabled(m_signal.GetSampleCount() > 0);
    m_wave.update();
}

// The text is kept even when the template has no status label, so GetStatusText works without one.
// Only errors go on to m_notify.
void CHoldSignalDlg::SetStatus(const std::string& text, bool error)
{
    m_status = text;
    if (m_statusLine != nullptr) {
        m_statusLine->setText(ToQString(text));
        m_statusLine->setStyleSheet(QStringLiteral("color: %1;").arg(error ? "#FF6060" : "#E8E8E8"));
    }
    if (error && m_notify)
        m_notify(text, true);
}
