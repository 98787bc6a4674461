#pragma once
// CppWindowSize: the "Window Parameters" page of the local settings sheet
// (template 923): the main window's size, the tile columns and lines the size
// allows, hiding units without an address, and the overview's page labels.
// The caller sets the members before the sheet runs and reads them after OK.
#include "app/local_settings.h"
#include "app/ui/template_property_page.h"

#include <functional>
#include <string>

class QComboBox;
class QFocusEvent;

class CppWindowSize : public CTemplatePropertyPage {
public:
    static constexpr unsigned kTemplateId = 923;
    enum ControlId {
        kRtlLayout = 1000,
        kResolution = 1567,
        kWorkArea = 1568,
        kColumns = 1569,
        kLines = 1570,
        kCustomSizeLabel = 1617,
        kCustomWidth = 1618,
        kCustomSizeTimes = 1619,
        kCustomHeight = 1620,
        kHideUnusedUnits = 1651,
        kFirstPageLabel = 1652, // .. 1661
    };

    // Digits a custom-size edit takes: enough for the largest valid size.
    static constexpr int kCustomSizeDigits = 4;

    // locked: the sheet's flag that disables the page.
    explicit CppWindowSize(const bool* locked = nullptr);

    bool rtlLayout = false;
    int resolution = 0;
    unsigned customWidth = 1024;
    unsigned customHeight = 768;
    int columnCount = 1;
    int lineCount = 2;
    bool hideUnusedUnits = false;
    std::array<std::string, kPageLabelCount> pageLabels;
    // False for a main window without the tile overview: its tile grid, hiding
    // and page labels are greyed out and mean nothing.
    bool overviewValues = true;

    // The work area the page shows and counts with ("%d*%d"); by default the
    // available area of the screen the page is on. Tests give their own.
    using WorkAreaSource = std::function<QSize()>;
    void SetWorkAreaSource(WorkAreaSource source) { m_workArea = std::move(source); }

    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;
    bool OnApply() override;

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int notification) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* Combo(int id) const;
    // The counts CountsOffered gives for the range and `inUse`; `wanted`
    // selected, else the first item.
    void FillNumberCombo(int id, NumberRange range, int wanted, int inUse);
    // Takes the choices of the three combo boxes into the members.
    void ReadSelections();
    // Selects the resolution, refills the columns and lines, shows the custom size.
    void UpdateControls();
    // Controls -> members; false (with a message) for a custom size out of range.
    bool SaveValues(bool validate);
    void LoadValues();
    // Whether leaving a custom-size edit this way checks the size.
    bool ChecksSizeOnFocusLoss(const QFocusEvent& event) const;

    const bool* m_locked;
    WorkAreaSource m_workArea;
    bool m_checkingSize = false;
    // The window size and tile grid the page opened with: while the size is
    // still that one, the lists offer the grid in use also where it lies
    // outside what the size allows, so the page shows what the window does.
    struct Opened {
        int resolution = 0;
        unsigned customWidth = 0;
        unsigned customHeight = 0;
        int columnCount = 0;
        int lineCount = 0;
    };
    Opened m_opened;
};
