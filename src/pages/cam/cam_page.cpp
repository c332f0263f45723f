/*
 * Runs the camera page. It has colour-limit sliders and edge switches for two targets, radio
 * groups for the display, camera and resolution, read-only fields for the tracked values, and a
 * marker drawing. takeReports parses reports from the pipe server into tracking_. pipeTick shows
 * tracking_ in the fields and marker and sends the tool either the colour settings or the camera
 * and resolution. It runs every 50 ms once the open-camera button starts it. While vision control
 * is on, a second 50 ms timer sends the station a command frame built from tracking_. The limits
 * and edge switches are read from the settings file at construction and written back in closing,
 * which first stops both timers and tells the tool to quit.
 */
#include "cam_page.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "commands.h"
#include "ini_file.h"
#include "settings_files.h"
#include "pipes.h"
#include "station.h"
#include "tools.h"
#include "widgets.h"

namespace orq {

ORQ_PAGE_ROW(cam) = {"CAM", QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_cam", nullptr, 120, makePage<CamPage>};

namespace {

const QString kSettingsFile = QString::fromLatin1(rx2_set::kFile);
// Row captions in min/max order per channel; the same order is used for the slider array, for
// target() and for the settings index t*6+i.
const char* const kLimitKeys[6] = {"1-MIN", "1-MAX", "2-MIN", "2-MAX", "3-MIN", "3-MAX"};
// %1 becomes the target number, so "v%1_max" for target 2 names the slider AdvTrackBar_v2_max.
const char* const kSliderNames[6] = {"h%1_min", "h%1_max", "s%1_min", "s%1_max", "v%1_min", "v%1_max"};
// Row i belongs to resolution button id i, so id 2 sends 1024 by 768.
const int kResolutions[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 800}, {1280, 960}};

// The edit is parented to the page, so Qt deletes it with the page.
QLineEdit* readOnly(QWidget* parent) {
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setReadOnly(true);
    e->setMaximumWidth(80);
    return e;
}

// Copies size() bytes from data() into a QByteArray for the pipe sender.
QByteArray bytes(const cam::Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

}  // namespace

MarkerView::MarkerView(QWidget* parent) : QWidget(parent) { setMinimumSize(200, 200); }

// Unchanged values return early, so pipeTick calling this every 50 ms with the same report causes
// no repaint.
void MarkerView::place(double x, double y, double bearing) {
    if (x == x_ && y == y_ && bearing == bearing_) return;
    x_ = x;
    y_ = y;
    bearing_ = bearing;
    update();
}

void MarkerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x11, 0x15, 0x1c));
    // A cell's room round the field: the marker, a cell long, is whole at
    // any edge.
    const double side = std::min(width(), height()) * 10.0 / 12.0;
    // The grid square is centred; for a 300×240 widget, side is 200, origin is (50, 20) and one
    // cell is 20 px.
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    const double unit = side / 10;
    p.setPen(QPen(QColor(0x34, 0x3b, 0x48), 1));
    // Eleven lines each way bound ten cells each way.
    for (int i = 0; i <= 10; ++i) {
        p.drawLine(origin + QPointF(i * unit, 0), origin + QPointF(i * unit, side));
        p.drawLine(origin + QPointF(0, i * unit), origin + QPointF(side, i * unit));
    }
    // Field x 0..10 to the right, y 0..−10 downwards, as the image runs.
    p.translate(origin + QPointF(x_ * unit, -y_ * unit));
    // The arrow is drawn pointing up, so bearing 0 points up and 90 points right, since Qt rotates
    // clockwise on screen.
    p.rotate(bearing_);
    QPainterPath arrow;
    // The tip is 0.9 cell ahead and the wings 0.6 behind, so the arrow is 1.5 cells long with a
    // notch at 0.3 behind.
    arrow.moveTo(0, -unit * 0.9);
    arrow.lineTo(unit * 0.5, unit * 0.6);
    arrow.lineTo(0, unit * 0.3);
    arrow.lineTo(-unit * 0.5, unit * 0.6);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0xe5, 0xe9, 0xf0), 1.5));
    p.setBrush(QColor(0x1e, 0x6f, 0xd9));
    p.drawPath(arrow);
}

CamPage::CamPage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TForm_cam"));
    // Arguments come from ORQ_CAM_ARGS split at spaces with empty pieces dropped, so "a  b" gives
    // two arguments and an unset variable gives none.
    launch = [](QString* error) {
        return startTool(QString::fromLatin1(kCamTool),
                         qEnvironmentVariable("ORQ_CAM_ARGS").split(QLatin1Char(' '), Qt::SkipEmptyParts), error);
    };
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* tabs = new QTabWidget(this);
    auto* hsv = new QWidget(tabs);
    auto* hv = new QVBoxLayout(hsv);
    for (int t = 0; t < 2; ++t) {
        auto* g = new QGroupBox(QCoreApplication::translate("orq", "追踪目标%1-颜色设置").arg(t + 1), hsv);
        auto* gl = new QGridLayout(g);
        gl->setVerticalSpacing(2);
        for (int i = 0; i < 6; ++i) {
            gl->addWidget(new QLabel(QString::fromLatin1(kLimitKeys[i]), g), i, 0);
            auto* s = new QSlider(Qt::Horizontal, g);
            s->setObjectName(QStringLiteral("AdvTrackBar_") + QString::fromLatin1(kSliderNames[i]).arg(t + 1));
            s->setRange(0, 255);
            // Min sliders start at 0 and max sliders at 255, so a target passes the full range
            // until settings load.
            s->setValue(i % 2 ? 255 : 0);
            auto* v = new QLabel(QString::number(s->value()), g);
            v->setMinimumWidth(28);
            // setValue emits valueChanged on a change, so values set later by loadSettings also
            // reach the label.
            connect(s, &QSlider::valueChanged, v, [v](int x) { v->setText(QString::number(x)); });
            gl->addWidget(s, i, 1);
            gl->addWidget(v, i, 2);
            limit[t][i] = s;
        }
        edge[t] = new SwitchButton(g);
        edge[t]->setObjectName(QStringLiteral("sSlider_obj%1_by").arg(t + 1));
        gl->addWidget(new QLabel(QCoreApplication::translate("orq", "边缘优化"), g), 6, 0);
        gl->addWidget(edge[t], 6, 1, Qt::AlignLeft);
        hv->addWidget(g);
    }
    // Makes one radio group whose button ids are the item indexes, laid out in rows of the given
    // number of columns; the button group is owned by the page.
    auto group = [&](const QString& caption, const QStringList& items, QWidget* parent, int columns) {
        auto* box = new QGroupBox(caption, parent);
        auto* l = new QGridLayout(box);
        auto* bg = new QButtonGroup(this);
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i], box);
            bg->addButton(r, i);
            l->addWidget(r, i / columns, i % columns);
        }
        // The first button starts checked, so checkedId is 0 rather than -1 before any click.
        bg->button(0)->setChecked(true);
        return std::make_pair(box, bg);
    };
    auto [displayBox, displayGroup] = group(QCoreApplication::translate("orq", "显示"), {QCoreApplication::translate("orq", "原始图像"), QCoreApplication::translate("orq", "目标1设置"), QCoreApplication::translate("orq", "目标2设置")}, hsv, 3);
    display = displayGroup;
    hv->addWidget(displayBox);
    tabs->addTab(hsv, QCoreApplication::translate("orq", "目标追踪--HSV"));
    tabs->addTab(new QWidget(tabs), QCoreApplication::translate("orq", "目标追踪--2"));
    left->addWidget(tabs);
    h->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto [cameraBox, cameraGroup] = group(QCoreApplication::translate("orq", "摄像头"), {QCoreApplication::translate("orq", "摄像头0"), QCoreApplication::translate("orq", "摄像头1"), QCoreApplication::translate("orq", "摄像头2"), QCoreApplication::translate("orq", "摄像头3")}, this, 4);
    camera = cameraGroup;
    right->addWidget(cameraBox);
    QStringList res;
    // Builds labels such as "640*480" in the same order as kResolutions, so each id indexes its
    // row.
    for (const auto& r : kResolutions) res << QStringLiteral("%1*%2").arg(r[0]).arg(r[1]);
    auto [resolutionBox, resolutionGroup] = group(QCoreApplication::translate("orq", "分辨率"), res, this, 3);
    resolution = resolutionGroup;
    right->addWidget(resolutionBox);
    auto* buttons = new QHBoxLayout;
    openCamera = new QPushButton(QCoreApplication::translate("orq", "打开摄像头"), this);
    openCamera->setObjectName(QStringLiteral("btn_open_cam"));
    imageParams = new QPushButton(QCoreApplication::translate("orq", "图像参数设置"), this);
    help = new QPushButton(QCoreApplication::translate("orq", "打开帮助信息"), this);
    help->setObjectName(QStringLiteral("btn_cam_help"));
    buttons->addWidget(openCamera);
    buttons->addWidget(imageParams);
    buttons->addWidget(help);
    right->addLayout(buttons);
    auto* ctl = new QHBoxLayout;
    control = new SwitchButton(this);
    control->setObjectName(QStringLiteral("sSlider_cam_control"));
    controlCaption = new QLabel(this);
    ctl->addWidget(control);
    ctl->addWidget(controlCaption);
    ctl->addStretch(1);
    right->addLayout(ctl);
    auto* fields = new QGridLayout;
    x1 = readOnly(this);
    y1 = readOnly(this);
    x2 = readOnly(this);
    y2 = readOnly(this);
    width = readOnly(this);
    height = readOnly(this);
    distance = readOnly(this);
    fields->addWidget(new QLabel(QCoreApplication::translate("orq", "坐标1"), this), 0, 0);
    fields->addWidget(x1, 0, 1);
    fields->addWidget(y1, 0, 2);
    fields->addWidget(new QLabel(QCoreApplication::translate("orq", "坐标2"), this), 1, 0);
    fields->addWidget(x2, 1, 1);
    fields->addWidget(y2, 1, 2);
    fields->addWidget(new QLabel(QCoreApplication::translate("orq", "场景宽"), this), 2, 0);
    fields->addWidget(width, 2, 1);
    fields->addWidget(new QLabel(QCoreApplication::translate("orq", "场景高"), this), 2, 2);
    fields->addWidget(height, 2, 3);
    fields->addWidget(new QLabel(QCoreApplication::translate("orq", "距离"), this), 3, 0);
    fields->addWidget(distance, 3, 1);
    right->addLayout(fields);
    pipeStatus = new QLabel(this);
    pipeStatus->setObjectName(QStringLiteral("lbl_pipiestates"));
    pipeStatus->setWordWrap(true);
    right->addWidget(pipeStatus);
    marker = new MarkerView(this);
    marker->setObjectName(QStringLiteral("Dummy_planerota"));
    right->addWidget(marker, 1);
    h->addLayout(right, 2);

    loadSettings();
    // The switch starts off and the command timer stopped until Station::visionControlChanged
    // calls showControl.
    showControl(false);

    reports = new PipeServer(kCamReportPipe, this);
    QString error;
    // A failed listen is logged and shown in the status label, and the received connection is
    // still made.
    if (!reports->listen(&error)) {
        // The rest of the station goes on without this bridge.
        st.AddLog(error);
        pipeStatus->setText(error);
    }
    connect(reports, &PipeServer::received, this, &CamPage::takeReports);
    sender = new PipeSender(kCamCommandPipe, this);
    // The status label is only rewritten when the text differs.
    connect(sender, &PipeSender::status, pipeStatus, [this](const QString& s) { setTextIfChanged(pipeStatus, s); });

    pipeSend.setObjectName(QStringLiteral("tim_pipesend"));
    // Both timers run at 50 ms, and neither is started here.
    pipeSend.setInterval(50);
    connect(&pipeSend, &QTimer::timeout, this, &CamPage::pipeTick);
    sendCommand.setObjectName(QStringLiteral("tim_sendcommand"));
    sendCommand.setInterval(50);
    connect(&sendCommand, &QTimer::timeout, this,
            [this] { station().send(buildCameraFrame(cam::command(tracking_))); });

    connect(openCamera, &QPushButton::clicked, this, [this] {
        // The tick timer starts before the launch, so fields and pipe messages run even when
        // launching fails.
        pipeSend.start();
        QString why;
        if (!launch(&why)) {
            station().AddLog(why);
            QMessageBox::warning(this, QStringLiteral("CAM"), why);
        }
    });
    connect(imageParams, &QPushButton::clicked, this, [this] { sender->send(bytes(cam::imageParamsMessage())); });
    connect(help, &QPushButton::clicked, this, [this] { openDocument(QStringLiteral("HELP_CAM"), QStringLiteral("HELP_CAM.pdf")); });
    // The switch here and "视觉控制" of the program settings are one state.
    connect(control, &QAbstractButton::clicked, this, [this](bool on) { station().setVisionControl(on); });
    // Changes to vision control from anywhere in the station drive the switch, caption and command
    // timer through showControl.
    connect(&st, &Station::visionControlChanged, this, &CamPage::showControl);
}

CamPage::~CamPage() = default;

void CamPage::showControl(bool on) {
    control->setChecked(on);
    controlCaption->setText(on ? QCoreApplication::translate("orq", "开始控制") : QCoreApplication::translate("orq", "关闭控制"));
    if (on)
        sendCommand.start();
    else
        sendCommand.stop();
}

cam::Target CamPage::target(int which) const {
    cam::Target t;
    // The six slider values follow kLimitKeys order; their 0..255 range fits in uint8_t.
    for (int i = 0; i < 6; ++i) t.limits[static_cast<size_t>(i)] = static_cast<uint8_t>(limit[which][i]->value());
    t.edge = edge[which]->isChecked();
    return t;
}

void CamPage::takeReports(const QByteArray& b) {
    // A read may hold several reports when the window was busy: each is
    // taken in turn, none beyond the bytes that came.
    const auto* d = reinterpret_cast<const uint8_t*>(b.constData());
    const qsizetype n = b.size();
    // Bytes before the first "ORQ:" are skipped. Each report runs from its marker up to the next
    // one or the end. For "xxORQ:aORQ:b", at is 2 and next is 7, so "ORQ:a" is parsed with length
    // 5, then "ORQ:b" to the end.
    qsizetype at = b.indexOf("ORQ:");
    while (at >= 0) {
        // Searching from at+4 skips the marker just found.
        const qsizetype next = b.indexOf("ORQ:", at + 4);
        const qsizetype end = next < 0 ? n : next;
        cam::Report r;
        // A report that fails to parse is dropped; the rest apply to tracking_ in arrival order.
        if (cam::parseReport(d + at, static_cast<size_t>(end - at), &r)) cam::apply(tracking_, r);
        at = next;
    }
}

void CamPage::pipeTick() {
    const cam::Tracking& t = tracking_;
    setTextIfChanged(x1, QString::number(t.x1));
    setTextIfChanged(y1, QString::number(t.y1));
    setTextIfChanged(x2, QString::number(t.x2));
    setTextIfChanged(y2, QString::number(t.y2));
    setTextIfChanged(distance, QString::number(static_cast<double>(t.distance), 'f', 1));
    setTextIfChanged(width, QString::number(t.width));
    setTextIfChanged(height, QString::number(t.height));
    // Scales the image position onto the 10-cell field: width 640, height 480, x1 320 and y1 240
    // give (5, −5), the centre. With no size, the old position is kept and only the bearing
    // changes, avoiding a division by zero.
    if (t.width > 0 && t.height > 0)
        marker->place(t.x1 * 10.0 / t.width, -10.0 * t.y1 / t.height, static_cast<double>(t.bearing));
    else
        marker->place(marker->markerX(), marker->markerY(), static_cast<double>(t.bearing));
    // The product is taken in long long so large sizes cannot overflow. A nonzero size means the
    // tool has reported its image, so the colour settings are sent.
    if (static_cast<long long>(t.width) * t.height != 0) {
        sender->send(bytes(cam::settingsMessage(display->checkedId(), target(0), target(1))));
    } else {
        // max(0, …) turns -1 (nothing checked) into the first entry, keeping the index inside
        // kResolutions.
        const int r = std::max(0, resolution->checkedId());
        sender->send(bytes(cam::cameraMessage(std::max(0, camera->checkedId()), kResolutions[r][0], kResolutions[r][1])));
    }
}

void CamPage::loadSettings() {
    IniFile ini;
    station().loadSettingsFile(ini, kSettingsFile);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 6; ++i) limit[t][i]->setValue(readSettingInteger(ini, rx2_set::kCamLimit, t * 6 + i));
    for (int t = 0; t < 2; ++t) edge[t]->setChecked(readSettingBool(ini, rx2_set::kCamEdge, t));
}

void CamPage::closing() {
    // The timers stop first so no tick sends settings after the quit message; the quit send waits
    // with a limit of 200.
    pipeSend.stop();
    sendCommand.stop();
    sender->sendAndWait(bytes(cam::quitMessage()), 200);
    // The rest of RX2SET.INI (the custom frame page's) stays as it is.
    IniFile ini;
    station().loadSettingsFile(ini, kSettingsFile);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 6; ++i) writeSetting(ini, rx2_set::kCamLimit, t * 6 + i, limit[t][i]->value());
    for (int t = 0; t < 2; ++t) writeSettingBool(ini, rx2_set::kCamEdge, t, edge[t]->isChecked());
    station().saveSettingsFile(ini, kSettingsFile);
}

}  // namespace orq
