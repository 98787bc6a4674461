/*
 * Declares a page that keeps little state of its own: the settings live in the sheet's copy, and
 * the controls are a view of it that is filled and read back as a whole. Beside the control
 * pointers it holds the last exchange line mask, the base channel count and a loading flag.
 * Loading sets these three, and the change handlers and grid callbacks rely on them.
 */
#pragma once
// The sheet's line interface page ("System Settings::Line Interface"): the unit's
// line mode, the ISDN protocol, ringing and call flags, which lines are in-house
// or VoIP lines, the PBX prefixes and the automatic answer, on the sheet's copy
// (line_interface_page_values.h). The line mode and the line split decide which
// telephony pages the sheet enables. The controls are spread over three tabs
// ("Lines", "Calls", "PBX") so that all of them fit the sheet's page size.
#include "ui/config/config_property_page.h"
#include "ui/config/line_interface_page_values.h"

#include <array>
#include <cstdint>

class CChannelsListCtrl;
class CEasyComboBox;
class CEasySliderCtrl;
class CFocusEditExCtrl;
class CGroupCheck;
// A declaration is enough even for the by-value return of HardwareInformation; code that calls or
// defines it needs the full type, which the .cpp includes.
class CHardwareInformation;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The grid and the queued in-house update hold a plain pointer to the page, so the object has to
// stay at its address while its window exists; as a QObject it cannot be copied.
class CppLineInterface : public CConfigPropertyPage {
public:
    // Control ids, set on the widgets in the constructor. The two group checks find the controls
    // they switch by these numbers, so controls of one frame must not share an id.
    static constexpr int kLineModeId = 1541;
    static constexpr int kIsdnProtocolId = 1042;
    static constexpr int kIsdnProtocolLabelId = 1542;
    static constexpr int kPermanentLayer2Id = 1652;
    static constexpr int kIsdnHdCallsId = 1655;
    static constexpr int kSystemRingingId = 1000;
    static constexpr int kStreamRingingId = 1554;
    static constexpr int kAudioOutputRingingId = 1556;
    static constexpr int kKeypadRingingId = 1558;
    static constexpr int kPseudoDialTonesId = 1654;
    static constexpr int kEctOnPreTalkId = 1557;
    static constexpr int kDropUnansweredId = 1815;
    static constexpr int kLockDisabledId = 1555;
    static constexpr int kLineGridId = 1695;
    static constexpr int kShowPrefixId = 1261;
    static constexpr int kPrefixFrameId = 1262;
    // Indexed by prefix column, 0 for POTS/ISDN and 1 for VoIP: the VoIP extension length is
    // control 1044. The arrays below and the per-column members keep the same order.
    static constexpr std::array<int, kPrefixColumns> kExtensionLengthIds{1041, 1044};
    static constexpr std::array<int, kPrefixColumns> kOutgoingPrefixIds{1008, 1010};
    static constexpr std::array<int, kPrefixColumns> kPbxNumberIds{1009, 1011};
    static constexpr std::array<int, kPrefixColumns> kSkipPrefixIds{1061, 1062};
    static constexpr std::array<int, kPrefixColumns> kColumnLabelIds{1696, 1697};
    static constexpr int kInternationalPrefixId = 1012;
    static constexpr int kNationalPrefixId = 1013;
    static constexpr int kNationalPrefixLabelId = 1734;
    static constexpr int kNationalPrefixDefaultId = 1735;
    static constexpr int kAutoAnswerId = 1043;
    static constexpr int kAutoAnswerFrameId = 1545;
    static constexpr int kAnswerLineId = 1326;
    static constexpr int kAnswerDelayId = 1200;
    static constexpr int kAnswerDelayValueId = 1201;
    static constexpr int kAnswerDelayLabelId = 1202;
    static constexpr int kDefaultSettingsId = 805;

    CppLineInterface();

    // The accessors hand out controls that the page's widget tree owns; callers must not delete
    // them. They are set from the end of construction on, but the combos have no items before the
    // first load.
    QTabWidget* Tabs() const { return m_tabs; }
    CEasyComboBox* LineModeCombo() const { return m_lineMode; }
    CEasyComboBox* IsdnProtocolCombo() const { return m_isdnProtocol; }
    CChannelsListCtrl* LineGrid() const { return m_grid; }
    CGroupCheck* AutoAnswerCheck() const { return m_autoAnswer; }
    CEasyComboBox* AnswerLineCombo() const { return m_answerLine; }
    CEasySliderCtrl* AnswerDelaySlider() const { return m_answerDelay; }
    // The column has to be below kPrefixColumns, as the array access does not check it.
    CFocusEditExCtrl* OutgoingPrefixEdit(std::size_t column) const { return m_outgoingPrefix[column]; }
    CFocusEditExCtrl* PbxNumberEdit(std::size_t column) const { return m_pbxNumber[column]; }
    QCheckBox* DropUnansweredCheck() const { return m_dropUnanswered; }
    QPushButton* DefaultSettingsButton() const { return m_defaults; }

    // The channel cell's rectangle in the grid's viewport (row: the grid row).
    QRect GridCellRect(int row, int channel) const;

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    // With resetAutoAnswer false the change handlers can store in the middle of editing without
    // the automatic answer's reset; leaving the page, OK and the default button pass true.
    void Store(bool resetAutoAnswer);
    void LoadGrid();
    void UpdateVisibility();
    // The three handlers share one order: remember the old state where it is compared, store,
    // reload, then update the sheet's pages if needed. Reloading before storing would lose the
    // user's change.
    void OnLineModeChanged();
    void OnIsdnProtocolChanged();
    void OnInHouseChanged();
    void UpdateSheetPages();
    CHardwareInformation HardwareInformation() const;
    int LineCount() const;

    // Static because the grid takes plain function pointers; context is the page that
    // SetUpControls set. The itemData names the kind of row, and the unnamed parameters in the
    // definitions are not used.
    static int GridImage(int row, std::intptr_t itemData, int channel, void* context, int value);
    static bool GridClick(int row, std::intptr_t itemData, int channel, void* context, int value, QWidget* parent);

    // All widgets below are created in the constructor with a Qt parent, which deletes them; the
    // page has no destructor of its own for them.
    QTabWidget* m_tabs = nullptr;
    CEasyComboBox* m_lineMode = nullptr;
    CEasyComboBox* m_isdnProtocol = nullptr;
    QLabel* m_isdnProtocolLabel = nullptr;
    QCheckBox* m_permanentLayer2 = nullptr;
    QCheckBox* m_isdnHdCalls = nullptr;
    QCheckBox* m_systemRinging = nullptr;
    QCheckBox* m_streamRinging = nullptr;
    QCheckBox* m_audioOutputRinging = nullptr;
    QCheckBox* m_keypadRinging = nullptr;
    QCheckBox* m_pseudoDialTones = nullptr;
    QCheckBox* m_ectOnPreTalk = nullptr;
    QCheckBox* m_dropUnanswered = nullptr;
    QCheckBox* m_lockDisabled = nullptr;
    CChannelsListCtrl* m_grid = nullptr;
    QGroupBox* m_prefixFrame = nullptr;
    CGroupCheck* m_showPrefix = nullptr;
    std::array<QLabel*, kPrefixColumns> m_columnLabel{};
    std::array<QCheckBox*, kPrefixColumns> m_skipPrefix{};
    std::array<CFocusEditExCtrl*, kPrefixColumns> m_outgoingPrefix{};
    std::array<CEasyComboBox*, kPrefixColumns> m_extensionLength{};
    std::array<CFocusEditExCtrl*, kPrefixColumns> m_pbxNumber{};
    // Row titles shared by both prefix columns; their ids run upwards from a first number in the
    // .cpp, in the order of this array.
    std::array<QLabel*, 4> m_prefixRowLabels{};
    CFocusEditExCtrl* m_internationalPrefix = nullptr;
    CFocusEditExCtrl* m_nationalPrefix = nullptr;
    QLabel* m_nationalPrefixLabel = nullptr;
    QLabel* m_nationalPrefixDefault = nullptr;
    QGroupBox* m_autoAnswerFrame = nullptr;
    CGroupCheck* m_autoAnswer = nullptr;
    CEasyComboBox* m_answerLine = nullptr;
    CEasySliderCtrl* m_answerDelay = nullptr;
    QLabel* m_answerDelayValue = nullptr;
    QPushButton* m_defaults = nullptr;

    // Exchange lines among the current lines, as last seen (0 at construction).
    std::uint32_t m_exchangeLines = 0;
    // Lines of the line mode's own kind, set by LoadGrid. Channels from this number upwards are
    // drawn as fixed VoIP lines, so a stale value would misplace that border.
    int m_baseChannels = 0;
    // True while LoadFromCopy fills the controls; handlers that would store or reload return at
    // once.
    bool m_loading = false;
};
