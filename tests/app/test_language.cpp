/*
 * Tests the language module: how a locale maps to a numeric language code, which language
 * ChooseStartLanguage picks for a locale depending on whether the English translation file exists,
 * and that SetLanguage changes the installed translation only when it succeeds. The module keeps
 * global state, the translation folder and CurrentLanguage, so the tests that switch language set
 * the folder first and finish with Chinese installed again for the next case. The translation of
 * TF_MAIN's "退出系统" serves as the probe for which translator is actually installed.
 */
#include "app/Language.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

// Language codes of locales and the start-up choice.
class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
    void start_data();
    void start();
    void switchingToCurrentDoesNothing();
    void missingFileChangesNothing();
};

void TestLanguage::codes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("code");
    // The C locale maps to the same code as zh_CN, so a machine with no configured locale counts
    // as Chinese.
    QTest::newRow("C") << "C" << 0x0804;
    QTest::newRow("zh_CN") << "zh_CN" << 0x0804;
    QTest::newRow("en_US") << "en_US" << 0x0409;
    // Each English variant keeps its own code here; only the start choice below folds them into
    // one.
    QTest::newRow("en_GB") << "en_GB" << 0x0809;
    QTest::newRow("de_DE") << "de_DE" << 0x0407;
    QTest::newRow("fr_FR") << "fr_FR" << 0x040C;
}

void TestLanguage::codes()
{
    QFETCH(QString, locale);
    QFETCH(int, code);
    QCOMPARE(LanguageCodeOf(QLocale(locale)), code);
}

void TestLanguage::start_data()
{
    QTest::addColumn<QString>("locale");
    // englishFile chooses between the real translation folder and an empty temporary one; current
    // is the code CurrentLanguage must hold afterwards.
    QTest::addColumn<bool>("englishFile");
    QTest::addColumn<int>("current");
    QTest::newRow("en_US") << "en_US" << true << 0x0409;
    QTest::newRow("en_GB takes English") << "en_GB" << true << 0x0409;
    QTest::newRow("en_AU takes English") << "en_AU" << true << 0x0409;
    QTest::newRow("C stays Chinese") << "C" << true << 0x0804;
    QTest::newRow("zh_CN") << "zh_CN" << true << 0x0804;
    // A locale with no translation of its own falls back to English only when the English file is
    // there; otherwise the program stays Chinese, as English itself does without its file.
    QTest::newRow("German falls back to English") << "de_DE" << true << 0x0409;
    QTest::newRow("German without English") << "de_DE" << false << 0x0804;
    QTest::newRow("English without file") << "en_US" << false << 0x0804;
}

void TestLanguage::start()
{
    QFETCH(QString, locale);
    QFETCH(bool, englishFile);
    QFETCH(int, current);
    QTemporaryDir empty;
    SetTranslationFolder(englishFile ? QStringLiteral(LD_QM_DIR) : empty.path());
    // Starting from Chinese makes every row begin the same whatever the previous row left
    // installed.
    SetLanguage(Lang::Chinese);
    ChooseStartLanguage(QLocale(locale));
    QCOMPARE(CurrentLanguage, current);
    // Checking a translated string as well as CurrentLanguage shows the translator was installed,
    // not just the code recorded.
    const QString expected = current == Lang::English ? QStringLiteral("Exit") : QStringLiteral("退出系统");
    QCOMPARE(QCoreApplication::translate("TF_MAIN", "退出系统"), expected);
    SetLanguage(Lang::Chinese);
}

void TestLanguage::switchingToCurrentDoesNothing()
{
    SetTranslationFolder(QStringLiteral(LD_QM_DIR));
    QVERIFY(SetLanguage(Lang::English));
    // Switching to the language already current still returns true, and the English translation
    // stays in effect.
    QVERIFY(SetLanguage(Lang::English));
    QCOMPARE(QCoreApplication::translate("TF_MAIN", "退出系统"), QStringLiteral("Exit"));
    QVERIFY(SetLanguage(Lang::Chinese));
    QVERIFY(SetLanguage(Lang::Chinese));
    QCOMPARE(CurrentLanguage, Lang::Chinese);
    QCOMPARE(QCoreApplication::translate("TF_MAIN", "退出系统"), QStringLiteral("退出系统"));
}

void TestLanguage::missingFileChangesNothing()
{
    SetTranslationFolder(QStringLiteral(LD_QM_DIR));
    QVERIFY(SetLanguage(Lang::English));
    // A language with no file returns false and leaves both the code and the installed translation
    // at English.
    QVERIFY(!SetLanguage(0x0407)); // no German file
    QCOMPARE(CurrentLanguage, Lang::English);
    QCOMPARE(QCoreApplication::translate("TF_MAIN", "退出系统"), QStringLiteral("Exit"));
    SetLanguage(Lang::Chinese);
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "test_language.moc"
