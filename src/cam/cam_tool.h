// orq-cam: grabs images from a camera (or the synthetic scene), tracks two
// coloured targets and reports them to the station over its pipe; takes the
// station's settings over the tool's own pipe.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <opencv2/videoio.hpp>

#include <memory>

#include "cam_messages.h"
#include "tracker.h"

class QLabel;
class QLocalServer;
class QLocalSocket;
class QDialog;
class QSlider;
class QWidget;

namespace orq::cam {

struct ToolOptions {
    bool synthetic = false;  // the synthetic scene instead of a camera
    bool window = true;      // show the image window
};

class CamTool : public QObject {
    Q_OBJECT
public:
    explicit CamTool(const ToolOptions& opt, QObject* parent = nullptr);
    ~CamTool() override;
    // Starts serving the tool's pipe; false with the reason.
    bool start(QString* error);
    void handle(const ToolCommand& c);

private:
    void openCamera(int index, int width, int height);
    void grab();
    void report(const std::array<Found, 2>& f, int width, int height);
    void show(const cv::Mat& raw, const std::array<Found, 2>& f, const std::array<cv::Mat, 2>& masks);
    void showMessage(const QString& text);
    void showImageParameters();
    void connectReports();

    ToolOptions opt_;
    QLocalServer* server_ = nullptr;
    QLocalSocket* reports_ = nullptr;
    QTimer frameTimer_, reconnect_;
    cv::VideoCapture capture_;
    Tracker tracker_;
    int display_ = 0;
    int camera_ = -1, width_ = 0, height_ = 0;  // what is open, or tried last
    bool opened_ = false;
    QElapsedTimer lastTry_, clock_;
    double brightness_ = 0, contrast_ = 1;      // for the synthetic scene
    std::unique_ptr<QWidget> window_;
    QLabel* image_ = nullptr;
    QDialog* parameters_ = nullptr;
};

}  // namespace orq::cam
