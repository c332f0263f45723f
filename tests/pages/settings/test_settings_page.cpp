// The program settings page on its real widgets, alone on a station.
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "page_alone.h"
#include "settings_page.h"
#include "station_internals.h"

using namespace orq;
using namespace orq::test;

// The documents it carries are written to the working folder and opened
// by the desktop; where nothing opens them, the user is told where they are.
TEST(ProgramSettingsPage, DocumentsAreWrittenAndOpenedOrSaidWhereTheyAre) {
    PageAlone<ProgramSettingsPage> s;
    QStringList opened;
    bool opens = true;
    StationInternals::setOpener(s.station, [&](const QUrl& url) {
        opened << url.toLocalFile();
        return opens;
    });
    auto* protocol = s.page.findChild<QPushButton*>(QStringLiteral("btn_protocol"));
    auto* code = s.page.findChild<QPushButton*>(QStringLiteral("btn_example_code"));
    ASSERT_TRUE(protocol && code);

    EXPECT_EQ(messageShownBy([&] { QTest::mouseClick(code, Qt::LeftButton); }), QString());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("ORQ_DT.c"));
    EXPECT_EQ(QFileInfo(opened[1]).fileName(), QStringLiteral("ORQ_DT.h"));
    for (const QString& f : opened) EXPECT_GT(QFileInfo(f).size(), 0) << f.toStdString();

    opens = false;
    opened.clear();
    QStringList log;
    QObject::connect(&s.station, &Station::logLine, [&](const QString& l) { log << l; });
    const QString said = messageShownBy([&] { QTest::mouseClick(protocol, Qt::LeftButton); });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0]).isFile());
    EXPECT_TRUE(said.contains(opened[0])) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("ORQ_XIEYI.xlsx"))) << said.toStdString();
    ASSERT_TRUE(waitFor(2000, [&] { return !log.isEmpty(); }));
    EXPECT_TRUE(log.last().contains(opened[0])) << log.last().toStdString();
}
