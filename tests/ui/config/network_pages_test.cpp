// The LAN interface, VLAN and SNMP pages of the configuration sheet as an engineer
// uses them on a unit online with the simulated unit: changes made through the
// pages' controls reach the unit, and a page only looked at writes nothing of its
// own (beyond the SNMP page's trap rules). Screenshots: config_sheet_*.png.
#include "config_sheet_fixture.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/basic_information_base.h"
#include "ui/config/pp_line_lan.h"
#include "ui/config/pp_snmp_parameter.h"
#include "ui/config/pp_vlan.h"
#include "ui/config/snmp_page_values.h"
#include "ui/config/vlan_page_values.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>

#include <functional>

using namespace configtest;
using namespace unitwindowtest;

namespace {

// Row of the VLAN list that the tag test edits. What it stores there is read back as tag element
// 1.
constexpr int kVoipRow = 1;
// Enabled in the test configuration although the page's trap table has no record for it, so it
// shows what a store does with traps the page cannot list.
constexpr int kTrapEight = 8;

// A configuration as a studio would have it.
void RealisticNetwork(CQx4ConfigBase& c)
{
    // The parts run in threes of address, mask and gateway: 0 to 2 for the first address, 3 to 5
    // for the second, 6 to 8 for the third, which stays unset here.
    CMultiStringW& lan = c.lanAddresses.GetLanEntry(0)->GetValue();
    const char* parts[] = {"192.168.10.20", "255.255.255.0", "192.168.10.1", "10.20.0.20", "255.255.0.0", ""};
    for (int k = 0; k < 6; ++k)
        lan.SetPart(k, parts[k]);
    c.dnsServer.GetValue() = "192.168.10.2";
    // Control ports 0 to 7 become 10000 to 10007. The test of the default ports button counts on
    // port 3 going back to 10003.
    for (std::size_t k = 0; k < 8; ++k)
        c.controlPorts[k].GetValue() = 10000 + static_cast<std::uint32_t>(k);
    c.controlPorts[8].GetValue() = 10100;
    // Stream ports step by two: 5004, 5006 and so on up to 5014.
    for (std::size_t k = 0; k < 6; ++k)
        c.audioStreamPorts[k].GetValue() = 5004 + 2 * static_cast<std::uint32_t>(k);
    // Accessible from the second address, link type 1, speed bits 2 (kept).
    c.ipFlags.GetValue() = (1u << 28) | (1u << 4) | (1u << 7) | (2u << 1);

    c.vlanEnabled.GetValue() = 1;
    // The top three bits of a tag value hold the priority, the low twelve the identifier. Here
    // that is priority 5 with identifier 0, or 40960, which the page shows as "0 (Priority only)".
    SetVlanTag(c, 0, {kVlanTpidTag, static_cast<std::uint16_t>((5u << 13) | 0u)});
    SetVlanTag(c, 2, {kVlanTpidTag, 77}); // no row shows element 2
    // Priority 3, bit 12 set and identifier 20, together 28692. Row 3 of the list edits this
    // element, not element 3, and the tag test expects the whole value to survive the loss of the
    // tag.
    SetVlanTag(c, 4, {kVlanTpidTag, static_cast<std::uint16_t>((3u << 13) | (1u << 12) | 20u)});

    c.snmpFlags.GetValue() = 1u | (1u << 4) | (1u << 9);
    CMultiStringW& communities = c.snmpCommunities.GetValue();
    communities.SetPart(0, "public");
    communities.SetPart(1, "studio");
    communities.SetPart(2, "traps");
    c.snmpPort.GetValue() = 161;
    c.nmsAddresses.GetValue().SetPart(0, "192.168.10.200");
    c.nmsAddresses.GetValue().SetPart(1, "10.20.0.5");
    c.nmsPorts[0].GetValue() = 162;
    c.nmsPorts[1].GetValue() = 1162;
    c.snmpDescription.GetValue() = "Hybrid Studio 1";
    c.snmpContact.GetValue() = "engineering@radio.example";
    c.snmpLocation.GetValue() = "Building B";
    // Each trap has a part in the SNMP tests: 128 is "Cold Start", 46 gets a new category, 39 must
    // keep its own, and 8 is not in the page's table. Change the set only together with those
    // expectations.
    for (const unsigned trap : {0u, 4u, 8u, 39u, 46u, 128u})
        c.snmpTrapEnables.EnableTrap(trap, true);
    // Trap 46 starts in category 1 so that picking category 2 is a real change. Trap 39 is never
    // edited and shows that its neighbours keep theirs.
    c.snmpCategories.SetAlarmCategory(46, 1);
    c.snmpCategories.SetAlarmCategory(39, 3);
    c.nmsAliases.GetValue().SetPart(0, "Critical");
    c.nmsAliases.GetValue().SetPart(1, "Major");
}

// Gives each test a unit online with the same known configuration, and a way to read back what an
// Apply sent to it.
class NetworkPagesTest : public ConfigurationSheetTest {
protected:
    CQx4& RealisticUnit()
    {
        // The simulated unit is edited first and then read, so the program gets these values the
        // way it would from a real unit.
        CQx4& unit = OnlineUnit();
        sync->EditConfiguration(RealisticNetwork);
        unit.ReadConfigBase();
        // The read finishes while events are pumped, so this waits until the SNMP port of
        // RealisticNetwork has arrived. A test that edits the configuration again needs a wait of
        // its own on a value it changed.
        EXPECT_TRUE(PumpUntil([&] { return unit.GetQx4ConfigBase()->snmpPort.GetValue() == 161; }));
        return unit;
    }
    // The configuration the unit received after Apply and Cancel.
    std::unique_ptr<CQx4ConfigBase> ReceivedAfterApply(CQx4& unit)
    {
        // Apply sends the configuration as a file transfer. Reading before the count of transfers
        // is back to zero could find no file or only part of one. The result can be null, so
        // callers assert on it before use.
        EXPECT_TRUE(PumpUntil([&] { return unit.GetFileTransfers().Manager().GetTransferCount() == 0; }));
        return Received(TemporaryFile(unit));
    }
};

// The wanted page must have been selected before the call, since the cast gives null for a page of
// another class.
template <class Page>
Page& ActivePage(CpsQx4& sheet)
{
    auto* page = dynamic_cast<Page*>(sheet.GetActivePage());
    EXPECT_NE(page, nullptr);
    return *page;
}

// The offset counts from the top left corner of the cell. Without one, or with an offset of 0/0,
// which Qt also calls null, the click goes to the centre.
void ClickCell(CEasyListCtrl& list, int row, int column, QPoint offset = {})
{
    const QRect cell = list.GetCellRect(row, column);
    ASSERT_FALSE(cell.isEmpty()) << row << "/" << column;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      offset.isNull() ? cell.center() : cell.topLeft() + offset);
}

// Clicks the check indicator itself and not the middle of the cell, asking the list's style where
// it draws the box in column 0.
void ClickCheckBox(CEasyListCtrl& list, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualRect(list.Model().index(row, 0));
    // The style lays out a rectangle for the box only for an item that is said to have one.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Picks the item of that text in the open drop-down list of the combo.
void PickInPopup(QComboBox& combo, const QString& text)
{
    // The search gives -1 for an unknown text, which the next line turns into a failure that names
    // the text.
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    QAbstractItemView* view = combo.view();
    // The click that opens the list has to come before this call. A closed list fails here instead
    // of taking a click nobody could make.
    ASSERT_TRUE(view->isVisible());
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
}

// Goes through key events, so the field filters its input as it does for a user: "ab99999" typed
// into a port field leaves "99999". An empty text just clears the field.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST_F(NetworkPagesTest, LanPageShowsTheUnitsAddressesUnderDhcpAndWritesPorts)
{
    CQx4& unit = RealisticUnit();
    unit.GetInfoBase()->lanIpAddress[0].GetBytes() = {192, 168, 10, 57};
    unit.GetInfoBase()->lanIpAddress5[0].GetBytes() = {192, 168, 10, 1};
    QStringList accessItems;
    QString accessShown;
    QString linkShown;
    bool editsHidden = false;
    QString currentAddress;
    QString currentMask;
    // These steps run while OpenOwnConfiguration below has the sheet open. Controls are gone once
    // it is closed, so the steps copy what they see into locals that are checked afterwards.
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "LAN Interface");
        auto& page = ActivePage<CppLineLan>(sheet);
        for (int k = 0; k < page.AccessibleFromCombo()->count(); ++k)
            accessItems << page.AccessibleFromCombo()->itemText(k);
        accessShown = page.AccessibleFromCombo()->currentText();
        linkShown = page.LinkTypeCombo()->currentText();
        Save(sheet, "lan_interface");

        QTest::mouseClick(page.DhcpCheck(), Qt::LeftButton);
        // DHCP replaces the first address and the DNS server only, so the edit of the second
        // address, part 3, has to stay visible.
        editsHidden =
            !page.AddressEdit(0)->isVisible() && !page.DnsEdit()->isVisible() && page.AddressEdit(3)->isVisible();
        currentAddress = page.CurrentAddress(0)->text();
        currentMask = page.CurrentAddress(1)->text();
        Save(sheet, "lan_interface_dhcp");

        Retype(page.ControlPortEdit(0), "12345");
        Retype(page.StreamPortEdit(0), "7000");
        // The third address was empty and is typed while DHCP is on, which shows that the
        // additional addresses can still be edited then.
        Retype(page.AddressEdit(6), "172.16.0.9");
        Click(sheet, ID_APPLY_NOW);
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    // The empty third address gets no entry, and the choice of all addresses comes last.
    EXPECT_EQ(accessItems,
              (QStringList{"LAN : 192.168.10.20", "LAN : 10.20.0.20", "All IP Addresses (not recommended)"}));
    EXPECT_EQ(accessShown, "LAN : 10.20.0.20");
    EXPECT_EQ(linkShown, "Type 1");
    EXPECT_TRUE(editsHidden);
    EXPECT_EQ(currentAddress, "192.168.10.57");
    EXPECT_EQ(currentMask, ""); // the unit reports 0

    const auto received = ReceivedAfterApply(unit);
    ASSERT_NE(received, nullptr);
    // Only bit 0, DHCP, is added to the stored flags: 268435604 becomes 268435605. The speed bits,
    // which the steps never touch, have to come back unchanged.
    EXPECT_EQ(received->ipFlags.GetValue(), 1u | (1u << 28) | (1u << 4) | (1u << 7) | (2u << 1));
    EXPECT_EQ(received->controlPorts[0].GetValue(), 12345u);
    EXPECT_EQ(received->audioStreamPorts[0].GetValue(), 7000u);
    EXPECT_EQ(received->lanAddresses.GetLanEntry(0)->GetValue().GetPart(6), "172.16.0.9");
    EXPECT_EQ(received->lanAddresses.GetLanEntry(0)->GetValue().GetPart(3), "10.20.0.20");
}

// A text typed (or pasted) into an address or port field of a page is refused
// with the field's message when Apply is clicked, the focus goes to that field,
// shown, with its text selected, and nothing reaches the unit. The address
// control's messages are English, German only on a German desktop. Turning
// DHCP on checks the addresses it is about to hide. Screenshots:
// lan_interface_refused_*.png.
TEST_F(NetworkPagesTest, TextsThatAreNoAddressOrPortAreRefusedOnAShownFieldAndNotSent)
{
    const std::string portRange = "Please enter an integer between 0 and 65535.";
    // Builds the English message around the offending number alone, not the whole address. The
    // caller passes the quotation marks where the message has them.
    const auto notValid = [](const std::string& shown) {
        return shown + " is not a valid entry. Please enter a value between 0 and 255 for this field.";
    };
    const std::string missing = "Missing entry in IP address.";
    // Pasted sends the text through the clipboard, which the case with a zero character uses in
    // place of key strokes.
    enum class Entry { Typed, Pasted };
    struct Case {
        const char* name;
        const char* page;
        // A function and not a pointer, because the field exists only while the sheet of its case
        // is open.
        std::function<QLineEdit*(QWidget&)> field;
        QString text;
        std::string message;
        std::string title = "Error";
        Entry entry = Entry::Typed;
        bool clickDhcp = false; // DHCP is clicked in place of Apply first
        QLocale locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        // A null string means the field is expected to hold the whole text. Null and empty differ
        // here: an empty string would expect an empty field.
        QString kept = {};        // what the field holds, when it takes not all of the text
        bool portsLocked = false; // "Port Addresses" is unticked before Apply
    };
    // The cast is to a reference, so a case whose field belongs to another page than the one it
    // names throws instead of going on.
    const auto lan = [](QWidget& page) -> CppLineLan& {
        return dynamic_cast<CppLineLan&>(page);
    };
    const auto snmp = [](QWidget& page) -> CppSnmpParameter& {
        return dynamic_cast<CppSnmpParameter&>(page);
    };
    const auto address = [&](int part) {
        // The part is captured by value because the returned function outlives this call and its
        // parameter.
        return [&, part](QWidget& p) -> QLineEdit* {
            return lan(p).AddressEdit(part);
        };
    };
    const auto dns = [&](QWidget& p) -> QLineEdit* {
        return lan(p).DnsEdit();
    };
    // A hundred nines as the last number. The message is expected to quote the first twenty of
    // them followed by an ellipsis.
    const QString longDigits = QStringLiteral("1.2.3.") + QString(100, QLatin1Char('9'));
    const Case cases[] = {
        {"out of range", "LAN Interface", address(0), "999.1.1.1", notValid("999")},
        {"a field missing", "LAN Interface", address(4), "255.255.0", missing},
        {"a field empty", "LAN Interface", address(8), "10..0.1", missing},
        {"out of range in the DNS", "LAN Interface", dns, "192.168.300.2", notValid("300")},
        {"blanks around", "LAN Interface", address(3), " 1.2.3.4 ",
         "\" 1.2.3.4 \" has blanks before or after the address. Please remove them."},
        {"another base", "LAN Interface", address(6), "0x7f.1.1.1", notValid("\"0x7f\"")},
        {"a run of digits", "LAN Interface", dns, longDigits, notValid("\"" + std::string(20, '9') + "\xE2\x80\xA6\"")},
        {"IPv6 with a zero character", "LAN Interface", address(5), QStringLiteral("2001:db8::1") + QChar(0),
         "\"2001:db8::1?\" is no IPv6 address.", "Error", Entry::Pasted},
        {"on a German desktop", "LAN Interface", address(1), "255.255.256.0",
         "256 ist kein g\xC3\xBCltiger Eintrag.  Bitte geben Sie einen Wert zwischen 0 und 255 f\xC3\xBCr diese "
         "Feld ein.",
         "Fehler", Entry::Typed, false, QLocale(QLocale::German, QLocale::Germany)},
        {"DHCP about to hide it", "LAN Interface", address(2), "999.1.1.1", notValid("999"), "Error", Entry::Typed,
         true},
        {"DHCP about to hide the DNS", "LAN Interface", dns, "1.2.3", missing, "Error", Entry::Typed, true},
        {"an empty port", "LAN Interface", [&](QWidget& p) { return lan(p).ControlPortEdit(2); }, "", portRange},
        {"letters are not taken", "LAN Interface", [&](QWidget& p) { return lan(p).ControlPortEdit(1); }, "ab99999",
         portRange, "Error", Entry::Typed, false, QLocale(QLocale::English, QLocale::UnitedKingdom), "99999"},
        {"an empty port locked by its group check",
         "LAN Interface",
         [&](QWidget& p) { return lan(p).ControlPortEdit(8); },
         "",
         portRange,
         "Error",
         Entry::Typed,
         false,
         QLocale(QLocale::English, QLocale::UnitedKingdom),
         {},
         true},
        {"a port too large", "LAN Interface", [&](QWidget& p) { return lan(p).StreamPortEdit(0); }, "70000", portRange},
        {"SNMP port", "SNMP", [&](QWidget& p) { return snmp(p).PortEdit(); }, "65536", portRange},
        {"SNMP empty port", "SNMP", [&](QWidget& p) { return snmp(p).NmsPortEdit(1); }, "", portRange},
        {"SNMP address", "SNMP", [&](QWidget& p) { return snmp(p).NmsAddressEdit(1); }, "10.20.0.256", notValid("256")},
        {"SNMP port of a manager", "SNMP", [&](QWidget& p) { return snmp(p).NmsPortEdit(0); }, "99999", portRange},
    };
    // One unit serves all cases. This works because a refused entry is never sent, so every case
    // finds the stored configuration as it was.
    CQx4& unit = RealisticUnit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windowtest::PopupTexts box;
        bool focused = false;
        bool shown = false;
        bool dhcp = false;
        QString kept;
        WhenSheetOpens([&](CpsQx4& sheet) {
            // Set before the page is selected. Widgets without a locale of their own take it from
            // the sheet, and the address messages choose their language by it.
            sheet.setLocale(c.locale);
            SelectPage(sheet, c.page);
            QWidget& page = *sheet.GetActivePage();
            QLineEdit* field = c.field(page);
            if (c.entry == Entry::Typed) {
                Retype(field, c.text);
            } else {
                QApplication::clipboard()->setText(c.text);
                // Empties the field first, so the paste does not add to the stored text.
                Retype(field, {});
                QTest::keySequence(field, QKeySequence::Paste);
            }
            // Read before Apply, as this is what the field accepted, which can be less than what
            // was typed.
            kept = field->text();
            // The first box is read, shown in a screenshot, and every box closed with its button.
            QTimer poll;
            // A message box runs its own event loop inside the click that raises it, and the click
            // returns only after the box is closed. The timer fires in that loop, so it has to be
            // running before Apply or DHCP is clicked.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* up = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (up == nullptr || !up->isVisible())
                    return;
                // Only the first box counts for the expectations. Later ones are merely closed, so
                // that the steps can go on.
                if (!box.seen) {
                    box = {up->windowTitle().toStdString(), up->text().toStdString(), true};
                    Save(*up, "lan_interface_refused_" + QString::fromLatin1(c.name).replace(' ', '_').toStdString());
                }
                QTest::mouseClick(up->button(QMessageBox::Ok), Qt::LeftButton);
            });
            poll.start(5);
            // Unticking the group check disables the port fields. The refusal then has to enable
            // the field again, since the checks below want it ready for input.
            if (c.portsLocked) {
                QTest::mouseClick(lan(page).PortCheck(), Qt::LeftButton);
                EXPECT_FALSE(field->isEnabled());
            }
            // The click on DHCP is itself what raises the message here. The state of the check box
            // is read after the box is closed and must still be off.
            if (c.clickDhcp) {
                QTest::mouseClick(lan(page).DhcpCheck(), Qt::LeftButton);
                dhcp = lan(page).DhcpCheck()->isChecked();
            } else {
                Click(sheet, ID_APPLY_NOW);
            }
            shown = field->isVisible() && field->isEnabled();
            // Asks the window for its focus widget, which also works when the window is not the
            // active one. For an empty port the selection and the text are both empty and so
            // compare equal.
            focused = field->window()->focusWidget() == field && field->selectedText() == field->text();
            Click(sheet, IDCANCEL);
        });
        OpenOwnConfiguration(unit);
        EXPECT_EQ(kept, c.kept.isNull() ? c.text : c.kept);
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.body, c.message);
        // The title is compared for address messages only, so the title in a port case has no
        // effect.
        if (c.message != portRange)
            EXPECT_EQ(box.title, c.title);
        EXPECT_TRUE(shown) << "the refused field is shown and takes input";
        EXPECT_TRUE(focused) << "the refused field has the focus, its text selected";
        EXPECT_FALSE(dhcp) << "DHCP stays off until its addresses are mended";
        // The other tests read the received configuration from this temporary file, so a file
        // never opened means that nothing was sent.
        EXPECT_EQ(Opens(TemporaryFile(unit)), 0) << "a configuration was sent with " << kept.toStdString();
    }
}

// With DHCP on, the page checks what it shows: stored texts under the hidden
// edits (accepted before they were checked) go back as they are, and a port
// changed meanwhile reaches the unit without a word.
TEST_F(NetworkPagesTest, UnderDhcpTheHiddenStoredAddressesDoNotStopApply)
{
    CQx4& unit = RealisticUnit();
    sync->EditConfiguration([](CQx4ConfigBase& c) {
        // A blank in front, an IPv6 address with a zone and, for the DNS server, a blank behind.
        // All three belong to fields that DHCP hides.
        c.lanAddresses.GetLanEntry(0)->GetValue().SetPart(0, " 192.168.10.20");
        c.lanAddresses.GetLanEntry(0)->GetValue().SetPart(2, "fe80::1%eth0");
        c.dnsServer.GetValue() = "1.2.3.4 ";
        // Sets bit 0, so the page opens with DHCP already on and never gets the click that would
        // check the addresses.
        c.ipFlags.GetValue() |= 1u;
    });
    unit.ReadConfigBase();
    // The SNMP port was already 161 before this edit, so the wait is for the DHCP bit, which only
    // the new configuration has.
    ASSERT_TRUE(PumpUntil([&] { return (unit.GetQx4ConfigBase()->ipFlags.GetValue() & 1u) != 0; }));
    windowtest::PopupTexts box;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "LAN Interface");
        auto& page = ActivePage<CppLineLan>(sheet);
        Retype(page.ControlPortEdit(0), "12345");
        // Has to exist before the click, because a box raised by Apply would keep the click from
        // returning.
        const windowtest::PopupReader popup(&sheet);
        Click(sheet, ID_APPLY_NOW);
        box = popup.Texts();
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_FALSE(box.seen) << box.title << ": " << box.body;
    const auto received = ReceivedAfterApply(unit);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->controlPorts[0].GetValue(), 12345u);
    const CMultiStringW& addresses = received->lanAddresses.GetLanEntry(0)->GetValue();
    // The stored texts must come back character for character, including the blanks. A page that
    // trimmed or cleared its hidden fields would fail here.
    EXPECT_EQ(addresses.GetPart(0), " 192.168.10.20");
    EXPECT_EQ(addresses.GetPart(2), "fe80::1%eth0");
    EXPECT_EQ(received->dnsServer.GetValue(), "1.2.3.4 ");
    EXPECT_EQ(received->ipFlags.GetValue() & 1u, 1u);
}

TEST_F(NetworkPagesTest, LanPageDefaultPortsAndAddressesThatDoNotFit)
{
    CQx4& unit = RealisticUnit();
    std::string refusal;
    bool stayed = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "LAN Interface");
        auto& page = ActivePage<CppLineLan>(sheet);
        // Both ports are moved off their stored values before the button is clicked, so it shows
        // which of them it resets: control port 3 goes back to 10003 while stream port 2 keeps
        // 6000.
        Retype(page.ControlPortEdit(3), "1");
        Retype(page.StreamPortEdit(2), "6000");
        QTest::mouseClick(page.DefaultPortsButton(), Qt::LeftButton);
        // Nine texts of 20 characters are more than the address list holds.
        for (int part = 0; part < kLanAddressParts; ++part)
            Retype(page.AddressEdit(part), "2001:db8:0:0:0:0:0:1");
        {
            const windowtest::PopupReader popup(&sheet);
            // Leaving the page makes it store its fields. Nine texts come to 180 characters and
            // are refused, so the sheet has to stay on this page.
            SelectPage(sheet, "General");
            EXPECT_TRUE(PumpUntil([&] { return popup.Texts().seen; }));
            refusal = popup.Texts().body;
        }
        stayed = sheet.GetActivePage() == &page;
        // Emptying parts 5 to 8 leaves five texts with 100 characters in all, which fit, and the
        // Apply that follows goes through.
        for (int part = 5; part < kLanAddressParts; ++part)
            Retype(page.AddressEdit(part), "");
        Click(sheet, ID_APPLY_NOW);
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_NE(refusal.find("too long"), std::string::npos) << refusal;
    EXPECT_TRUE(stayed);
    const auto received = ReceivedAfterApply(unit);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->controlPorts[3].GetValue(), 10003u);
    EXPECT_EQ(received->controlPorts[8].GetValue(), 10100u);
    EXPECT_EQ(received->audioStreamPorts[2].GetValue(), 6000u); // not a control port
    // Part 4 is the last one left filled, so it shows that the list was stored up to its end.
    EXPECT_EQ(received->lanAddresses.GetLanEntry(0)->GetValue().GetPart(4), "2001:db8:0:0:0:0:0:1");
}

TEST_F(NetworkPagesTest, VlanPageEditsTagsInPlace)
{
    CQx4& unit = RealisticUnit();
    QString priorityOnly;
    QString noneRowPriority;
    bool noEditorOnUntaggedRow = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "VLAN");
        auto& page = ActivePage<CppVLan>(sheet);
        CEasyListCtrl& list = *page.List();
        // Read before any edit, while row 0 still has the identifier 0 that stands for a tag with
        // a priority only.
        priorityOnly = QString::fromStdString(list.GetItemText(0, CppVLan::kVlanIdColumn));
        Save(sheet, "vlan");

        // VoIP gets a tag, then a priority, then the identifier 5000 (stored as 4094).
        ClickCell(list, kVoipRow, CppVLan::kTpidColumn);
        ASSERT_NE(list.ComboEditor(), nullptr);
        PickInPopup(*list.ComboEditor(), "802.1QTag");
        ClickCell(list, kVoipRow, CppVLan::kPriorityColumn);
        PickInPopup(*list.ComboEditor(), "6 (Voice)");
        // The order of these steps matters: a row without a tag opens no editor, so VoIP needs its
        // tag before the priority and the identifier can be set.
        ClickCell(list, kVoipRow, CppVLan::kVlanIdColumn);
        ASSERT_TRUE(list.EditEditor()->isVisible());
        QTest::keyClicks(list.EditEditor(), "5000");
        // Tab stores and moves on to the next row with a tag; the SNMP row has none.
        QTest::keyClick(list.EditEditor(), Qt::Key_Tab);
        QCoreApplication::processEvents(); // the list's posted move
        noEditorOnUntaggedRow = !list.EditEditor()->isVisible();
        // Row 0's identifier 0 becomes 1.
        ClickCell(list, 0, CppVLan::kVlanIdColumn);
        QTest::keyClicks(list.EditEditor(), "0");
        ClickCell(list, 0, CppVLan::kServiceColumn); // away: the edit loses the focus
        // The DHD row loses its tag; its priority and identifier bits stay.
        ClickCell(list, 3, CppVLan::kTpidColumn);
        PickInPopup(*list.ComboEditor(), "none");
        // The cell has to look empty although the priority bits are still stored. The check of
        // element 4 below covers the stored side.
        noneRowPriority = QString::fromStdString(list.GetItemText(3, CppVLan::kPriorityColumn));
        Save(sheet, "vlan_edited");
        Click(sheet, ID_APPLY_NOW);
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(priorityOnly, "0 (Priority only)");
    EXPECT_TRUE(noEditorOnUntaggedRow);
    EXPECT_EQ(noneRowPriority, "");
    const auto received = ReceivedAfterApply(unit);
    ASSERT_NE(received, nullptr);
    // Priority 6 with identifier 4094 gives 49152 + 4094 = 53246. The typed 5000 does not fit the
    // twelve bits of the identifier and is limited to 4094.
    EXPECT_EQ(GetVlanTag(*received, 1), (VlanTag{kVlanTpidTag, static_cast<std::uint16_t>((6u << 13) | 4094u)}));
    EXPECT_EQ(GetVlanTag(*received, 0), (VlanTag{kVlanTpidTag, static_cast<std::uint16_t>((5u << 13) | 1u)}));
    // Choosing "none" clears the tag type to 0 and leaves the value at 28692, so the old priority
    // and identifier are not lost.
    EXPECT_EQ(GetVlanTag(*received, 4), (VlanTag{0, static_cast<std::uint16_t>((3u << 13) | (1u << 12) | 20u)}));
    // No row edits this element, so storing the page must pass it through unchanged.
    EXPECT_EQ(GetVlanTag(*received, 2), (VlanTag{kVlanTpidTag, 77}));
    EXPECT_EQ(received->vlanEnabled.GetValue(), 1);
}

// The service column is a fifth of the list wide or so: a name it cuts shows
// whole in a tip over its cell; a name that fits brings no tip.
TEST_F(NetworkPagesTest, VlanPageShowsACutServiceNameInATip)
{
    CQx4& unit = RealisticUnit();
    std::vector<std::pair<std::string, QString>> tips; // name, tip shown over it
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "VLAN");
        CEasyListCtrl& list = *ActivePage<CppVLan>(sheet).List();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            // A tip still on the screen would be counted for the next row, and short names would
            // seem to have one.
            QToolTip::hideText(); // the tip of the row before fades out first
            ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
            const QRect cell = list.visualRect(list.model()->index(row, CppVLan::kServiceColumn));
            // The event is sent straight to the list, so the test need not move the mouse and wait
            // for the hover delay. It takes the position both within the viewport and on the
            // screen.
            QHelpEvent hover(QEvent::ToolTip, cell.center(), list.viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(list.viewport(), &hover);
            // An empty string stands for no tip, so the comparison below covers both the names
            // that need one and those that must not have one.
            tips.emplace_back(list.GetItemText(row, CppVLan::kServiceColumn),
                              QToolTip::isVisible() ? QToolTip::text() : QString());
        }
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    // The two long names are cut at the page's width; the short ones are not.
    const std::vector<std::pair<std::string, QString>> expected = {
        {"PC Control & PRETALK Streaming", "PC Control & PRETALK Streaming"},
        {"VoIP", ""},
        {"SNMP", ""},
        {"DHD", ""},
        {"Ember+", ""},
        {"Remote Light Protocol", "Remote Light Protocol"},
    };
    EXPECT_EQ(tips, expected);
}

TEST_F(NetworkPagesTest, SnmpPageKeepsColdStartAndSetsCategories)
{
    CQx4& unit = RealisticUnit();
    QStringList nmsItems;
    QString nmsShown;
    bool coldStartAfterClearAll = false;
    bool coldStartAfterUncheck = false;
    QString categoryShown;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "SNMP");
        auto& page = ActivePage<CppSnmpParameter>(sheet);
        // Unlike the access list of the LAN page, this one offers single addresses only and has no
        // entry for all of them.
        for (int k = 0; k < page.NmsLanCombo(1)->count(); ++k)
            nmsItems << page.NmsLanCombo(1)->itemText(k);
        nmsShown = page.NmsLanCombo(1)->currentText();
        Save(sheet, "snmp");
        Retype(page.CommunityEdit(1), "newsroom");
        page.Tabs()->setCurrentIndex(1);
        CEasyListCtrl& list = *page.TrapList();
        Save(sheet, "snmp_traps");

        // "Cold Start" has to survive this button, while the other traps lose their check mark.
        QTest::mouseClick(page.ClearAllButton(), Qt::LeftButton);
        coldStartAfterClearAll = list.GetCheck(page.RowOfTrap(128));
        // Unchecks "Cold Start" by hand and checks trap 4, which the button has just cleared. The
        // store is expected to keep the second change and undo the first.
        ClickCheckBox(list, page.RowOfTrap(128));
        ClickCheckBox(list, page.RowOfTrap(4));
        // Leaving the page stores; coming back shows "Cold Start" checked again.
        SelectPage(sheet, "General");
        // The references to the page and its list are used again after this, so the steps rely on
        // the sheet keeping the same page object.
        SelectPage(sheet, "SNMP");
        coldStartAfterUncheck = list.GetCheck(page.RowOfTrap(128));

        const int sip = page.RowOfTrap(46);
        // The row has to be scrolled into view first, since the click goes to its place on the
        // screen.
        list.scrollTo(list.Model().index(sip, 0));
        ClickCell(list, sip, CppSnmpParameter::kCategoryColumn);
        ASSERT_TRUE(list.ComboEditor()->isVisible());
        PickInPopup(*list.ComboEditor(), "Category B");
        categoryShown = QString::fromStdString(list.GetItemText(sip, CppSnmpParameter::kCategoryColumn));
        Click(sheet, ID_APPLY_NOW);
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(nmsItems.join('|').toStdString(), "LAN : 192.168.10.20|LAN : 10.20.0.20");
    EXPECT_EQ(nmsShown, "LAN : 10.20.0.20");
    EXPECT_TRUE(coldStartAfterClearAll);
    EXPECT_TRUE(coldStartAfterUncheck);
    EXPECT_EQ(categoryShown, "Category B");
    const auto received = ReceivedAfterApply(unit);
    ASSERT_NE(received, nullptr);
    // Covers numbers the page does not list as well: trap 8 was enabled in the unit and must be
    // off after the store.
    for (unsigned trap = 0; trap < 160; ++trap)
        EXPECT_EQ(received->snmpTrapEnables.IsTrapEnabled(trap), trap == 4 || trap == 128) << trap;
    // "Category B" is stored as 2, where the unit had 1 before.
    EXPECT_EQ(received->snmpCategories.GetAlarmCategory(46), 2u);
    EXPECT_EQ(received->snmpCategories.GetAlarmCategory(39), 3u);
    EXPECT_EQ(received->snmpCommunities.GetValue().GetPart(1), "newsroom");
    EXPECT_EQ(received->snmpCommunities.GetValue().GetPart(2), "traps");
}

// Opening and leaving a page without a change leaves the copy as it was, apart
// from the writes the page makes on every store.
TEST_F(NetworkPagesTest, PagesOnlyLookedAtWriteNothingOfTheirOwn)
{
    struct Case {
        const char* page;
        // Makes the changes to the expected copy that the page makes on every store. It does
        // nothing for pages that must leave the copy alone.
        std::function<void(CQx4ConfigBase&)> everyStore;
    };
    const Case cases[] = {
        {"LAN Interface",
         [](CQx4ConfigBase&) {
         }},
        {"VLAN",
         [](CQx4ConfigBase&) {
         }},
        {"SNMP",
         [](CQx4ConfigBase& c) {
             // Enables rebuilt from the table (trap 8 is not in it), foreign categories dropped.
             std::vector<int> enabled;
             // Records with a negative trap number have no enable bit to look up and are skipped.
             for (const SnmpTrapRecord& r : Qx4SnmpTrapTable().records) {
                 if (r.trap >= 0 && c.snmpTrapEnables.IsTrapEnabled(static_cast<unsigned>(r.trap)))
                     enabled.push_back(r.trap);
             }
             StoreSnmpTraps(Qx4SnmpTrapTable(), enabled, c);
         }},
    };
    CQx4& unit = RealisticUnit();
    // Values the pages show but do not list: a link type, a version, an unknown VLAN switch value.
    sync->EditConfiguration([](CQx4ConfigBase& c) {
        // Adding 3 to the link type bits, which held 1, makes the field 3. The version bits on the
        // next line change in the same way. A page that replaced an unlisted value with a listed
        // one would change the copy.
        c.ipFlags.GetValue() |= 3u << 7;
        c.snmpFlags.GetValue() |= 3u << 4;
        c.vlanEnabled.GetValue() = 2;
        // A category on a trap outside the table, which the SNMP page is expected to drop when it
        // stores.
        c.snmpCategories.SetAlarmCategory(kTrapEight, 4);
    });
    unit.ReadConfigBase();
    ASSERT_TRUE(PumpUntil([&] { return unit.GetQx4ConfigBase()->vlanEnabled.GetValue() == 2; }));
    for (const Case& c : cases) {
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
        CQx4ConfigBase expected;
        WhenSheetOpens([&](CpsQx4& sheet) {
            SelectPage(sheet, c.page);
            before = ImageOf(sheet.GetCopy(), 3);
            // Taken once the page is shown and before it is left, so the comparison covers just
            // what leaving the page writes.
            expected = sheet.GetCopy();
            // Changing to another page is what makes the first one store. Cancel then discards the
            // copy, so the next case starts from the unit's configuration again.
            SelectPage(sheet, "General");
            after = ImageOf(sheet.GetCopy(), 3);
            Click(sheet, IDCANCEL);
        });
        OpenOwnConfiguration(unit);
        c.everyStore(expected);
        EXPECT_FALSE(before.empty());
        // Compares whole images, so a change in a field this test does not name is noticed too.
        EXPECT_EQ(after, ImageOf(expected, 3)) << c.page;
    }
}

} // namespace
