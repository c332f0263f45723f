// Every page of the window, in both languages, at the window's default size
// and at its smallest, on a 1366 x 768 screen: the window on the screen, and
// no text cut off by the widget that shows it.
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include "dialogs.h"
#include "fit_check.h"
#include "notice_window.h"
#include "language.h"
#include "page.h"
#include "station_window.h"
#include "status_bar.h"
#include "title_bar.h"

using namespace orq;
using namespace orq::test;

namespace {

// Three rounds of sending posted events and processing events, so that events posted while earlier
// ones are handled (a layout that posts another, for example) are also delivered before any
// geometry is read.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Each page shown in turn; what does not fit is listed with the page.
QStringList walkPages(MainWindow& w, const QString& size) {
    QStringList out;
    // A page that cannot be shown is recorded as a failure and the walk goes on, so one missing
    // page does not hide faults in the rest.
    for (const PageRow* row : registeredPages()) {
        const QString caption = QString::fromUtf8(row->caption);
        if (!w.showPage(caption)) {
            out << QStringLiteral("%1: cannot be shown").arg(caption);
            continue;
        }
        settle();
        // Read after settle(), because showing a page can change the window's size; the available
        // geometry leaves out the screen area that panels take.
        const QRect screen = w.screen()->availableGeometry();
        if (!screen.contains(w.frameGeometry()))
            out << QStringLiteral("[%1, %2] the window %3x%4 goes beyond the screen's free area %5x%6")
                       .arg(size, caption)
                       .arg(w.frameGeometry().width())
                       .arg(w.frameGeometry().height())
                       .arg(screen.width())
                       .arg(screen.height());
        // ORQ_FIT_SHOTS=FOLDER keeps a picture of each page in each state.
        if (const QString shots = qEnvironmentVariable("ORQ_FIT_SHOTS"); !shots.isEmpty())
            w.grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(shots, currentLanguage(), size.section(' ', 0, 0), caption));
        // Each finding from misfits() is prefixed with the state and the page caption, so a
        // failure names where it happened, for example "[default, CAPTION] ...".
        for (const QString& m : misfits(&w)) out << QStringLiteral("[%1, %2] %3").arg(size, caption, m);
    }
    return out;
}

void checkWindow(const char* language) {
    // The translator may be null, and the code checks for that; when it is not null, this function
    // removes and deletes it itself.
    QTranslator* t = installLanguage(QString::fromLatin1(language));
    {
        // Kept in its own block so the window is destroyed before its translator is removed.
        StationWindow s;
        settle();
        const QRect screen = s.w->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(s.w->frameGeometry()))
            << language << ": the window " << s.w->frameGeometry().width() << "x" << s.w->frameGeometry().height() << "+"
            << s.w->frameGeometry().x() << "+" << s.w->frameGeometry().y() << " is not within the screen's "
            << screen.width() << "x" << screen.height();
        // The three states are walked in turn: the default size, the log panel open, then the
        // smallest size.
        QStringList bad = walkPages(*s.w, QStringLiteral("default"));
        s.w->setLogPanelOpen(true);
        settle();
        bad << walkPages(*s.w, QStringLiteral("log panel open"));
        // The log panel is closed again before minimumSizeHint() is taken, so the smallest size is
        // measured without it.
        s.w->setLogPanelOpen(false);
        s.w->resize(s.w->minimumSizeHint());
        settle();
        // The label carries the actual size, such as "smallest 900x600"; the picture file name
        // keeps only its first word, "smallest".
        bad << walkPages(*s.w, QStringLiteral("smallest %1x%2").arg(s.w->width()).arg(s.w->height()));
        // Every finding becomes its own failure, prefixed with the language, instead of the test
        // stopping at the first one.
        for (const QString& b : bad) ADD_FAILURE() << language << " " << b.toStdString();
    }
    if (t) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // Chinese is installed again afterwards, so the next test starts in the same language
    // whichever ran before.
    installLanguage(QStringLiteral("zh"));
}

}  // namespace

TEST(WindowFit, EveryPageFitsInChinese) { checkWindow("zh"); }
TEST(WindowFit, EveryPageFitsInEnglish) { checkWindow("en"); }

// The splash window draws its texts itself; the notice window wraps one.
TEST(WindowFit, TheSplashAndTheNoticeHoldTheirTextsInBothLanguages) {
    for (const char* language : {"zh", "en"}) {
        QTranslator* t = installLanguage(QString::fromLatin1(language));
        {
            SplashWindow splash(nullptr);
            for (const SplashWindow::Text& text : splash.texts()) {
                const QRectF need =
                    QFontMetricsF(text.font).boundingRect(QRectF(0, 0, text.rect.width(), 10000), text.flags, text.text);
                EXPECT_LE(need.width(), text.rect.width()) << language << " " << text.text.toStdString();
                EXPECT_LE(need.height(), text.rect.height()) << language << " " << text.text.toStdString();
                EXPECT_GE(text.font.pixelSize(), 10) << language << " " << text.text.toStdString();
            }
            // Shown and settled first, because misfits() is run on a laid-out widget.
            auto* notice = new NoticeWindow(nullptr);
            notice->show();
            settle();
            EXPECT_TRUE(misfits(notice).isEmpty()) << language << ": " << misfits(notice).join('\n').toStdString();
            notice->close();
        }
        if (t) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        installLanguage(QStringLiteral("zh"));
    }
}

// What the user switches on (a waveform's values in its legend, a
// recording) changes neither the window's size nor where its buttons are.
TEST(WindowFit, SwitchingThingsOnMovesNothing) {
    StationWindow s;
    settle();
    const QSize size = s.w->size();
    // The page is found by its caption, which is the Chinese one, installed again at the end of
    // each language test.
    ASSERT_TRUE(s.w->showPage(QStringLiteral("飞控波形")));
    settle();
    auto* values = s.w->page(QStringLiteral("飞控波形"))->findChild<QPushButton*>(QStringLiteral("btn_wave_values"));
    ASSERT_NE(values, nullptr);
    QTest::mouseClick(values, Qt::LeftButton);
    settle();
    EXPECT_EQ(s.w->size(), size);
    EXPECT_TRUE(misfits(s.w.get()).isEmpty()) << misfits(s.w.get()).join('\n').toStdString();
    // The second click turns the legend values off again, so the recording check starts from the
    // first state.
    QTest::mouseClick(values, Qt::LeftButton);

    QPushButton* record = s.w->statusBar->recordButton;
    const QRect before = record->geometry();
    QTest::mouseClick(record, Qt::LeftButton);
    settle();
    ASSERT_TRUE(s.station->capturing());
    EXPECT_EQ(record->geometry(), before);
    EXPECT_EQ(s.w->size(), size);
    // The capture is expected to stop as the click is handled, since capturing() is read with no
    // settle() before it.
    QTest::mouseClick(record, Qt::LeftButton);
    EXPECT_FALSE(s.station->capturing());
}

// A disabled control is drawn differently from an enabled one, for every
// kind of control the theme styles (a click on it is not silently lost).
TEST(WindowFit, DisabledControlsLookDisabled) {
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    auto* checked = new QCheckBox(QStringLiteral("ACC_X"));
    checked->setChecked(true);
    auto* radio = new QRadioButton(QStringLiteral("NRF24L01"));
    radio->setChecked(true);
    auto* combo = new QComboBox;
    combo->addItem(QStringLiteral("ACC-X"));
    auto* spin = new QSpinBox;
    spin->setValue(100);
    auto* edit = new QLineEdit(QStringLiteral("/dev/ttyUSB0"));
    auto* button = new QPushButton(QStringLiteral("开始写入"));
    auto* slider = new QSlider(Qt::Horizontal);
    auto* switcher = new SwitchButton;
    switcher->setChecked(true);
    // An unchecked check box is added next to the checked one, so both states are compared enabled
    // against disabled.
    const QList<QWidget*> controls = {new QCheckBox(QStringLiteral("ACC_Y")), checked, radio, combo, spin, edit, button, slider, switcher};
    for (QWidget* c : controls) lay->addWidget(c);
    host.show();
    settle();
    for (QWidget* c : controls) {
        const QImage enabled = c->grab().toImage();
        c->setEnabled(false);
        settle();
        const QImage disabled = c->grab().toImage();
        // Each control is enabled again before the next, so only one control at a time differs
        // from its enabled look.
        c->setEnabled(true);
        EXPECT_NE(enabled, disabled) << c->metaObject()->className() << " " << c->objectName().toStdString();
    }
}
