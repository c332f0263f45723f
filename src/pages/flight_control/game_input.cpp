#include "game_input.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <SDL.h>

#include <algorithm>

namespace orq {

namespace {

// The keyboard's stand-ins: Z and space for Button1, X and Enter for
// Button2, F2 for Button9.
int keyButton(int key) {
    switch (key) {
        case Qt::Key_Z:
        case Qt::Key_Space:
            return 0;
        case Qt::Key_X:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 1;
        case Qt::Key_F2:
            return 8;
        default:
            return -1;
    }
}

int scaled(Sint16 v) {
    // SDL's -32768..32767 to the ±500 the channels take.
    return std::clamp(static_cast<int>(v) * kRcAxisLimit / 32767, -kRcAxisLimit, kRcAxisLimit);
}

}  // namespace

GameInput::GameInput(QObject* parent) : QObject(parent) {
    windowActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    // The station handles its own signals; SDL has no window of its own to
    // be focused, so its controllers report in the background too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    sdl_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (sdl_ && SDL_NumJoysticks() > 0) open(0);
    QCoreApplication::instance()->installEventFilter(this);
}

GameInput::~GameInput() {
    close();
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void GameInput::open(int deviceIndex) {
    joystick_ = SDL_JoystickOpen(deviceIndex);
    if (!joystick_) return;
    instance_ = SDL_JoystickInstanceID(joystick_);
    const char* n = SDL_JoystickName(joystick_);
    name_ = n ? QString::fromUtf8(n) : QStringLiteral("Joystick");
    emit controllerChanged(name_);
}

void GameInput::close() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    instance_ = -1;
    name_.clear();
}

void GameInput::poll() {
    if (!sdl_) return;
    const bool active = windowActive();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_JOYDEVICEADDED:
                if (!joystick_) open(e.jdevice.which);
                break;
            case SDL_JOYDEVICEREMOVED:
                if (e.jdevice.which == instance_) {
                    // Its sticks go back to the centre, its buttons up.
                    close();
                    for (int b = 0; b < kRcButtons; ++b) buttons_.release(b);
                    if (SDL_NumJoysticks() > 0) open(0);
                    if (!joystick_) emit controllerChanged(QString());
                }
                break;
            case SDL_JOYBUTTONDOWN:
                if (e.jbutton.which == instance_ && active) buttons_.press(e.jbutton.button);
                break;
            case SDL_JOYBUTTONUP:
                if (e.jbutton.which == instance_) buttons_.release(e.jbutton.button);
                break;
            default:
                break;
        }
    }
    const int n = joystick_ ? SDL_JoystickNumAxes(joystick_) : 0;
    for (int a = 0; a < kRcAxes; ++a)
        axes_[static_cast<size_t>(a)] = active && a < n ? scaled(SDL_JoystickGetAxis(joystick_, a)) : 0;
}

bool GameInput::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int b = keyButton(k->key());
        // Each key event reaches the filter once per widget it passes
        // through; only the first delivery (to a window) counts.
        if (b >= 0 && !k->isAutoRepeat() && watched->isWindowType()) {
            if (event->type() == QEvent::KeyPress)
                buttons_.press(b);
            else
                buttons_.release(b);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orq
