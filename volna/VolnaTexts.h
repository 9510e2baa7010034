/*
 * Holds the Russian captions as plain char strings, which keeps this header free of Qt. The report
 * decodes them with QString::fromUtf8, so the literals must stay UTF-8. They carry no trailing
 * colon or space; whoever prints one adds what separates it from the value.
 */
#pragma once
namespace kvr::volna {

// Captions of the Volna form that its report prints too.

inline constexpr const char* Title = "Нестационарная теплопередача";
inline constexpr const char* PointCountCaption = "Число точек расчёта";
inline constexpr const char* EndTimeCaption = "Время окончания расчёта, ч";
inline constexpr const char* SchemeCaption = "Параметры расчётной схемы";
inline constexpr const char* HeatTransferCaption = "Коэфф. теплообмена, Вт/(м2*К)";
inline constexpr const char* OuterSurfaceCaption = "наружная поверхность";
inline constexpr const char* InnerSurfaceCaption = "внутренняя поверхность";
inline constexpr const char* AirTempCaption = "Температура воздуха, градусы";
inline constexpr const char* TempBeforeSwitchOffCaption = "Температура до отключения СО, градусы";
inline constexpr const char* CoolingLimitCaption =
    "Температура внутренней поверхности ограждения, до которой идёт охлаждение, градусы";

// The regime list and the captions of the regime frames.
inline constexpr const char* RegimeItems[6] = {
    "1.T=CONST",
    "2.T=TC+AT*COS(2*PI*(TIME-ZM)/24)",
    "3.Режим резкого похолодания",
    "4.Учёт солнечной радиации",
    "5.Охлаждение ограждения (Q=0)",
    "6.Таблица изменения температуры",
};
// Indexed by the value in Regime, which counts from 0 while the printed numbers count from 1:
// RegimeSolar is 3 and picks the text numbered 4. The order must follow VolnaRegime, or the report
// names the wrong regime.
inline constexpr const char* RegimeFrames[6] = {
    "1. T=const",
    "2. T=TC+AT*COS(2*PI*(TIME-ZM)/24)",
    "3. Режим резкого похолодания",
    "4. Учёт солнечной радиации",
    "5. Охлаждение ограждения (Q=0)",
    "6. Таблица изменения температур",
};

}  // namespace kvr::volna
