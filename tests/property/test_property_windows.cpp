#include <QtTest>
class TestPropertyWindows : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestPropertyWindows)
#include "test_property_windows.moc"
