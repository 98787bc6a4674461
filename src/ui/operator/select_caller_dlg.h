#pragma once
// CSelectCallerDlg: the telephone book as a modal dialog of its own, in which
// the operator picks the caller record of a line (a line panel's ASSIGN). It
// opens with a search text already searched and the line's caller selected
// when it is known. SELECT takes the loaded caller (result 1), and so does a
// caller stored by New or Edit; CLEAR ends with 3, CLOSE and Cancel with 2.
#include "ui/operator/tel_book_dlg.h"

class CSelectCallerDlg : public CTelBookDlg {
public:
    static constexpr unsigned kSelectCallerTemplateId = 915;
    static constexpr int kSearchId = 724;
    static constexpr int kSelectId = 1007;
    static constexpr int kClearId = 1009;
    static constexpr int kCloseId = 914;
    static constexpr int kResultSelected = 1;
    static constexpr int kResultClosed = 2;
    static constexpr int kResultCleared = 3;
    static constexpr int kSearchLimit = 40;

    CSelectCallerDlg(QWidget* parent, const GuiServices& gui);

    // Set before the run.
    void SetSearchText(const std::string& text) { m_search = text; }

    CVexButton& SelectButton() { return Button(kSelectId); }
    CVexButton& CloseButton() { return m_close; }
    CVexEdit& SearchEdit() { return m_searchEdit; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void NotifyOwner(std::uint32_t id) override;

private:
    // SELECT only for a found caller with a database id.
    void UpdateSelect();

    GuiServices m_gui;
    std::string m_search;
    CVexButton m_clear;
    CVexButton m_close;
    CVexEdit m_searchEdit;
};
