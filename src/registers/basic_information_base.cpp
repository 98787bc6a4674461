#include "registers/basic_information_base.h"

#include "registers/update_object.h"

CBasicInformationBase::CBasicInformationBase()
{
    // The hardware module entry is built without a key: its registration is taken
    // and leaves it out of every map, so it stays 0.
    hardwareModule.RegisterEntry(static_cast<CInfoBaseType*>(this), kUnregisteredAddress);
    // The constructor receives keys 91 and 92 as well; only two inputs exist, so
    // nothing is registered under them and the third element stays the spare.
    RegisterArray(aesInputStatus, 2, {InfoKey(0, 89), InfoKey(0, 90), InfoKey(0, 91), InfoKey(0, 92)});
    RegisterArray(ethernetStatus, 1, {InfoKey(0, 74)});
    RegisterArray(lanReceiveRate, 1, {InfoKey(0, 75)});
    RegisterArray(lanTransmitRate, 1, {InfoKey(0, 76)});
    RegisterArray(lanIpAddress, 1, {InfoKey(2, 3)});
    RegisterArray(lanIpAddress4, 1, {InfoKey(2, 4)});
    RegisterArray(lanIpAddress5, 1, {InfoKey(2, 5)});
    RegisterArray(connectedPcAddresses, 9,
                  {InfoKey(2, 40), InfoKey(2, 41), InfoKey(2, 42), InfoKey(2, 43), InfoKey(2, 44), InfoKey(2, 45),
                   InfoKey(2, 46), InfoKey(2, 47), InfoKey(2, 48)});
}

void CBasicInformationBase::TakeSoftwareTypeFromRegisters()
{
    const std::uint32_t type = softwareApplication.GetValue();
    m_softwareType = (type == kSoftwareQx4Pots || type == kSoftwareQx4Isdn) ? type : kSoftwareQx4Pots;
}

CAesInputStatusEntry& CBasicInformationBase::GetAesInputStatusEntry(std::size_t n)
{
    constexpr std::size_t kSpare = 2;
    if (n < kSpare)
        return aesInputStatus[n];
    aesInputStatus[kSpare].Reset();
    return aesInputStatus[kSpare];
}

CIpAddressEntry& CBasicInformationBase::GetLanIpAddressEntry(std::size_t n)
{
    return lanIpAddress[n == 0 ? 0 : 1];
}

CIpAddressEntry& CBasicInformationBase::GetConnectedPcAddressEntry(std::size_t n)
{
    constexpr std::size_t kSpare = 9;
    if (n < kSpare)
        return connectedPcAddresses[n];
    connectedPcAddresses[kSpare].Reset();
    return connectedPcAddresses[kSpare];
}

CInfoBitsEntry<unsigned, EthernetPhysicalStatusBits, kFlagNetworkState, policyReadOnly>&
CBasicInformationBase::GetEthernetStatusEntry(std::size_t n)
{
    return ethernetStatus[n == 0 ? 0 : 1];
}
