#include "app/ui/window_size_page.h"

#include "app/ui/dialog_ids.h"
#include "app/ui/message_box.h"
#include "controls/lists/easy_combo_box.h"
#include "platform/format.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/dpi_scaler.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <charconv>

namespace {

struct ResolutionItem {
    const char* text;
    int data;
};
constexpr ResolutionItem kResolutions[] = {{"Auto", -1},     {"Custom", 0},    {"1024*768", 3},
                                           {"1280*768", 4},  {"1280*1024", 5}, {"1600*900", 6},
                                           {"1600*1200", 7}, {"1680*1050", 8}, {"1920*1080", 9}};

std::optional<unsigned> ParseUnsigned(const std::string& text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

CppWindowSize::CppWindowSize(const bool* locked) : CTemplatePropertyPage(kTemplateId), m_locked(locked) {}

QComboBox* CppWindowSize::Combo(int id) const
{
    return dynamic_cast<QComboBox*>(GetDlgItem(id));
}

void CppWindowSize::OnInitDialog()
{
    LoadValues();
    m_opened = {resolution, customWidth, customHeight, columnCount, lineCount};
    QSize area;
    if (m_workArea) {
        area = m_workArea();
    } else {
        // The monitor of the window the sheet belongs to, else the primary one.
        QWidget* owner = window()->parentWidget() ? window()->parentWidget()->window() : window();
        if (const QScreen* screen = owner->screen())
            area = screen->availableGeometry().size();
    }
    SetText(kWorkArea, platform::Format("%d*%d", area.width(), area.height()));
    if (QComboBox* combo = Combo(kResolution)) {
        combo->clear();
        for (const ResolutionItem& item : kResolutions)
            combo->addItem(QString::fromUtf8(item.text), QVariant::fromValue<qlonglong>(item.data));
    }
    for (const int id : {kCustomWidth, kCustomHeight}) {
        if (QWidget* edit = GetDlgItem(id)) {
            edit->installEventFilter(this);
            // The largest valid size has four digits. A longer stored size is
            // shown whole, so that leaving the page refuses what is stored
            // rather than a cut of it.
            if (auto* line = qobject_cast<QLineEdit*>(edit))
                line->setMaxLength(std::max(kCustomSizeDigits, static_cast<int>(line->text().size())));
        }
    }
    UpdateControls();
    if (!overviewValues) {
        for (const int id : {kColumns, kLines, kHideUnusedUnits})
            EnableItem(id, false);
        for (int i = 0; i < kPageLabelCount; ++i)
            EnableItem(kFirstPageLabel + i, false);
    }
    if (m_locked != nullptr && *m_locked)
        setEnabled(false);
}

void CppWindowSize::FillNumberCombo(int id, NumberRange range, int wanted, int inUse)
{
    QComboBox* combo = Combo(id);
    if (combo == nullptr)
        return;
    const QSignalBlocker block(combo);
    combo->clear();
    for (const int n : CountsOffered(range, inUse))
        combo->addItem(QString::number(n), QVariant::fromValue<qlonglong>(n));
    const int found = CEasyComboBox::FindItemByData(*combo, wanted);
    combo->setCurrentIndex(found >= 0 ? found : 0);
}

void CppWindowSize::ReadSelections()
{
    const auto selected = [this](int id) -> long long {
        const QComboBox* combo = Combo(id);
        return combo && combo->currentIndex() >= 0 ? CEasyComboBox::ItemData(*combo, combo->currentIndex()) : 0;
    };
    resolution = ResolutionOfChoice(selected(kResolution));
    columnCount = static_cast<int>(selected(kColumns));
    lineCount = static_cast<int>(selected(kLines));
}

void CppWindowSize::UpdateControls()
{
    if (QComboBox* combo = Combo(kResolution)) {
        const QSignalBlocker block(combo);
        const int found = CEasyComboBox::FindItemByData(*combo, resolution);
        combo->setCurrentIndex(found >= 0 ? found : CEasyComboBox::FindItemByData(*combo, 3));
    }
    // The lists hold one item per column and line that fit: a stored size out
    // of range (refused when the page is left) counts as the nearest valid one.
    const auto inRange = [](unsigned size, int min, int max) {
        return static_cast<int>(std::clamp(size, static_cast<unsigned>(min), static_cast<unsigned>(max)));
    };
    const CDpiScaler dpi = ScreenDpiScaler();
    const bool sizeAsOpened =
        resolution == m_opened.resolution &&
        (resolution != 0 || (customWidth == m_opened.customWidth && customHeight == m_opened.customHeight));
    FillNumberCombo(kColumns,
                    ColumnRange(resolution, inRange(customWidth, kCustomWidthMin, kCustomWidthMax), dpi.DpiX()),
                    columnCount, sizeAsOpened ? m_opened.columnCount : 0);
    FillNumberCombo(kLines,
                    LineRange(resolution, inRange(customHeight, kCustomHeightMin, kCustomHeightMax), dpi.DpiY()),
                    lineCount, sizeAsOpened ? m_opened.lineCount : 0);
    const bool custom = resolution == 0;
    for (const int id : {kCustomSizeLabel, kCustomWidth, kCustomSizeTimes, kCustomHeight})
        ShowItem(id, custom);
}

void CppWindowSize::LoadValues()
{
    SetChecked(kRtlLayout, rtlLayout);
    SetChecked(kHideUnusedUnits, hideUnusedUnits);
    SetText(kCustomWidth, std::to_string(customWidth));
    SetText(kCustomHeight, std::to_string(customHeight));
    for (int i = 0; i < kPageLabelCount; ++i)
        SetText(kFirstPageLabel + i, pageLabels[static_cast<std::size_t>(i)]);
}

bool CppWindowSize::SaveValues(bool validate)
{
    rtlLayout = IsChecked(kRtlLayout);
    hideUnusedUnits = IsChecked(kHideUnusedUnits);
    for (int i = 0; i < kPageLabelCount; ++i)
        pageLabels[static_cast<std::size_t>(i)] = Text(kFirstPageLabel + i);
    struct SizeField {
        int id;
        unsigned& value;
        int min;
        int max;
    };
    const SizeField fields[] = {{kCustomWidth, customWidth, kCustomWidthMin, kCustomWidthMax},
                                {kCustomHeight, customHeight, kCustomHeightMin, kCustomHeightMax}};
    for (const SizeField& field : fields) {
        const std::optional<unsigned> value = ParseUnsigned(Text(field.id));
        const bool valid =
            value && *value >= static_cast<unsigned>(field.min) && *value <= static_cast<unsigned>(field.max);
        if (valid || (!validate && value)) {
            field.value = *value;
        } else if (validate) {
            // Checked also while the size is hidden; the operator is shown the
            // size to mend, else the page could never be left.
            for (const int id : {kCustomSizeLabel, kCustomWidth, kCustomSizeTimes, kCustomHeight})
                ShowItem(id, true);
            ShowPlainMessageBox(platform::Format("Please enter an integer between %d and %d.", field.min, field.max));
            FocusItem(field.id);
            return false;
        }
    }
    return true;
}

bool CppWindowSize::OnSetActive()
{
    CTemplatePropertyPage::OnSetActive();
    UpdateControls();
    return true;
}

bool CppWindowSize::OnKillActive()
{
    if (!IsInitialised())
        return true;
    ReadSelections();
    return SaveValues(true);
}

bool CppWindowSize::OnApply()
{
    return OnKillActive();
}

void CppWindowSize::OnOK()
{
    OnKillActive();
}

void CppWindowSize::OnCommand(int id, int notification)
{
    if (id == kResolution && notification == platform::gui::CBN_SELCHANGE) {
        ReadSelections();
        UpdateControls();
    }
}

bool CppWindowSize::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut &&
        (watched == GetDlgItem(kCustomWidth) || watched == GetDlgItem(kCustomHeight)) &&
        ChecksSizeOnFocusLoss(static_cast<const QFocusEvent&>(*event))) {
        // A new custom size changes how many columns and lines fit. Only a size
        // in range is taken: the lists hold one item per column and line, and a
        // mistyped size would fill them with millions.
        // The message's own focus moves (back to the size to mend) check nothing again.
        m_checkingSize = true;
        const bool valid = SaveValues(true);
        m_checkingSize = false;
        if (valid) {
            ReadSelections();
            UpdateControls();
            LoadValues();
        }
    }
    return CTemplatePropertyPage::eventFilter(watched, event);
}

bool CppWindowSize::ChecksSizeOnFocusLoss(const QFocusEvent& event) const
{
    if (m_checkingSize)
        return false;
    // Another window (a message, another program) takes the focus only for a
    // while: the edit gets it back and is checked when the operator moves on.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
        return false;
    // Cancel keeps nothing, so it is not held up by a size it throws away; OK
    // checks the page itself as it leaves it (one message, not two).
    const QWidget* next = QApplication::focusWidget();
    if (next == nullptr)
        return true;
    const std::optional<int> id = platform::gui::ControlId(*next);
    return id != IDCANCEL && id != IDOK;
}
