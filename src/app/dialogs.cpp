#include "dialogs.h"

#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

namespace orq {

namespace {

QVariantAnimation* anim(QObject* parent, double from, double to, int ms, QEasingCurve::Type easing,
                        std::function<void(double)> set) {
    auto* a = new QVariantAnimation(parent);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(ms);
    a->setEasingCurve(easing);
    QObject::connect(a, &QVariantAnimation::valueChanged, parent, [set](const QVariant& v) { set(v.toDouble()); });
    return a;
}

const char* const kTexts[4] = {"ORQ官网", "ORQ论坛", "ORQ淘宝", "进入地面站"};

void drawLogo(QPainter& p, const QRectF& r) {
    // A quadcopter seen from above: four rotors on a cross.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const double s = r.width() / 2;
    p.setPen(QPen(QColor(0x1E, 0xE6, 0xA2), s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-s * 0.6, -s * 0.6), c + QPointF(s * 0.6, s * 0.6));
    p.drawLine(c + QPointF(s * 0.6, -s * 0.6), c + QPointF(-s * 0.6, s * 0.6));
    p.setPen(QPen(Qt::white, s * 0.07));
    p.setBrush(QColor(255, 255, 255, 40));
    for (int dx : {-1, 1})
        for (int dy : {-1, 1}) p.drawEllipse(c + QPointF(dx * s * 0.6, dy * s * 0.6), s * 0.32, s * 0.32);
    p.setBrush(QColor(0x1E, 0xA0, 0xE6));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, s * 0.22, s * 0.22);
    p.restore();
}

}  // namespace

SplashWindow::SplashWindow(std::function<void(const QString&)> openLink, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog), openLink_(std::move(openLink)) {
    setFixedSize(603, 301);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("ORQzu地面站"));

    auto* swing = anim(this, 90, 0, 1000, QEasingCurve::OutBack, [this](double v) { rotation_ = v; update(); });
    auto* title = new QSequentialAnimationGroup(this);
    title->addPause(1000);
    title->addAnimation(anim(this, 500, 90, 800, QEasingCurve::OutBack, [this](double v) { titleX_ = v; update(); }));
    auto* first = new QParallelAnimationGroup(this);
    first->addAnimation(swing);
    first->addAnimation(title);
    auto* chain = new QSequentialAnimationGroup(this);
    chain->addAnimation(first);
    chain->addAnimation(anim(this, 0, 1, 800, QEasingCurve::Linear, [this](double v) { taglineOpacity_ = v; update(); }));
    // The logo and the links take the opacity of "进入地面站" at every step.
    chain->addAnimation(anim(this, 0, 1, 200, QEasingCurve::Linear, [this](double v) { enterOpacity_ = v; update(); }));
    chain_ = chain;
    chain->start();

    for (int i = 0; i < 4; ++i) {
        hoverAnim_[i] = anim(this, 0, 1, 800, QEasingCurve::Linear, [this, i](double v) { hoverMix_[i] = v; update(); });
    }
}

void SplashWindow::finishAnimations() {
    auto* chain = static_cast<QSequentialAnimationGroup*>(chain_);
    chain->setCurrentTime(chain->totalDuration());
    rotation_ = 0;
    titleX_ = 90;
    taglineOpacity_ = 1;
    enterOpacity_ = 1;
    update();
}

QTransform SplashWindow::layerTransform() const {
    // The 500 x 300 layer, scaled into the window and turned about its
    // horizontal axis.
    QTransform t;
    t.translate(width() / 2.0, height() / 2.0);
    t.rotate(rotation_, Qt::XAxis);
    t.scale(width() / 500.0, height() / 300.0);
    t.translate(-250, -150);
    return t;
}

QRectF SplashWindow::textRect(int index) const {
    const QRectF layerRect = index < 3 ? QRectF(20 + index * 80, 262, 76, 26) : QRectF(390, 262, 96, 26);
    return layerTransform().mapRect(layerRect);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setTransform(layerTransform());
    // Background panel.
    QLinearGradient bg(0, 0, 500, 300);
    bg.setColorAt(0, QColor(0x15, 0x1B, 0x26));
    bg.setColorAt(1, QColor(0x0B, 0x3D, 0x5C));
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0, 0, 500, 300), 10, 10);
    p.fillPath(panel, bg);
    p.setClipPath(panel);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    for (int x = 0; x <= 500; x += 20) p.drawLine(x, 0, x - 120, 300);
    p.setClipping(false);

    QFont f(QStringLiteral("微软雅黑"));
    f.setBold(true);
    f.setPixelSize(13 * 4 / 3);

    p.setOpacity(enterOpacity_);
    drawLogo(p, QRectF(14, 12, 40, 40));
    p.setOpacity(1);

    QFont titleFont = f;
    titleFont.setPixelSize(44);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(titleX_, 80, 400, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORQzu地面站"));

    p.setOpacity(taglineOpacity_);
    QFont tag = f;
    tag.setBold(false);
    tag.setPixelSize(18);
    p.setFont(tag);
    p.setPen(QColor(0xC8, 0xD6, 0xE5));
    p.drawText(QRectF(92, 150, 380, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("微型四轴 · 飞控 · 平衡车 · 数传  —  调试与飞行的地面站"));

    p.setFont(f);
    for (int i = 0; i < 4; ++i) {
        const QColor white(Qt::white), green(0x1E, 0xE6, 0xA2);
        const double m = hoverMix_[i];
        p.setOpacity(enterOpacity_);
        p.setPen(QColor::fromRgbF(white.redF() + (green.redF() - white.redF()) * m,
                                  white.greenF() + (green.greenF() - white.greenF()) * m,
                                  white.blueF() + (green.blueF() - white.blueF()) * m));
        const QRectF r = i < 3 ? QRectF(20 + i * 80, 262, 76, 26) : QRectF(390, 262, 96, 26);
        p.drawText(r, Qt::AlignCenter, QString::fromUtf8(kTexts[i]));
    }
}

int SplashWindow::textAt(const QPointF& pos) const {
    for (int i = 0; i < 4; ++i)
        if (textRect(i).contains(pos)) return i;
    return -1;
}

void SplashWindow::hover(int index) {
    if (index == hovered_) return;
    auto run = [this](int i, QAbstractAnimation::Direction d) {
        if (i < 0) return;
        hoverAnim_[i]->setDirection(d);
        if (hoverAnim_[i]->state() != QAbstractAnimation::Running) hoverAnim_[i]->start();
    };
    run(hovered_, QAbstractAnimation::Backward);
    hovered_ = index;
    run(hovered_, QAbstractAnimation::Forward);
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SplashWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int i = textAt(e->position());
    if (i == 3) {
        accept();
    } else if (i >= 0) {
        static const QString* const links[3] = {&address::kSite, &address::kForum, &address::kShop};
        if (openLink_) openLink_(*links[i]);
    } else {
        dragging_ = true;
        dragFrom_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void SplashWindow::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) move(e->globalPosition().toPoint() - dragFrom_);
    hover(textAt(e->position()));
}

void SplashWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }
void SplashWindow::leaveEvent(QEvent*) { hover(-1); }

NoticeWindow::NoticeWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("特别提醒"));
    resize(657, 175);
    auto* l = new QLabel(this);
    l->setWordWrap(true);
    l->setTextFormat(Qt::RichText);
    l->setText(QStringLiteral(
        "<b>特别提醒：</b><br>"
        "<b>1. 本程序在持续更新，请确认您使用的是最新版本（当前版本 v4.06，见“帮助信息”页）。</b><br>"
        "<b>2. 通信协议的问题，请查看程序内的协议文档（程序设置—“通信协议”），它由程序的帧定义直接生成，与解码器完全一致。</b><br>"
        "<b>3. 发现问题请保存日志面板中的内容与复现步骤，反馈给本项目的维护者。</b><br>"
        "<b>4. 编写下位机程序时，请参考程序内附带的示例代码（“通信协议下位机示例代码”）。</b><br>"
        "<b>5. 讨论群：暂无。</b>"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(l);
    const QRect pg = parent ? parent->geometry() : QRect();
    if (pg.isValid()) move(pg.center() - rect().center());
}

QString HelpPage::exampleCodeNotice() {
    return QStringLiteral("示例代码仅供参考，具体使用还请参考协议和对应下位机程序！");
}

HelpPage::HelpPage(QWidget* parent) : QWidget(parent) {
    text = new QTextBrowser(this);
    text->setReadOnly(true);
    text->setOpenExternalLinks(false);
    text->setLineWrapMode(QTextEdit::WidgetWidth);
    text->setHtml(QStringLiteral(
        "<h2>欢迎使用ORQzu地面站！</h2>"
        "<p>本程序的说明文档随程序一同提供：每个页面的帮助文档可通过状态栏右下角的帮助按钮打开，"
        "通信协议文档与下位机示例代码在“程序设置”页。本程序没有另设网站、论坛或网店；讨论群暂无。</p>"
        "<h3>地面站的四个特点</h3><ol>"
        "<li>串口速率快：支持1200到500000波特率，也可手动输入任意波特率；</li>"
        "<li>解帧速度快：接收数据在接收线程中即时解帧，任意长度的数据块都不会丢帧；</li>"
        "<li>显示速度快：状态每50毫秒刷新一次，数据到达即可看到；</li>"
        "<li>波形绘制快：波形点成批绘制，长时间记录也保持流畅。</li></ol>"
        "<h3>功能说明</h3><ol>"
        "<li><b>基本收发</b>：通用串口终端，以字符或十六进制收发数据。</li>"
        "<li><b>高级收码</b>：自定义用户帧（F1~FA）的格式，把字段绑定到20个数据容器并显示。</li>"
        "<li><b>数据波形</b>：按帧显示飞控数据或用户数据的波形。</li>"
        "<li><b>二维波形</b>：以一个数据为横轴、另一个为纵轴显示。</li>"
        "<li><b>飞控状态</b>：姿态仪、高度尺、3D模型、遥控与电机输出、传感器与GPS数据。</li>"
        "<li><b>飞控设置</b>：读取和写入18组PID（逐帧校验确认）、传感器校准。</li>"
        "<li><b>地面站地图</b>：航线规划工具（外部程序）。</li>"
        "<li><b>飞行控制</b>：用游戏摇杆代替遥控器，每20毫秒发送一次控制帧。</li>"
        "<li><b>EXCEL写入</b>：把飞行数据记录为CSV文件。</li>"
        "<li><b>固件升级</b>：通过Bootloader在线升级飞控固件。</li>"
        "<li><b>最新动态</b>：见本页与各页面的帮助文档。</li></ol>"
        "<h3>常见问题</h3><ol>"
        "<li><b>打开串口失败？</b> 确认端口号正确、没有被其他程序占用，Linux下当前用户需要有访问串口的权限（dialout组）。</li>"
        "<li><b>连接后没有数据？</b> 确认波特率与下位机一致；状态栏“链接状态”1秒内收到数据即显示正常。</li>"
        "<li><b>“误码”一直亮？</b> 说明收到的数据不符合协议，检查波特率或关闭“数据校验”排查。</li>"
        "<li><b>没有开发板可以试用吗？</b> 可以：用 <code>orq-station --demo</code> 启动，程序会自动运行内置的虚拟飞控。</li>"
        "<li><b>PID写入失败？</b> 每一帧都需要下位机回复CHECK帧确认，参考示例代码中的CHECK回复规则。</li>"
        "<li><b>固件升级失败？</b> 需配合ORQ的Bootloader使用，无线链路请选择较小的帧长度。</li>"
        "<li><b>USB HID设备无法打开？</b> Linux下需要对 /dev/hidraw* 有读写权限（udev规则）。</li>"
        "<li><b>设置保存在哪里？</b> 在“文档”目录下的 ORQ_TC 文件夹中（MainSet.INI 等）。</li></ol>"));
    auto* btn = new QPushButton(QStringLiteral("打开示例代码"), this);
    btn->setObjectName(QStringLiteral("btn_open_example"));
    connect(btn, &QPushButton::clicked, this, [this] {
        QMessageBox::information(this, QStringLiteral("提示"), exampleCodeNotice());
    });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text, 1);
    lay->addWidget(btn);
}

}  // namespace orq
