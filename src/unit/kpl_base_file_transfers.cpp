// CKplBase: the unit object's entry points of the unit file transfer, which
// its UnitFileTransfers runs.
#include "unit/kpl_base.h"

#include "unit/unit_file_transfers.h"

#include <algorithm>

// Creates the transfer object on the first call and returns the same one as long as the unit holds
// it. It has to be owned by a shared_ptr, because the handlers below call shared_from_this on it.
UnitFileTransfers& CKplBase::GetFileTransfers()
{
    if (!m_fileTransfers)
        m_fileTransfers = std::make_shared<UnitFileTransfers>(*this);
    return *m_fileTransfers;
}

bool CKplBase::OnFileTransferTelegram(const CBasicTelegram& telegram)
{
    // The handlers may destroy this object, which lets go of its transfers.
    const std::shared_ptr<UnitFileTransfers> keep = GetFileTransfers().shared_from_this();
    // Called through keep, since m_fileTransfers may already be gone when the handler returns.
    return keep->Protocol().OnFileTransferTelegram(telegram);
}

int CKplBase::ReadUnitFile(std::string_view name)
{
    return GetFileTransfers().Protocol().ReadUnitFile(name);
}

int CKplBase::EraseUnitFile(std::string_view name)
{
    return GetFileTransfers().Protocol().EraseUnitFile(name);
}

int CKplBase::WriteUnitFile(std::string_view name, int attribute, bool checkSpace, const std::uint8_t* data,
                            std::size_t size, std::uint32_t dateWord, std::uint32_t timeWord)
{
    UnitFileTransfers& transfers = GetFileTransfers();
    // The drive is the text before the first colon: "A:X.CFG" gives "A". Without a colon find
    // returns npos, which min cuts to the name's length, so the whole name counts as the drive.
    const std::string_view drive = name.substr(0, std::min(name.find(':'), name.size()));
    return transfers.Protocol().WriteUnitFile(name, attribute, checkSpace, data, size, dateWord, timeWord,
                                              transfers.GetFreeSectors(drive));
}

int CKplBase::AbortTransferOfFile(std::string_view name)
{
    // The end handlers may destroy this object, which lets go of its transfers.
    const std::shared_ptr<UnitFileTransfers> keep = GetFileTransfers().shared_from_this();
    return keep->Protocol().AbortTransferOfFile(name);
}

bool CKplBase::OnFileTransferTimer(int timerId)
{
    // Holds the transfers until the timer handler returns, as for a telegram.
    const std::shared_ptr<UnitFileTransfers> keep = GetFileTransfers().shared_from_this();
    return keep->Protocol().OnFileTransferTimer(timerId);
}

bool CKplBase::AddTransferName(const std::string& name)
{
    return GetFileTransfers().AddName(name);
}

bool CKplBase::RemoveTransferName(const std::string& name)
{
    return GetFileTransfers().RemoveName(name);
}

// Asks the member directly: a const query must not create the transfer object, and without one no
// name is registered.
bool CKplBase::IsTransferName(const std::string& name) const
{
    return m_fileTransfers && m_fileTransfers->HasName(name);
}
