#pragma once
// What the connected unit's hardware offers - lines of each kind, LAN interfaces,
// TTL ports and relays, and the connector pins of relays and TTL ports - all
// following from the unit's hardware type code.
//
// Hardware type codes: 49 PN2, 50 QX4 POTS, 51 QX1plus, 53 QXnet, 54 QX4 ISDN,
// 55 (pins only), 56 QX7, 57 BCR (names: GetHardwareTypeName).
#include <array>
#include <cstdint>

class CBasicInformationBase;
class CPcbBase;

// What the hardware information reads of its unit object (the unit object
// implements it).
class IHardwareInformationSource {
public:
    // The unit's information base; null while it has no data model.
    virtual const CBasicInformationBase* GetHardwareInfoBase() const = 0;
    // The board hardware type that the unit object keeps with its main board.
    virtual std::uint32_t GetBoardHardwareType() const = 0;
    // The main board's identification ("H:PCB.PCB"); null when there is none.
    virtual const CPcbBase* GetMainBoardIdentification() const = 0;

protected:
    IHardwareInformationSource() = default;
    IHardwareInformationSource(const IHardwareInformationSource&) = default;
    IHardwareInformationSource& operator=(const IHardwareInformationSource&) = default;
    ~IHardwareInformationSource() = default;
};

// Capability bytes that the program reads.
inline constexpr int kCapabilityIsdnLines = 0;
inline constexpr int kCapabilityPotsLines = 1;
inline constexpr int kCapabilityVoipLines = 2;
inline constexpr int kCapabilityLanInterfaces = 3;
inline constexpr int kCapabilityTtlPorts = 7;
inline constexpr int kCapabilityRelays = 8;
inline constexpr int kCapabilityCount = 19;

// Hardware types 50 and 54.
bool IsQx4HardwareType(std::uint32_t code);
// Software types 50 and 57 (information entry 0/1).
bool IsQx4SoftwareType(std::uint32_t code);

class CHardwareInformation {
public:
    CHardwareInformation() = default;
    // Copies answer pin questions through the same unit.
    CHardwareInformation(const CHardwareInformation&) = default;
    CHardwareInformation& operator=(const CHardwareInformation&) = default;
    virtual ~CHardwareInformation() = default;

    void SetUnit(const IHardwareInformationSource* unit) { m_unit = unit; }
    const IHardwareInformationSource* GetUnit() const { return m_unit; }

    // All capability bytes 0.
    void Reset();
    // Fills the capability bytes from the board hardware type (50 while the unit is
    // in boot mode). Does nothing without a unit.
    void Refresh();

    // Byte n, with n taken as an unsigned byte; 0 above 18.
    int GetCapability(int n) const;
    // How many lines a line interface type of the configuration can use (0 and 2..5
    // ISDN kinds, 1 POTS, 6 VoIP).
    int GetLineCapability(int lineInterfaceType, bool voipEnabled) const;

    // Relay pins of the information base's hardware type. Without a unit false with
    // the outputs untouched; otherwise all four -1 first, then A, B (and C on type 55)
    // from the pin table; true when A and B are set.
    bool GetRelayPins(int relay, int& pinA, int& pinB, int& pinC, int& pinD) const;
    // Without a unit false, pin untouched; otherwise pin -1, then the table's pin;
    // true when there is one.
    bool GetTtlPin(int ttlPort, int& pin) const;
    // No hardware type has opto-coupler pins: an empty list (null, 0) and true, or
    // false without a unit.
    bool GetOptoCouplerPins(int input, const int*& pins, int& count) const;

    // The information base reports hardware type 54.
    bool IsIsdnHardware() const;

private:
    std::uint32_t InfoHardwareType() const;

    const IHardwareInformationSource* m_unit = nullptr;
    std::array<std::uint8_t, kCapabilityCount> m_capability{};
};
