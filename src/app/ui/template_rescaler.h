#pragma once
// Re-lays a dialog and its controls out from its template for a screen whose
// resolution is not the one the dialog was designed at: a font made at the
// template's point size for the design resolution, the dialog's client area and
// every control placed again with that font's base units. Restore gives the
// dialog and its controls their previous font back (positions stay).
#include "platform/gui/dialog_units.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/gdi_font.h"
#include "platform/gui/resource_library.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <optional>

class CTemplateRescaler {
public:
    CTemplateRescaler() = default;
    ~CTemplateRescaler();
    CTemplateRescaler(const CTemplateRescaler&) = delete;
    CTemplateRescaler& operator=(const CTemplateRescaler&) = delete;

    // Re-lays out only when the screen's vertical DPI differs from the design
    // resolution (truncated) by more than 1. Returns whether it re-laid out.
    bool RescaleIfNeeded(const platform::gui::ResourceLibrary& resources, QWidget* window, unsigned templateId,
                         double designDpi, CDpiScaler& dpiScaler);

    // Re-lays out from the template (restoring an earlier re-layout first). False
    // when the template cannot be had or there is no window.
    bool RescaleFromTemplate(const platform::gui::ResourceLibrary& resources, QWidget* window, unsigned templateId,
                             double designDpi);

    // Gives the dialog and its template's controls the previous font back.
    void Restore();

    bool IsActive() const { return m_window != nullptr; }
    // The record of the font the last re-layout made; empty before the first.
    const platform::gui::LogFont& FontRecord() const { return m_fontRecord; }
    const platform::gui::DialogBaseUnits& BaseUnits() const { return m_units; }

private:
    // Calls visit(control, templateItem) for each template item's control, in the
    // template order, each found after the previous one; stops at the first miss.
    template <class Visit>
    void WalkControls(const platform::gui::DialogTemplate& dialogTemplate, Visit visit);

    unsigned m_templateId = 0;
    QPointer<QWidget> m_window;
    platform::gui::ResourceLibrary m_resources;
    std::optional<platform::gui::DialogTemplate> m_template;
    std::optional<QFont> m_font;
    std::optional<QFont> m_previousFont;
    platform::gui::LogFont m_fontRecord;
    platform::gui::DialogBaseUnits m_units;
};
