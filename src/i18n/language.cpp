#include "language.h"

#include <QCoreApplication>
#include <QTranslator>

#include "ini_file.h"
#include "settings_files.h"

namespace orq {

namespace {
QString g_language = QStringLiteral("zh");
}

QString resolveLanguage(const QString& choice, const QStringList& systemLanguages) {
    if (choice == QLatin1String("zh") || choice == QLatin1String("en")) return choice;
    const QString first = systemLanguages.value(0);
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
    g_language = t ? language : QStringLiteral("zh");
    qputenv("ORQ_LANGUAGE", g_language.toLatin1());
    return t;
}

QString currentLanguage() { return g_language; }

}  // namespace orq
