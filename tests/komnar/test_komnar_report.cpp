// The Komnar page on the text surface: with and without results, six and eight surfaces.
#include <QtTest>

#include "base/AppInfo.h"
#include "komnar/KomnarCalc.h"
#include "komnar/KomnarReport.h"
#include "page/Footer.h"
#include "page/TextSurface.h"
#include "tests/support/PageLine.h"
#include "tests/support/RecordedPage.h"

using namespace kvr;
using namespace kvr::komnar;

namespace {

// The blanks around the surname and the group are deliberate: the page is expected to print both
// trimmed, with single spaces between the parts of the name.
StudentData student() {
    return {QStringLiteral("  Иванова "), QStringLiteral("Анна"), QStringLiteral("Петровна"),
            QStringLiteral("ТГВ, 3 курс, гр. 31 ")};
}

// A room without windows has only the ceiling, the floor and four walls. With 6 × 6 × 3 the
// ceiling and floor are 36 m2 each and a wall is 18 m2, the areas expected in the results table.
KomnarModel sixSurfaces() {
    KomnarModel m;
    m.RoomWidth = 6;
    m.RoomDepth = 6;
    m.RoomHeight = 3;
    m.SillHeight = 0.8f;
    m.InfiltrationLoss = 250;
    for (int i = 1; i <= 7; ++i) m.KValue[i] = 1.2f;
    // Overrides the 1.2 set by the loop. Entry 7 is the K of windows, so it shows up on the page
    // only when a wall has some.
    m.KValue[7] = 2.5f;
    return m;
}

// Adds windows to two walls, which gives surfaces 7 and 8. Both windows of the first wall form one
// surface. Window entries 1 and 3 appear on the page as walls 3 and 5.
KomnarModel eightSurfaces() {
    KomnarModel m = sixSurfaces();
    m.WindowCount[1] = 2;
    m.WindowWidth[1] = 1.2f;
    m.WindowOffset[1] = 0.9f;
    m.WindowSpacing[1] = 1.5f;
    m.WindowCount[3] = 1;
    m.WindowWidth[3] = 1.5f;
    m.WindowOffset[3] = 2.25f;
    return m;
}

// Draws the page and cuts it into rows, so an index into the returned list is the row number
// counted from 0. A null r gives the page without results.
QStringList draw(const KomnarModel& m, const KomnarResults* r) {
    TextSurface s;
    s.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    s.clear();
    ResKomnar(s, student(), m, r);
    return s.page().split(QLatin1Char('\n'));
}

// The Latin letters of a text, in order.
QString latinLetters(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c.unicode() < 128 && c.isLetter()) out += c;
    return out;
}

// The expected numbers are formatted with this locale so that they get the same separators as the
// page.
QLocale s_ru() {
    return kvr::numberLocale(QLocale(QLocale::Russian, QLocale::Russia));
}

// Matches a whole row exactly, not a part of it, and gives -1 when there is none.
int indexOf(const QStringList& page, const QString& line) {
    return page.indexOf(line);
}

// The footer line of this build at the report clock's moment.
QString footer(const char* moment) {
    return QStringLiteral("Программа расчётов KVR. Версия: ") +
           QString::fromUtf8(kvr::VersionText) + QStringLiteral("  ") + QString::fromUtf8(moment);
}

}  // namespace

// Each test builds a model, draws it and checks rows by number. The page is a fixed grid with its
// footer in row 87, so a row added to the report shifts the offsets checked here. Positions after
// a heading are counted from that heading, because they move with the number of surfaces. Expected
// rows are put together by test::pageLine from pairs of column and text.
class TestKomnarReport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // The footer prints the current time; a fixed clock makes it comparable.
        kvr::setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(10, 30, 5)); });
    }

    void beforeAnyCalculation() {
        // A default model and no results: the surface count is 0, so the column of temperatures
        // behind has its heading but no rows.
        const QStringList p = draw(KomnarModel{}, nullptr);
        const QStringList head{
            "Расчёт температуры воздуха и поверхностей ограждений",
            test::pageLine({{57, "Иванова Анна Петровна"}}),
            test::pageLine({{0, "Исходные данные"}, {57, "ТГВ, 3 курс, гр. 31"}}),
            "",
            test::pageLine({{49, "Tемпература за ограждением, оС:"}}),
            test::pageLine({{0, "Температура воздуха в помещении, оС"}, {45, "21"}}),
            test::pageLine({{0, "Температура наружного воздуха, оС"}, {44, "-28"}}),
            test::pageLine({{0, "Пoдвижнocть вoздyxa помещения, м/c"}, {45, "0,2"}}),
            test::pageLine({{0, "Инфильтрация, Вт"}, {45, "0"}}),
            test::pageLine({{0, "Длина основной стены, м"}, {45, "6"}}),
            test::pageLine({{0, "Глубина помещения, м"}, {45, "6"}}),
            test::pageLine({{0, "Высота помещения, м"}, {45, "6"}}),
            test::pageLine({{0, "Число ограждений в помещении, шт."}, {45, "0"}}),
            "",
            "",
            "Параметры окон",
            "Высота окна, м 1,5",
            "Расстояние от пола до низа окна, м 1,5",
            "",
            test::pageLine(
                {{14, "Число"}, {27, "Расстояние от"}, {45, "Ширина"}, {58, "Расстояние"}}),
            test::pageLine(
                {{0, "№ стены"}, {15, "окон"}, {23, "левого угла стены"}, {61, "между"}}),
            test::pageLine(
                {{13, "в стене"}, {27, "до окна, м"}, {45, "окна, м"}, {59, "окнами, м"}}),
            test::pageLine({{1, "3"}, {17, "0"}, {32, "0"}, {49, "0"}, {64, "0"}}),
            test::pageLine({{1, "4"}, {17, "0"}, {32, "0"}, {49, "0"}, {64, "0"}}),
            test::pageLine({{1, "5"}, {17, "0"}, {32, "0"}, {49, "0"}, {64, "0"}}),
            test::pageLine({{1, "6"}, {17, "0"}, {32, "0"}, {49, "0"}, {64, "0"}}),
            "",
            "",
            "Результаты расчёта",
            "Расчёты не были проведены!",
        };
        // The expected head covers rows 0 to 29. The rows from there to the footer must be empty,
        // so nothing of the results part may be printed.
        QCOMPARE(p.mid(0, head.size()), head);
        for (int i = head.size(); i < 87; ++i) QCOMPARE(p[i], QString());
        QCOMPARE(p[87], footer("21.12.2026 10:30:05"));
        // The Latin letters mixed into the Russian words.
        QCOMPARE(latinLetters(p[7]), QString("oocoyxac"));
        QCOMPARE(latinLetters(p[4]), QString("T"));
    }

    void afterAnEditTheColumnKeepsItsRows() {
        // Takes the model from a finished calculation, with its eight surfaces, and then draws it
        // without results, as after an edit of the inputs.
        KomnarModel m = calculateKomnar(eightSurfaces()).model;
        m.IndoorTemp = 19;
        const QStringList p = draw(m, nullptr);
        // The new 19 is printed while the ceiling row beside it keeps its -28: the surface column
        // depends on the model and not on the results.
        QCOMPARE(p[5], test::pageLine({{0, "Температура воздуха в помещении, оС"},
                                       {45, "19"},
                                       {60, "Потолок"},
                                       {76, "-28"}}));
        QCOMPARE(p[11], test::pageLine(
                            {{0, "Высота помещения, м"}, {45, "3"}, {60, "Окно  7"}, {76, "-28"}}));
        QCOMPARE(p[12], test::pageLine({{0, "Число ограждений в помещении, шт."},
                                        {45, "8"},
                                        {60, "Окно  8"},
                                        {76, "-28"}}));
        // Window entry 1 of the model is printed as wall 3, entry 3 as wall 5 two rows further
        // down.
        QCOMPARE(p[22],
                 test::pageLine({{1, "3"}, {17, "2"}, {32, "0,9"}, {49, "1,2"}, {64, "1,5"}}));
        QCOMPARE(p[24],
                 test::pageLine({{1, "5"}, {17, "1"}, {32, "2,25"}, {49, "1,5"}, {64, "0"}}));
        // Despite the filled column, the results part says that nothing was calculated, because
        // the results pointer is null.
        QCOMPARE(p[29], QString("Расчёты не были проведены!"));
    }

    void sixSurfacesWithResults() {
        const KomnarOutcome out = calculateKomnar(sixSurfaces());
        QVERIFY(out.results);
        const KomnarResults& r = *out.results;
        const QStringList p = draw(out.model, &r);
        // The surfaces start in row 5 beside the inputs, so the sixth one, wall 6, is in row 10.
        QCOMPARE(
            p[10],
            test::pageLine({{0, "Глубина помещения, м"}, {45, "6"}, {60, "Стена 6"}, {76, "-28"}}));
        // Nothing follows the count here; with eight surfaces the same row also carries the last
        // window.
        QCOMPARE(p[12], test::pageLine({{0, "Число ограждений в помещении, шт."}, {45, "6"}}));
        int y = indexOf(p, "Коэффициенты облучённости с поверхности на поверхность");
        // The results start in the row that otherwise says that nothing was calculated.
        QCOMPARE(y, 29);
        // The heading numbers stand about eight columns apart and the values below them ten, so
        // the two sets of columns differ.
        QCOMPARE(p[y + 1],
                 test::pageLine({{9, "1"}, {18, "2"}, {26, "3"}, {34, "4"}, {42, "5"}, {51, "6"}}));
        // 6 × 6 × 3 without windows: floor to ceiling 0.41525, to each wall 0.14619; a wall to
        // the floor 0.29237, to its side walls 0.14930, to the opposite wall 0.11665; all × 6/7.
        QCOMPARE(p[y + 2], test::pageLine({{1, "1"},
                                           {9, "0,000"},
                                           {19, "0,356"},
                                           {29, "0,125"},
                                           {39, "0,125"},
                                           {49, "0,125"},
                                           {59, "0,125"}}));
        // From wall 3: 0.29237 × 6/7 = 0.2506 to the ceiling and the floor, 0.14930 × 6/7 = 0.1280
        // to the side walls and 0.11665 × 6/7 = 0.1000 to wall 5 opposite. As a cross-check, area
        // times factor agrees both ways: 36 × 0.14619 = 18 × 0.29237 = 5.26.
        QCOMPARE(p[y + 4], test::pageLine({{1, "3"},
                                           {9, "0,251"},
                                           {19, "0,251"},
                                           {29, "0,000"},
                                           {39, "0,128"},
                                           {49, "0,100"},
                                           {59, "0,128"}}));
        // Six factor rows take y + 2 to y + 7, so the blank row moves down with every further
        // surface.
        QCOMPARE(p[y + 8], QString());
        QCOMPARE(p[y + 9], QString("Коэффициенты лучистой (конвективной) теплоотдачи, Вт/(м2*K), "
                                   "при различных системах:"));
        QCOMPARE(latinLetters(p[y + 9]), QString("K"));
        QCOMPARE(p[y + 10], test::pageLine({{20, "воздушной"},
                                            {39, "конвекторной"},
                                            {61, "радиаторной"},
                                            {82, "пoтoлoчной"},
                                            {103, "нaпoльной"}}));
        QCOMPARE(latinLetters(p[y + 10]), QString("oooao"));
        // Two numbers with a decimal comma and two decimals, the second in brackets, as in "4,90
        // (3,10)".
        const QRegularExpression pair("^\\d+,\\d\\d \\(\\d+,\\d\\d\\)$");
        for (int i = 1; i <= 6; ++i) {
            const QString line = p[y + 10 + i];
            // The empty first entry lets the list be indexed with surface numbers, which start at
            // 1.
            QVERIFY(line.startsWith(
                QStringList{"", "Потолок", "Пол", "Стена 3", "Стена 4", "Стена 5", "Стена 6"}[i]));
            for (int s = 1; s <= 5; ++s) {
                // The cells for systems 1 to 5 are cut out from columns 20, 41, 62, 83 and 104.
                // Eleven characters are exactly the length of "9,99 (9,99)", two values below ten.
                const QString cell = line.mid(21 * s - 1, 11).trimmed();
                QCOMPARE(cell, r.AlphaRad[i][s] >= 10 || r.AlphaConv[i][s] >= 10
                                   ? cell
                                   : QString("%1 (%2)").arg(
                                         kvr::formatNumber(r.AlphaRad[i][s], "0.00", s_ru()),
                                         kvr::formatNumber(r.AlphaConv[i][s], "0.00", s_ru())));
                QVERIFY2(pair.match(cell).hasMatch(), qPrintable(cell));
            }
        }
        // Moves the base to the blank row after this table: a blank row, a heading, the captions
        // and six surfaces lie between the factor rows and it. From 29 it becomes 46.
        y += 17;
        QCOMPARE(p[y], QString());
        QCOMPARE(p[y + 1],
                 test::pageLine({{9, "Коэффициенты"}, {63, "Температуры, оС., при системах"}}));
        QCOMPARE(p[y + 2], test::pageLine({{13, "K"},
                                           {20, "n"},
                                           {26, "Излуч."},
                                           {34, "Площадь,"},
                                           {49, "Код"},
                                           {59, "воздушной"},
                                           {72, "конвекторной"},
                                           {88, "радиаторной"},
                                           {103, "пoтoлoчной"},
                                           {117, "нaпoльной"}}));
        QCOMPARE(latinLetters(p[y + 2]), QString("Knoooao"));
        QCOMPARE(p[y + 3], test::pageLine({{9, "Вт/(м2*К)"}, {36, "м2"}}));
        QCOMPARE(latinLetters(p[y + 3]), QString());
        QCOMPARE(p[y + 4], QString());
        // The five system temperatures stand 14 columns apart, starting at 14 × 1 + 49 = 63 and
        // ending at 119.
        auto temps = [&](int row) {
            QList<std::pair<int, QString>> cells;
            for (int s = 1; s <= 5; ++s)
                cells.append({14 * s + 49, kvr::formatNumber(r.SurfTemp[row][s], "0.00", s_ru())});
            return cells;
        };
        // The cells are joined one at a time, with the row built so far put back at column 0. This
        // is needed because test::pageLine is given a braced list, while the temperatures arrive
        // in a list filled at run time.
        auto line = [&](std::initializer_list<std::pair<int, QString>> first, int row) {
            QList<std::pair<int, QString>> all(first);
            all += temps(row);
            QString l;
            for (const auto& [col, text] : all) l = test::pageLine({{0, l}, {col, text}});
            return l;
        };
        // The area column shows 36,00 for the ceiling, 6 × 6; wall 6 further down shows 18,00, 6 ×
        // 3.
        QCOMPARE(
            p[y + 5],
            line({{0, "Потолок"}, {14, "1,2"}, {21, "1"}, {27, "0,9"}, {36, "36,00"}, {50, "a"}},
                 1));
        QCOMPARE(
            p[y + 6],
            line({{0, "Пол"}, {14, "1,2"}, {21, "0,75"}, {27, "0,85"}, {36, "36,00"}, {50, "j"}},
                 2));
        QCOMPARE(
            p[y + 10],
            line({{0, "Стена 6"}, {14, "1,2"}, {21, "1"}, {27, "0,92"}, {36, "18,00"}, {50, "p"}},
                 6));
        // The results keep three more rows of temperatures after the surfaces: with six surfaces
        // these are 7 for the equipment, 8 for the radiant and 9 for the air temperature.
        QCOMPARE(p[y + 11], line({{0, "Оборудование"}, {27, "0,92"}, {37, "72"}}, 7));
        QCOMPARE(p[y + 12], line({{0, "Радиационная"}}, 8));
        QCOMPARE(p[y + 13], line({{0, "Воздуха"}}, 9));
        QCOMPARE(p[y + 14], QString());
        // The heat losses use the same columns as the temperatures above them, but one decimal
        // instead of two.
        QString losses = "Теплопотери помещения, Вт";
        for (int s = 1; s <= 5; ++s)
            losses = test::pageLine(
                {{0, losses}, {14 * s + 49, kvr::formatNumber(r.HeatLoss[s], "0.0", s_ru())}});
        QCOMPARE(p[y + 15], losses);
        QCOMPARE(p[y + 16], QString());
        QCOMPARE(p[y + 17], QString("Расшифровка кодов:"));
        QCOMPARE(p[y + 18], QString("a - наружный потолок (бесчердачное покрытие)"));
        QCOMPARE(p[y + 32], QString("w - окно"));
        // The legend has 15 rows, each beginning with a code. The test asks for a character below
        // 128, because a Cyrillic letter of the same shape would look right and still differ from
        // the code printed in the table.
        for (int i = 1; i <= 15; ++i) QVERIFY(p[y + 17 + i].at(0).unicode() < 128);
        QCOMPARE(p[y + 33], QString());
        QCOMPARE(p[87], footer("21.12.2026 10:30:05"));
    }

    void eightSurfacesWithResults() {
        const KomnarOutcome out = calculateKomnar(eightSurfaces());
        QVERIFY(out.results);
        const QStringList p = draw(out.model, &*out.results);
        // Window surfaces continue the column after wall 6, so surfaces 7 and 8 share rows 11 and
        // 12 with the room height and the surface count.
        QCOMPARE(p[11], test::pageLine(
                            {{0, "Высота помещения, м"}, {45, "3"}, {60, "Окно  7"}, {76, "-28"}}));
        QCOMPARE(p[12], test::pageLine({{0, "Число ограждений в помещении, шт."},
                                        {45, "8"},
                                        {60, "Окно  8"},
                                        {76, "-28"}}));
        const int y = indexOf(p, "Коэффициенты облучённости с поверхности на поверхность");
        QCOMPARE(p[y + 1], test::pageLine({{9, "1"},
                                           {18, "2"},
                                           {26, "3"},
                                           {34, "4"},
                                           {42, "5"},
                                           {51, "6"},
                                           {59, "7"},
                                           {67, "8"}}));
        for (int i = 1; i <= 8; ++i) {
            QVERIFY(p[y + 1 + i].startsWith(QString(" %1 ").arg(i)));
            // The values start at columns 9, 19 and so on up to 79 for the eighth, and "0,000"
            // takes five characters. The length 84 shows that no row is cut short or runs over.
            QCOMPARE(p[y + 1 + i].size(), 79 + 5);
        }
        QVERIFY(p[y + 2 + 8].isEmpty());
        // Two more factor rows than with six surfaces move the captions of this table from y + 10
        // to y + 12; surface i is then in row y + 12 + i.
        QVERIFY(p[y + 12 + 6].startsWith("Стена 6"));
        QVERIFY(p[y + 12 + 7].startsWith("Окно  7"));
        QVERIFY(p[y + 12 + 8].startsWith("Окно  8"));
        // The row with the units is the last one of the table heading. After one blank row the
        // surfaces follow, so surface i is in row t + 1 + i.
        const int t = indexOf(p, test::pageLine({{9, "Вт/(м2*К)"}, {36, "м2"}}));
        QVERIFY(p[t + 7].startsWith("Стена 6"));
        QCOMPARE(p[t + 8].mid(0, 12), QString("Окно  7     "));
        QCOMPARE(p[t + 8].mid(50, 1), QString("w"));
        // The 2.5 set as K value 7 is used for the window surface, while the walls have 1.2.
        QCOMPARE(p[t + 8].mid(13, 5), QString(" 2,5 "));
        QCOMPARE(p[t + 9].mid(50, 1), QString("w"));
        QVERIFY(p[t + 10].startsWith("Оборудование"));
        QVERIFY(p[t + 12].startsWith("Воздуха"));
        // With six surfaces the last legend row is 29 rows below the units; the two window rows
        // make it 31.
        QCOMPARE(indexOf(p, "w - окно"), t + 31);
    }

    void tenSurfacesKeepTheFooterClear() {
        KomnarModel m = sixSurfaces();
        // One window on each of the four walls gives 6 + 4 = 10 surfaces, which is the largest
        // number the four walls can produce.
        for (int i = 1; i <= 4; ++i) {
            m.WindowCount[i] = 1;
            m.WindowWidth[i] = 1.2f;
            m.WindowOffset[i] = 1;
        }
        const KomnarOutcome out = calculateKomnar(m);
        QVERIFY(out.results);
        const QStringList p = draw(out.model, &*out.results);
        const int legend = indexOf(p, "Расшифровка кодов:");
        // Ten rows beside the eight input lines push the window part down by one line.
        QCOMPARE(p[14], test::pageLine({{60, "Окно 10"}, {76, "-28"}}));
        // With six surfaces this heading is in row 63. Each further surface adds a row to three
        // tables, so four of them add 12, and the window part moved down by one adds 1: 63 + 12 +
        // 1 = 76. Rows 77 to 86 are left before the footer in row 87.
        QCOMPARE(legend, 76);
        // Ten lines of room for fifteen: two columns, all of the legend above the footer.
        QVERIFY(p[77].startsWith(QString("a - наружный потолок (бесчердачное покрытие)")));
        QVERIFY(p[77].endsWith(QString("j - пол над неотапливаемым подвалом с окнами")));
        const char* const all[] = {"a - ", "b - ", "c - ", "d - ", "e - ",
                                   "f - ", "g - ", "h - ", "j - ", "k - ",
                                   "m - ", "p - ", "r - ", "u - ", "w - окно"};
        // Searched anywhere in the rows 77 to 86, because codes in the second column do not stand
        // at the start of a row.
        for (const char* code : all)
            QVERIFY2(std::any_of(p.begin() + 77, p.begin() + 87,
                                 [&](const QString& l) { return l.contains(QString(code)); }),
                     code);
        QCOMPARE(p[87], footer("21.12.2026 10:30:05"));
        QCOMPARE(p[88], QString());
        QCOMPARE(p[89], QString());
    }
    // Every report line ends inside the printable width with the longest texts the fields
    // allow, on the printer's sheet and on the page image; a name and group that do not fit
    // go on in their column.
    void longestTextsStayOnThePage_data() {
        // The rows combine both kinds of output with all the longest student texts, with and
        // without results, and with eight or ten surfaces, because these together decide how much
        // of the page is used.
        QTest::addColumn<bool>("onImage");
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("calculated");
        QTest::addColumn<int>("windows");
        const auto students = test::longestStudents();
        for (const bool onImage : {false, true})
            for (int i = 0; i < students.size(); ++i)
                for (const bool calculated : {false, true})
                    for (int windows : {0, 2})
                        QTest::addRow("%s, %s, %s, %d surfaces", onImage ? "image" : "paper",
                                      qPrintable(students[i].first),
                                      calculated ? "results" : "no results", 8 + windows)
                            << onImage << i << calculated << windows;
    }
    void longestTextsStayOnThePage() {
        QFETCH(bool, onImage);
        QFETCH(int, which);
        QFETCH(bool, calculated);
        QFETCH(int, windows);
        const StudentData longest = test::longestStudents()[which].second;
        KomnarModel m = eightSurfaces();
        // Two windows more make ten surfaces.
        for (int i : {2, 4})
            if (windows > 0) {
                // The eight-surface model already has windows on entries 1 and 3, so filling 2 and
                // 4 gives each wall its window surface.
                m.WindowCount[std::size_t(i)] = 1;
                m.WindowWidth[std::size_t(i)] = 1.2f;
                m.WindowOffset[std::size_t(i)] = 1;
            }
        // The calculation runs even for the cases without results: it fills the surface column in
        // the model, so the page without results is also tested with eight or ten surface rows.
        const KomnarOutcome out = calculateKomnar(m);
        QVERIFY(out.results);
        QCOMPARE(int(out.results->SurfCount), 8 + windows);
        test::RecordedPage page(onImage);
        page.surface().setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // The null pointer selects the page without results, although the calculation has
        // succeeded.
        ResKomnar(page.surface(), longest, out.model, calculated ? &*out.results : nullptr);
        test::verifyStaysOnThePage(page, longest);
        test::verifyAboveTheFooter(page);
        // Every line of the legend is printed.
        if (calculated)
            for (const char* code : {"a - ", "h - ", "m - ", "r - ", "u - ", "w - окно"})
                QVERIFY2(std::any_of(page.runs().begin(), page.runs().end(),
                                     [&](const test::TextRun& r) {
                                         // Here the printed pieces of text are examined one by
                                         // one, so a code must begin its piece, whichever legend
                                         // column it is in.
                                         return r.text.startsWith(QString::fromUtf8(code));
                                     }),
                         code);
    }
};

// Provides main for this test class. The .moc include has to follow the class, since it holds the
// code that Q_OBJECT needs when the class is defined in a .cpp file.
QTEST_MAIN(TestKomnarReport)
#include "test_komnar_report.moc"
