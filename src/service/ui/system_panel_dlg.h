#pragma once
// CSystemPanelDlg: the "System Panel", the service console of one unit at a
// time. It shows the unit's log (the unit's own text output "KPL" and the
// program's notes about the unit "PC", as chosen in its list) and sends typed
// commands: the console's own words are answered here, every other text goes to
// the unit as a text command. The main window creates it once, hidden, and
// attaches it to the selected unit; closing only hides it.
#include "app/ui/b_dialog.h"
#include "service/unit_log_text.h"

#include <memory>
#include <string>

class CHistoryCombo;
class CKplBase;
class QListWidget;
class QPlainTextEdit;

class CSystemPanelDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 602;
    static constexpr int kOutputId = 724;
    static constexpr int kCommandId = 802;
    static constexpr int kSourcesId = 804;
    // Set on the unit when the panel closes, with the unit's change notice.
    static constexpr int kPanelClosedFlag = 65;

    struct Context {
        // The settings data file ("showprofilepath").
        std::string profilePath;
        // The program's instance number; 2 and above show in the caption.
        int instanceNumber = 1;
    };

    explicit CSystemPanelDlg(Context context, QWidget* parent = nullptr);
    ~CSystemPanelDlg() override;

    // Attaches the panel to the unit (null detaches): the unit's log writes into
    // the output from now on, and the list shows the log's categories. The
    // window stays hidden until ShowPanel.
    void Attach(CKplBase* unit);
    void ShowPanel();
    CKplBase* GetUnit() const;

    // Runs the text as if typed and sent.
    void RunCommand(const std::string& text);

    const UnitLogText& GetLogText() const { return m_log; }
    CHistoryCombo& GetCommandCombo() const { return *m_command; }
    QListWidget& GetSourceList() const { return *m_sources; }
    QPlainTextEdit& GetOutput() const { return *m_output; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // The Close button, Escape and the title bar's close button.
    void OnCancel() override;
    void changeEvent(QEvent* event) override;

private:
    void Detach();
    void Write(const std::string& text, int category);
    void ShowLogText();
    void ShowMask();
    void OnSourcesChanged();
    void RunWord(CKplBase& unit, const std::string& text);

    Context m_context;
    CHistoryCombo* m_command;
    QListWidget* m_sources;
    QPlainTextEdit* m_output;
    CKplBase* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    UnitLogText m_log;
    bool m_showingMask = false;
};
