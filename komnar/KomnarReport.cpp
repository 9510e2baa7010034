#include "komnar/KomnarReport.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/AppInfo.h"
#include "page/Footer.h"
#include "page/MeasureSurface.h"
#include "page/ReportHeading.h"

namespace kvr::komnar {

namespace {

// Every name is printed with all its 12 characters.
QString surfaceName(int i) {
    // Entries 1 to 6 name the enclosures and 7 to 10 the windows, as the model numbers them; 12 to
    // 14 head the rows printed after the last surface. The index is not checked, so i must lie in
    // 0..14.
    static const char* const names[15] = {
        "",        "Потолок", "Пол",          "Стена 3",      "Стена 4",
        "Стена 5", "Стена 6", "Окно  7",      "Окно  8",      "Окно  9",
        "Окно 10", "Панель",  "Оборудование", "Радиационная", "Воздуха"};
    // The last argument also cuts a longer name, so the width holds in both directions.
    return QString::fromUtf8(names[i]).leftJustified(12, QLatin1Char(' '), true);
}

// The heads carry Latin letters mixed into Russian words, printed as they stand.
const char* const SystemHeads[6] = {"",
                                    "воздушной",
                                    "конвекторной",
                                    "радиаторной",
                                    "п\x6f"
                                    "т\x6f"
                                    "л\x6f"
                                    "чной",
                                    "н\x61"
                                    "п\x6f"
                                    "льной"};

const char* const Legend[] = {
    "a - наружный потолок (бесчердачное покрытие)",
    "b - наружный потолок (чердачное перекрытие)",
    "c - внутренний потолок, за ним помещение с другой температурой",
    "d - внутренний потолок, за ним помещение с такой же температурой",
    "e - пол над неотапливаемым подвалом без окон выше уровня земли",
    "f - пол по грунту",
    "g - пол по лагам",
    "h - пол на междуэтажном перекрытии, за ним помещение с другой температурой",
    "j - пол над неотапливаемым подвалом с окнами",
    "k - пол над неотапливаемым подвалом ниже уровня земли",
    "m - пол на междуэтажном перекрытии, за ним помещение с такой же температурой",
    "p - наружная стена",
    "r - внутренняя стена, отделяющая расчетное помещение от помещения с другой температурой",
    "u - внутренняя стена, отделяющая данное помещение от подобного себе",
    "w - окно",
};

PrintItem integer(int v) {
    return PrintItem(static_cast<long long>(v));
}

// An empty tagged count prints as nothing, a count as an integer.
PrintItem countItem(const std::optional<std::int16_t>& c) {
    return c ? integer(*c) : PrintItem(QString());
}

// The legend ends above the footer's line with every one of its lines: at its own size in one
// column where there is room, else smaller, else in columns side by side (the text page, one
// line a text whatever its size, and the longest names with ten surfaces need them).
void printLegend(ReportSurface& s) {
    const double size = s.fontSize();
    const double footer = kvr::footerTop(s);
    const double top = s.currentY();
    const auto count = qsizetype(std::size(Legend));
    const double gap = 2 * s.columnUnit();
    const auto widest = [&] {
        double w = 0;
        for (const char* line : Legend) w = std::max(w, s.textWidth(QString::fromUtf8(line)));
        return w;
    };
    const auto print = [&](int columns) {
        const qsizetype rows = (count + columns - 1) / columns;
        const double width = widest() + gap;
        for (qsizetype i = 0; i < count; ++i) {
            s.setCurrentY(top + double(i % rows) * s.textHeight());
            s.setCurrentX(double(i / rows) * width);
            s.print({Legend[i]});
        }
        s.setCurrentY(top + double(rows) * s.textHeight());
        s.setFontSize(size);
    };
    for (int columns = 1; columns <= 3; ++columns)
        for (double points = size; points >= 5 - 1e-9; points -= 1) {
            s.setFontSize(points);
            const qsizetype rows = (count + columns - 1) / columns;
            if (top + double(rows) * s.textHeight() <= footer + 1e-9 &&
                (columns == 1 || double(columns) * (widest() + gap) <= s.rightEdge() + 1e-9))
                return print(columns);
        }
    // No room even so: the smallest size in as many columns as the width holds.
    s.setFontSize(5);
    int columns = 3;
    while (columns > 1 && double(columns) * (widest() + gap) > s.rightEdge() + 1e-9) --columns;
    print(columns);
}

void printResults(ReportSurface& s, const KomnarModel& m, const KomnarResults& r, bool compact) {
    const int n = r.SurfCount;
    s.setBold(true);
    s.print({"Коэффициенты облучённости с поверхности на поверхность"});
    const double yr = s.currentY();
    for (int j = 1; j <= n; ++j) {
        s.setCurrentY(yr);
        // Halves go to the even neighbour: 42 for j = 5.
        const int c = static_cast<int>(std::nearbyint(j * 8.3 + 1));
        s.print({Tab{c}, integer(j)});
    }
    for (int i = 1; i <= n; ++i) {
        s.setBold(true);
        s.print({integer(i), semi});
        s.setBold(false);
        for (int j = 1; j <= n; ++j)
            s.print({Tab{10 * j}, s.fmt(r.ViewFactor[i][j], "0.000"), semi});
        s.print();
    }

    if (!compact) s.print();
    s.setBold(true);
    s.print(
        {"Коэффициенты лучистой (конвективной) теплоотдачи, Вт/(м2*\x4b), при различных "
         "системах:"});
    s.setBold(false);
    s.print({Tab{21}, SystemHeads[1], Tab{40}, SystemHeads[2], Tab{62}, SystemHeads[3], Tab{83},
             SystemHeads[4], Tab{104}, SystemHeads[5]});
    for (int i = 1; i <= n; ++i) {
        const double y = s.currentY();
        s.print({surfaceName(i)});
        for (int sys = 1; sys <= 5; ++sys) {
            s.setCurrentY(y);
            s.print({Tab{21 * sys}, s.fmt(r.AlphaRad[i][sys], "0.00 "),
                     s.fmt(r.AlphaConv[i][sys], "(0.00)")});
        }
    }

    if (!compact) s.print();
    s.setBold(true);
    s.print({Tab{10}, "Коэффициенты", Tab{64}, "Температуры, оС., при системах"});
    s.setBold(false);
    s.print({Tab{14},  "K",
             Tab{21},  "n",
             Tab{27},  "Излуч.",
             Tab{35},  "Площадь,",
             Tab{50},  "Код",
             Tab{60},  SystemHeads[1],
             Tab{73},  SystemHeads[2],
             Tab{89},  SystemHeads[3],
             Tab{104}, SystemHeads[4],
             Tab{118}, SystemHeads[5]});
    s.print({Tab{10}, "Вт/(м2*К)", Tab{37}, "м2"});
    for (int i = 1; i <= n; ++i) {
        s.newLine();
        // Every window surface has the window row's K (the run copies it; a caller may pass
        // the input as it stood before the run).
        const float k = i > 7 ? m.KValue[7] : m.KValue[i];
        s.print({surfaceName(i), Tab{14}, k, Tab{21}, r.PosFactor[i], Tab{27}, r.Emissivity[i],
                 Tab{37}, s.fmt(r.SurfArea[i], "0.00"), Tab{51},
                 QString(QLatin1Char(r.SurfCode[i])), semi});
        for (int sys = 1; sys <= 5; ++sys)
            s.print({Tab{14 * sys + 50}, s.fmt(r.SurfTemp[i][sys], "0.00"), semi});
    }
    s.newLine();
    s.print({surfaceName(12), Tab{27}, r.Emissivity[n + 1], Tab{37}, r.SurfArea[n + 1], semi});
    for (int sys = 1; sys <= 5; ++sys)
        s.print({Tab{14 * sys + 50}, s.fmt(r.SurfTemp[n + 1][sys], "0.00"), semi});
    for (int row = 2; row <= 3; ++row) {
        s.newLine();
        s.print({surfaceName(11 + row), semi});
        for (int sys = 1; sys <= 5; ++sys)
            s.print({Tab{14 * sys + 50}, s.fmt(r.SurfTemp[n + row][sys], "0.00"), semi});
    }
    s.newLine();
    if (!compact) s.print();
    s.setBold(true);
    s.print({"Теплопотери помещения, Вт", semi});
    s.setBold(false);
    for (int sys = 1; sys <= 5; ++sys)
        s.print({Tab{14 * sys + 50}, s.fmt(r.HeatLoss[sys], "0.0"), semi});
    s.newLine();
    if (!compact) s.print();

    s.setBold(true);
    s.print({"Расшифровка кодов:"});
    s.setBold(false);
    printLegend(s);
}

// The page; `compact` leaves out the blank lines between the parts.
void drawPage(ReportSurface& s, const StudentData& student, const KomnarModel& m,
              const KomnarResults* results, bool compact) {
    // The name block starts a line lower than on the other pages.
    printReportHeading(s, {{kvr::KomnarCaption}, {}, {"Исходные данные"}}, student, 58, 2);

    const double y0 = s.currentY();
    s.setFontSize(9);
    s.print();
    s.print();
    s.print({"Температура воздуха в помещении, оС", Tab{45}, m.IndoorTemp});
    s.print({"Температура наружного воздуха, оС", Tab{45}, m.OutdoorTemp});
    // Latin o, c, y, x, a in the first two words and the c of "м/c".
    s.print(
        {"П\x6f"
         "движн\x6f\x63"
         "ть в\x6f"
         "зд\x79\x78\x61"
         " помещения, м/\x63",
         Tab{45}, m.AirVelocity});
    s.print({"Инфильтрация, Вт", Tab{45}, m.InfiltrationLoss});
    s.print({"Длина основной стены, м", Tab{45}, m.RoomWidth});
    s.print({"Глубина помещения, м", Tab{45}, m.RoomDepth});
    s.print({"Высота помещения, м", Tab{45}, m.RoomHeight});
    s.print({"Число ограждений в помещении, шт.", Tab{45},
             integer(results ? results->SurfCount : m.SurfCount)});
    s.print();
    const double y1 = s.currentY();

    s.setCurrentY(y0);
    s.setBold(true);
    s.print();
    s.print({Tab{50},
             "\x54"
             "емпература за ограждением, оС:"});
    s.setBold(false);
    const int n = results ? results->SurfCount : m.SurfCount;
    for (int i = 1; i <= n && i <= 10; ++i)
        s.print({Tab{61}, surfaceName(i), Tab{77},
                 results && i > 7 ? m.TempBehind[7] : m.TempBehind[i]});
    if (s.currentY() < y1) s.setCurrentY(y1);
    s.print();

    s.setFontSize(10);
    s.setBold(true);
    s.print({"Параметры окон"});
    s.setFontSize(9);
    s.setBold(false);
    s.print({"Высота окна, м", m.WindowHeight});
    s.print({"Расстояние от пола до низа окна, м", m.SillHeight});
    if (!compact) s.print();
    s.print({Tab{15}, "Число", Tab{28}, "Расстояние от", Tab{46}, "Ширина", Tab{59}, "Расстояние"});
    s.print({"№ стены", Tab{16}, "окон", Tab{24}, "левого угла стены", Tab{62}, "между"});
    s.print({Tab{14}, "в стене", Tab{28}, "до окна, м", Tab{46}, "окна, м", Tab{60}, "окнами, м"});
    for (int i = 1; i <= 4; ++i)
        s.print({integer(i + 2), Tab{17}, countItem(m.WindowCount[i]), Tab{32}, m.WindowOffset[i],
                 Tab{49}, m.WindowWidth[i], Tab{64}, m.WindowSpacing[i]});

    if (!compact) s.print();
    s.print();
    s.setFontSize(12);
    s.setBold(true);
    s.print({"Результаты расчёта"});
    s.setFontSize(8);
    s.setBold(false);
    if (results)
        printResults(s, m, *results, compact);
    else
        s.print({kvr::NotCalculatedText});
}

}  // namespace

void ResKomnar(ReportSurface& s, const StudentData& student, const KomnarModel& m,
               const KomnarResults* results) {
    // Measured first: a page that would reach the footer (the longest names with ten
    // surfaces) leaves out its blank lines, so that every line of the legend stays.
    bool compact = false;
    {
        kvr::MeasureSurface measure(s);
        drawPage(measure, student, m, results, false);
        compact = measure.currentY() > kvr::footerTop(s) + 1e-9;
    }
    drawPage(s, student, m, results, compact);
    prnAutors(s);
}

}  // namespace kvr::komnar
