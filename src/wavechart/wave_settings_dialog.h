// "ORQzu地面站--波形设置": the colours and scale factors of the 20 curves, the
// page width, the line width, draw-all-points and the background. Nothing
// is applied until "确定"; "默认" resets the dialog's own controls.
#pragma once

#include <QDialog>

#include <functional>

#include "wave_settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace orq {

class WaveSettingsDialog : public QDialog {
    Q_OBJECT
public:
    WaveSettingsDialog(const WaveSettings& settings, int pagenum, QWidget* parent = nullptr);

    // What "确定" accepted.
    WaveSettings result() const { return result_; }
    int pagenum() const { return pagenum_; }

    QPushButton* colorButton[WaveSettings::kCurves] = {};
    QDoubleSpinBox* zoom[WaveSettings::kCurves] = {};
    QSpinBox* pointNum = nullptr;      // "X轴PointNum"
    QComboBox* lineWidth = nullptr;    // "LineWith"
    QCheckBox* drawAll = nullptr;      // "DrawAllPoints"
    QPushButton* backgroundButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* defaultsButton = nullptr;
    // Picks a colour; the desktop's colour dialog unless a test gives its own.
    std::function<QColor(const QColor& initial)> pickColor;

    void setDefaults();  // "默认"
    void accept() override;

private:
    void show(QPushButton* b, uint32_t color);
    WaveSettings result_;
    int pagenum_;
};

// 0x00BBGGRR, as the files hold colours, and back.
QColor fromBgr(uint32_t c);
uint32_t toBgr(const QColor& c);

}  // namespace orq
