// The language of the window: Chinese (the texts as written) or English (a
// translation loaded at start). Chosen by the start option --language, else
// by the environment's ORQ_LANGUAGE, else by MainSet.INI [LANGUAGE]
// Language ("auto", "zh" or "en"), else by the system's language: Chinese
// for zh*, English otherwise. It takes effect at start, so no page needs to
// rebuild its texts. The tools the station starts inherit its choice.
#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

namespace orq {

// "zh" or "en" for a choice ("auto", "zh", "en"; anything else counts as
// "auto") and the system's preferred languages (QLocale::uiLanguages()).
QString resolveLanguage(const QString& choice, const QStringList& systemLanguages);

// The choice stored in a MainSet.INI; "auto" when there is none.
QString storedLanguageChoice(const QString& mainSetPath);

// The choice of the environment (ORQ_LANGUAGE), or `fallback`.
QString environmentLanguageChoice(const QString& fallback);

// Loads the translation of `language` into the application ("zh" needs
// none) and passes the choice on to the tools started from here. Returns
// the translator it installed, or nullptr.
QTranslator* installLanguage(const QString& language);

// The language installed last ("zh" until installLanguage("en")).
QString currentLanguage();

}  // namespace orq
