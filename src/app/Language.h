#pragma once
#include <QLocale>
#include <QString>

// The user-interface language. Chinese is built in (the source texts); other languages
// come from "<program>_<abbreviation>.qm" files, e.g. lockdesk_en.qm. Language codes are the
// established identifiers: primary language + sub-language * 1024.
namespace Lang {
constexpr int Chinese = 0x0804; // Chinese (PRC)
constexpr int English = 0x0409; // English (United States)
} // namespace Lang

extern int CurrentLanguage;   // in effect; 0 while undecided
extern int RequestedLanguage; // asked for

// The language code of a locale; C and POSIX count as Chinese (the built-in texts), a
// language without an identifier gives 0.
int LanguageCodeOf(const QLocale& locale);
// Once at start: the system's language; every English variant takes English, a language
// without a file falls back to English, and without that the built-in Chinese stays.
void ChooseStartLanguage(const QLocale& system = QLocale::system());
// Switches the language (every open window re-translates itself). Chinese always
// succeeds; another language fails, changing nothing, when its file is missing.
bool SetLanguage(int code);

// Where the .qm files are looked for: this folder first (when set), then beside the
// program, its translations/ folder and ../share/lockdesk/translations.
void SetTranslationFolder(const QString& folder);
// The file that would be loaded for a language code (empty when none exists).
QString TranslationFile(int code);
