// "飞行控制": a game controller in place of a model radio. Every 20 ms while
// the "飞行控制" switch is on, its axes and buttons become ten channel values
// on ten sliders and go to the board as one stick frame.
#pragma once

#include <QTimer>

#include <array>

#include "page.h"
#include "rc_control.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace orq {

class GameInput;

class FlightControlPage : public Page {
    Q_OBJECT
public:
    explicit FlightControlPage(Station& station, QWidget* parent = nullptr);
    ~FlightControlPage() override;

    void closing() override;  // ControlSet.INI

    // One update: read the input, move the sliders, send the frame while
    // flight control is on.
    void update();
    std::array<uint16_t, kRcChannels> channels() const;
    RcMapping mapping() const;
    GameInput& input() { return *input_; }

    QSlider* slider[kRcChannels] = {};          // AdvTrackBar_thr .. AdvTrackBar_aux6
    QLabel* value[kRcChannels] = {};
    QComboBox* axis[kRcChannels] = {};          // cbb_joy_thr .. cbb_joy_aux6
    QCheckBox* reverse[kRcChannels] = {};       // chk_joy_f_thr .. chk_joy_f_aux6
    QButtonGroup* mode[6] = {};                 // rdg_control_type_aux1..6: 摇杆 0, 按键 1
    QComboBox* button[6] = {};                  // cbb_button_aux1..6
    QLabel* controller = nullptr;
    QTimer timer;                               // tim_updata, 20 ms

private:
    void setMapping(const RcMapping& m);
    void showController(const QString& name);

    GameInput* input_ = nullptr;
};

}  // namespace orq
