// The Rosna page on the text surface under a Russian locale, against the expected page of a
// small fixture (worked out from the column rules and the formulas).
#include <QCborMap>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include "base/AppInfo.h"
#include "format/FixedText.h"
#include "page/Footer.h"
#include "page/TextSurface.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaGraph.h"
#include "rosna/RosnaJson.h"
#include "rosna/RosnaReport.h"
#include "tests/support/RecordedPage.h"
#include "tests/support/RosnaFixture.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

using Fixture = test::RosnaFixture;

Fixture load() {
    return test::rosnaReportFixture();
}

// The footer has its own tests; the page ends with it, whatever its format.
QString footerLine(const QLocale& locale) {
    TextSurface s;
    s.setLocale(locale);
    prnAutors(s);
    return s.line(87);
}

QStringList expectedPage(const QLocale& locale) {
    QStringList lines = QString::fromUtf8(test::fixtureBytes("rosna_report_page.txt")).split('\n');
    lines.removeLast();  // after the last line break
    if (lines.size() > 87) lines[87] = footerLine(locale);
    return lines;
}

// A null results pointer asks for the page of a project that was not calculated. Blank lines are
// collected too, so an index in the returned list is the line number on the surface.
QStringList draw(const Fixture& f, const RosnaResults* results, const QLocale& locale) {
    TextSurface s;
    s.setLocale(locale);
    s.clear();
    ResRosna(s, f.student, f.model, results);
    QStringList lines;
    for (int i = 0; i < TextSurface::LineCount; ++i) lines << s.line(i);
    return lines;
}

// Language and country are given explicitly, so the system locale of the machine running the tests
// has no part in the comparison.
const QLocale russian(QLocale::Russian, QLocale::Russia);

}  // namespace

// Q_OBJECT in a .cpp file needs the generated .moc included at the end of that same file; without
// it the class does not link.
class TestRosnaReport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // The clock is fixed before the first page is drawn, so text taken from it cannot differ
        // between two draws of one test.
        kvr::setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(10, 15, 30)); });
        // The later tests index the expected lines up to the last line of the surface, so the
        // length is settled here first.
        QCOMPARE(expectedPage(russian).size(), TextSurface::LineCount);
        QVERIFY(footerLine(russian).startsWith(QStringLiteral("Программа расчётов KVR. ")));
    }

    void withResults() {
        const Fixture f = load();
        const RosnaOutcome out = calculateRosna(f.model);
        QVERIFY2(out.results, out.message.c_str());
        const QStringList page = draw(f, &*out.results, russian);
        const QStringList expected = expectedPage(russian);
        // Lines are compared one at a time, so that a failure names the line and shows both texts.
        // Page and expected text go into one arg() call, which fills both places in a single pass;
        // chained calls would treat a "%1" inside a page line as a place to fill.
        for (int i = 0; i < TextSurface::LineCount; ++i)
            QVERIFY2(page[i] == expected[i],
                     qPrintable(QStringLiteral("line %1:\n  %2\nexpected\n  %3")
                                    .arg(i)
                                    .arg(page[i], expected[i])));
        // Drawing again gives the same page.
        QCOMPARE(draw(f, &*out.results, russian), page);
    }

    void withoutResults() {
        const Fixture f = load();
        const QStringList page = draw(f, nullptr, russian);
        const QStringList expected = expectedPage(russian);
        for (int i = 0; i <= 26; ++i) QCOMPARE(page[i], expected[i]);
        QCOMPARE(page[26], QStringLiteral("Результаты расчёта"));
        QCOMPARE(page[27], QString::fromUtf8(kvr::NotCalculatedText));
        for (int i = 28; i < 87; ++i) QCOMPARE(page[i], QString());
        QCOMPARE(page[87], expected[87]);
        // The fourth layer was removed from the list: its data stay in the model, unprinted.
        QCOMPARE(f.model.LayerCount, std::uint8_t(3));
        QVERIFY(!page.join('\n').contains(QStringLiteral("Штукатурка")));
    }

    void sixLayers() {
        Fixture f = load();
        f.model.LayerCount = 6;
        const QStringList page = draw(f, nullptr, russian);
        QCOMPARE(page[21], QStringLiteral(" 4 .Штукатурка                       0,02               "
                                          "    0,93                       0,09"));
        // Layers never named print their number and zeros.
        QCOMPARE(page[23], QStringLiteral(" 6 .                                 0                  "
                                          "    0                          0"));
        QCOMPARE(page[25], QStringLiteral("плотность утеплителя, кг/м3  125"));
    }

    void numbersFollowTheLocale() {
        const Fixture f = load();
        const RosnaOutcome out = calculateRosna(f.model);
        const QStringList page =
            draw(f, &*out.results, QLocale(QLocale::English, QLocale::UnitedStates));
        // The same figures now carry a decimal point. The thousands stay ungrouped: "1,283.58"
        // would not end with "1283.58".
        QVERIFY(page[6].contains(QStringLiteral("-11.8  ")));
        QVERIFY(page[28].endsWith(QStringLiteral("1283.58")));
        QVERIFY(page[33].endsWith(QStringLiteral(" 643.3333")));
    }
    // Every report line ends inside the printable width with the longest texts the fields
    // allow, on the printer's sheet and on the page image; a name and group that do not fit
    // go on in their column.
    void longestTextsStayOnThePage_data() {
        QTest::addColumn<bool>("onImage");
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("calculated");
        QTest::addColumn<bool>("graphs");
        // Eight rows for each student: report or graphs, paper or image, with or without results.
        // A row carries the student's index, so the test must get the same list in the same order
        // when it calls longestStudents() again.
        const auto students = test::longestStudents();
        for (const bool graphs : {false, true})
            for (const bool onImage : {false, true})
                for (int i = 0; i < students.size(); ++i)
                    for (const bool calculated : {false, true})
                        QTest::addRow("%s, %s, %s, %s", graphs ? "graphs" : "report",
                                      onImage ? "image" : "paper", qPrintable(students[i].first),
                                      calculated ? "results" : "no results")
                            << onImage << i << calculated << graphs;
    }
    void longestTextsStayOnThePage() {
        QFETCH(bool, onImage);
        QFETCH(int, which);
        QFETCH(bool, calculated);
        QFETCH(bool, graphs);
        Fixture f = load();
        f.student = test::longestStudents()[which].second;
        // Щ is one of the widest Cyrillic capitals, so 25 of them strain the width of a column.
        // The text overwrites the city and every layer name, including layers beyond LayerCount.
        const QByteArray wide = kvr::toFixedText(QString(25, QChar(0x0429)), 25);
        std::copy(wide.begin(), wide.end(), f.model.City.begin());
        for (RosnaText& name : f.model.LayerName) std::copy(wide.begin(), wide.end(), name.begin());
        const RosnaOutcome out = calculateRosna(f.model);
        QVERIFY(out.results);
        test::RecordedPage page(onImage);
        page.surface().setLocale(russian);
        // The pointer leads into out, which therefore has to outlive the drawing below.
        const RosnaResults* results = calculated ? &*out.results : nullptr;
        if (graphs)
            ResRosnaGraphs(page.surface(), f.student, f.model, results);
        else
            ResRosna(page.surface(), f.student, f.model, results);
        test::verifyStaysOnThePage(page, f.student);
        if (graphs) test::verifyAboveTheFooter(page);
    }
};

QTEST_MAIN(TestRosnaReport)
#include "test_rosna_report.moc"
