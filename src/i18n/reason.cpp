/*
 * Renders a Reason as text. shown() uses the application's installed translators. english() uses a
 * private English translator, whatever the window speaks. Both then fill "%1".. from args in
 * order.
 */
#include "reason.h"

#include <QCoreApplication>
#include <QTranslator>

namespace orq {

namespace {

QString withArgs(QString s, const QStringList& args) {
    // Each pass fills the lowest remaining placeholder: "%1 of %2" with {"3","5"} gives "3 of 5".
    for (const QString& a : args) s = s.arg(a);
    return s;
}

}  // namespace

QString englishText(const char* source) {
    // Loaded once on first use; a failed load is kept as null and never retried.
    static QTranslator* english = [] {
        auto* t = new QTranslator;
        if (!t->load(QStringLiteral(":/i18n/orq_en.qm"))) {
            delete t;
            return static_cast<QTranslator*>(nullptr);
        }
        return t;
    }();
    const QString t = english ? english->translate("orq", source) : QString();
    // With no English entry, the source text itself is returned.
    return t.isEmpty() ? QString::fromUtf8(source) : t;
}

QString Reason::shown() const { return text ? withArgs(QCoreApplication::translate("orq", text), args) : QString(); }

QString Reason::english() const { return text ? withArgs(englishText(text), args) : QString(); }

}  // namespace orq
