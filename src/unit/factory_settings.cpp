/*
 * Resets a unit to its factory settings and reconnects to it, in an order that matters: the
 * version query goes out only after the restart and the change of speed.
 */
#include "unit/factory_settings.h"

#include "link/v24.h"
#include "unit/kpl_base.h"

#include <memory>

void LoadFactorySettings(CKplBase& unit)
{
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    unit.SendFactorySettings();
    // Flag 0: a plain delay that keeps the windows alive meanwhile.
    unit.WaitPumping(0, kFactorySettingsRestartMs);
    if (alive.expired())
        return;
    if (auto* const serial = dynamic_cast<CV24*>(unit.GetLink())) {
        CV24Parameter parameters;
        serial->LoadParameters(parameters);
        // The other stored parameters were loaded first and are saved back unchanged.
        parameters.baudRate = kFactorySerialBaudRate;
        serial->SaveParameters(parameters);
        serial->ConfigurePort(kFactorySerialBaudRate, 8, 'N', "1");
    }
    unit.SendStringCommand("ver");
    unit.Resynchronise();
}
