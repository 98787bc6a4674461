// While a tile's unit opens its TCP link, the operator reads which address is
// being connected; the box goes once the link is open. Screenshot:
// screenshots/tcp_connecting_box.png.
#include "unit_tile_fixture.h"

#include "app/ui/vex_tcx_msg_box.h"

#include <QApplication>
#include <QTextEdit>
#include <QTimer>

namespace {

using namespace tiletest;

// The connecting box while it is up.
CVexTcxMsgBox* ShownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = dynamic_cast<CVexTcxMsgBox*>(widget); box != nullptr && box->isVisible())
            return box;
    }
    return nullptr;
}

TEST_F(UnitTile, TcpLinkOpensUnderABoxNamingTheAddress)
{
    StartSim({.udp = false, .tcp = true});
    tile = MakeTile(CCommInterface::kTcp, sim->TcpPort());
    tile->SetTcpUnitProbe([](const std::string&, int) { return true; });

    // The box is up only while the link opens (the unit's own wait runs the event
    // loop): look for it on every turn of it.
    QString seen;
    QString caption;
    bool greenWithIcon = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CVexTcxMsgBox* const box = ShownBox();
        if (box == nullptr || box->TextControl() == nullptr || !seen.isEmpty())
            return;
        seen = box->TextControl()->toPlainText();
        caption = QString::fromStdString(box->Caption());
        greenWithIcon = box->DialogBackColour() == 0x006400 && box->HasIcon() && box->Buttons().empty();
        EXPECT_TRUE(box->grab().save(QString::fromStdString(windowtest::ScreenshotPath("tcp_connecting_box.png"))));
    });
    watch.start();
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    ASSERT_TRUE(PumpUntil([&] { return tile->GetUnit()->GetConnectionState() == CKplBase::kStateOnline; }));
    watch.stop();

    EXPECT_EQ(seen.trimmed().toStdString(), "Connecting 127.0.0.1   ...");
    EXPECT_EQ(caption.toStdString(), CKplBase::GetApplicationTitle());
    EXPECT_TRUE(greenWithIcon) << "white on dark green, information icon, no buttons";
    EXPECT_EQ(ShownBox(), nullptr) << "the box is gone";
}

TEST_F(UnitTile, ATileRemadeWhileItsLinkOpensIsLeftAlone)
{
    // The link opens under the connecting box, with the event loop running: a
    // dialog's OK then may remake the tile (the overview drops it), and the
    // tile's own connect returns into a tile that is gone.
    StartSim({.udp = false, .tcp = true});
    tile = MakeTile(CCommInterface::kTcp, sim->TcpPort());
    tile->SetTcpUnitProbe([](const std::string&, int) { return true; });
    bool remade = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!remade && ShownBox() != nullptr) {
            remade = true;
            tile.reset();
        }
    });
    watch.start();
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    // The tile's connect has returned by the time this loop ends; the sanitiser
    // sees any use of the tile after it went.
    ASSERT_TRUE(PumpUntil([&] { return remade; }));
    watch.stop();
    EXPECT_EQ(tile, nullptr);
}

} // namespace
