/*
 * Checks the conversion between program text and fixed-length fields of one byte per character.
 * Encoding pads with spaces or cuts to the given length, and puts a question mark for what the
 * code page lacks. Decoding is tested from raw bytes and trims nothing.
 */
#include <QtTest>

#include "format/FixedText.h"

class TestFixedText : public QObject {
    Q_OBJECT
  private slots:
    void encode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("padded") << "ab" << 5 << QByteArray("ab   ");
        QTest::newRow("cut") << "abcdef" << 4 << QByteArray("abcd");
        QTest::newRow("empty") << "" << 3 << QByteArray("   ");
        QTest::newRow("cyrillic") << "Ёж я" << 5 << QByteArray("\xA8\xE6 \xFF ");
        QTest::newRow("capital A and small ya") << "Ая" << 2 << QByteArray("\xC0\xFF");
        QTest::newRow("euro and numero") << "€№" << 2 << QByteArray("\x88\xB9");
        QTest::newRow("outside the code page") << "a\u4E2Db" << 3 << QByteArray("a?b");
        // The character takes two UTF-16 units in a QString, yet must yield a single question
        // mark.
        QTest::newRow("astral character is one ?")
            << QString::fromUtf8("x\xF0\x9F\x98\x80y") << 3 << QByteArray("x?y");
        // Fills the field exactly, with neither padding nor a cut.
        QTest::newRow("exactly 25") << QString(25, QChar(0x0416)) << 25 << QByteArray(25, '\xC6');
    }
    void encode() {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QByteArray, bytes);
        QCOMPARE(kvr::toFixedText(text, n), bytes);
    }

    void decodeEveryByteBack() {
        // Every defined byte decodes to a character that encodes to the same byte.
        for (int b = 1; b < 256; ++b) {
            if (b == 0x98) continue;  // the one byte the code page leaves undefined
            const QByteArray one(1, char(b));
            const QString c = kvr::fromFixedText(one);
            QCOMPARE(c.size(), 1);
            QCOMPARE(kvr::toFixedText(c, 1), one);
        }
    }

    void decodeKeepsPaddingAndNul() {
        // The explicit length is needed because the literal holds NULs: 6 letters, 2 spaces and 2
        // NULs make 10.
        const QByteArray raw("\xCC\xEE\xF1\xEA\xE2\xE0  \0\0", 10);
        QCOMPARE(kvr::fromFixedText(raw), QString::fromUtf8("Москва  ") + QString(2, QChar(0)));
    }
};

QTEST_GUILESS_MAIN(TestFixedText)
#include "test_fixed_text.moc"
