// Marks a text the station shows to its user, so that the translation tools
// find it where it is defined: the Qt side translates it (context "orq")
// when it shows it. The text stays the Chinese source. Files the station
// writes never go through a translation, so they read the same whatever the
// language.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
