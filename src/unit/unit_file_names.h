#pragma once
// Unit file names and the result texts of the unit object and its file transfer.
//
// A unit file name is a drive, a colon, a name, a dot and an extension
// ("R:CFGBASE.CFS", "A:CONTACTS.DAT"). The name may carry a path with
// backslashes, which SplitUnitFileName drops.
#include <cstdint>
#include <string>
#include <string_view>

// Results of unit-object operations (0 or negative).
inline constexpr int kUnitNoError = 0;
inline constexpr int kUnitUnexpectedCommand = -1;
inline constexpr int kUnitUnexpectedFilePointer = -2;
inline constexpr int kUnitUnexpectedLowSequence = -3;
inline constexpr int kUnitUnexpectedHighSequence = -4;
inline constexpr int kUnitMemoryAllocationFailed = -5;
inline constexpr int kUnitDataSetIncomplete = -6;
inline constexpr int kUnitFileNameExists = -7;
inline constexpr int kUnitMaxTransfersReached = -8;
inline constexpr int kUnitDataParsingFailed = -9;
inline constexpr int kUnitChannelNotDefined = -10;
inline constexpr int kUnitPathSyntax = -11;
inline constexpr int kUnitFileNotFound = -12;
inline constexpr int kUnitDriveNotFound = -13;
inline constexpr int kUnitInvalidParameter = -14;
inline constexpr int kUnitNotEnoughMemory = -15;
inline constexpr int kUnitMaxNumberLengthExceeded = -16;
inline constexpr int kUnitInvalidFileType = -17;

// File-transfer results exchanged with the unit (result and reason bytes).
inline constexpr int kFtpNoError = 0;
inline constexpr int kFtpResourceNotAvailable = 1;
inline constexpr int kFtpCannotOpenFile = 2;
inline constexpr int kFtpFileWriteError = 3;
inline constexpr int kFtpCrcCheckError = 4;
inline constexpr int kFtpTimer2Expired = 5;
inline constexpr int kFtpN1Expired = 6;
inline constexpr int kFtpDriveUsedByAnotherInstance = 7;
inline constexpr int kFtpFileUsedByAnotherInstance = 8;
inline constexpr int kFtpOutOfDriveSpace = 9;
inline constexpr int kFtpCannotSaveTmpFile = 10;
inline constexpr int kFtpCannotEraseFile = 11;
inline constexpr int kFtpSystemNotResponding = 12;
inline constexpr int kFtpAbortedByUser = 13;

// Open-mode bits of a transfer.
inline constexpr std::uint8_t kFtpModeRead = 0x01;
inline constexpr std::uint8_t kFtpModeWrite = 0x02;
inline constexpr std::uint8_t kFtpModeAppend = 0x04;
inline constexpr std::uint8_t kFtpModeErase = 0x08;

// "drive:name.extension". A name that is itself a full unit file name (it holds a
// colon and a dot) contributes only its title.
std::string MakeUnitFileName(std::string_view drive, std::string_view name, std::string_view extension);

// The text between the first colon and the first dot; the whole text when either
// is missing; empty when the dot comes before the colon.
std::string GetUnitFileTitle(std::string_view unitFileName);

// Splits "drive:path\name.extension". Each output is optional (null) and written
// only on success. Returns 0, or kUnitPathSyntax when there is no colon, no dot,
// or - when the name is asked for - an empty name or no colon or backslash before
// the last dot.
int SplitUnitFileName(std::string_view unitFileName, std::string* drive, std::string* name, std::string* extension);

// The text of a unit result code: 0 "No Error" .. -17 "Invalid File Type";
// any other code "UNKNOWN_ERROR_CODE".
std::string GetUnitErrorText(int code);
// "Error : " followed by GetUnitErrorText(code).
std::string FormatUnitErrorText(int code);

// 0 "FTP_NO_ERROR" .. 13 "Aborted by User"; any other "FTP_UNKNOWN_RESPONSE_CODE".
std::string GetFtpResultName(int code);

// The name of every set mode bit, bit 0 first, each followed by " / " (mode 3 gives
// "READ / WRITE / "; mode 0 an empty text).
std::string GetFtpModeText(std::uint8_t mode);

// The unit's save and load error texts, codes 0..50; any other "UNKNOWN_ERROR_CODE".
std::string GetUnitFileErrorText(int code);
