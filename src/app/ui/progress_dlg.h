#pragma once
// CProgressDlg: the window of a long piece of work that runs on a thread of
// its own: what it does, how far it got, and Cancel. It blocks the other
// windows' input while it is shown; Cancel only marks the work as cancelled,
// the work ends and closes the window.
#include "app/ui/b_dialog.h"
#include "app/work_progress.h"

#include <cstddef>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

class CProgressDlg : public CBDialog, public WorkProgress {
public:
    static constexpr unsigned kTemplateId = 643;
    static constexpr int kTextId = 760;
    static constexpr int kProgressId = 766;

    explicit CProgressDlg(std::string caption, QWidget* parent = nullptr);

    void Show(std::size_t done, std::size_t total) override;
    bool Cancelled() const override { return m_cancelled; }

    QProgressBar& Progress() const { return *m_progress; }
    QPushButton& CancelButton() const { return *m_button; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {} // Enter does nothing
    void OnCancel() override;

private:
    std::string m_caption;
    QLabel* m_text;
    QProgressBar* m_progress;
    QPushButton* m_button;
    bool m_cancelled = false;
};

// A progress window, shown at once; nothing but its owner closes it.
std::unique_ptr<WorkProgress> MakeProgressWindow(const std::string& caption);
