#pragma once
// CIPAddrCtl: a four-field IPv4 address entry (0..255 per field). Typing three
// digits, '.', a blank or the arrow keys move between the fields; the range is
// checked after three digits and when the address is read. Its messages are
// its system's German texts with the caption "Fehler" on a German desktop, and
// English texts on every other.
#include "controls/lists/control_message_box.h"
#include "util/ip_address_text.h"

#include <QFrame>
#include <QLineEdit>

#include <array>
#include <cstdint>
#include <string>

class CIPAddrCtl;

// The language of the address messages shown over `widget`: German where its
// locale (the desktop's, unless a window sets its own) is German.
AddressMessageLanguage AddressMessageLanguageOf(const QWidget& widget);

// One field of the control (child id 1..4, left to right).
class CIPAddrEdit : public QLineEdit {
public:
    CIPAddrEdit(CIPAddrCtl& control, int index);

    int Index() const { return m_index; } // 0..3

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool HandleChar(QKeyEvent* event);
    bool HandleNavigation(QKeyEvent* event);
    bool PasteAddress();

    CIPAddrCtl& m_control;
    int m_index;
};

// What reading the address gives: the four bytes (field 1 first) and the number
// of the first failing field (1..4, 0 when all are valid).
struct IpAddressRecord {
    std::array<std::uint8_t, 4> bytes{};
    int failingField = 0;
};

class CIPAddrCtl : public QFrame {
public:
    // Window style bit 0: the fields are not range-checked after three digits.
    static constexpr std::uint32_t kNoValidationStyle = 0x0001;

    explicit CIPAddrCtl(QWidget* parent = nullptr, std::uint32_t style = 0);

    // Reads the four fields (message 0x400). True with the record filled when
    // all hold 0..255; otherwise false, the bytes 0 and the failing field set,
    // the focus in that field with its text selected, and with report the
    // message box naming the fault.
    bool GetAddress(IpAddressRecord& record, bool report);
    // Shows the bytes, each with "%u" (message 0x401).
    void SetAddress(const std::array<std::uint8_t, 4>& bytes);
    // Makes the four fields read-only or editable and repaints (message 0x402).
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }

    // Dialog data exchange: saving reads with messages on and fails (the
    // failing field keeping the focus) when a field is invalid; loading sets.
    bool ExchangeAddress(bool save, std::array<std::uint8_t, 4>& bytes);
    // The same with the text "%d.%d.%d.%d".
    bool ExchangeAddressText(bool save, std::string& text);

    CIPAddrEdit& Field(int index) { return *m_fields[static_cast<std::size_t>(index)]; }
    bool ValidatesFields() const { return !m_noValidation; }

    // Replaces the plain message box (tests record the messages).
    void SetMessageBox(controls::ControlMessageBox box) { m_messageBox = std::move(box); }

    // Called by the fields.
    void FocusField(int index, bool selectAll);
    void AdvanceWithValidation(int index);
    void FocusNextOutside(bool next);
    void ShowError(const std::string& text);

    // The messages in the control's language.
    std::string MissingEntryText() const;
    std::string OutOfRangeText(int value) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void LayOutFields();
    void ApplyLook();
    // The field's value, -1 when it is empty.
    int FieldValue(int index) const;

    std::array<CIPAddrEdit*, 4> m_fields{};
    std::array<QRect, 3> m_dots;
    bool m_readOnly = false;
    bool m_noValidation;
    controls::ControlMessageBox m_messageBox;
};
