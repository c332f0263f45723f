/*
 * Builds a tool window that edits a copy of a WaveSettings and a page width: one colour button and
 * one scale box per curve, plus the line width, draw-all-points, background and point-count
 * controls. Each colour button carries its colour as a 0x00BBGGRR "bgr" property, which show()
 * writes and accept() reads back, so the buttons themselves hold the dialog's colour state.
 * setDefaults rewrites only the controls. accept checks the line width first and only then copies
 * every control into result_ and pagenum_, which the caller reads once exec returns Accepted.
 */
#include "wave_settings_dialog.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orq {

// Red sits in the low byte: 0x000000FF is pure red and 0x00FF0000 pure blue. The top byte is
// ignored here and written as zero by toBgr, so the round trip clears it.
QColor fromBgr(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
uint32_t toBgr(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.blue()) << 16;
}

WaveSettingsDialog::WaveSettingsDialog(const WaveSettings& s, int pagenum, QWidget* parent)
    : QDialog(parent, Qt::Tool), result_(s), pagenum_(pagenum) {
    setWindowTitle(QCoreApplication::translate("orq", "ORQzu地面站--波形设置"));
    // The default picker opens the desktop colour dialog; any replacement must be set before a
    // colour button is clicked.
    pickColor = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The two label rows head both halves of the grid: columns 0–1 and 2–3.
    for (int half = 0; half < 2; ++half) {
        grid->addWidget(new QLabel(QCoreApplication::translate("orq", "颜色"), this), 0, half * 2);
        grid->addWidget(new QLabel(QCoreApplication::translate("orq", "缩放"), this), 0, half * 2 + 1);
    }
    for (int i = 0; i < WaveSettings::kCurves; ++i) {
        // Ten curves per half. For example, i = 13 gives row 1 + 3 = 4 and column (13 / 10) * 2 =
        // 2.
        const int row = 1 + i % 10, col = (i / 10) * 2;
        colorButton[i] = new QPushButton(QCoreApplication::translate("orq", "曲线%1").arg(i + 1), this);
        colorButton[i]->setObjectName(QStringLiteral("color%1").arg(i + 1));
        show(colorButton[i], s.color[i]);
        // i is captured by value. The picker opens at the button's current colour, and a cancelled
        // pick returns an invalid colour, which leaves the button as it was.
        connect(colorButton[i], &QPushButton::clicked, this, [this, i] {
            const QColor c = pickColor(fromBgr(colorButton[i]->property("bgr").toUInt()));
            if (c.isValid()) show(colorButton[i], toBgr(c));
        });
        zoom[i] = new QDoubleSpinBox(this);
        zoom[i]->setDecimals(4);
        // Zero and negative values can be entered; accept turns them into 1.
        zoom[i]->setRange(-1000000, 1000000);
        zoom[i]->setValue(static_cast<double>(s.zoom[i]));
        grid->addWidget(colorButton[i], row, col);
        grid->addWidget(zoom[i], row, col + 1);
    }
    v->addLayout(grid);
    auto* common = new QGridLayout;
    common->addWidget(new QLabel(QCoreApplication::translate("orq", "X轴PointNum"), this), 0, 0);
    pointNum = new QSpinBox(this);
    pointNum->setRange(1, 100000);
    // The point count starts from the pagenum argument, not from the settings.
    pointNum->setValue(pagenum);
    common->addWidget(pointNum, 0, 1);
    common->addWidget(new QLabel(QStringLiteral("LineWith"), this), 0, 2);
    lineWidth = new QComboBox(this);
    // Editable, so any text can arrive; accept parses it and rejects what is not a whole number
    // from 1 to 20.
    lineWidth->setEditable(true);
    lineWidth->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    lineWidth->setEditText(QString::number(s.lineWidth));
    common->addWidget(lineWidth, 0, 3);
    drawAll = new QCheckBox(QStringLiteral("DrawAllPoints"), this);
    drawAll->setChecked(s.drawAllPoints);
    common->addWidget(drawAll, 1, 0, 1, 2);
    backgroundButton = new QPushButton(QCoreApplication::translate("orq", "背景"), this);
    show(backgroundButton, s.background);
    connect(backgroundButton, &QPushButton::clicked, this, [this] {
        const QColor c = pickColor(fromBgr(backgroundButton->property("bgr").toUInt()));
        if (c.isValid()) show(backgroundButton, toBgr(c));
    });
    common->addWidget(backgroundButton, 1, 2, 1, 2);
    v->addLayout(common);
    v->addWidget(new QLabel(QCoreApplication::translate("orq", "操作说明：\n1、双击波形显示区域，可以快速打开或关闭波形开关栏。"), this));
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QCoreApplication::translate("orq", "确定"), this);
    defaultsButton = new QPushButton(QCoreApplication::translate("orq", "默认"), this);
    buttons->addStretch(1);
    buttons->addWidget(defaultsButton);
    buttons->addWidget(okButton);
    v->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &WaveSettingsDialog::accept);
    connect(defaultsButton, &QPushButton::clicked, this, &WaveSettingsDialog::setDefaults);
}

// The caption is black on light colours (lightness above 128) and white otherwise. For example,
// 0x00FFFFFF has lightness 255 and gets black text.
void WaveSettingsDialog::show(QPushButton* b, uint32_t color) {
    b->setProperty("bgr", color);
    const QColor c = fromBgr(color);
    b->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                         .arg(c.name(), c.lightness() > 128 ? QStringLiteral("black") : QStringLiteral("white")));
}

// Only the controls change, so a following Cancel discards the defaults as well.
void WaveSettingsDialog::setDefaults() {
    for (int i = 0; i < WaveSettings::kCurves; ++i) {
        show(colorButton[i], WaveSettings::defaultColor(i));
        zoom[i]->setValue(1);
    }
    show(backgroundButton, WaveSettings::kDefaultBackground);
    lineWidth->setEditText(QStringLiteral("1"));
    pointNum->setValue(1000);
    drawAll->setChecked(true);
}

void WaveSettingsDialog::accept() {
    // Checked before anything is taken: a wrong field applies nothing and
    // the dialog stays open.
    bool ok = false;
    // trimmed lets " 3 " pass; "2.5" and "" fail toInt and are refused.
    const int width = lineWidth->currentText().trimmed().toInt(&ok);
    if (!ok || width < 1 || width > 20) {
        QMessageBox::warning(this, windowTitle(),
                             QCoreApplication::translate("orq", "“LineWith”必须是1到20之间的整数，而不是“%1”。").arg(lineWidth->currentText()));
        lineWidth->setFocus();
        return;
    }
    // Starts from result_, so fields this dialog does not edit keep their values.
    WaveSettings s = result_;
    for (int i = 0; i < WaveSettings::kCurves; ++i) {
        s.color[i] = colorButton[i]->property("bgr").toUInt();
        const double z = zoom[i]->value();
        // A scale of 0 or -2 is stored as 1.0; 0.5 stays 0.5.
        s.zoom[i] = z > 0 ? static_cast<float>(z) : 1.0f;
    }
    s.lineWidth = width;
    s.drawAllPoints = drawAll->isChecked();
    s.background = backgroundButton->property("bgr").toUInt();
    result_ = s;
    // The page width goes back separately from the settings, through pagenum().
    pagenum_ = pointNum->value();
    QDialog::accept();
}

}  // namespace orq
