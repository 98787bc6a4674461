#pragma once
// The named links of the control-interface list ("CtrlIfaceList"): one entry
// per line of text, "<name>|<word>: <parameters>", where the word says the
// kind of link and the parameters are those of control_interface_parameter.h:
//   "Studio|RS232: COM3; 38400 Baud"
//   "Desk|TCPIP: 10.0.0.5; 10000; eth0"
//   "Desk|UDP: 10.0.0.6; 10000"
// The list lives in the settings section "Interfaces\CtrlIfaceList": "Entries"
// holds the count n, the keys "0" .. "n-1" the entries in list order.
#include "link/control_interface_parameter.h"

#include <string>
#include <string_view>
#include <vector>

class CProfileStorage;

inline constexpr std::string_view kInterfaceListSection = "CtrlIfaceList";

std::string FormatRs232InterfaceEntry(std::string_view name, std::string_view port, int baudRate);
std::string FormatTcpIpInterfaceEntry(std::string_view name, std::string_view adapter, std::string_view address,
                                      int port);
std::string FormatUdpInterfaceEntry(std::string_view name, std::string_view adapter, std::string_view address,
                                    int port);

// The text before the first '|' when that '|' is not the first character; empty otherwise.
std::string GetInterfaceEntryName(std::string_view entry);
// The text from the blank after the first ": " on (so it begins with that
// blank), when ": " is not at the very start; empty otherwise.
std::string GetInterfaceEntryParameters(std::string_view entry);
// "RS232" anywhere gives 1, else "UDP" 4, else "TCPIP" 3, else -1.
int GetInterfaceEntryType(std::string_view entry);
// The text after the first '|' (the word, a colon and the parameters); empty without one.
std::string GetInterfaceEntryDescription(std::string_view entry);
// Whether two entries name the same link: the same type and the same
// parameters, blanks around them aside (the names may differ).
bool InterfaceEntriesShareLink(std::string_view first, std::string_view second);

// False when the entry has no '|' or no ": "; otherwise name is the text before
// the '|' (possibly empty) and the parameters are parsed from the blank after
// the ": " on (the parser's result is returned).
bool ParseRs232InterfaceEntry(std::string_view entry, std::string& name, Rs232Parameter& parameter);
// TCP/IP and UDP entries read the same.
bool ParseIpInterfaceEntry(std::string_view entry, std::string& name, IpParameter& parameter);

// The entries of a list section: the values of the keys "0" .. "Entries" - 1
// (at most 1000 keys are read), empty ones left out.
std::vector<std::string> LoadInterfaceList(std::string_view section, CProfileStorage* storage);
// Clears the keys the stored count names, writes the entries under "0", "1",
// ... and the new count, without saving the store.
void SetInterfaceList(std::string_view section, const std::vector<std::string>& entries, CProfileStorage* storage);
// SetInterfaceList, then saves the store. False when the save failed.
bool SaveInterfaceList(std::string_view section, const std::vector<std::string>& entries, CProfileStorage* storage);

// The first entry that contains the text; -1 when none does.
int FindInterfaceEntry(const std::vector<std::string>& entries, std::string_view text);
