#pragma once
// CStringEditDlg: asks for one or several short texts. Each row has a label,
// a filtering edit and optionally a text under the edit; the rows are built at
// run time from CStringEditInitData records, on a template that holds only OK
// and Cancel. A single-field form can check the entry against an expected
// password: a wrong one shows "Wrong password entered!" and ends with IDCANCEL.
#include "app/ui/b_dialog.h"

#include <string>
#include <vector>

class CFocusEditExCtrl;
class QLabel;

inline constexpr unsigned kStringEditTemplate = 222;

// One row of the dialog. Texts are UTF-8; lengths count UTF-16 units.
struct CStringEditInitData {
    std::string label;
    std::string initialText;
    int maxLength = 20;       // characters the edit accepts
    std::string allowedChars; // when not empty, only these can be typed or pasted
    std::string trailingText; // shown under the edit; empty = none
    bool password = false;    // the edit masks its characters
};

class CStringEditDlg : public CBDialog {
public:
    explicit CStringEditDlg(QWidget* parent = nullptr);
    ~CStringEditDlg() override;

    // The caption and one row per record, each showing its initial text.
    void SetInitData(std::string caption, const std::vector<CStringEditInitData>& rows);
    // One row. A password row starts empty; with password and verify both set
    // the initial text becomes the expected password (it is never shown).
    void SetSingleField(std::string caption, std::string label, std::string initialText, int maxLength,
                        std::string allowedChars, bool password, bool verify);
    // Further texts a checked entry may equal: transformedReference is compared
    // with the entry run through PasswordTransform, alternativeReference with the
    // entry itself. Empty = not used.
    void SetPasswordReferences(std::string transformedReference, std::string alternativeReference);

    // Row index's text after OK (its initial text before); empty outside the rows.
    std::string GetString(int index) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }

    // The edit of a row once the dialog exists, else nullptr.
    CFocusEditExCtrl* GetEdit(int index) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // Enter anywhere in the dialog runs OK.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        std::string label;
        std::string text; // initial text, then the result
        std::string allowedChars;
        std::string trailingText;
        int maxLength = 20;
        bool password = false;
        QLabel* labelControl = nullptr;
        QLabel* trailingControl = nullptr;
        CFocusEditExCtrl* edit = nullptr;
    };

    void CreateRows(const QFont& font);
    void LayOut();
    bool IsPasswordAccepted(const std::string& entered) const;

    std::string m_caption;
    std::vector<Row> m_rows;
    bool m_verifyPassword = false;
    std::string m_expectedPassword;
    std::string m_transformedReference;
    std::string m_alternativeReference;
};
