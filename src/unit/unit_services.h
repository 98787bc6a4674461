#pragma once
// UnitServices: what a unit object is handed by the program instead of
// finding it in globals - the settings store of its links and switches, and
// the factories of the parts whose full kind lives in a higher layer (the
// caller database's phone book and caller records, the GPIO logic's
// processing containers) and of the history its messages for the user go
// through. A default record gives the plain bases of this layer; every unit
// keeps its own copy, so units (and tests) with other records do not meet.
#include "unit/unit_dialogs.h"

#include <functional>
#include <memory>

class CProfileStorage;
class CTtlProcessingContainer;
class LineCallerRecord;
class UnitMessageHistory;
class UnitPhoneBook;
enum class ProcessingContainerKind;

using UnitPhoneBookFactory = std::function<std::unique_ptr<UnitPhoneBook>()>;
using LineCallerRecordFactory = std::function<std::unique_ptr<LineCallerRecord>()>;
using ProcessingContainerFactory = std::function<std::unique_ptr<CTtlProcessingContainer>(ProcessingContainerKind)>;
using UnitMessageHistoryFactory = std::function<std::unique_ptr<UnitMessageHistory>()>;

struct UnitServices {
    // The settings of the unit's links and of the station program start; not
    // owned. Null: the link layer's default store, and no program start.
    CProfileStorage* settings = nullptr;
    // The unit's phone book; unset (or null from it): the plain UnitPhoneBook.
    UnitPhoneBookFactory makePhoneBook;
    // Each line's caller record; unset (or null from it): the plain record.
    LineCallerRecordFactory makeCallerRecord;
    // The product's processing containers; unset (or null from it): the plain container.
    ProcessingContainerFactory makeProcessingContainer;
    // The error reporter: the history every message of the unit for the user
    // goes through; unset (or null from it): the plain history, which records
    // the message and answers with the box's default answer.
    UnitMessageHistoryFactory makeMessageHistory;
    // The dialogs of other subsystems the unit's window operations open.
    UnitDialogs dialogs;
};
