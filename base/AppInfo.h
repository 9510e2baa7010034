#pragma once
// Identity of the program and the few texts that several layers print.
// Header-only and free of Qt so that every layer may include it.
#include "base/Version.h"

namespace kvr {

inline constexpr const char* AppTitle = "KVR";

// The reports print these captions of the main window's labels as their titles.
inline constexpr const char* RosnaCaption = "Расчёт влажностного режима ограждения";
inline constexpr const char* VolnaCaption = "Нестационарная теплопередача через ограждение";
inline constexpr const char* KomnarCaption = "Расчёт температуры воздуха и поверхностей ограждений";

// The months as the Rosna form labels its boxes and its report heads its table.
inline constexpr const char* MonthAbbrev[12] = {"ЯНВ", "ФЕВ", "МАР", "АПР", "МАЙ", "ИЮН",
                                                "ИЮЛ", "АВГ", "СЕН", "ОКТ", "НОЯ", "ДЕК"};

// Shared warnings of the calculations.
inline constexpr const char* ArithmeticFailureText =
    "При расчёте возникла ошибка. Проверьте ваши данные.";
inline constexpr const char* NotCalculatedText = "Расчёты не были проведены!";

}  // namespace kvr
