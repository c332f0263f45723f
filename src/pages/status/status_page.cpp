/*
 * Builds the flight-status page and refreshes it from the station's flight record. The constructor
 * lays out two parts: a splitter with the 3-D scene beside the attitude indicator and altitude
 * scale, and below it a sideways-scrolling strip of read-out groups. A 50 ms timer runs only while
 * the page is shown. On each tick, refreshTick reads the record through the reference rec_, greys
 * everything when the data goes stale, and fills the labels, bars and fields. It also hands the
 * model pivot to the scene at the pace the RenderPacer allows. The indicator stays square through
 * an event filter on its panel.
 */
#include "status_page.h"

#include <QCoreApplication>
#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

#include "frames.h"
#include "instruments.h"
#include "number_text.h"
#include "record.h"
#include "scene3d.h"
#include "station.h"
#include "status_logic.h"
#include "widgets.h"

namespace orq {

ORQ_PAGE_ROW(status) = {QT_TRANSLATE_NOOP("orq", "飞控状态"), nullptr, "TabSheet_state", "HELP_STATE", 50, makePage<StatusPage>,
                        false};

namespace {

// Every numeric read-out is a ReadoutField no narrower than 60 px; callers may widen it further,
// as the GPS group does.
QLineEdit* field(const QString& initial, QWidget* parent) {
    auto* e = new ReadoutField(initial, parent);
    e->setMinimumWidth(60);
    return e;
}

// Starts at "0.0", centred, and carries the dynamic property bigValue, which a style sheet can
// select on to give these nine values their own look.
QLabel* big(QWidget* parent, const char* name) {
    auto* l = new QLabel(QStringLiteral("0.0"), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setProperty("bigValue", true);
    return l;
}

QString f2(double v) { return numberText(v, 2); }
template <typename W>
void setText(W* w, const QString& t) {
    setTextIfChanged(w, t);
}

}  // namespace

// rec_ is bound once to the station's record and is read afresh on each tick, never copied. The
// pacer is given the station's refresh period so it can compare render cost against it.
StatusPage::StatusPage(Station& st, QWidget* parent) : Page(st, parent), rec_(st.record()), pacer_(Station::kRefreshMs) {
    setObjectName(QStringLiteral("TForm_state"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);

    auto* top = new QSplitter(Qt::Horizontal, this);
    scene = new Scene3DView(top);
    top->addWidget(scene);
    auto* right = new QWidget(top);
    auto* rh = new QHBoxLayout(right);
    rh->setContentsMargins(0, 0, 0, 0);
    indicatorPanel = new QWidget(right);
    // The panel's resize events are caught in eventFilter so the indicator can be re-placed inside
    // it; the panel itself only takes the layout's stretch.
    indicatorPanel->installEventFilter(this);
    indicator = new AttitudeIndicator(indicatorPanel);
    altitude = new AltitudeScale(right);
    rh->addWidget(indicatorPanel, 1);
    rh->addWidget(altitude);
    top->addWidget(right);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    // Initial split of 560:440 px, after which the 3:2 stretch factors share any extra width.
    top->setSizes({560, 440});
    v->addWidget(top, 1);

    // The read-outs scroll sideways where the window is narrower than they
    // are (the log panel open on a small screen); they are never squeezed.
    auto* stripArea = new QScrollArea(this);
    stripArea->setObjectName(QStringLiteral("status_readouts"));
    stripArea->setFrameShape(QFrame::NoFrame);
    stripArea->setWidgetResizable(true);
    // No vertical scrolling: the height set at the end of the constructor already makes room for
    // the whole strip plus a horizontal scroll bar.
    stripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* stripHost = new QWidget(stripArea);
    auto* strip = new QHBoxLayout(stripHost);
    strip->setContentsMargins(0, 0, 0, 0);
    v->addWidget(stripArea);

    // The strip of five groups, left to right; first the flight state.
    auto* g1 = new QGroupBox(QCoreApplication::translate("orq", "飞控状态"), this);
    auto* l1 = new QGridLayout(g1);
    l1->setHorizontalSpacing(14);  // "Unknown" and "Locked" side by side stay two words
    flightMode = big(g1, "RzLabel_flymodel");
    armed = big(g1, "RzLabel_armed");
    gpsState = big(g1, "lbl_gps_state");
    gpsState->setText(QStringLiteral("NO"));
    altitudeValue = big(g1, "RzLabel_fast_alt");
    speedHorizontal = big(g1, "RzLabel_fast_speed_hor");
    speedVertical = big(g1, "RzLabel_fast_speed_ver");
    rollValue = big(g1, "RzLabel_fast_rol");
    pitchValue = big(g1, "RzLabel_fast_pit");
    yawValue = big(g1, "RzLabel_fast_yaw");
    const char* const caps[9] = {QT_TRANSLATE_NOOP("orq", "飞行模式"), QT_TRANSLATE_NOOP("orq", "锁定状态"), QT_TRANSLATE_NOOP("orq", "GPS状态"), QT_TRANSLATE_NOOP("orq", "高度"), QT_TRANSLATE_NOOP("orq", "水平速度"), QT_TRANSLATE_NOOP("orq", "垂直速度"), "ROL", "PIT", "YAW"};
    QLabel* vals[9] = {flightMode,    armed,           gpsState,      altitudeValue, speedHorizontal,
                       speedVertical, rollValue,       pitchValue,    yawValue};
    // holdSize is given sample texts so the label keeps a stable size as values change. Here the
    // samples are a wide positive and a negative number at one decimal.
    QStringList modes, numbers = {numberText(888.8, 1), numberText(-88.8, 1)};  // wider ones grow the label
    // Modes 0 to 3 give the four mode texts, with 3 and above falling to the unknown text.
    for (uint8_t m = 0; m <= 3; ++m) modes << flightModeText(m);
    holdSize(flightMode, modes);
    holdSize(armed, {QCoreApplication::translate("orq", "解锁"), QCoreApplication::translate("orq", "锁定")});
    holdSize(gpsState, {fixShortText(0), fixShortText(2), fixShortText(4)});
    for (QLabel* l : {altitudeValue, speedHorizontal, speedVertical, rollValue, pitchValue, yawValue}) holdSize(l, numbers);
    for (int i = 0; i < 9; ++i) {
        auto* c = new QLabel(QCoreApplication::translate("orq", caps[i]), g1);
        c->setAlignment(Qt::AlignCenter);
        // Each value sits under its caption in a three-column grid, using two rows per group of
        // three. For example, i = 4 puts its caption at row 2, column 1 and its value at row 3,
        // column 1.
        l1->addWidget(c, (i / 3) * 2, i % 3);
        l1->addWidget(vals[i], (i / 3) * 2 + 1, i % 3, Qt::AlignCenter);
    }
    strip->addWidget(g1, 3);

    // Receiver and motor outputs.
    auto bars = [&](const QString& title, int n, const char* const* names, BarGauge** bar, QLineEdit** value) {
        auto* g = new QGroupBox(title, this);
        auto* l = new QGridLayout(g);
        l->setVerticalSpacing(1);
        for (int i = 0; i < n; ++i) {
            l->addWidget(new QLabel(QString::fromUtf8(names[i]), g), i, 0);
            bar[i] = new BarGauge(g);
            l->addWidget(bar[i], i, 1);
            value[i] = field(QStringLiteral("1500"), g);
            value[i]->setMaximumWidth(70);
            l->addWidget(value[i], i, 2);
        }
        return g;
    };
    static const char* const rcNames[10] = {"THR", "YAW", "ROL", "PIT", "AUX1", "AUX2", "AUX3", "AUX4", "AUX5", "AUX6"};
    static const char* const motoNames[8] = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8"};
    auto* g2 = bars(QCoreApplication::translate("orq", "接收机"), 10, rcNames, rcBar, rcValue);
    g2->setToolTip(QCoreApplication::translate("orq", "飞机接收到的控制数据"));
    strip->addWidget(g2, 2);
    strip->addWidget(bars(QCoreApplication::translate("orq", "电机输出"), 8, motoNames, motoBar, motoValue), 2);

    // Sensor data.
    auto* g4 = new QGroupBox(QCoreApplication::translate("orq", "传感器数据"), this);
    auto* l4 = new QGridLayout(g4);
    l4->setVerticalSpacing(1);
    static const char* const sensorNames[9] = {"ACC-X", "ACC-Y", "ACC-Z", "GYR-X", "GYR-Y", "GYR-Z", "MAG-X", "MAG-Y", "MAG-Z"};
    // Rows 0, 3 and 6 (ACC-X, GYR-X, MAG-X) get a BlinkLabel stored in calCaption[i / 3].
    // Double-clicking one sends that sensor's calibration command; cmd is captured by value for
    // each label.
    for (int i = 0; i < 9; ++i) {
        QLabel* cap;
        if (i % 3 == 0) {
            auto* b = new BlinkLabel(QString::fromUtf8(sensorNames[i]), g4);
            calCaption[i / 3] = b;
            static const uint8_t commands[3] = {cmd1::ACC_CAL, cmd1::GYRO_CAL, cmd1::MAG_CAL};
            const uint8_t cmd = commands[i / 3];
            // As the settings page's calibration buttons do.
            b->setToolTip(QCoreApplication::translate("orq", "双击发送校准命令"));
            connect(b, &BlinkLabel::doubleClicked, this, [this, cmd] { station().SendCommand1(cmd); });
            cap = b;
        } else {
            cap = new QLabel(QString::fromUtf8(sensorNames[i]), g4);
        }
        l4->addWidget(cap, i, 0);
        sensor[i] = field(QStringLiteral("1500"), g4);
        l4->addWidget(sensor[i], i, 1);
    }
    static const char* const floatNames[7] = {QT_TRANSLATE_NOOP("orq", "气压高度"), QT_TRANSLATE_NOOP("orq", "超声高度"), QT_TRANSLATE_NOOP("orq", "速度-X"), QT_TRANSLATE_NOOP("orq", "速度-Y"), QT_TRANSLATE_NOOP("orq", "速度-Z"), QT_TRANSLATE_NOOP("orq", "电压"), QT_TRANSLATE_NOOP("orq", "电流")};
    // Pointers to the member pointers let one loop both create the seven fields and store each in
    // its own member.
    QLineEdit** floats[7] = {&altBar, &altCsb, &speed[0], &speed[1], &speed[2], &voltage, &current};
    for (int i = 0; i < 7; ++i) {
        l4->addWidget(new QLabel(QCoreApplication::translate("orq", floatNames[i]), g4), i, 2);
        *floats[i] = field(QStringLiteral("1500"), g4);
        l4->addWidget(*floats[i], i, 3);
    }
    strip->addWidget(g4, 3);

    // GPS information.
    auto* g5 = new QGroupBox(QCoreApplication::translate("orq", "GPS信息"), this);
    auto* l5 = new QGridLayout(g5);
    l5->setVerticalSpacing(1);
    static const char* const gpsNames[7] = {QT_TRANSLATE_NOOP("orq", "经度"), QT_TRANSLATE_NOOP("orq", "纬度"), QT_TRANSLATE_NOOP("orq", "定位状态"), QT_TRANSLATE_NOOP("orq", "卫星数量"), QT_TRANSLATE_NOOP("orq", "GPS高度"), QT_TRANSLATE_NOOP("orq", "GPS速度"), QT_TRANSLATE_NOOP("orq", "速度朝向")};
    QLineEdit** gps[7] = {&gpsLng, &gpsLat, &gpsFix, &gpsSvn, &gpsAlt, &gpsSpd, &gpsYaw};
    const char* const gpsInitial[7] = {"12.12", "12.12", "", "1500", "1234.12", "1234.12", "1500"};
    for (int i = 0; i < 7; ++i) {
        l5->addWidget(new QLabel(QCoreApplication::translate("orq", gpsNames[i]), g5), i, 0);
        *gps[i] = field(QString::fromLatin1(gpsInitial[i]), g5);
        (*gps[i])->setMinimumWidth(i < 2 ? 110 : 80);  // "-113.9361695" at 7 decimals
        l5->addWidget(*gps[i], i, 1);
    }
    strip->addWidget(g5, 3);
    stripArea->setWidget(stripHost);
    // The scroll area's minimum height is the strip's own minimum plus a horizontal scroll bar's
    // height, so a scroll bar that appears never covers the read-outs.
    stripArea->setMinimumHeight(stripHost->minimumSizeHint().height() + stripArea->horizontalScrollBar()->sizeHint().height());

    // The interval is set here, but the timer is started and stopped only by pageShown and
    // pageHidden.
    tim_ui.setInterval(50);
    connect(&tim_ui, &QTimer::timeout, this, [this] { refreshTick(); });
    clock_.start();
    // "3D模型" of the program settings page: 0 shows model 1, any other model 2.
    auto model = [this](int index) { scene->setModel(index == 0 ? 0 : 1); };
    // Applied once for the current setting, then again on every change signalled by the station.
    model(st.model3d());
    connect(&st, &Station::model3dChanged, this, model);
}

// The refresh and the 3-D scene run only while the page is shown, which
// keeps their cost off the other pages.
void StatusPage::pageShown() { tim_ui.start(); }

// Once stopped, no tick runs, so the scene, read-outs and status bar GPS text all keep their last
// values.
void StatusPage::pageHidden() { tim_ui.stop(); }

bool StatusPage::eventFilter(QObject* o, QEvent* e) {
    if (o == indicatorPanel && e->type() == QEvent::Resize) {
        const QSize s = static_cast<QResizeEvent*>(e)->size();
        // indicatorGeometry takes the panel's new size and returns the largest centred square. The
        // event is still passed on to the base filter.
        indicator->setGeometry(indicatorGeometry(s.width(), s.height()));
    }
    return Page::eventFilter(o, e);
}

void StatusPage::refreshTick() {
    // A stray tick while another page is shown does nothing.
    if (!isCurrentPage()) return;
    // Values that are no longer live stay on screen, greyed, until the next
    // frame comes.
    const bool stale = !station().recordFresh();
    // The greying is redone only when the state flips, not on every tick. It covers every
    // QLineEdit child, the nine big labels and every Instrument child.
    if (stale != stale_) {
        stale_ = stale;
        for (QWidget* w : findChildren<QLineEdit*>()) setStale(w, stale);
        for (QLabel* l : {flightMode, armed, gpsState, altitudeValue, speedHorizontal, speedVertical, rollValue,
                          pitchValue, yawValue})
            setStale(l, stale);
        for (Instrument* i : findChildren<Instrument*>()) i->setDimmed(stale);
    }
    // setHeldText is used for the nine big labels whose size holdSize fixed in the constructor.
    setHeldText(flightMode, flightModeText(rec_.FLY_MODEL));
    setHeldText(armed, rec_.FLY_ARMED ? QCoreApplication::translate("orq", "解锁") : QCoreApplication::translate("orq", "锁定"));
    auto one = [](float v) { return numberText(static_cast<double>(v), 1); };
    setHeldText(altitudeValue, one(rec_.ALT_USE));
    setHeldText(speedHorizontal, one(rec_.PLANE_SPEED_HOR));
    setHeldText(speedVertical, one(rec_.PLANE_SPEED_VER));
    setHeldText(rollValue, one(rec_.ANGLE_X));
    setHeldText(pitchValue, one(rec_.ANGLE_Y));
    setHeldText(yawValue, one(rec_.ANGLE_Z));
    // The model: yaw, then negated pitch, then roll. The scene renders one
    // frame per tick while data flows, with the caption swinging as it does,
    // or one every few ticks where rendering is slow (said once in the log).
    pivot = pivotFor(rec_.ANGLE_X, rec_.ANGLE_Y, rec_.ANGLE_Z);
    // A stride change updates the scene's note: it is cleared at stride 1. The log line is written
    // only on the first change away from stride 1 in a run. The frame rate shown is 1000 / (tick ×
    // stride); with a 50 ms tick and stride 4 that is 1000 / 200 = 5 frames per second.
    pacer_.rendered(scene->lastRenderMs());
    if (pacer_.stride() != shownStride_) {
        const QString why = QCoreApplication::translate("orq", "3D模型渲染较慢（每帧约%1毫秒，可能为软件渲染），已降为每秒%2帧")
                                .arg(scene->lastRenderMs(), 0, 'f', 1)
                                .arg(1000 / (Station::kRefreshMs * pacer_.stride()));
        scene->setNote(pacer_.stride() > 1 ? why : QString());
        if (shownStride_ == 1 && !slowSaid_) {
            station().AddLog(why);  // once a run
            slowSaid_ = true;
        }
        shownStride_ = pacer_.stride();
    }
    // Nothing live, nothing changes: the scene is not drawn again, and the
    // caption rests until data flows.
    if (!stale && pacer_.due(++ticks_)) {
        scene->setPivot(pivot.q);
        scene->setTextAngle(captionSwingAngle(clock_.elapsed()));
    }
    indicator->setAttitude(rec_.ANGLE_X, rec_.ANGLE_Y, rec_.ANGLE_Z);
    altitude->setPosition(rec_.ALT_USE);
    // The sky colour shows the armed state: the palette's highlight colour when armed, a fixed
    // colour otherwise.
    indicator->setSkyColor(rec_.FLY_ARMED ? QApplication::palette().color(QPalette::Highlight) : QColor(0xB4, 0x80, 0xFF));
    // Receiver rows.
    const int32_t rc[10] = {rec_.RC_THROT, rec_.RC_YAW,  rec_.RC_ROLL, rec_.RC_PITCH, rec_.RC_AUX1,
                            rec_.RC_AUX2,  rec_.RC_AUX3, rec_.RC_AUX4, rec_.RC_AUX5,  rec_.RC_AUX6};
    for (int i = 0; i < 10; ++i) {
        setText(rcValue[i], QString::number(rc[i]));
        // For example, 1500 gives 50. 1505 gives 50.5, rounded half to even to 50. 900 gives 0 and
        // 2100 gives 100.
        rcBar[i]->setPercent(receiverPercent(rc[i]));
    }
    // Motor rows: all values first, then all bars.
    const int32_t m[8] = {rec_.MOTO_PWM_1, rec_.MOTO_PWM_2, rec_.MOTO_PWM_3, rec_.MOTO_PWM_4,
                          rec_.MOTO_PWM_5, rec_.MOTO_PWM_6, rec_.MOTO_PWM_7, rec_.MOTO_PWM_8};
    for (int i = 0; i < 8; ++i) setText(motoValue[i], QString::number(m[i]));
    // Motor values are not clamped. For example, 555 gives 55.5, rounded to 56, and 1200 gives a
    // bar of 120.
    for (int i = 0; i < 8; ++i) motoBar[i]->setPercent(motorPercent(m[i]));
    // Sensors, speeds and power.
    const int32_t s[9] = {rec_.ACC_X, rec_.ACC_Y, rec_.ACC_Z, rec_.GYRO_X, rec_.GYRO_Y,
                          rec_.GYRO_Z, rec_.MAG_X, rec_.MAG_Y, rec_.MAG_Z};
    for (int i = 0; i < 9; ++i) setText(sensor[i], QString::number(s[i]));
    setText(altBar, f2(rec_.ALT_BAR));
    setText(altCsb, f2(rec_.ALT_CSB));
    setText(speed[0], f2(rec_.PLANE_SPEED_X));
    setText(speed[1], f2(rec_.PLANE_SPEED_Y));
    setText(speed[2], f2(rec_.PLANE_SPEED_Z));
    setText(voltage, f2(rec_.PLANE_VOTAGE));
    setText(current, f2(rec_.PLANE_CURRENT));
    // GPS, and the fix state the layout always had room for.
    const T_Gps_Data& g = rec_.Gps_Data;
    // The decimals a GPS gives (1e-7 degrees, about a centimetre).
    setText(gpsLng, numberText(g.Lng, 7));
    setText(gpsLat, numberText(g.Lat, 7));
    setText(gpsSpd, f2(g.Spd));
    setText(gpsAlt, f2(g.Alt));
    setText(gpsYaw, f2(g.Yaw));
    setText(gpsSvn, QString::number(g.Svn));
    setText(gpsFix, fixStateText(g.Sta));
    // The short fix text goes to the held-size label, while the long form went to the GPS group's
    // field just above.
    setHeldText(gpsState, fixShortText(g.Sta));
    // The status bar's GPS label follows only while this page refreshes.
    station().setGpsStatusText(gpsStatusText(g.Sta, g.Svn));
}

}  // namespace orq
