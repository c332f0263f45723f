/*
 * Resolves and installs the window's language. resolveLanguage picks "zh" or "en" from an explicit
 * choice or else from the system's first language. storedLanguageChoice and
 * environmentLanguageChoice supply that choice from MainSet.INI and from ORQ_LANGUAGE.
 * installLanguage loads the program's English translation, then records the outcome in g_language
 * for currentLanguage. It also exports the outcome to the environment and adds Qt's own Chinese
 * texts when the window speaks Chinese.
 */
#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ini_file.h"
#include "settings_files.h"

namespace orq {

namespace {
// Starts as "zh", so currentLanguage answers "zh" before any installLanguage call.
QString g_language = QStringLiteral("zh");
QTranslator* g_qtTranslator = nullptr;

// Qt's own texts (file dialogs, standard buttons, its error strings) in the
// window's language, from the system's Qt translations; Qt speaks English
// by itself.
void installQtTranslation(const QString& language) {
    // Removes the previous Qt translator so that repeated calls never stack translators.
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator);
        delete g_qtTranslator;
        g_qtTranslator = nullptr;
    }
    // Only Chinese needs Qt's texts translated; English keeps Qt's built-in strings.
    if (language != QLatin1String("zh")) return;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        g_qtTranslator = t;
    } else {
        delete t;
    }
}
}  // namespace

QString resolveLanguage(const QString& choice, const QStringList& systemLanguages) {
    if (choice == QLatin1String("zh") || choice == QLatin1String("en")) return choice;
    const QString first = systemLanguages.value(0);
    // An empty list counts as Chinese; "zh-Hans-CN" and "ZH-TW" give "zh", "en-US" gives "en".
    return first.isEmpty() || first.startsWith(QLatin1String("zh"), Qt::CaseInsensitive) ? QStringLiteral("zh")
                                                                                          : QStringLiteral("en");
}

QString storedLanguageChoice(const QString& mainSetPath) {
    IniFile ini;
    ini.load(mainSetPath.toStdString());  // no file, or an unreadable one: the system decides
    return QString::fromStdString(readSettingText(ini, main_set::kLanguage));
}

QString environmentLanguageChoice(const QString& fallback) {
    const QString v = qEnvironmentVariable("ORQ_LANGUAGE");
    // Anything else, "auto" or unset included, defers to the fallback.
    return v == QLatin1String("zh") || v == QLatin1String("en") ? v : fallback;
}

QTranslator* installLanguage(const QString& language) {
    QTranslator* t = nullptr;
    if (language == QLatin1String("en")) {
        t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral(":/i18n/orq_en.qm"))) {
            QCoreApplication::installTranslator(t);
        } else {
            delete t;
            t = nullptr;
        }
    }
    // A missing or unloadable English translation falls back to "zh", so the stored language is
    // the one actually in effect.
    g_language = t ? language : QStringLiteral("zh");
    // Started tools inherit this through environmentLanguageChoice, which reads the same variable
    // back.
    qputenv("ORQ_LANGUAGE", g_language.toLatin1());
    installQtTranslation(g_language);
    return t;
}

QString currentLanguage() { return g_language; }

}  // namespace orq
