/*
 * Drives the three member-list parsers from one data table, where each row gives the parser kind,
 * the typed text, the expected members and the expected refusal. The floor and passage parsers
 * return codes as strings. The number parser returns integers, which parse() turns into text, so
 * all three kinds can share one column. Each row also checks that MemberRefusalText agrees with
 * the refusal.
 */
#include "property/MemberParsers.h"

#include <QtTest>

// The texts typed beside a zone's member list.
class TestMemberParsers : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("members"); // codes, or numbers as text
        // Kept as an int so the MemberParse enumerators can pass through the table and be compared
        // with QCOMPARE.
        QTest::addColumn<int>("refusal");
        using P = MemberParse;
        // Floor codes: completion, ranges within one building, building marks.
        QTest::newRow("floor 8") << "floor"
                                 << "8" << QStringList{"0008"} << int(P::None);
        // Short codes are padded to four characters, so 8 becomes 0008 and A8 becomes A008, while
        // 0203 stays as typed.
        QTest::newRow("floor 108, A8, 0203")
            << "floor"
            << "108, A8,0203" << QStringList{"0108", "A008", "0203"} << int(P::None);
        QTest::newRow("floor 101-105")
            << "floor"
            << "101-105" << QStringList{"0101", "0102", "0103", "0104", "0105"} << int(P::None);
        QTest::newRow("floor 0198-0202 (first character only)")
            << "floor"
            << "0198-0202" << QStringList{"0198", "0199", "0200", "0201", "0202"} << int(P::None);
        // The two ends differ in their first character, so the range is refused as OtherBuilding
        // and yields no codes.
        QTest::newRow("floor 0108-1108") << "floor"
                                         << "0108-1108" << QStringList{} << int(P::OtherBuilding);
        // Parsing stops at a refusal: 0301 before it is kept, while 0302 after it is dropped.
        QTest::newRow("floor pieces before a refusal stay")
            << "floor"
            << "0301,0108-1108,0302" << QStringList{"0301"} << int(P::OtherBuilding);
        // A reversed range is accepted, and the result is sorted, with the repeated 0104 appearing
        // once.
        QTest::newRow("floor 0105-0103 repeats")
            << "floor"
            << "0105-0103,0104" << QStringList{"0103", "0104", "0105"} << int(P::None);
        // A lettered range is refused as NotANumber, even though a single lettered code such as A8
        // is accepted.
        QTest::newRow("floor A101-A105") << "floor"
                                         << "A101-A105" << QStringList{} << int(P::NotANumber);
        QTest::newRow("floor 0301,A101-A105 keeps 0301")
            << "floor"
            << "0301,A101-A105" << QStringList{"0301"} << int(P::NotANumber);
        QTest::newRow("floor A101-B105") << "floor"
                                         << "A101-B105" << QStringList{} << int(P::OtherBuilding);
        QTest::newRow("floor A0x-A05") << "floor"
                                       << "A0x-A05" << QStringList{} << int(P::NotANumber);
        // Text matching no pattern is still padded into a code rather than refused: abc becomes
        // a0bc.
        QTest::newRow("floor abc (looked up, not refused)") << "floor"
                                                            << "abc" << QStringList{"a0bc"} << int(P::None);
        // Passage codes: three digits, ranges either way.
        QTest::newRow("passages 1,3-5") << "passage"
                                        << "1,3-5" << QStringList{"001", "003", "004", "005"} << int(P::None);
        QTest::newRow("passages 5-3") << "passage"
                                      << "5-3" << QStringList{"003", "004", "005"} << int(P::None);
        QTest::newRow("passages x-3") << "passage"
                                      << "x-3" << QStringList{} << int(P::NotANumber);
        // A quoted item passes through unchanged as a code.
        QTest::newRow("passage 'a'") << "passage"
                                     << "'a'" << QStringList{"'a'"} << int(P::None);
        // Floor numbers 1..128.
        QTest::newRow("numbers 3,5-7,12")
            << "number"
            << "3,5-7,12" << QStringList{"3", "5", "6", "7", "12"} << int(P::None);
        QTest::newRow("numbers 7-5,6") << "number"
                                       << "7-5,6" << QStringList{"5", "6", "7"} << int(P::None);
        QTest::newRow("number 999") << "number"
                                    << "999" << QStringList{} << int(P::InvalidData);
        // Items before a bad number are kept: 1 survives, and 0 gives InvalidData.
        QTest::newRow("number 0") << "number"
                                  << "1,0" << QStringList{"1"} << int(P::InvalidData);
        QTest::newRow("number abc") << "number"
                                    << "abc" << QStringList{} << int(P::InvalidData);
        // A range whose upper end is out of bounds is refused as a whole, so no numbers are kept.
        QTest::newRow("number 120-200") << "number"
                                        << "120-200" << QStringList{} << int(P::InvalidData);
    }
    void parse()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, members);
        QFETCH(int, refusal);
        MemberParse p;
        QStringList got;
        // Only the number parser fills p.numbers; the others fill p.codes, so this branch picks
        // which list to compare.
        if (kind == QLatin1String("number")) {
            p = ParseFloorNumbers(text);
            for (int n : p.numbers)
                got << QString::number(n);
        } else {
            // Any kind other than floor, passage included, goes to ParsePassageCodes.
            p = kind == QLatin1String("floor") ? ParseFloorCodes(text) : ParsePassageCodes(text);
            got = p.codes;
        }
        QCOMPARE(got, members);
        QCOMPARE(int(p.refusal), refusal);
        // The refusal text must be empty exactly when no refusal was reported.
        QCOMPARE(MemberRefusalText(p).isEmpty(), refusal == int(MemberParse::None));
    }
};

QTEST_MAIN(TestMemberParsers)
#include "test_member_parsers.moc"
