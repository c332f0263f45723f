/*
 * Plots one flight-record channel against another as a single curve. A precise timer calls sample,
 * which reads both chosen channels from the station's record, appends the pair under a running
 * sample number as the curve's key, and drops keys older than the kept count. startStop runs and
 * halts that timer, the rate box sets its period, and the axis labels follow the two combo boxes.
 * Points are still taken while another page is shown; only the rescaling and the replot wait until
 * this page is current.
 */
#include "wave2d_page.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "record_channels.h"
#include "station.h"

namespace orq {

ORQ_PAGE_ROW(wave2d) = {QT_TRANSLATE_NOOP("orq", "二维波形"), QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_wave2", nullptr, 100,
                        makePage<Wave2DPage>};

Wave2DPage::Wave2DPage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TForm_wave2"));
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto selector = [&](const QString& caption, const char* initial) {
        row->addWidget(new QLabel(caption, this));
        auto* c = new QComboBox(this);
        // Both boxes list every channel in index order, so a box's current index is the channel
        // number that sample passes to channelValue.
        for (int i = 0; i < channelCount(); ++i) c->addItem(QString::fromLatin1(channelName(i)));
        c->setCurrentIndex(channelIndex(initial));
        row->addWidget(c);
        return c;
    };
    xData = selector(QCoreApplication::translate("orq", "X轴数据"), "Ang.rol");
    yData = selector(QCoreApplication::translate("orq", "Y轴数据"), "Ang.pit");
    row->addWidget(new QLabel(QCoreApplication::translate("orq", "刷新频率"), this));
    rate = new QSpinBox(this);
    rate->setRange(1, 100);
    rate->setValue(20);
    rate->setSuffix(QStringLiteral(" Hz"));
    row->addWidget(rate);
    row->addWidget(new QLabel(QCoreApplication::translate("orq", "保留点数"), this));
    keep = new QSpinBox(this);
    keep->setRange(10, 100000);
    keep->setValue(1000);
    row->addWidget(keep);
    startButton = new QPushButton(QCoreApplication::translate("orq", "开始/暂停"), this);
    row->addWidget(startButton);
    auto* clearButton = new QPushButton(QCoreApplication::translate("orq", "清除"), this);
    row->addWidget(clearButton);
    row->addStretch(1);
    v->addLayout(row);

    plot = new QCustomPlot(this);
    plot->setBackground(QColor(0x2D, 0x2D, 0x2D));
    plot->axisRect()->setBackground(QColor(0x2D, 0x2D, 0x2D));
    for (QCPAxis* a : {plot->xAxis, plot->yAxis}) {
        a->setTickLabelColor(QColor(0xFF, 0x80, 0x00));
        a->setLabelColor(QColor(0xFF, 0x80, 0x00));
        a->setBasePen(QPen(QColor(0x80, 0x80, 0x80)));
        a->grid()->setPen(QPen(QColor(0x50, 0x50, 0x50), 1, Qt::DotLine));
    }
    curve_ = new QCPCurve(plot->xAxis, plot->yAxis);
    curve_->setPen(QPen(QColor(0x00, 0x92, 0x98), 1));
    curve_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(0xF1, 0xAF, 0x00), 4));
    v->addWidget(plot, 1);

    auto labels = [this] {
        plot->xAxis->setLabel(xData->currentText());
        plot->yAxis->setLabel(yData->currentText());
        plot->replot(QCustomPlot::rpQueuedReplot);
    };
    labels();
    connect(xData, &QComboBox::currentIndexChanged, this, labels);
    connect(yData, &QComboBox::currentIndexChanged, this, labels);
    connect(startButton, &QPushButton::clicked, this, &Wave2DPage::startStop);
    // Clearing empties the data but leaves t_ running, so later keys carry on from where they
    // were.
    auto clear = [this] {
        curve_->data()->clear();
        plot->replot(QCustomPlot::rpQueuedReplot);
    };
    connect(clearButton, &QPushButton::clicked, this, clear);
    connect(&st, &Station::cleared, this, clear);
    // A new rate applies at once.
    connect(rate, &QSpinBox::valueChanged, this, [this](int hz) {
        // The period is 1000 divided by the rate in integers: 20 Hz gives 50 ms, 100 Hz gives 10
        // ms and 3 Hz gives 333 ms. A paused timer stays paused and takes the new rate at its next
        // start.
        if (timer_.isActive()) timer_.start(1000 / hz);
    });
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Wave2DPage::sample);
}

void Wave2DPage::startStop() {
    if (timer_.isActive()) {
        timer_.stop();
        startButton->setStyleSheet(QString());
    } else {
        timer_.start(1000 / rate->value());
        startButton->setStyleSheet(QStringLiteral("background-color: #1e6fd9; color: white;"));
    }
}

void Wave2DPage::sample() {
    const FlightRecord& rec = station().record();
    const double x = channelValue(xData->currentIndex(), rec, station().opticalFlow());
    const double y = channelValue(yData->currentIndex(), rec, station().opticalFlow());
    // The curve runs through the points in the order they were taken.
    curve_->data()->add(QCPCurveData(t_, x, y));
    // t_ is the key of the next point, so after the increment removeBefore keeps only the last
    // keep keys. With keep 1000 and t_ at 1500, keys 500..1499 stay.
    t_ += 1;
    curve_->data()->removeBefore(t_ - keep->value());
    if (isCurrentPage()) {
        curve_->rescaleAxes();
        plot->replot(QCustomPlot::rpQueuedReplot);
    }
}

// After a sample this is at most the keep value.
int Wave2DPage::points() const { return curve_->data()->size(); }

}  // namespace orq
