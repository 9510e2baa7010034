// Every page of the module table, as the viewer, `kvr report` and the group's PDFs draw it.
#include <QtTest>
#include <algorithm>
#include <cstring>

#include "format/FixedText.h"
#include "tests/support/Models.h"
#include "tests/support/ModuleLayout.h"
#include "tests/support/RecordedPage.h"
#include "tests/support/RosnaFixture.h"

using namespace kvr;

namespace {

// A document whose every text field is as wide as it can be: the names of the city and of
// every layer 25 of the widest letter, and the inputs with the most lines on each page.
Project widest() {
    const QByteArray wide = toFixedText(QString(25, QChar(0x0429)), 25);
    Project doc;
    rosna::RosnaModel& r = rosna::model(doc);
    r = test::rosnaReportFixture().model;
    std::copy(wide.begin(), wide.end(), r.City.begin());
    for (auto& name : r.LayerName) std::copy(wide.begin(), wide.end(), name.begin());
    volna::VolnaModel& v = volna::model(doc);
    v = test::volnaBrickWall({0.12f, 0.38f});
    for (auto& name : v.LayerName) std::memcpy(name.data(), wide.constData(), 25);
    komnar::model(doc) = test::komnarFullRoom();
    return doc;
}

}  // namespace

class TestModulePages : public QObject {
    Q_OBJECT
  private slots:
    // Every report line ends inside the printable width with the longest texts the fields
    // allow, on the printer's sheet and on the page image; a name and group that do not fit
    // go on in their column.
    void longestTextsStayOnThePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("onImage");
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("calculated");
        const auto students = test::longestStudents();
        for (const ReportPage p : allReportPages())
            for (const bool onImage : {false, true})
                for (int i = 0; i < students.size(); ++i)
                    for (const bool calculated : {false, true})
                        QTest::addRow("%s, %s, %s, %s", pageEntry(p).key,
                                      onImage ? "image" : "paper", qPrintable(students[i].first),
                                      calculated ? "results" : "no results")
                            << int(p) << onImage << i << calculated;
    }
    void longestTextsStayOnThePage() {
        QFETCH(int, page);
        QFETCH(bool, onImage);
        QFETCH(int, which);
        QFETCH(bool, calculated);
        const ReportPage p = ReportPage(page);
        Project doc = widest();
        doc.shownStudent = test::longestStudents()[which].second;
        if (calculated) {
            const Module m = pageEntry(p).module;
            QCOMPARE(doc.calculate(m, QLocale::c()), QString());
            QVERIFY(doc.resultsValid(m));
        }
        test::RecordedPage sheet(onImage);
        sheet.surface().setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        doc.draw(p, sheet.surface());
        test::verifyStaysOnThePage(sheet, *doc.shownStudent);
        test::verifyAboveTheFooter(sheet);
    }
};

QTEST_MAIN(TestModulePages)
#include "test_module_pages.moc"
