// deps: qx4_unit
// Arbitrary bytes as each of the unit files the synchronisation parses into a
// product unit object (listing, information base, configuration base, boards,
// phone book, presets), one after another on the same object, then a change
// notice for that file. The first byte picks the file, the second the kind of
// the notice; the rest is the file. Nothing may read outside the data, and the
// unit object must stay usable.
#include "unit/qx4.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

CQx4& Unit()
{
    static CQx4* unit = [] {
        auto* created = new CQx4;
        created->CreateDataModel();
        // No event loop here: waits end at once instead of sleeping.
        created->CancelWaits();
        return created;
    }();
    return *unit;
}

const char* const kNames[] = {"R:FILESYS.FSI", "R:INFOBASE.INF", "R:CFGBASE.CFS", "H:PCB.PCB",
                              "K:PCB.PCB",     "A:CONTACTS.DAT", "A:PRESET.CFG",  "A:DESK.CDM",
                              "R:TMPCFGB.CFG", "C:OTHER.BIN",    "NONAME",        "A:.CFG"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    CQx4& unit = Unit();
    const std::string name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    unit.ParseReceivedData(name, std::span<const std::uint8_t>(data + 2, size - 2));
    unit.OnUnitFileChanged(name, data[1] % 4);
    return 0;
}
