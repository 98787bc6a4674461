#include "ui/config/pp_general.h"

#include "registers/qx4_config_base.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

constexpr int kUnitNameLimit = 15;
// The size of the sheet's page templates, so that the sheet keeps its size as pages come.
constexpr int kPageWidth = 420;
constexpr int kPageHeight = 300;

} // namespace

CppGeneral::CppGeneral() : CConfigPropertyPage("System Settings::General")
{
    resize(kPageWidth, kPageHeight);
    auto* layout = new QFormLayout(this);
    m_unitName = new QLineEdit(this);
    m_unitName->setObjectName(QStringLiteral("unitName"));
    layout->addRow(QStringLiteral("Unit Name :"), m_unitName);
}

void CppGeneral::SetUpControls()
{
    m_unitName->setMaxLength(kUnitNameLimit);
}

void CppGeneral::LoadFromCopy()
{
    m_unitName->setText(QString::fromStdString(Copy().unitName.GetValue()));
}

void CppGeneral::StoreToCopy()
{
    Copy().unitName.GetValue() = m_unitName->text().left(kUnitNameLimit).toStdString();
}
