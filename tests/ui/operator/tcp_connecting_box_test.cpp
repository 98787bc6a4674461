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
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = dynamic_cast<CVexTcxMsgBox*>(widget);
            if (box == nullptr || !box->isVisible() || box->TextControl() == nullptr || !seen.isEmpty())
                continue;
            seen = box->TextControl()->toPlainText();
            caption = QString::fromStdString(box->Caption());
            greenWithIcon = box->DialogBackColour() == 0x006400 && box->HasIcon() && box->Buttons().empty();
            EXPECT_TRUE(box->grab().save(QString::fromStdString(windowtest::ScreenshotPath("tcp_connecting_box.png"))));
        }
    });
    watch.start();
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    ASSERT_TRUE(PumpUntil([&] { return tile->GetUnit()->GetConnectionState() == CKplBase::kStateOnline; }));
    watch.stop();

    EXPECT_EQ(seen.trimmed().toStdString(), "Connecting 127.0.0.1   ...");
    EXPECT_EQ(caption.toStdString(), CKplBase::GetApplicationTitle());
    EXPECT_TRUE(greenWithIcon) << "white on dark green, information icon, no buttons";
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<CVexTcxMsgBox*>(widget) != nullptr && widget->isVisible()) << "the box is gone";
}

} // namespace
