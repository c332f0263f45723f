// The game controller as the flight-control page reads it, through SDL: the
// six axes of the first controller scaled to ±500, its buttons and the
// keyboard's stand-ins in one press-consuming set, controllers plugged in
// and out while the station runs.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

#include "rc_control.h"

struct _SDL_Joystick;

namespace orq {

class GameInput : public QObject {
    Q_OBJECT
public:
    explicit GameInput(QObject* parent = nullptr);
    ~GameInput() override;

    // Whether SDL's joystick support started.
    bool available() const { return sdl_; }
    // Takes what happened since the last poll: controllers coming and
    // going, buttons, axes.
    void poll();
    // The axes (0 without a controller, or while the station's window is
    // not active).
    const std::array<int, kRcAxes>& axes() const { return axes_; }
    RcButtons& buttons() { return buttons_; }
    QString controllerName() const { return name_; }
    // Whether input counts now: the station's window is the active one.
    std::function<bool()> windowActive;

signals:
    void controllerChanged(const QString& name);  // empty when none is left

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(int deviceIndex);
    void close();

    bool sdl_ = false;
    _SDL_Joystick* joystick_ = nullptr;
    int instance_ = -1;
    QString name_;
    std::array<int, kRcAxes> axes_{};
    RcButtons buttons_;
};

}  // namespace orq
