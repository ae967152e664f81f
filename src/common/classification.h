// Questions asked about a model or a range: kind of model, name lookups,
// range codes, scale limits, clamps and the DI value code.
#pragma once

#include <cstddef>
#include <string>

#include "defines.h"

bool IsItDI(DevType type);
bool HasFiveDigits(DevType type);
bool GetDevTypeFromName(const std::string& name, DevType& type);
bool GetDevTypeFromName(const char* name, DevType& type);
DevType GetDevTypeFromTwoId(int group, int variant);

// Range codes: group digit then index digit; decoding depends on the model kind.
bool GetRangeById(unsigned char group, unsigned char index, Ranges& range);
bool GetUniversalRangeById(unsigned char group, unsigned char index, Ranges& range);
constexpr std::size_t kRangeCodeSize = 3;
// Writes the two-digit code and a NUL, never more than `size` bytes.
void BuildStrForRange(char* buf, std::size_t size, Ranges range);

SignalType GetSignalFromId(unsigned index);
bool CheckRangeForDev(DevType type, Ranges range);
int GetValidScaleMin(DevType type);
int GetValidScaleVal(Ranges range, ScaleEdge edge);
int CheckValRange(int value, int min, int max);
bool IsInRange(int value, int min, int max);

bool IsItemInIntArray(const char* mnemonic);
bool IsItemInBoolArray(const char* mnemonic);

float GetRangeMin(Ranges range);
float GetRangeMax(Ranges range);
int GetRangeScale(Ranges range);
float CalcHexCodFromValue(float value, float scale_start, float scale_end, Ranges range,
                          ScaleType type);
