/*
 * Checks time-of-day parsing into a byte and the text of packed ranges. In the shown cases the
 * byte is the hour times eight plus the tens of minutes, so 08:30 gives 67 and 23:50 gives 189,
 * while -1 marks text that cannot be read. A range packs its start in the low byte and its end in
 * the next, so 08:00 to 18:00 is 64 + 144 × 256 = 36928.
 */
#include "property/TimeRange.h"

#include <QtTest>

class TestTimeRange : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        QTest::newRow("hour only") << "8" << 64;
        QTest::newRow("two-digit hour") << "18" << 144;
        QTest::newRow("colon") << "08:30" << 67;
        QTest::newRow("blank separator") << "8 30" << 67;
        QTest::newRow("three digits") << "830" << 67;
        QTest::newRow("four digits") << "0830" << 67;
        QTest::newRow("minutes truncated to tens") << "8:39" << 67;
        QTest::newRow("midnight") << "00:00" << 0;
        // 24 is the only hour above 23 that is accepted, and its minutes are dropped, giving 24 ×
        // 8 = 192.
        QTest::newRow("24:00") << "24:00" << 192;
        QTest::newRow("24:30 ignores minutes") << "24:30" << 192;
        QTest::newRow("23:50") << "23:50" << 189;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("25:00") << "25:00" << -1;
        QTest::newRow("23:65") << "23:65" << -1;
        QTest::newRow("letters") << "ab" << -1;
        QTest::newRow("8:7x") << "8:7x" << -1;
        QTest::newRow("negative hour") << "-1:00" << -1;
        QTest::newRow("colon without minutes") << "8:" << -1;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, byte);
        QCOMPARE(ParseTimeOfDay(text), byte);
    }

    void texts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("08:00 - 18:00") << (64 + 144 * 256) << "08:00 - 18:00";
        // A value of 0 is the unset range and yields empty text.
        QTest::newRow("unset") << 0 << "";
        QTest::newRow("from midnight") << (0 + 192 * 256) << "00:00 - 24:00";
        QTest::newRow("half hours") << (67 + 163 * 256) << "08:30 - 20:30";
        // An end earlier than the start is shown as given, not swapped.
        QTest::newRow("over midnight") << (160 + 64 * 256) << "20:00 - 08:00";
    }
    void texts()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(TimeRangeText(value), text);
        // The free function and the TimeRange route must give the same text.
        QCOMPARE(TimeRange::fromValue(value).text(), text);
    }

    void packing()
    {
        const TimeRange r{ParseTimeOfDay(QStringLiteral("8")), ParseTimeOfDay(QStringLiteral("18"))};
        QCOMPARE(r.value(), 36928);
        QCOMPARE(TimeRange::fromValue(36928).start, 64);
        QCOMPARE(TimeRange::fromValue(36928).end, 144);
        QVERIFY(!(TimeRange{0, 0}.isSet())); // 00:00 - 00:00 packs to "none"
        QCOMPARE(TimeByteText(67), QStringLiteral("08:30"));
    }
};

QTEST_GUILESS_MAIN(TestTimeRange)
#include "test_timerange.moc"
