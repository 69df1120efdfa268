/*
 * Chooses and switches the user-interface language by installing Qt translators. A code is mapped
 * to a QLocale through a table of primary identifiers, and the locale's name picks a .qm file from
 * a list of folders. SetLanguage swaps in that program translator plus Qt's qtbase one. Chinese
 * needs no program file, so switching to it only removes translators.
 */
#include "app/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

int CurrentLanguage = 0;
int RequestedLanguage = 0;

namespace {
QString g_folder;
QTranslator* g_program = nullptr; // the loaded language file
QTranslator* g_qt = nullptr;      // Qt's own texts (standard buttons) in that language

struct LangRow
{
    int primary;
    QLocale::Language language;
};
// Primary language identifiers of the languages an operator's workstation may report.
const LangRow kLanguages[] = {
    {0x01, QLocale::Arabic},     {0x04, QLocale::Chinese},         {0x05, QLocale::Czech},
    {0x06, QLocale::Danish},     {0x07, QLocale::German},          {0x08, QLocale::Greek},
    {0x09, QLocale::English},    {0x0A, QLocale::Spanish},         {0x0B, QLocale::Finnish},
    {0x0C, QLocale::French},     {0x0D, QLocale::Hebrew},          {0x0E, QLocale::Hungarian},
    {0x10, QLocale::Italian},    {0x11, QLocale::Japanese},        {0x12, QLocale::Korean},
    {0x13, QLocale::Dutch},      {0x14, QLocale::NorwegianBokmal}, {0x15, QLocale::Polish},
    {0x16, QLocale::Portuguese}, {0x19, QLocale::Russian},         {0x1D, QLocale::Swedish},
    {0x1E, QLocale::Thai},       {0x1F, QLocale::Turkish},         {0x21, QLocale::Indonesian},
    {0x2A, QLocale::Vietnamese},
};

// Masks off the sub-language, so 0x0409 and 0x0809 both find English; a primary not in the table
// gives AnyLanguage.
QLocale::Language languageOf(int code)
{
    for (const LangRow& r : kLanguages)
        if (r.primary == (code & 0x3FF))
            return r.language;
    return QLocale::AnyLanguage;
}

QLocale localeOf(int code)
{
    if (code == Lang::Chinese)
        return QLocale(QLocale::Chinese, QLocale::China);
    if (code == Lang::English)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(languageOf(code));
}

QStringList folders()
{
    QStringList out;
    if (!g_folder.isEmpty())
        out << g_folder;
    const QString app = QCoreApplication::applicationDirPath();
    out << app << app + QStringLiteral("/translations")
        << app + QStringLiteral("/../share/lockdesk/translations");
    return out;
}

void removeTranslators()
{
    // Pointers to the two globals, so each can be deleted and reset to null in place.
    for (QTranslator** t : {&g_program, &g_qt}) {
        if (*t) {
            QCoreApplication::removeTranslator(*t);
            delete *t;
            *t = nullptr;
        }
    }
}
} // namespace

int LanguageCodeOf(const QLocale& locale)
{
    if (locale.language() == QLocale::C || locale.name() == QLatin1String("C") ||
        locale.name() == QLatin1String("POSIX"))
        return Lang::Chinese;
    if (locale.language() == QLocale::Chinese)
        return locale.territory() == QLocale::Taiwan ? 0x0404 : Lang::Chinese;
    if (locale.language() == QLocale::English)
        return locale.territory() == QLocale::UnitedKingdom ? 0x0809 : Lang::English;
    // Any other listed language gets sub-language 1, e.g. German 0x07 becomes 0x0407; unlisted
    // languages give 0.
    for (const LangRow& r : kLanguages)
        if (r.language == locale.language())
            return r.primary + 1024; // the main sub-language
    return 0;
}

void SetTranslationFolder(const QString& folder)
{
    g_folder = folder;
}

QString TranslationFile(int code)
{
    if (code == 0)
        return {};
    const QLocale loc = localeOf(code);
    if (loc.language() == QLocale::C || loc.language() == QLocale::AnyLanguage)
        return {};
    // The full name first ("en_US"), then the language alone ("en").
    const QString full = loc.name();
    const QString shortName = full.section(QLatin1Char('_'), 0, 0);
    // Folders are the outer loop, so a short-name file in an earlier folder wins over a full-name
    // file in a later one. Lang::English tries lockdesk_en_US.qm, then lockdesk_en.qm, in each
    // folder.
    for (const QString& dir : folders()) {
        for (const QString& abbr : {full, shortName}) {
            const QString f = QDir(dir).filePath(QStringLiteral("lockdesk_%1.qm").arg(abbr));
            if (QFileInfo::exists(f))
                return QFileInfo(f).absoluteFilePath();
        }
    }
    return {};
}

bool SetLanguage(int code)
{
    // Asking again for the code in effect does nothing. Code 0 is never short-circuited and ends
    // in the empty file lookup, returning false.
    if (code == CurrentLanguage && code != 0)
        return true;
    if (code == Lang::Chinese) {
        // The built-in texts need no program translator, so switching to Chinese removes both; a
        // missing qtbase file still counts as success.
        removeTranslators();
        // Qt's own texts (Yes/No buttons and file dialogs) in Chinese as well.
        auto* qt = new QTranslator;
        if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            g_qt = qt;
            QCoreApplication::installTranslator(g_qt);
        } else {
            delete qt;
        }
        CurrentLanguage = code;
        return true;
    }
    const QString file = TranslationFile(code);
    if (file.isEmpty())
        return false;
    auto* program = new QTranslator;
    if (!program->load(file)) {
        delete program;
        return false;
    }
    // The old translators are removed only after the new file has loaded, so a failed load leaves
    // the current language untouched.
    removeTranslators();
    g_program = program;
    QCoreApplication::installTranslator(g_program); // every widget gets a LanguageChange
    // Qt's own texts are optional: without a qtbase file for the locale, the program file alone
    // stays installed.
    auto* qt = new QTranslator;
    if (qt->load(localeOf(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        g_qt = qt;
        QCoreApplication::installTranslator(g_qt);
    } else {
        delete qt;
    }
    CurrentLanguage = code;
    return true;
}

void ChooseStartLanguage(const QLocale& system)
{
    const int code = LanguageCodeOf(system);
    RequestedLanguage = code;
    CurrentLanguage = code;
    if (code == Lang::Chinese) {
        // CurrentLanguage is reset to 0 first, so SetLanguage cannot take its already-in-effect
        // shortcut.
        CurrentLanguage = 0;
        SetLanguage(Lang::Chinese); // Qt's own texts in Chinese too
        return;
    }
    CurrentLanguage = 0;
    // Every English variant comes here, e.g. 0x0809 masks to 0x09, and is asked for as
    // Lang::English.
    if ((code & 0x3FF) == 0x09) {
        RequestedLanguage = Lang::English;
        if (!SetLanguage(Lang::English))
            SetLanguage(Lang::Chinese);
        return;
    }
    if (!SetLanguage(code)) {
        RequestedLanguage = Lang::English;
        if (!SetLanguage(Lang::English))
            SetLanguage(Lang::Chinese);
    }
}
