#pragma once
// The console's side of a UDP link on loopback to a simulated unit: settings in
// isolated folders whose slot "1\" names the unit's port, and a product unit
// object (of the test's class) with its data model, kept messages and tile
// window, connected over UDP. A test fixture derives from it (or holds one)
// and closes it before its simulated unit goes.
#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "support/temp_dir.h"
#include "support/unit_tile_window.h"
#include "unit/qx4.h"
#include "unit/unit_services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

template <class Unit = CQx4>
class UdpUnitConsole {
public:
    UdpUnitConsole()
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
    }
    ~UdpUnitConsole() { Close(); }
    UdpUnitConsole(const UdpUnitConsole&) = delete;
    UdpUnitConsole& operator=(const UdpUnitConsole&) = delete;

    // Creates the unit for the simulated unit's UDP port on 127.0.0.1, lets
    // `prepare` set it up further, and connects it; Connect's answer.
    bool ConnectUnit(std::uint16_t port, const std::function<void(Unit&)>& prepare = {})
    {
        WriteInterfaceProfileString("1\\UDP", "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt("1\\UDP", "RemotePort", port, false, &store);
        return ConnectSlot(CCommInterface::kUdp, prepare);
    }

    // Creates the unit for slot "1\" as the settings describe it and connects
    // it over `interfaceType`; Connect's answer.
    bool ConnectSlot(int interfaceType, const std::function<void(Unit&)>& prepare = {})
    {
        UnitServices services;
        services.settings = &store;
        if (prepareServices)
            prepareServices(services);
        unit = std::make_unique<Unit>(std::move(services));
        unit->CreateDataModel();
        unit->SetMessageHistory(std::make_unique<KeptMessages>(messages));
        unit->SetNotifyTarget(tile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
        tile.unit = unit.get();
        if (prepare)
            prepare(*unit);
        return unit->Connect(interfaceType, tile.Handle(), "1\\");
    }

    // Closes the link and drops the unit.
    void Close()
    {
        tile.afterDrain = nullptr;
        tile.unit = nullptr;
        if (unit)
            unit->CloseInterface();
        unit.reset();
    }

    // Completes the services of the next unit created (factories the test hands in).
    std::function<void(UnitServices&)> prepareServices;
    IsolatedFolders folders;
    CProfileStorage store;
    TileWindow tile;
    std::vector<UnitMessage> messages;
    std::unique_ptr<Unit> unit;
};

} // namespace testsupport
