// What went wrong, as a text of the program and its numbers, so that each
// place says it in its own language: the window in the user's, the
// command-line tools in English.
#pragma once

#include <QString>
#include <QStringList>

namespace orq {

struct Reason {
    const char* text = nullptr;  // a source text marked with QT_TRANSLATE_NOOP, "%1".. for the numbers
    QStringList args;

    Reason() = default;
    explicit Reason(const char* t, QStringList a = {}) : text(t), args(std::move(a)) {}
    bool empty() const { return !text; }
    // In the window's language.
    QString shown() const;
    // In English, whatever the window speaks.
    QString english() const;
};

// A source text in English, from the program's translation (the text as it
// is when it has none).
QString englishText(const char* source);

}  // namespace orq
