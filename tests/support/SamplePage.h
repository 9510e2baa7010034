/*
 * Prints one fixed report page on whichever kvr::ReportSurface the caller passes. Each print goes
 * out at the surface's current height, size and weight, so the order of the calls is the layout.
 * Twice the code notes a height, prints a block and moves back up to set more text beside it. Rows
 * of the last table are put together from several prints joined by a trailing kvr::semi. The
 * footer follows the last row.
 */
#pragma once
// A page laid out like the module reports, for the surface tests, the viewer's fake module
// and the benchmark: a heading with the student, a monthly table, a layer table, a block of
// results and a table as wide as the widest report (125 columns at 8 points), then the footer.
#include "page/Footer.h"
#include "page/ReportSurface.h"

namespace sample {

inline const char* Title = "Расчёт влажностного режима ограждения";

inline kvr::StudentData student() {
    return kvr::StudentData{QStringLiteral("  Иванова "), QStringLiteral("Мария"),
                            QStringLiteral(" Петровна"), QStringLiteral("ПГС-21 гр. 3 ")};
}

// `who` is a parameter, so the same page can be drawn with other names and groups; the remaining
// texts and numbers are fixed here.
inline void drawPage(kvr::ReportSurface& s, const kvr::StudentData& who) {
    // The three month arrays are read with m - 1 for m from 1 to 12, so they need twelve entries
    // each, in the same month order.
    static const char* const months[] = {"ЯНВ", "ФЕВ", "МАР", "АПР", "МАЙ", "ИЮН",
                                         "ИЮЛ", "АВГ", "СЕН", "ОКТ", "НОЯ", "ДЕК"};
    static const float temps[] = {-11.8f, -10.9f, -4.6f, 3.6f, 11.3f, 16.1f,
                                  18.1f,  16.3f,  10.5f, 3.8f, -3.0f, -8.5f};
    static const float vapour[] = {2.4f,  2.5f,  3.7f,  5.9f, 8.6f, 12.3f,
                                   14.8f, 14.1f, 10.5f, 7.1f, 4.8f, 3.1f};
    s.setCurrentY(0);
    s.setColor(Qt::black);
    s.setFontSize(12);
    const double top = s.currentY();
    s.setBold(true);
    s.print({kvr::Tab(1), QString::fromUtf8(Title)});
    s.print();
    s.print({"Исходные данные"});
    s.setBold(false);
    // Back to the height of the title, so name and group stand at column 55 beside it. Name, group
    // and the empty print make three lines, as many as the left block took at this size, and the
    // text below starts under both.
    s.setCurrentY(top);
    s.print({kvr::Tab(55), who.fullName()});
    s.print({kvr::Tab(55), who.group});
    s.print();
    s.setFontSize(9);
    s.print({"Район строительства:", kvr::comma, "Москва"});
    s.setFontSize(10);
    s.setBold(true);
    s.print({"Xарактеристики параметров наружного воздуха:"});
    s.setFontSize(9);
    s.setBold(false);
    const double tableTop = s.currentY();
    s.print({"Месяц"});
    s.print({"t, оС"});
    s.print({"e, гПа"});
    for (int m = 1; m <= 12; ++m) {
        // Each month goes back to the first label's height and prints its three values downwards.
        // The columns start at 7 * m + 12: January at 19, December at 96.
        s.setCurrentY(tableTop);
        s.print({kvr::Tab(7 * m + 12), months[m - 1]});
        s.print({kvr::Tab(7 * m + 12), temps[m - 1]});
        s.print({kvr::Tab(7 * m + 12), vapour[m - 1]});
    }
    s.print();
    s.setFontSize(10);
    s.setBold(true);
    s.print({"Характеристика ограждения:"});
    s.setFontSize(9);
    s.setBold(false);
    s.print({"Число слоёв ограждения:", 3});
    s.print();
    s.print({"Наименование", kvr::Tab(35), "Толщина,", kvr::Tab(55), "Теплопроводность,",
             kvr::Tab(79), "Паропроницаемость,"});
    s.print({kvr::Tab(5), "слоя", kvr::Tab(39), "м", kvr::Tab(59), "Вт/(м*K)", kvr::Tab(86),
             "мг/(м*ч*Па)"});
    static const char* const layers[] = {"Кирпич глиняный", "Пенополистирол", "Штукатурка"};
    static const float thick[] = {0.38f, 0.12f, 0.02f};
    static const float cond[] = {0.7f, 0.041f, 0.93f};
    static const float perm[] = {0.11f, 0.05f, 0.09f};
    // The three rows must agree with the 3 printed above as the number of layers.
    for (int k = 1; k <= 3; ++k)
        s.print({k, ".", layers[k - 1], kvr::Tab(37), thick[k - 1], kvr::Tab(60), cond[k - 1],
                 kvr::Tab(87), perm[k - 1]});
    s.print();
    s.print({"коэффициент теплотехнической однородности r=", 0.87f});
    s.print();
    s.setFontSize(12);
    s.setBold(true);
    s.print({"Результаты расчёта"});
    s.setFontSize(10);
    s.print({"Упpyгocть вoдянoгo пapa внyтpeннeгo вoздyxa, Пa"});
    s.setFontSize(9);
    s.setBold(false);
    s.print({"-в xoлoдный и пepexoдный пepиoды гoдa ", s.fmt(1284.8, "0.00")});
    s.print({"-пepиoдa влaгoнaкoплeния tнo =", s.fmt(-8.97, "0.0")});
    s.setFontSize(10);
    s.setBold(true);
    // This text and the next long one carry a \r in the middle, so drawing them also shows how a
    // surface treats one inside a text.
    s.print(
        {"Tpeбyeмoe coпpoтивлeниe пapoпpoницaнию oгpaждeния мeждy внyтpeннeй \rсредой и "
         "плocкocтью вoзмoжнoй кoндeнcaции, кв.м*ч*Пa/мг:"});
    s.setFontSize(9);
    s.setBold(false);
    s.print(
        {"-из ycлoвия oгpaничeния влaги в oгpaждaющeй кoнcтpyкции зa пepиoд c "
         "oтpицaтeльными cpeднeмecячными\rтeмпepaтypaми нapyжнoгo вoздyxa, Rп2,тp =",
         s.fmt(1.4649, "0.00")});
    s.print();
    // The widest table of all reports: five systems of temperatures up to column 125.
    s.setFontSize(8);
    s.setBold(true);
    s.print({kvr::Tab(10), "Коэффициенты", kvr::Tab(64), "Температуры, оС., при системах"});
    s.setBold(false);
    // clang-format off
    s.print({kvr::Tab(14), "K", kvr::Tab(21), "n", kvr::Tab(27), "Излуч.", kvr::Tab(35), "Площадь,", kvr::Tab(50), "Код",
             kvr::Tab(60), "воздушной", kvr::Tab(73), "конвекторной", kvr::Tab(89), "радиаторной", kvr::Tab(104),
             "пoтoлoчной", kvr::Tab(118), "нaпoльной"});
    // clang-format on
    static const char* const names[] = {"Потолок     ", "Пол         ", "Стена 3     ",
                                        "Окно  7     "};
    // The areas come out as 36, 18, 12 and 9, and the last row alone gets the code "w".
    for (int i = 0; i < 4; ++i) {
        s.print({names[i], kvr::Tab(14), 1.15f, kvr::Tab(21), 1, kvr::Tab(27), 0.9f, kvr::Tab(37),
                 s.fmt(36.0 / (i + 1), "0.00"), kvr::Tab(51), i == 3 ? "w" : "p", kvr::semi});
        // The columns start at 64, 78, 92, 106 and 120. The temperatures run from -5.245 to
        // 26.155, so negative and positive numbers both occur.
        for (int sys = 1; sys <= 5; ++sys)
            s.print({kvr::Tab(14 * sys + 50), s.fmt(-12.345 + 7.1 * sys + i, "0.00"), kvr::semi});
        // Ends the row that the trailing kvr::semi kept open.
        s.print();
    }
    kvr::prnAutors(s);
}

}  // namespace sample
