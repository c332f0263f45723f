// The English translation: complete for every text of the sources, chosen by
// the start option, the settings and the system, and never reaching the
// files the station writes.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "documents.h"
#include "language.h"
#include "status_bar.h"
#include "station_window.h"

using namespace orq;
using orq::test::StationWindow;

namespace {

// The English translation installed for the scope of one test; the others
// run in Chinese.
struct English {
    QTranslator* t = installLanguage(QStringLiteral("en"));
    ~English() {
        QCoreApplication::removeTranslator(t);
        delete t;
        installLanguage(QStringLiteral("zh"));
    }
};

QSet<QString> placeholders(const QString& s) {
    QSet<QString> out;
    auto it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(s);
    while (it.hasNext()) out.insert(it.next().captured());
    return out;
}

}  // namespace

// The translation tools read the sources afresh into a copy of the
// translation file: a text added without its English, a translation left
// unfinished or one that lost a placeholder fails here, with the text and
// where it is.
TEST(Language, EverySourceTextHasAnEnglishTranslation) {
    QTemporaryDir dir;
    const QString ts = dir.filePath(QStringLiteral("orq_en.ts"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORQ_SOURCE_DIR "/translations/orq_en.ts"), ts));
    QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(ORQ_SOURCE_DIR));
    lupdate.start(QStringLiteral(ORQ_LUPDATE),
                  {"-recursive", "-no-obsolete", "-locations", "absolute", "src", "-ts", ts});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    QFile f(ts);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    int messages = 0;
    QString context, source, where, translation;
    bool unfinished = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("name")) context = xml.readElementText();
            else if (xml.name() == QLatin1String("message")) where.clear();
            else if (xml.name() == QLatin1String("location") && where.isEmpty())
                where = xml.attributes().value("filename").toString() +
                        QLatin1Char(':') + xml.attributes().value("line").toString();
            else if (xml.name() == QLatin1String("source")) source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
                translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            ++messages;
            const std::string text = "\"" + source.toStdString() + "\" (context " + context.toStdString() + ", " +
                                     where.toStdString() + ")";
            EXPECT_EQ(context, "orq") << text << ": every text is translated in the one context";
            EXPECT_FALSE(unfinished || translation.isEmpty()) << text << " has no English translation";
            EXPECT_EQ(placeholders(source), placeholders(translation)) << text << " -> " << translation.toStdString();
            // ASCII quotes and apostrophes: a font with Chinese glyphs draws
            // the typographic ones full-width. Chinese stays only where the
            // text is the same in both languages (the language choice).
            static const QRegularExpression wide(QStringLiteral("[“”‘’—\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"));
            static const QRegularExpression chinese(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"));
            EXPECT_FALSE(translation.contains(wide)) << text << " -> " << translation.toStdString();
            if (translation != source) {
                EXPECT_FALSE(translation.contains(chinese)) << text << " -> " << translation.toStdString();
            }
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 0);
}

// Qt's own dialogs (file dialogs, the standard buttons) speak the window's
// language too, from the system's Qt translations; the English help
// documents carry an English title.
TEST(Language, QtsOwnDialogsAndTheHelpDocumentsSpeakTheWindowsLanguage) {
    installLanguage(QStringLiteral("zh"));
    {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), "确定");
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "取消");
    }
    {
        English english;
        QDialogButtonBox buttons(QDialogButtonBox::Ok);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), "OK");
    }
    int n = 0;
    const DocumentResource* docs = documentCatalogue(&n);
    int english = 0;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromLatin1(docs[i].name);
        if (!name.endsWith(QLatin1String("_en"))) continue;
        QFile f(documentResourcePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << docs[i].name;
        const QByteArray pdf = f.readAll();
        // The title as the PDF holds it: UTF-16 behind a byte-order mark,
        // in a string where "(", ")" and the backslash come escaped.
        const int at = pdf.indexOf("/Title (\xFE\xFF");
        ASSERT_GE(at, 0) << docs[i].name;
        QByteArray raw;
        for (int k = at + 10; k < pdf.size() && pdf[k] != ')'; ++k) raw += pdf[k] == '\\' ? pdf[++k] : pdf[k];
        QString title;
        for (int k = 0; k + 1 < raw.size(); k += 2)
            title += QChar(static_cast<char16_t>(static_cast<uint8_t>(raw[k]) << 8 | static_cast<uint8_t>(raw[k + 1])));
        EXPECT_TRUE(title.startsWith(QLatin1String("ORQzu Ground Station help: "))) << docs[i].name << ": " << title.toStdString();
        EXPECT_FALSE(title.contains(QRegularExpression(QStringLiteral("[\\x{4E00}-\\x{9FFF}]")))) << title.toStdString();
        ++english;
    }
    EXPECT_EQ(english, 10);
}

TEST(Language, ChosenByTheOptionTheSettingsAndTheSystem) {
    struct Case {
        const char* choice;
        QStringList system;
        const char* language;
    };
    for (const Case& c : {Case{"auto", {"zh-CN", "en"}, "zh"}, Case{"auto", {"zh-Hant-TW"}, "zh"},
                          Case{"auto", {"en-GB", "zh-CN"}, "en"}, Case{"auto", {"de-DE"}, "en"},
                          Case{"auto", {}, "zh"}, Case{"", {"fr"}, "en"}, Case{"bogus", {"zh"}, "zh"},
                          Case{"zh", {"en-US"}, "zh"}, Case{"en", {"zh-CN"}, "en"}})
        EXPECT_EQ(resolveLanguage(QString::fromLatin1(c.choice), c.system), c.language)
            << c.choice << " " << c.system.join(',').toStdString();
}

// In English the window speaks English, pages are still found by their
// source captions, and the settings file keeps its keys; the choice made on
// the settings page is stored under its own key and read back.
TEST(Language, TheWindowInEnglishWritesTheSameFiles) {
    English english;
    ASSERT_NE(english.t, nullptr) << "the English translation is not in the program";
    EXPECT_EQ(currentLanguage(), "en");
    StationWindow s;
    QStringList top;
    for (int i = 0; i < s.w->tabs->count(); ++i) top << s.w->tabs->tabText(i);
    EXPECT_EQ(top.join(','), "Terminal,Frame decoder,Waveforms,Flight status,FC settings,Flight control,Firmware,More,Settings");
    EXPECT_TRUE(s.w->showPage(QStringLiteral("程序设置")));
    EXPECT_EQ(s.w->activeCaption(), "程序设置");
    EXPECT_TRUE(s.w->showPage(QStringLiteral("Flight status")));
    EXPECT_EQ(s.w->activeCaption(), "飞控状态");

    // The help button opens the page's help document in English, and so
    // does the CAM page's own button.
    QTest::mouseClick(s.w->statusBar->helpButton, Qt::LeftButton);
    QFile help(s.file("HELP-Flight-status.pdf"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    EXPECT_EQ(help.read(5), "%PDF-");
    ASSERT_TRUE(s.w->showPage(QStringLiteral("CAM")));
    auto* camHelp = s.w->findChild<QPushButton*>(QStringLiteral("btn_cam_help"));
    ASSERT_NE(camHelp, nullptr);
    QTest::mouseClick(camHelp, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(s.file("HELP-CAM-en.pdf")));
    EXPECT_FALSE(QFile::exists(s.file("HELP_CAM.pdf")));

    auto* box = s.w->findChild<QComboBox*>(QStringLiteral("cbb_language"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentData().toString(), "auto");
    box->setCurrentIndex(box->findData(QStringLiteral("zh")));
    s.w->close();
    QFile f(s.file("MainSet.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    for (const char* key : {"[LINK]", "Mode=", "[COM_SET]", "[Data_Check]", "[3D]", "[RECONNECT]"})
        EXPECT_TRUE(ini.contains(QLatin1String(key))) << key << "\n" << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("[LANGUAGE]\r\nLanguage=zh\r\n")) || ini.contains(QStringLiteral("[LANGUAGE]\nLanguage=zh\n")))
        << ini.toStdString();
    EXPECT_EQ(storedLanguageChoice(s.file("MainSet.INI")), "zh");
    EXPECT_EQ(storedLanguageChoice(s.file("none.INI")), "auto");
}
