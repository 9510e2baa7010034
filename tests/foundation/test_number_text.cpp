/*
 * Checks that a single-precision 1.5 is written with the Russian locale's decimal comma.
 */
#include <QtTest>
#include "report/NumberText.h"
class TestNumberText : public QObject { Q_OBJECT
private slots:
  void smoke() { QCOMPARE(kvr::generalText(1.5f, QLocale(QLocale::Russian)), QStringLiteral("1,5")); }
};
QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
