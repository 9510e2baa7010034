#pragma once
// The room of Komnar: six enclosures (1 ceiling, 2 floor, 3..6 walls), windows on the walls,
// and the values behind every enclosure. Start-up values are those the form holds after it
// has loaded.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kvr::komnar {

struct KomnarModel {
    float IndoorTemp = 21;
    float OutdoorTemp = -28;
    float RoomWidth = 6;  // walls 3 and 5
    float RoomDepth = 6;  // walls 4 and 6
    float RoomHeight = 6;
    float WindowHeight = 1.5f;
    float SillHeight = 1.5f;
    float InfiltrationLoss = 0;
    // Wall i + 2 at index i = 1..4.
    std::array<float, 5> WindowOffset{};
    std::array<float, 5> WindowWidth{};
    std::array<float, 5> WindowSpacing{};
    // Tagged values of the file: nullopt is the empty value (read as 0), else a 16-bit count.
    std::array<std::optional<std::int16_t>, 5> WindowCount{std::nullopt, 0, 0, 0, 0};
    // List indexes: WallType[k] is wall k + 3.
    std::array<std::uint8_t, 4> WallType{};
    std::uint8_t CeilingType = 0;
    std::uint8_t FloorType = 0;
    // Enclosure i = 1..6, the windows at 7; 8..11 receive copies of 7 in a calculation.
    std::array<float, 12> TempBehind{0, -28, -28, -28, -28, -28, -28, -28, 0, 0, 0, 0};
    std::array<float, 12> KValue{};
    float AirVelocity = 0.2f;

    // Number of surfaces as far as the last calculation built its list (0 before any);
    // not stored in the file.
    std::uint8_t SurfCount = 0;

    int windowCount(int i) const { return WindowCount[i].value_or(0); }
};

inline constexpr int CeilingTypeCount = 4;
inline constexpr int FloorTypeCount = 7;
inline constexpr int WallTypeCount = 3;
inline constexpr int MaxWindows = 3;

// Entries of the type lists in list order; the first letter is the surface code.
inline constexpr std::array<std::string_view, CeilingTypeCount> CeilingTypes{
    "a - бесчердачное покрытие", "b - чердачное перекрытие", "c - междуэтажное перекрытие ti<>tв",
    "d - междуэтажное перекрытие ti=tв"};
inline constexpr std::array<std::string_view, FloorTypeCount> FloorTypes{
    "j - над неотапливаемым подвалом с окнами",
    "e - над неотапливаемым подвалом без окон выше уровня земли",
    "k - над неотапливаемым подвалом без окон ниже уровня земли",
    "f - по грунту",
    "g - по лагам",
    "h - междуэтажное перекрытие ti<>tв",
    "m - междуэтажное перекрытие ti=tв"};
inline constexpr std::array<std::string_view, WallTypeCount> WallTypes{
    "p - наружная", "r - внутренняя ti<>tв", "u - внутренняя ti=tв"};

inline constexpr char CeilingCodes[] = "abcd";
inline constexpr char FloorCodes[] = "jekfghm";
inline constexpr char WallCodes[] = "pru";

// What choosing a type does to the value behind the enclosure.
enum class Behind { Outdoor, Kept, Indoor };
inline constexpr Behind ceilingBehind(int t) {
    return t == 2 ? Behind::Kept : t == 3 ? Behind::Indoor : Behind::Outdoor;
}
inline constexpr Behind floorBehind(int t) {
    return t == 5 ? Behind::Kept : t == 6 ? Behind::Indoor : Behind::Outdoor;
}
inline constexpr Behind wallBehind(int t) {
    return t == 1 ? Behind::Kept : t == 2 ? Behind::Indoor : Behind::Outdoor;
}

}  // namespace kvr::komnar
