#pragma once
// Captions of the Volna form that its report prints too.

namespace volna {

inline constexpr const char* Title = "Нестационарная теплопередача";
inline constexpr const char* Label29 = "Число точек расчёта";
inline constexpr const char* Label31 = "Время окончания расчёта, ч";
inline constexpr const char* Frame1 = "Параметры расчётной схемы";
inline constexpr const char* Frame3 = "Коэфф. теплообмена, Вт/(м2*К)";
inline constexpr const char* Label8 = "наружная поверхность";
inline constexpr const char* Label7 = "внутренняя поверхность";
inline constexpr const char* Label12 = "Температура воздуха, градусы";
inline constexpr const char* Label22 = "Температура до отключения СО, градусы";
inline constexpr const char* Label28 =
    "Температура внутренней поверхности ограждения, до которой идёт охлаждение, градусы";

// The regime list and the captions of the regime frames Frame5(0..5).
inline constexpr const char* RegimeItems[6] = {
    "1.T=CONST",
    "2.T=TC+AT*COS(2*PI*(TIME-ZM)/24)",
    "3.Режим резкого похолодания",
    "4.Учёт солнечной радиации",
    "5.Охлаждение ограждения (Q=0)",
    "6.Таблица изменения температуры",
};
inline constexpr const char* RegimeFrames[6] = {
    "1. T=const",
    "2. T=TC+AT*COS(2*PI*(TIME-ZM)/24)",
    "3. Режим резкого похолодания",
    "4. Учёт солнечной радиации",
    "5. Охлаждение ограждения (Q=0)",
    "6. Таблица изменения температур",
};

}  // namespace volna
