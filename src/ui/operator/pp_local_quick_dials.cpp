// The quick-dial page of the Local Settings sheet.
#include "ui/operator/pp_local_quick_dials.h"

#include "app/settings_saver.h"
#include "app/ui/current_resources.h"
#include "app/ui/kept_file_question.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_controls.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Takes the text as UTF-8, the encoding toStdString gives back in TakeValues, so an untouched
// field compares equal to the stored value when the page is stored.
QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The steps depend on each other: the template creates the controls, FindControl then looks them
// up, and Load fills those that were found.
CppLocalQuickDials::CppLocalQuickDials(CProfileStorage* settings, QWidget* parent)
    : CPropertyPage("Quick Dials", parent),
      m_settings(settings),
      m_saver(std::make_shared<SettingsSaver>(settings, KeptFileQuestionBox(this)))
{
    std::string error;
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    if (const auto page = resources.Dialog(static_cast<int>(kTemplateId), &error)) {
        platform::gui::DialogBuildOptions options;
        options.resources = &resources;
        platform::gui::DialogBuilder builder;
        builder.Build(*this, *page, options);
    } else {
        // A template that cannot be loaded is just logged. The control pointers then stay null,
        // which is why the loops below check each one.
        qWarning("dialog %u: %s", kTemplateId, error.c_str());
    }
    for (int i = 0; i < kQuickDialCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Names and numbers alternate while the HD boxes run on singly: for i = 3 the ids are
        // 1717, 1718 and 1003.
        m_names[k] = qobject_cast<QLineEdit*>(platform::gui::FindControl(*this, kFirstNameId + 2 * i));
        m_numbers[k] = qobject_cast<QLineEdit*>(platform::gui::FindControl(*this, kFirstNumberId + 2 * i));
        m_hd[k] = qobject_cast<QCheckBox*>(platform::gui::FindControl(*this, kFirstHdId + i));
    }
    SetShowHd(false);
    Load();
}

// Changes visibility alone. Hidden boxes are still filled by Load and read by TakeValues, so
// stored HD flags survive an OK while the column is not shown.
void CppLocalQuickDials::SetShowHd(bool show)
{
    m_showHd = show;
    for (QCheckBox* box : m_hd) {
        if (box != nullptr)
            box->setVisible(show);
    }
    // The column's heading has the id just below the first box, 999.
    if (QWidget* heading = platform::gui::FindControl(*this, kFirstHdId - 1))
        heading->setVisible(show);
}

void CppLocalQuickDials::Load()
{
    if (m_settings == nullptr)
        return;
    const QuickDials values = ReadQuickDialPage(*m_settings);
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (m_names[k] != nullptr)
            m_names[k]->setText(ToQString(values[k].name));
        if (m_numbers[k] != nullptr)
            m_numbers[k]->setText(ToQString(values[k].number));
        if (m_hd[k] != nullptr)
            m_hd[k]->setChecked(values[k].hd);
    }
}

QuickDials CppLocalQuickDials::TakeValues() const
{
    QuickDials values;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (m_names[k] != nullptr)
            values[k].name = m_names[k]->text().toStdString();
        if (m_numbers[k] != nullptr)
            values[k].number = m_numbers[k]->text().toStdString();
        if (m_hd[k] != nullptr)
            values[k].hd = m_hd[k]->isChecked();
    }
    return values;
}

// StoreQuickDialPage compares the controls with the store at this moment, so pressing OK without
// an edit normally writes and saves nothing.
void CppLocalQuickDials::OnOK()
{
    if (m_settings != nullptr)
        StoreQuickDialPage(*m_settings, TakeValues(), *m_saver);
}
