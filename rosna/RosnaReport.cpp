/*
 * Prints the Rosna report from top to bottom: heading, climate table, indoor air, layers,
 * insulation data, then the results and the footer. The results are driven by the table kResults,
 * whose lines name a member of RosnaResults and a number pattern; printResults() walks the groups
 * and printResult() reads the member and prints it. Font size and boldness are state of the
 * surface and last until changed, so each heading sets them and the text after it sets them back.
 */
#include "rosna/RosnaReport.h"

#include <algorithm>
#include <variant>

#include "base/AppInfo.h"
#include "format/FixedText.h"
#include "page/Footer.h"
#include "page/ReportHeading.h"

namespace kvr::rosna {

namespace {

QString text(const RosnaText& t) {
    QString s = kvr::fromFixedText(QByteArrayView(t.data(), qsizetype(t.size())));
    // The whole fixed-width field is converted, so NULs that fill its unused end must not reach
    // the page.
    s.remove(QChar(0));
    return s;
}

// Counted from 0, while the model's month arrays are counted from 1.
constexpr const auto& kMonths = kvr::MonthAbbrev;

// One results line: its text and the value after it, either by a pattern or unformatted.
struct ResultLine {
    const char* text;
    // A pointer to a member, so the table can name a result before any exists. A result of another
    // type needs another alternative here and a look at the branches of printResult().
    std::variant<float RosnaResults::*, std::int16_t RosnaResults::*, std::uint8_t RosnaResults::*>
        value;
    const char* pattern;  // nullptr: unformatted
};
// An initializer_list does not own its lines. Here they last because kResults is brace-initialised
// at namespace scope; a group built inside a function and returned would point at lines already
// gone.
struct ResultGroup {
    const char* heading;
    std::initializer_list<ResultLine> lines;
};

// Groups and lines print in this order. Many texts mix Latin letters that look like Cyrillic ones
// into the words, so a search typed in Cyrillic can miss them.
const ResultGroup kResults[] = {
    {"Упpyгocть вoдянoгo пapa внyтpeннeгo вoздyxa, Пa",
     {{"-в xoлoдный и пepexoдный пepиoды гoдa ", &RosnaResults::ev1, "0.00"},
      {"-в тeплый пepиoд гoдa ", &RosnaResults::ev2, "0.00"},
      {"-в cpeднeм зa гoд ", &RosnaResults::ev, "0.00"}}},
    {"Упpyгocть вoдянoгo пapa нapyжнoгo вoздyxa, Пa:",
     {{"-cpeдняя зa гoд ", &RosnaResults::en, nullptr},
      {"-пepиoдa c oтpицaтeльными cpeднeмecячными тeмпepaтypaми ", &RosnaResults::en0, nullptr}}},
    {"Пpoдoлжитeльнocть:",
     {{"-пepиoдa влaгoнaкoплeния zo, cyт ", &RosnaResults::z0, nullptr},
      {"-зимнeгo пepиoдa z1, мec ", &RosnaResults::z1, nullptr},
      {"-вeceннe-oceннeгo пepиoдa z2, мec ", &RosnaResults::z2, nullptr},
      {"-лeтнeгo пepиoдa z3, мec ", &RosnaResults::z3, nullptr}}},
    {"Сpeдняя тeмпepaтypa нapyжнoгo вoздyxa, оС:",
     {{"-пepиoдa влaгoнaкoплeния tнo =", &RosnaResults::tn0, "0.0"},
      {"-зимнeгo пepиoдa tн1 =", &RosnaResults::tn1, "0.0"},
      {"-вeceннe-oceннeгo пepиoдa tн2 =", &RosnaResults::tn2, "0.0"},
      {"-лeтнeгo пepиoдa tн3 =", &RosnaResults::tn3, "0.0"}}},
    {"Сpeдняя тeмпepaтypa в плocкocти вoзмoжнoй кoндeнcaции, оС:",
     {{"-пepиoдa влaгoнaкoплeния to =", &RosnaResults::t0, "0.0"},
      {"-зимнeгo пepиoдa t1 =", &RosnaResults::t1, "0.0"},
      {"-вeceннe-oceннeгo пepиoдa t2 =", &RosnaResults::t2, "0.0"},
      {"-лeтнeгo пepиoдa t3 =", &RosnaResults::t3, "0.0"}}},
    {"Дaвлeниe нacыщeния вoдяныx пapoв в плocкocти вoзмoжнoй кoндeнcaции, Пa:",
     {{"-пepиoдa влaгoнaкoплeния Eo =", &RosnaResults::E0, "0.0"},
      {"-зимнeгo пepиoдa E1 =", &RosnaResults::E1, "0.0"},
      {"-вeceннe-oceннeгo пepиoдa E2 =", &RosnaResults::E2, "0.0"},
      {"-лeтнeгo пepиoдa E3 =", &RosnaResults::E3, "0.0"},
      {"-гoдoвoгo пepиoдa экcплyaтaции E =", &RosnaResults::E, "0.0"}}},
    {"Coпpoтивлeниe пapoпpoницaнию oгpaждeния, кв.м*ч*Пa/мг:",
     {{"-мeждy нapyжнoй средой и плocкocтью вoзмoжнoй кoндeнcaции Rп.нар.=", &RosnaResults::Rp_nar,
       "0.00"},
      {"-фaктичecкoe oбщee Rп.o =", &RosnaResults::Rp_o, "0.00"},
      {"-фaктичecкoe мeждy внyтpeннeй средой и плocкocтью вoзмoжнoй кoндeнcaции Rп.вн. =",
       &RosnaResults::Rp_vn, "0.00"}}},
    {"Tpeбyeмoe coпpoтивлeниe пapoпpoницaнию oгpaждeния мeждy внyтpeннeй "
     "\r"
     "средой и плocкocтью вoзмoжнoй кoндeнcaции, кв.м*ч*Пa/мг:",
     {{"-из ycлoвия нeдoпycтимocти нaкoплeния влaги в oгpaждaющeй кoнcтpyкции зa гoдoвoй пepиoд "
       "экcплyaтaции, Rп1,тp =",
       &RosnaResults::Rp1_tr, "0.00"},
      {"-из ycлoвия oгpaничeния влaги в oгpaждaющeй кoнcтpyкции зa пepиoд c oтpицaтeльными "
       "cpeднeмecячными"
       "\r"
       "тeмпepaтypaми нapyжнoгo вoздyxa, Rп2,тp =",
       &RosnaResults::Rp2_tr, "0.00"}}},
};

void printResult(ReportSurface& s, const RosnaResults& r, const ResultLine& line) {
    const QString caption = QString::fromUtf8(line.text);
    std::visit(
        [&](auto member) {
            // v is const, so decltype(v) is const float for a float member. Comparing with plain
            // float would send such values to the int branch, and 812.5 would print as 812.
            const auto v = r.*member;
            // A pattern wins for every member type; the branches below serve only the lines
            // without one.
            if (line.pattern)
                s.print({caption, s.fmt(double(v), line.pattern)});
            else if constexpr (std::is_same_v<decltype(v), const float>)
                s.print({caption, v});
            else
                s.print({caption, int(v)});
        },
        line.value);
}

void printResults(ReportSurface& s, const RosnaResults& r) {
    bool first = true;
    for (const ResultGroup& group : kResults) {
        // The blank line goes before each group except the first, so none is left after the last
        // group.
        if (!first) s.print();
        first = false;
        s.setFontSize(10);
        s.setBold(true);
        s.print({group.heading});
        s.setFontSize(9);
        s.setBold(false);
        for (const ResultLine& line : group.lines) printResult(s, r, line);
    }
}

}  // namespace

void ResRosna(ReportSurface& s, const StudentData& student, const RosnaModel& m,
              const RosnaResults* results) {
    printReportHeading(s, {{Tab{1}, kvr::RosnaCaption}, {}, {"Исходные данные"}}, student, 55);
    s.print();

    s.setFontSize(9);
    s.print({"Район строительства:", comma, text(m.City)});
    s.setFontSize(10);
    s.setBold(true);
    s.print({"Xарактеристики параметров наружного воздуха:"});
    s.setFontSize(9);
    s.setBold(false);
    // The table is printed column by column: the three row labels first, then each month from the
    // same top edge. After December the position is below the third row, where the next print goes
    // on.
    const double tableTop = s.currentY();
    s.print({"Месяц"});
    s.print({"t, оС"});
    s.print({"e, гПа"});
    for (int mo = 1; mo <= 12; ++mo) {
        // Seven units a month: January stands at 19 and December at 96.
        const Tab column{7 * mo + 12};
        s.setCurrentY(tableTop);
        s.print({column, kMonths[mo - 1]});
        s.print({column, m.MonthTemp[std::size_t(mo)]});
        s.print({column, m.MonthVapourPressure[std::size_t(mo)]});
    }
    s.print();

    s.setFontSize(10);
    s.setBold(true);
    s.print({"Xарактеристики параметров внутреннего воздуха:"});
    s.setFontSize(9);
    s.setBold(false);
    // Index 1 is the cold period and index 2, in brackets, the warm one.
    s.print({"температура ХП (ТП), оС:", m.IndoorTemp[1], "(", m.IndoorTemp[2], ")"});
    s.print({"относительная влажность ХП (ТП), %:", m.IndoorHumidity[1], "(", m.IndoorHumidity[2],
             ")"});
    s.print();

    s.setFontSize(10);
    s.setBold(true);
    s.print({"Характеристика ограждения:"});
    s.setFontSize(9);
    s.setBold(false);
    // The count as stored; the list below stops at RosnaMaxLayers.
    s.print({"Число слоёв ограждения:", int(m.LayerCount)});
    s.print();
    s.print({"Наименование", Tab{35}, "Толщина,", Tab{55}, "Теплопроводность,", Tab{79},
             "Паропроницаемость,"});
    s.print({Tab{5}, "слоя", Tab{39}, "м", Tab{59}, "Вт/(м*K)", Tab{86}, "мг/(м*ч*Па)"});
    // Layers removed from the list keep their data in the model but are not printed.
    const int layers = std::min<int>(m.LayerCount, RosnaMaxLayers);
    // Layer arrays are counted from 1, so the printed number is also the index. The limit above
    // keeps that index within the layers the model has room for.
    for (int k = 1; k <= layers; ++k) {
        const auto i = std::size_t(k);
        s.print({k, ".", text(m.LayerName[i]).trimmed(), Tab{37}, m.Thickness[i], Tab{60},
                 m.Conductivity[i], Tab{87}, m.VapourPermeability[i]});
    }
    s.print();
    s.print({"плотность утеплителя, кг/м3 ", int(m.InsulationDensity)});
    s.print(
        {"предельно-допустимое приращение расчётного массового отношения влаги в утеплителе dw, % ",
         int(m.MoistureGainLimit)});
    s.print({"коэффициент теплотехнической однородности r=", m.UniformityR});
    s.print();

    s.setFontSize(12);
    s.setBold(true);
    s.print({"Результаты расчёта"});
    // The input above is printed either way, so a report without current results still shows what
    // was entered.
    if (results)
        printResults(s, *results);
    else
        s.print({kvr::NotCalculatedText});

    prnAutors(s);
}

}  // namespace kvr::rosna
