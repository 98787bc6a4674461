#include "app/ui/progress_dlg.h"

#include "app/ui/dialog_ids.h"
#include "platform/gui/utf8_text.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using platform::gui::Utf8;

namespace {

// The bar counts in thousandths: a count of lines may be beyond an int.
constexpr int kSteps = 1000;

} // namespace

CProgressDlg::CProgressDlg(std::string caption, QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_caption(std::move(caption)),
      m_text(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_button(new QPushButton(this))
{
    BindControl(kTextId, m_text);
    BindControl(kProgressId, m_progress);
    BindControl(IDCANCEL, m_button);
}

bool CProgressDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    setWindowTitle(Utf8(m_caption));
    m_text->setText(Utf8(m_caption + " ..."));
    m_button->setText(QStringLiteral("Cancel"));
    m_progress->setRange(0, kSteps);
    m_progress->setValue(0);
    return true;
}

void CProgressDlg::Show(std::size_t done, std::size_t total)
{
    const double part = total == 0 ? 0.0 : static_cast<double>(std::min(done, total)) / static_cast<double>(total);
    m_progress->setValue(static_cast<int>(part * kSteps));
}

void CProgressDlg::OnCancel()
{
    m_cancelled = true;
    m_button->setEnabled(false);
}

std::unique_ptr<WorkProgress> MakeProgressWindow(const std::string& caption)
{
    // No parent: the window that starts the work may close meanwhile, and the
    // work alone ends this one. Modal to the whole program, it is seen over it.
    auto window = std::make_unique<CProgressDlg>(caption);
    if (!window->Create(CProgressDlg::kTemplateId, window->parentWidget()))
        return window; // without its template it still counts and cancels, unseen
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}
