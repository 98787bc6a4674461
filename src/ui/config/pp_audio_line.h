/*
 * Declares a settings page whose controls show and edit the sheet's copy, with a row vector that
 * mirrors the channel list. List clicks arrive through OnNotify, while the interface combo and the
 * label editor report through OnCommand. The load and store overrides move whole sets of values,
 * and the private handlers call them after an edit. The constructor makes the controls, but the
 * label editor exists only once SetUpControls has run.
 */
#pragma once
// The sheet's mode and audio line page ("Operation Settings::Mode & Audio
// Line"): the operation mode and its switches, the studios' lines, anonymous
// calling, voice disguise, the 2-studio screening PCs, and the list of audio
// channels with the interface that carries each, no-input alarm, ON AIR access
// and custom button label (audio_line_page_values.h).
#include "controls/lists/list_notify.h"
#include "platform/window.h"
#include "ui/config/audio_line_page_values.h"
#include "ui/config/config_property_page.h"

#include <array>
#include <memory>
#include <vector>

class AudioLineListCtrl;
class CAudioLineLabelEditDlg;
class CEasyComboBox;
class QCheckBox;
class QLabel;
class QPushButton;

class CppAudioLine : public CConfigPropertyPage, public controls::NotifyTarget, public platform::Window {
public:
    // These ids are distinct within this page only: 805 and 1000 are used on the audio interface
    // page as well.
    static constexpr int kModeId = 1513;
    static constexpr int kPreTalkConferenceId = 1000;
    static constexpr int kOnAirConferenceId = 1001;
    static constexpr int kOnAirSharingId = 1002;
    static constexpr int kAnonymousId = 1646;
    static constexpr std::array<int, 2> kVoiceDisguiseIds{1647, 1648};
    static constexpr std::array<int, 2> kFirstLineIds{1514, 1518};
    static constexpr std::array<int, 2> kLineCountIds{1515, 1519};
    static constexpr std::array<int, 2> kStudioLabelIds{1572, 1573};
    static constexpr std::array<int, kScreeningPcs> kScreeningIds{1749, 1750, 1751, 1752, 1756, 1757, 1758, 1759};
    static constexpr int kScreeningLabelId = 1755;
    static constexpr int kListId = 1516;
    static constexpr int kInterfaceComboId = 1517;
    static constexpr int kLabelEditId = 1534;
    static constexpr int kDefaultSettingsId = 805;
    static constexpr std::uint32_t kLabelEditorClosed = 40106;
    // List columns.
    static constexpr int kInterfaceColumn = 3;
    // Column numbers are positions in the SetColumns call of SetUpControls, where "Studio" is 0
    // and "Custom Label" is 6; moving a column there means changing them here.
    static constexpr int kAlarmColumn = 4;
    static constexpr int kAccessColumn = 5;
    static constexpr int kLabelColumn = 6;
    static constexpr int kImageSize = 19;

    CppAudioLine();
    // Defined in the source file because the label editor's class is only forward-declared here,
    // and unique_ptr needs the complete type to delete it.
    ~CppAudioLine() override;

    bool OnSetActive() override;
    bool OnKillActive() override;
    std::intptr_t OnNotify(int controlId, controls::NotifyHeader& header) override;

    CEasyComboBox* ModeCombo() const { return m_mode; }
    // The studio counts from 0. With at(), a number other than 0 or 1 throws std::out_of_range,
    // negative ones included.
    CEasyComboBox* FirstLineCombo(int studio) const { return m_firstLine.at(static_cast<std::size_t>(studio)); }
    CEasyComboBox* LineCountCombo(int studio) const { return m_lineCount.at(static_cast<std::size_t>(studio)); }
    QCheckBox* OnAirConferenceCheck() const { return m_onAirConference; }
    AudioLineListCtrl* ChannelList() const { return m_list; }
    CAudioLineLabelEditDlg* LabelEditor() const { return m_labelEditor.get(); }
    QPushButton* DefaultSettingsButton() const { return m_defaults; }
    // The list row of the channel; -1 without one.
    int RowOfChannel(int channel) const;
    // The reference sees later rebuilds, but references to single rows do not outlast the next
    // BuildList.
    const std::vector<AudioLineRow>& Rows() const { return m_rows; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    // OnSetActive changes the copy, so the controls and rows shown before no longer match it.
    bool ReloadsOnActivation() const override { return true; }
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void Show(const ModePageValues& values);
    ModePageValues Shown() const;
    void UpdateVisibility(int mode);
    void BuildList();
    void OnModeChanged();
    void OnRangeChanged();
    void OnInterfaceChosen();
    void OnListClick(int row, int column, QPoint point);
    void OnLabelEditorClosed();
    void OnDefaultSettings();
    void UpdatePageStates();
    bool OnImage(int row, int column, QPoint point) const;

    // The control pointers do not own anything: the widgets are children of the page, and Qt
    // deletes them with it.
    CEasyComboBox* m_mode = nullptr;
    QCheckBox* m_preTalkConference = nullptr;
    QCheckBox* m_onAirConference = nullptr;
    QCheckBox* m_onAirSharing = nullptr;
    QCheckBox* m_anonymous = nullptr;
    std::array<QCheckBox*, 2> m_voiceDisguise{};
    std::array<CEasyComboBox*, 2> m_firstLine{};
    std::array<CEasyComboBox*, 2> m_lineCount{};
    std::array<QLabel*, 2> m_studioLabels{};
    std::array<QCheckBox*, kScreeningPcs> m_screening{};
    QLabel* m_screeningLabel = nullptr;
    AudioLineListCtrl* m_list = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_defaults = nullptr;
    std::unique_ptr<CAudioLineLabelEditDlg> m_labelEditor;
    // Index equals list row; written only by BuildList.
    std::vector<AudioLineRow> m_rows;
    // The channel whose label was last opened for editing, -1 before the first.
    int m_labelChannel = -1;
    // True while LoadFromCopy fills the controls; the change handlers then return at once.
    bool m_loading = false;
};
