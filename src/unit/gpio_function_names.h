#pragma once
// Names of the GPIO input and output functions as the port pages and lists show
// them, and the two input-function properties the editors ask for.
//
// A function code carries the function in its low byte and, for the PC-side
// functions, a sub-function k in the second byte: input function 14 with k 1..8
// (codes 270..2062), output functions 23, 29 and 31 with k 1..6 (codes 279..1567).
// The generic part (the ...Base functions) names what every unit of the family
// knows; the product's names extend it.

#include <string>

// Logic kind of a GPIO port; it selects the wording of a few input functions.
inline constexpr int kGpioKindTtl = 0;
inline constexpr int kGpioKindPlain = 1;
inline constexpr int kGpioKindDhd = 2;
inline constexpr int kGpioKindEmber = 3;
inline constexpr int kGpioKindPlain2 = 4;

// 0 "Idle", 3 "Set Information Base entry", 4 "String command", 5 "Load
// configuration"; other "?".
std::string GetInputFunctionNameBase(int code);
// The product's input function names; "?" for an unknown code (also 34, 35 and 41
// with a kind other than 0..4).
std::string GetInputFunctionName(int code, int kind);

// 0 "Fixed Low" / "Open", 1 "Fixed High" / "Always Closed", 2, 7, 8, 17, 20; other "?".
std::string GetOutputFunctionNameBase(int code, bool fixedLevels);
std::string GetOutputFunctionName(int code, bool fixedLevels);

// Whether an input function takes a parameter: 3..5 in the generic part; the
// product adds 1, 2, 6, 33, 35, 39, 40.
bool HasInputFunctionParameterBase(int code);
bool HasInputFunctionParameter(int code);

// Level-driven input functions: none in the generic part; the product's are 10,
// 11, 12, 22, 36 and the PC functions 270, 782, 1038, 1294, 1550, 1806, 2062.
bool IsStateInputFunctionBase(int code);
bool IsStateInputFunction(int code);
