#pragma once
// What loading the factory settings does once the operator agreed: the unit
// is told to restore its defaults (unit command 16) and given time to
// restart; a unit on a serial line then talks at its default speed again,
// so the link follows it there and keeps that speed; the unit is asked for
// its version ("ver") and everything is read from it anew.
class CKplBase;

inline constexpr unsigned kFactorySettingsRestartMs = 2000;
inline constexpr int kFactorySerialBaudRate = 38400;

void LoadFactorySettings(CKplBase& unit);
