/*
 * Lays a dialog out again from its template when the screen's resolution differs from the one it
 * was designed for. RescaleFromTemplate undoes an earlier run, makes the font, derives the base
 * units from it and places the controls through WalkControls. Restore walks the same template to
 * hand the previous font back, so the template stays stored between the two calls. m_window marks
 * an active re-layout and is set once the template has been found.
 */
#include "app/ui/template_rescaler.h"

#include "platform/gui/dialog_controls.h"
#include "platform/gui/style_flags.h"

#include <QComboBox>

#include <cmath>
#include <cstdlib>

namespace {

using platform::gui::DialogFont;
using platform::gui::DialogTemplate;

// The template's font as the re-layout reads it: a point size written as a
// negative 16-bit number counts by its magnitude; a classic template has no
// weight or italic; without DS_SETFONT, 8 point Tahoma.
DialogFont RelayoutFont(const DialogTemplate& dialogTemplate)
{
    if (!dialogTemplate.font || !(dialogTemplate.style & platform::gui::DS_SETFONT))
        return DialogFont{8, "Tahoma", platform::gui::FW_NORMAL, false, platform::gui::DEFAULT_CHARSET};
    DialogFont font = *dialogTemplate.font;
    int points = font.pointSize & 0xFFFF;
    // Values above 0x7FFF are negative 16-bit numbers: -8 arrives as 0xFFF8, or 65528, and 65536
    // minus that gives 8.
    if (points > 0x7FFF)
        points = 0x10000 - points;
    font.pointSize = points;
    if (!dialogTemplate.extended) {
        font.weight = platform::gui::FW_DONTCARE;
        font.italic = false;
    }
    return font;
}

} // namespace

CTemplateRescaler::~CTemplateRescaler()
{
    Restore();
}

bool CTemplateRescaler::RescaleIfNeeded(const platform::gui::ResourceLibrary& resources, QWidget* window,
                                        unsigned templateId, double designDpi, CDpiScaler& dpiScaler)
{
    dpiScaler.Init();
    if (!std::isfinite(designDpi))
        return false;
    // The design value loses its fraction before the comparison: 96.9 counts as 96, so a screen at
    // 97 is within 1 and nothing is laid out again.
    const long long design = static_cast<long long>(designDpi);
    if (std::llabs(static_cast<long long>(dpiScaler.DpiY()) - design) <= 1)
        return false;
    return RescaleFromTemplate(resources, window, templateId, designDpi);
}

template <class Visit>
void CTemplateRescaler::WalkControls(const DialogTemplate& dialogTemplate, Visit visit)
{
    if (!m_window)
        return;
    const QWidget* previous = nullptr;
    for (const auto& item : dialogTemplate.controls) {
        // Searching after the previous control lets several controls share an id and still be
        // matched with their own template items. A missing control ends the walk and leaves the
        // later items untouched.
        QWidget* control = platform::gui::FindControlAfter(*m_window, item.id, previous);
        if (!control)
            return;
        visit(*control, item);
        previous = control;
    }
}

bool CTemplateRescaler::RescaleFromTemplate(const platform::gui::ResourceLibrary& resources, QWidget* window,
                                            unsigned templateId, double designDpi)
{
    // Restoring comes first so that m_previousFont is read from the window's own font and not from
    // an earlier re-layout. It happens even if the checks below then fail.
    Restore();
    if (!window || !std::isfinite(designDpi) || designDpi <= 0 || designDpi > 10000)
        return false;
    m_templateId = templateId & 0xFFFF;
    m_resources = resources;
    m_template = resources.Dialog(static_cast<int>(m_templateId));
    if (!m_template)
        return false;
    m_window = window;

    m_fontRecord = platform::gui::TemplateFontRecord(RelayoutFont(*m_template), static_cast<int>(designDpi));
    m_font = platform::gui::FontFromLogFont(m_fontRecord);
    m_previousFont = window->font();
    window->setFont(*m_font);

    m_units = platform::gui::BaseUnitsOf(*m_font);
    // The client area keeps its place on the screen; only its size changes.
    window->resize(m_units.ToPixels(m_template->cx, m_template->cy));

    WalkControls(*m_template, [this](QWidget& control, const platform::gui::DialogControl& item) {
        QRect rect = m_units.ToPixels(item.x, item.y, item.cx, item.cy);
        // A drop-down combo box's template height includes its open list.
        if (auto* combo = qobject_cast<QComboBox*>(&control); combo && (item.style & 0x3) != platform::gui::CBS_SIMPLE)
            rect.setHeight(std::min(rect.height(), combo->sizeHint().height()));
        control.setGeometry(rect);
        control.setFont(*m_font);
    });
    return true;
}

void CTemplateRescaler::Restore()
{
    // The QPointer is null both before a re-layout and after the window has been destroyed; then
    // there is nothing to change and the stored fonts are dropped.
    if (!m_window) {
        m_font.reset();
        m_previousFont.reset();
        return;
    }
    if (m_previousFont && m_template) {
        m_window->setFont(*m_previousFont);
        const QFont previous = *m_previousFont;
        WalkControls(*m_template,
                     [&previous](QWidget& control, const platform::gui::DialogControl&) { control.setFont(previous); });
    }
    m_window = nullptr;
    m_font.reset();
    m_previousFont.reset();
}
