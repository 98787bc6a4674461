// The single-control view against the simulated unit: it connects its own
// unit like a tile, shows the connection on its LED, and a unit-changed
// notice leaves its status labels as they are. Screenshot:
// screenshots/single_control_view.png.
#include "unit_tile_fixture.h"

#include "ui/operator/qx4_sco_dlg.h"
#include "unit/kpl_base.h"
#include "unit/tile_view.h"

#include <QApplication>

using namespace tiletest;

namespace {

class SingleControlView : public UnitTile {
protected:
    std::unique_ptr<CQx4ScoDlg> MakeView(int port)
    {
        WriteInterfaceProfileInt("0", "InterfaceType", CCommInterface::kUdp, false, &store);
        WriteInterfaceProfileString("0\\UDP", "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt("0\\UDP", "RemotePort", port, false, &store);
        UnitServices services;
        services.settings = &store;
        auto view = std::make_unique<CQx4ScoDlg>(nullptr, gui, std::move(services));
        view->SetSlot(0);
        return view;
    }
};

TEST_F(SingleControlView, ConnectsItsUnitAndShowsOnlyTheUnitsState)
{
    StartSim({.tcp = false});
    auto view = MakeView(sim->UdpPort());
    ASSERT_TRUE(view->Create(CQx4ScoDlg::kTemplateId, nullptr));
    view->show();
    ASSERT_TRUE(PumpUntil([&] { return view->GetUnit()->GetConnectionState() == CKplBase::kStateOnline; }));
    ASSERT_TRUE(PumpUntil([&] {
        view->UpdateStatus();
        return view->ShownConnectionState() == CKplBase::kStateOnline;
    }));
    EXPECT_EQ(view->StateLed().ImageIndex(), TileLedForState(CKplBase::kStateOnline).image);
    EXPECT_TRUE(view->StateLed().isVisible());
    EXPECT_FALSE(view->IsNoConnectionInfoShown());

    // The labels: no border, the auto-fit font 11..9, grey text on colour 3.
    std::vector<std::string> before;
    for (int k = 0; k < 4; ++k) {
        CAutoFontSizeLabel& label = view->Label(k);
        EXPECT_EQ(label.frameShape(), QFrame::NoFrame) << k;
        EXPECT_EQ(label.FontSize(), 11) << k;
        EXPECT_EQ(label.MinFontSize(), 9) << k;
        EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0x64, 0x64, 0x64)) << k;
        before.push_back(label.text().toStdString());
    }

    // A call arriving changes the unit's lines: the view keeps what it shows.
    ASSERT_TRUE(lines->IncomingCall(1, "0309998877"));
    ASSERT_TRUE(view->Handle().PostCommand(40007, 0));
    QApplication::processEvents();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(view->Label(k).text().toStdString(), before[static_cast<std::size_t>(k)]) << k;

    const std::string path = windowtest::ScreenshotPath("single_control_view.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(view->grab().save(QString::fromStdString(path)));
}

// Without an answering unit the view tells why, as a tile does.
TEST_F(SingleControlView, UnitThatNeverAnswersShowsNoConnection)
{
    auto view = MakeView(1);
    ASSERT_TRUE(view->Create(CQx4ScoDlg::kTemplateId, nullptr));
    view->show();
    ASSERT_TRUE(PumpUntil([&] {
        view->UpdateStatus();
        return view->ShownConnectionState() != CKplBase::kStateOnline && view->IsNoConnectionInfoShown();
    }));
}

} // namespace
