/*
 * Runs the camera tool. start serves the command pipe, where each station connection carries one
 * message that is parsed on disconnect and passed to handle; handle updates display and tracking
 * settings, opens a camera, shows the image dialog or quits. frameTimer_ drives grab, which
 * captures or synthesises a frame, tracks both targets, writes a report to the station's report
 * pipe and, with a window, shows the image. reconnect_ retries the report pipe every 500 ms, so
 * the tool and the station can start in either order.
 */
#include "cam_tool.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPixmap>
#include <QSlider>
#include <QVBoxLayout>

#include <opencv2/imgproc.hpp>

#include <cstdio>

#include "pipes.h"

namespace orq::cam {

CamTool::CamTool(const ToolOptions& opt, QObject* parent) : QObject(parent), opt_(opt) {
    // clock_ times the synthetic scene, so its discs move with wall-clock time.
    clock_.start();
    if (opt_.window) {
        window_ = std::make_unique<QWidget>();
        window_->setWindowTitle(QStringLiteral("ORQ CAM"));
        auto* v = new QVBoxLayout(window_.get());
        image_ = new QLabel(window_.get());
        image_->setAlignment(Qt::AlignCenter);
        image_->setMinimumSize(320, 240);
        v->addWidget(image_);
        showMessage(QCoreApplication::translate("orq", "等待地面站选择摄像头…"));
        window_->show();
    }
    connect(&frameTimer_, &QTimer::timeout, this, &CamTool::grab);
    connect(&reconnect_, &QTimer::timeout, this, &CamTool::connectReports);
    reconnect_.start(500);
}

CamTool::~CamTool() = default;

bool CamTool::start(QString* error) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = pipePath(kCamCommandPipe);
    QLocalSocket probe;
    probe.connectToServer(name);
    // A copy that answers within 200 ms is left alone; otherwise a stale socket file is removed so
    // listen can take the name.
    if (probe.waitForConnected(200)) {
        *error = QStringLiteral("another orq-cam is already running");
        return false;
    }
    QLocalServer::removeServer(name);  // left by a run that crashed
    if (!server_->listen(name)) {
        *error = QStringLiteral("cannot serve %1: %2").arg(name, server_->errorString());
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            // One message per connection: the station writes it and closes.
            auto* buffer = new QByteArray;
            connect(s, &QLocalSocket::readyRead, s, [s, buffer] {
                // Never more than one message's worth is kept.
                if (buffer->size() < static_cast<qsizetype>(kMaxRead)) *buffer += s->read(static_cast<qint64>(kMaxRead) - buffer->size());
                // Whatever lies beyond the limit is read and discarded so the socket's buffer does
                // not keep growing.
                s->readAll();
            });
            connect(s, &QLocalSocket::disconnected, this, [this, s, buffer] {
                ToolCommand c;
                std::string why;
                // A message that fails to parse is logged with the parser's reason; an empty
                // connection is ignored silently.
                if (parseStationMessage(reinterpret_cast<const uint8_t*>(buffer->constData()), static_cast<size_t>(buffer->size()), &c,
                                        &why))
                    handle(c);
                else if (!buffer->isEmpty())
                    std::fprintf(stderr, "orq-cam: a message was ignored: %s\n", why.c_str());
                delete buffer;
                s->deleteLater();
            });
        }
    });
    connectReports();
    // 33 ms gives about 30 frames a second for the synthetic scene; with a camera the timer polls
    // every 5 ms.
    frameTimer_.start(opt_.synthetic ? 33 : 5);
    return true;
}

void CamTool::connectReports() {
    // Nothing is done while the socket is connecting or connected; one socket object is reused
    // across attempts.
    if (reports_ && reports_->state() != QLocalSocket::UnconnectedState) return;
    if (!reports_) {
        reports_ = new QLocalSocket(this);
        // The tool only writes on this socket, so its read buffer is kept small.
        reports_->setReadBufferSize(256);
    }
    reports_->connectToServer(pipePath(kCamReportPipe));
}

void CamTool::handle(const ToolCommand& c) {
    switch (c.type) {
        case kSettings:
            display_ = c.display;
            tracker_.setTargets(c.t1, c.t2);
            break;
        case kCamera:
            openCamera(c.camera, c.width, c.height);
            break;
        case kQuit:
            QCoreApplication::quit();
            break;
        case kImageParams:
            showImageParameters();
            break;
        default:
            break;
    }
}

void CamTool::openCamera(int index, int width, int height) {
    if (opened_ && index == camera_ && width == width_ && height == height_) return;
    // The station asks every 50 ms until it learns the image size: a camera
    // that is not there is tried again every two seconds, not every time.
    if (!opened_ && index == camera_ && width == width_ && height == height_ && lastTry_.isValid() &&
        lastTry_.elapsed() < 2000)
        return;
    camera_ = index;
    width_ = width;
    height_ = height;
    lastTry_.start();
    // The synthetic scene needs no device; the stored size is what syntheticFrame draws.
    if (opt_.synthetic) {
        opened_ = true;
        return;
    }
    capture_.release();
    opened_ = capture_.open(index, cv::CAP_ANY);
    if (opened_) {
        // The size is only a request; reports carry the size of each frame actually read.
        capture_.set(cv::CAP_PROP_FRAME_WIDTH, width);
        capture_.set(cv::CAP_PROP_FRAME_HEIGHT, height);
        return;
    }
    const QString text = QCoreApplication::translate("orq", "找不到摄像头%1（/dev/video%1）：请检查摄像头是否已连接，或在地面站中选择另一个摄像头。").arg(index);
    std::fprintf(stderr, "orq-cam: camera %d (/dev/video%d) cannot be opened\n", index, index);
    showMessage(text);
}

void CamTool::grab() {
    if (!opened_) return;
    cv::Mat frame;
    if (opt_.synthetic) {
        frame = syntheticFrame(static_cast<double>(clock_.elapsed()) / 1000.0, width_, height_);
        // convertTo computes pixel * contrast_ + brightness_ with saturation: contrast 1.5 and
        // brightness 20 turn 100 into 170.
        if (brightness_ != 0 || contrast_ != 1) frame.convertTo(frame, -1, contrast_, brightness_);
    } else if (!capture_.read(frame) || frame.empty()) {
        return;
    }
    std::array<cv::Mat, 2> masks;
    // Masks are produced only when a window exists to show them.
    const auto found = tracker_.track(frame, opt_.window ? &masks : nullptr);
    report(found, frame.cols, frame.rows);
    if (opt_.window) show(frame, found, masks);
}

void CamTool::report(const std::array<Found, 2>& f, int width, int height) {
    if (!reports_ || reports_->state() != QLocalSocket::ConnectedState) return;
    Report r;
    r.found1 = f[0].found;
    r.found2 = f[1].found;
    // Coordinates of a target that was not found are sent as zero; found1 and found2 tell them
    // apart.
    r.x1 = f[0].found ? cvRound(f[0].centre.x) : 0;
    r.y1 = f[0].found ? cvRound(f[0].centre.y) : 0;
    r.x2 = f[1].found ? cvRound(f[1].centre.x) : 0;
    r.y2 = f[1].found ? cvRound(f[1].centre.y) : 0;
    r.width = width;
    r.height = height;
    const Bytes m = reportMessage(r);
    // A station that stopped reading is not waited for: reports pile up
    // only to a few, then the newest ones are dropped.
    if (reports_->bytesToWrite() < 4 * static_cast<qint64>(m.size()))
        reports_->write(reinterpret_cast<const char*>(m.data()), static_cast<qint64>(m.size()));
}

void CamTool::show(const cv::Mat& raw, const std::array<Found, 2>& f, const std::array<cv::Mat, 2>& masks) {
    cv::Mat rgb;
    // display_ 1 or 2 shows that target's mask; any other value shows the camera image with a
    // cross on each found target.
    if (display_ == 1 || display_ == 2) {
        cv::cvtColor(masks[static_cast<size_t>(display_ - 1)], rgb, cv::COLOR_GRAY2RGB);
    } else {
        cv::cvtColor(raw, rgb, cv::COLOR_BGR2RGB);
        // The colours are in RGB order because the image has already been converted.
        const cv::Scalar colours[2] = {cv::Scalar(255, 60, 60), cv::Scalar(255, 230, 0)};
        for (size_t i = 0; i < 2; ++i)
            if (f[i].found) cv::drawMarker(rgb, f[i].centre, colours[i], cv::MARKER_CROSS, 24, 2);
    }
    const QImage img(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888);
    // QImage only wraps rgb's buffer, which is freed when this method returns; copy() gives the
    // pixmap its own pixels.
    image_->setPixmap(QPixmap::fromImage(img.copy()));
}

void CamTool::showMessage(const QString& text) {
    if (!image_) return;
    image_->setWordWrap(true);
    image_->setText(text);
}

void CamTool::showImageParameters() {
    if (!window_) return;
    if (!parameters_) {
        // The dialog is built once and afterwards only shown and raised, so slider positions
        // persist between openings.
        parameters_ = new QDialog(window_.get());
        parameters_->setWindowTitle(QCoreApplication::translate("orq", "图像参数设置"));
        auto* form = new QFormLayout(parameters_);
        auto slider = [&](const QString& caption, int lo, int hi, int value, auto apply, bool offered) {
            auto* s = new QSlider(Qt::Horizontal, parameters_);
            s->setRange(lo, hi);
            s->setValue(value);
            s->setEnabled(offered);
            connect(s, &QSlider::valueChanged, this, apply);
            form->addRow(caption + (offered ? QString() : QCoreApplication::translate("orq", "（此摄像头不支持）")), s);
        };
        // A property is offered when the camera takes it back as it is.
        auto offered = [this](int prop) {
            // A property counts as supported when writing its current value back returns true;
            // with the synthetic scene this is always false.
            return !opt_.synthetic && capture_.isOpened() && capture_.set(prop, capture_.get(prop));
        };
        slider(QCoreApplication::translate("orq", "亮度"), -100, 100, 0, [this](int v) {
            if (opt_.synthetic) brightness_ = v;
            else capture_.set(cv::CAP_PROP_BRIGHTNESS, v);
        }, opt_.synthetic || offered(cv::CAP_PROP_BRIGHTNESS));
        slider(QCoreApplication::translate("orq", "对比度"), 0, 300, 100, [this](int v) {
            // The slider's 0..300 maps to a factor of 0 to 3; 100 leaves the image unchanged.
            if (opt_.synthetic) contrast_ = v / 100.0;
            else capture_.set(cv::CAP_PROP_CONTRAST, v);
        }, opt_.synthetic || offered(cv::CAP_PROP_CONTRAST));
        // Exposure only goes to a real camera, so with the synthetic scene this slider is always
        // disabled.
        slider(QCoreApplication::translate("orq", "曝光"), -13, 0, -6, [this](int v) { capture_.set(cv::CAP_PROP_EXPOSURE, v); },
               offered(cv::CAP_PROP_EXPOSURE));
    }
    parameters_->show();
    parameters_->raise();
}

}  // namespace orq::cam
