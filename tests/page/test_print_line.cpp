// The print-line model on the text surface, and the number texts it prints.
#include <QtTest>
#include <clocale>
#include <functional>
#include <string>

#include "base/AppInfo.h"
#include "format/NumberText.h"
#include "page/Footer.h"
#include "page/TextSurface.h"

using namespace kvr;

using Draw = std::function<void(ReportSurface&)>;
// Lets a std::function be stored as test data: addColumn<Draw> in lines_data() and QFETCH in
// lines() pass it through Qt's meta-type system.
Q_DECLARE_METATYPE(Draw)

namespace {
// The test slots fetch a local QString also named russian, which hides this function; there it has
// to be called as ::russian().
QLocale russian() {
    return QLocale(QLocale::Russian, QLocale::Russia);
}
// The counterpart with a decimal point. Running a value through both locales shows that only the
// separator differs.
QLocale pointLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
}  // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestPrintLine : public QObject {
    Q_OBJECT
  private slots:
    void lines_data();
    void lines();
    void footerStandsAtLine87();
    void textOutsideThePageIsLost();
    void generalForm_data();
    void generalForm();
    void printItem_data();
    void printItem();
    void patterns_data();
    void patterns();
    void patternsIgnoreTheProcessLocale();
};

// A row pairs a drawing with the text it must leave. The lambdas only run later, in lines(), on a
// new surface per row, so no row sees another's output.
void TestPrintLine::lines_data() {
    QTest::addColumn<Draw>("draw");
    QTest::addColumn<QStringList>("expected");  // lines from the top; the rest are empty

    QTest::newRow("each print ends its line") << Draw([](ReportSurface& s) {
        s.print({"abc"});
        s.print({"de"});
    }) << QStringList{"abc", "de"};
    QTest::newRow("empty print is an empty line") << Draw([](ReportSurface& s) {
        s.print({"a"});
        s.print();
        s.print({"b"});
    }) << QStringList{"a", "", "b"};
    // Columns count from 1: four blanks put x in column 5, and three more put y in column 9.
    QTest::newRow("Tab(n) starts at column n") << Draw([](ReportSurface& s) {
        s.print({Tab(5), "x", Tab(9), "y"});
    }) << QStringList{"    x   y"};
    // After "abcdef" the next free column is 7. Column 3 is already passed, so the line ends and x
    // follows two blanks on the next one.
    QTest::newRow("Tab left of the position continues on the next line")
        << Draw([](ReportSurface& s) {
               s.print({"abcdef", Tab(3), "x"});
           })
        << QStringList{"abcdef", "  x"};
    // The boundary of the row above: after "abcd" the next column is 5, exactly the one asked for,
    // so neither a blank nor a line break is added.
    QTest::newRow("Tab at the position stays on the line") << Draw([](ReportSurface& s) {
        s.print({"abcd", Tab(5), "x"});
    }) << QStringList{"abcdx"};
    // Zones start at columns 1, 15 and 29, so 13 blanks follow each one-letter text.
    QTest::newRow("comma moves to the next 14-column zone") << Draw([](ReportSurface& s) {
        s.print({"a", comma, "b", comma, "c"});
    }) << QStringList{"a             b             c"};
    // Fourteen letters fill the first zone and leave the position at column 15, itself a zone
    // start. The comma must still advance, to column 29, which gives 14 blanks.
    QTest::newRow("comma at a zone's start goes to the following zone")
        << Draw([](ReportSurface& s) {
               s.print({"abcdefghijklmn", comma, "x"});
           })
        << QStringList{"abcdefghijklmn              x"};
    QTest::newRow("semicolon at the end keeps the line open") << Draw([](ReportSurface& s) {
        s.print({"ab", semi});
        s.print({"cd"});
        s.print({"e"});
    }) << QStringList{"abcd", "e"};
    // The pieces are " 1,5 ", "-2,5 " and " 3 ". Two blanks meet before the 3: the trailing one of
    // -2,5 and the sign place of 3.
    QTest::newRow("numbers carry the sign blank and a trailing blank")
        << Draw([](ReportSurface& s) {
               s.print({"t", 1.5f, -2.5f, 3, "|"});
           })
        << QStringList{"t 1,5 -2,5  3 |"};
    // "-11,8 " takes columns 19 to 24, so Tab(26) is still ahead and does not break the line. The
    // sign blank of 3,6 stands in column 26 and its digit in 27.
    QTest::newRow("month table columns keep -11.8 and 3.6 apart") << Draw([](ReportSurface& s) {
        s.print({Tab(19), -11.8f, Tab(26), 3.6f});
    }) << QStringList{"                  -11,8   3,6"};
    // fmt() hands back finished text, so print adds no sign place or trailing blank as it does for
    // a bare number.
    QTest::newRow("a format prints without blanks in the locale") << Draw([](ReportSurface& s) {
        s.print({"E =", s.fmt(-8.97, "0.0"), s.fmt(2.5, "(0.00)")});
    }) << QStringList{"E =-9,0(2,50)"};
    // The position restarts at column 1 after the return: "cd" takes columns 1 and 2, and Tab(4)
    // leaves one blank before x.
    QTest::newRow("carriage return ends the line at the left edge") << Draw([](ReportSurface& s) {
        s.print({"ab\rcd", Tab(4), "x"});
        s.print({"z"});
    }) << QStringList{"ab", "cd x", "z"};
    // Lines count from 0, so y 0 goes back to "abc". The blank in column 1 leaves the a standing,
    // while X replaces the b.
    QTest::newRow("a blank never erases") << Draw([](ReportSurface& s) {
        s.print({"abc"});
        s.setCurrentY(0);
        s.print({" X"});
    }) << QStringList{"aXc"};
    // The NULs must take no column either. If they did, b would end in column 4 and Tab(4) would
    // push c to the next line.
    QTest::newRow("NUL of an unwritten fixed text prints as nothing") << Draw([](ReportSurface& s) {
        s.print({QString(QChar(0)) + "a" + QChar(0) + "b", Tab(4), "c"});
    }) << QStringList{"ab c"};
    QTest::newRow("setting y back overprints the columns to the right")
        << Draw([](ReportSurface& s) {
               s.print({"Месяц"});
               s.print({"t"});
               for (int m = 1; m <= 2; ++m) {
                   s.setCurrentY(0);
                   s.print({Tab(7 * m + 12), m == 1 ? "ЯНВ" : "ФЕВ"});
                   s.print({Tab(7 * m + 12), m * 1.25f});
               }
           })
        << QStringList{"Месяц             ЯНВ    ФЕВ", "t                  1,25   2,5"};
    QTest::newRow("font size and bold leave no mark and do not move the position")
        << Draw([](ReportSurface& s) {
               s.print({"a", semi});
               s.setFontSize(12);
               s.setBold(true);
               s.print({"b"});
           })
        << QStringList{"ab"};
    // The text page holds lines of any length: a column's text stays on its line.
    const QString longest = QStringLiteral(
        "Константинопольская-Задун Александра-Анастасия-Мари Ворошиловградская-Шварцен");
    // The lambda takes longest by value because it runs after lines_data() has returned. The
    // second call lands one line lower, so printInColumn ends its line.
    QTest::newRow("a long text in a column stays on its line")
        << Draw([longest](ReportSurface& s) {
               s.printInColumn(55, longest);
               s.printInColumn(55, QStringLiteral("ПГС-21"));
           })
        << QStringList{QString(54, QLatin1Char(' ')) + longest,
                       QString(54, QLatin1Char(' ')) + QStringLiteral("ПГС-21")};
    // Unlike a return inside print, which goes on at the left edge, the rest starts again in
    // column 5.
    QTest::newRow("a line break in a column's text goes on in the column")
        << Draw([](ReportSurface& s) { s.printInColumn(5, QStringLiteral("ab\rcd")); })
        << QStringList{"    ab", "    cd"};
}

// The whole page is compared, not just the expected lines, so stray text further down fails the
// row too. The locale is set before drawing because the numbers are turned into text while
// printing.
void TestPrintLine::lines() {
    QFETCH(Draw, draw);
    QFETCH(QStringList, expected);
    TextSurface s;
    s.setLocale(russian());
    s.clear();
    draw(s);
    for (int i = 0; i < TextSurface::LineCount; ++i)
        QCOMPARE(s.line(i), i < expected.size() ? expected.at(i) : QString());
}

void TestPrintLine::footerStandsAtLine87() {
    kvr::setReportClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3)); });
    TextSurface s;
    s.setLocale(russian());
    s.print({"short report"});
    s.setBold(true);
    prnAutors(s);
    // The fixed clock is dropped before the comparisons, since a failing QCOMPARE returns at once
    // and would leave it set for later tests.
    kvr::setReportClock({});
    QCOMPARE(s.line(87), QStringLiteral("Программа расчётов KVR. Версия: ") +
                             QString::fromUtf8(kvr::VersionText) +
                             QStringLiteral("  07.03.2026 09:05:03"));
    // The footer ends its line, so y is one past 87. Its font size stays set, unlike bold.
    QCOMPARE(s.currentY(), 88.0);
    QCOMPARE(s.fontSize(), 5.0);
    QVERIFY(s.bold());  // the footer leaves bold as the report left it
    // The last line is ended as well, so split yields one empty piece after it: 91 for 90 lines.
    QStringList page = s.page().split('\n');
    QCOMPARE(page.size(), TextSurface::LineCount + 1);  // 90 lines, each ended
}

// Lines run from 0 to 89, and -1 and 90 are the nearest values outside. The page must stay 90 bare
// line ends, with nothing moved to the first or last line.
void TestPrintLine::textOutsideThePageIsLost() {
    TextSurface s;
    s.setCurrentY(-1);
    s.print({"above"});
    s.setCurrentY(90);
    s.print({"below"});
    QCOMPARE(s.page(), QString(TextSurface::LineCount, '\n'));
}

// The bare number text, without the blanks that printItem adds: up to seven significant digits and
// no trailing zeros.
void TestPrintLine::generalForm_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("point");
    QTest::newRow("fraction") << 1.5f << "1,5"
                              << "1.5";
    QTest::newRow("negative") << -11.8f << "-11,8"
                              << "-11.8";
    QTest::newRow("below one keeps its zero") << 0.041f << "0,041"
                                              << "0.041";
    QTest::newRow("whole") << 20.0f << "20"
                           << "20";
    QTest::newRow("seven digits, no grouping") << 1234567.0f << "1234567"
                                               << "1234567";
    // Seven digits cannot hold the whole part, so 12345678 is rounded to 1,234568 and given an
    // exponent of two digits.
    QTest::newRow("eighth digit goes to the exponent") << 12345678.0f << "1,234568E+07"
                                                       << "1.234568E+07";
    // The float nearest to 0.1 is about 0.1000000015; the excess lies beyond the seventh digit and
    // is cut by rounding.
    QTest::newRow("float noise is not shown") << 0.1f << "0,1"
                                              << "0.1";
    QTest::newRow("seven significant digits") << 2.0f / 3.0f << "0,6666667"
                                              << "0.6666667";
    QTest::newRow("small") << 0.00001f << "1E-05"
                           << "1E-05";
    QTest::newRow("negative zero") << -0.0f << "0"
                                   << "0";
}

void TestPrintLine::generalForm() {
    QFETCH(float, value);
    QFETCH(QString, russian);
    QFETCH(QString, point);
    QCOMPARE(kvr::generalText(value, kvr::numberLocale(::russian())), russian);
    QCOMPARE(kvr::generalText(value, kvr::numberLocale(pointLocale())), point);
}

// A number takes a sign place in front, blank unless it is negative, and one blank behind. The
// variant's type, float or qlonglong, decides which overload printItem() calls.
void TestPrintLine::printItem_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("point");
    QTest::newRow("positive real") << QVariant(3.6f) << " 3,6 "
                                   << " 3.6 ";
    QTest::newRow("negative real") << QVariant(-11.8f) << "-11,8 "
                                   << "-11.8 ";
    QTest::newRow("zero") << QVariant(0.0f) << " 0 "
                          << " 0 ";
    QTest::newRow("negative zero is zero") << QVariant(-0.0f) << " 0 "
                                           << " 0 ";
    QTest::newRow("integer") << QVariant(qlonglong(6)) << " 6 "
                             << " 6 ";
    QTest::newRow("negative integer") << QVariant(qlonglong(-28)) << "-28 "
                                      << "-28 ";
    QTest::newRow("large integer, no grouping") << QVariant(qlonglong(32767)) << " 32767 "
                                                << " 32767 ";
}

void TestPrintLine::printItem() {
    QFETCH(QVariant, value);
    QFETCH(QString, russian);
    QFETCH(QString, point);
    // Asks the variant for its stored type, so that integers go through the integer overload and
    // are not converted to float first.
    const auto text = [&](const QLocale& l) {
        return value.typeId() == QMetaType::Float
                   ? kvr::printItem(value.toFloat(), kvr::numberLocale(l))
                   : kvr::printItem(value.toLongLong(), kvr::numberLocale(l));
    };
    QCOMPARE(text(::russian()), russian);
    QCOMPARE(text(pointLocale()), point);
}

// The zeros after the point in a pattern fix the number of decimals; its other characters, such as
// parentheses and blanks, are kept. The point in the pattern stands for the locale's separator.
void TestPrintLine::patterns_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("point");
    QTest::newRow("two decimals") << 1284.8 << "0.00"
                                  << "1284,80"
                                  << "1284.80";
    QTest::newRow("one decimal, negative") << -8.97 << "0.0"
                                           << "-9,0"
                                           << "-9.0";
    QTest::newRow("no grouping") << 1234567.891 << "0.0"
                                 << "1234567,9"
                                 << "1234567.9";
    // 0.125 is exact in binary, so this is a true tie. Rounding half to even would give 0,12.
    QTest::newRow("exact half goes away from zero") << 0.125 << "0.00"
                                                    << "0,13"
                                                    << "0.13";
    QTest::newRow("negative exact half") << -0.125 << "0.00"
                                         << "-0,13"
                                         << "-0.13";
    // 0.045 as a double lies just below the half, as a float just above it.
    QTest::newRow("double 0.045 is below the half") << 0.045 << "0.00"
                                                    << "0,04"
                                                    << "0.04";
    QTest::newRow("float 0.045 is above the half") << double(0.045f) << "0.00"
                                                   << "0,05"
                                                   << "0.05";
    // 9.996 rounds up through both decimals and the 9, so the whole part grows from one digit to
    // two.
    QTest::newRow("carry into a new digit") << 9.996 << "0.00"
                                            << "10,00"
                                            << "10.00";
    // The sign has to be judged after rounding: -0.004 becomes 0.00 and must not print as -0,00.
    QTest::newRow("negative rounding to zero has no minus") << -0.004 << "0.00"
                                                            << "0,00"
                                                            << "0.00";
    QTest::newRow("negative zero") << -0.0 << "0.0"
                                   << "0,0"
                                   << "0.0";
    QTest::newRow("three decimals in parentheses") << 0.7 / 0.87 << "(0.000)"
                                                   << "(0,805)"
                                                   << "(0.805)";
    // The minus goes in front of the whole pattern, not next to the digits.
    QTest::newRow("minus before the parenthesis") << -2.35 << "(0.00)"
                                                  << "-(2,35)"
                                                  << "-(2.35)";
    QTest::newRow("trailing blank kept") << 4.1234 << "0.00 "
                                         << "4,12 "
                                         << "4.12 ";
    QTest::newRow("three decimals") << 0.0005 << "0.000"
                                    << "0,001"
                                    << "0.001";
}

void TestPrintLine::patterns() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, russian);
    QFETCH(QString, point);
    QCOMPARE(kvr::formatNumber(value, pattern, kvr::numberLocale(::russian())), russian);
    QCOMPARE(kvr::formatNumber(value, pattern, kvr::numberLocale(pointLocale())), point);
    TextSurface s;
    s.setLocale(::russian());
    // The surface's own fmt() must give the same text as formatNumber with the locale set on the
    // surface.
    QCOMPARE(s.fmt(value, pattern.toUtf8().constData()), russian);
}

// A desktop session sets the C library's locale from the environment; under a Russian one
// its decimal separator is a comma, which must not reach the number texts.
namespace {
// Reads the separator in effect now, so a locale counts only if it really brings the comma this
// test needs.
bool commaNumbers() {
    return *std::localeconv()->decimal_point == ',';
}
// An installed Russian locale, or one compiled for this run from the locale sources (the
// system's locale list stays as it is).
bool selectCommaLocale(const QTemporaryDir& dir) {
    // setlocale returns null for a name that is not installed. On success the comma locale stays
    // selected, and the caller has to put the old one back.
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8"})
        if (std::setlocale(LC_NUMERIC, name) && commaNumbers()) return true;
    QProcess def;
    const QStringList args{"-i", "ru_RU", "-f", "UTF-8", dir.filePath("ru_RU.UTF-8")};
    def.start(QStringLiteral("localedef"), args);
    // False if localedef cannot be started or runs past two minutes. Whether it produced a usable
    // locale shows in the setlocale call below.
    if (!def.waitForFinished(120000)) return false;
    // Must be set before setlocale, which looks for the compiled locale in this directory. The
    // directory belongs to the caller and has to outlive its use.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    return std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") && commaNumbers();
}
}  // namespace

void TestPrintLine::patternsIgnoreTheProcessLocale() {
    // Copied into a string because later setlocale calls may overwrite the text the pointer refers
    // to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    QTemporaryDir dir;
    const bool comma = selectCommaLocale(dir);
    // Both texts are made while the comma locale is active and compared only after it is restored,
    // since QSKIP and a failing QCOMPARE leave the function at once. The second text is the one
    // that would show a leak, as -(0,125).
    const QString ru = kvr::formatNumber(1166.887, "0.00", kvr::numberLocale(::russian()));
    const QString point = kvr::formatNumber(-0.125, "(0.000)", kvr::numberLocale(pointLocale()));
    std::setlocale(LC_NUMERIC, before.c_str());
    qunsetenv("LOCPATH");
    if (!comma) QSKIP("no Russian locale and no locale sources (package locales) to build one");
    QCOMPARE(ru, QStringLiteral("1166,89"));
    QCOMPARE(point, QStringLiteral("-(0.125)"));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPrintLine)
#include "test_print_line.moc"
