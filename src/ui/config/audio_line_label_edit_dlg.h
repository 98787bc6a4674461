#pragma once
// CAudioLineLabelEditDlg: the small modeless editor of one audio-line label of
// the unit configuration (text, size and face of a button caption). Its owner
// hands a label in, shows the editor, and on WM_COMMAND 40106 (OK or Cancel,
// the editor then hidden) reads whether it was cancelled and the label text.
// The label itself is an AudioLineLabel (audio_line_label.h).
#include "app/ui/b_dialog.h"
#include "ui/config/audio_line_label.h"

#include <string>
#include <string_view>

class CEasyComboBox;
class QPlainTextEdit;

class CAudioLineLabelEditDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 344;
    static constexpr int kFaceId = 1535;
    static constexpr int kSizeId = 1536;
    static constexpr int kTextId = 1537;
    static constexpr std::uint32_t kClosedCommand = 40106;
    static constexpr platform::gui::COLORREF kTextColour = 0x1E1E1E;

    explicit CAudioLineLabelEditDlg(QWidget* parent = nullptr);
    ~CAudioLineLabelEditDlg() override;

    // Builds the editor (hidden) with the owner that receives 40106.
    bool Create(unsigned templateId, QWidget* parent = nullptr) override;

    void SetLabelText(std::string_view text);
    std::string GetLabelText() const { return m_label.GetLabelText(); }
    bool IsCancelled() const { return m_cancelled; }
    const AudioLineLabel& Label() const { return m_label; }

    QPlainTextEdit* TextEdit() const { return m_text; }
    CEasyComboBox* SizeCombo() const { return m_size; }
    CEasyComboBox* FaceCombo() const { return m_face; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Refresh();
    void ApplyEditFont();
    void Close(bool cancelled);

    QPlainTextEdit* m_text = nullptr;
    CEasyComboBox* m_size = nullptr;
    CEasyComboBox* m_face = nullptr;
    bool m_cancelled = false;
    bool m_refreshing = false;
    AudioLineLabel m_label;
};
