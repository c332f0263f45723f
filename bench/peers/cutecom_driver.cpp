// Loaded into cutecom by bench/peers.sh (LD_PRELOAD) so that it can be
// measured on the simulator's pseudo-terminal as the station is:
//  - the modem-line requests Qt's serial port makes on opening (DTR, RTS)
//    fail on a pseudo-terminal with ENOTTY, and cutecom closes the port and
//    retries every second; on a pseudo-terminal they are answered as a
//    serial adapter answers them;
//  - a second after start the hex display is switched on and the port
//    opened, as a user does with two clicks (cutecom keeps neither).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <termios.h>

extern "C" int ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    using Real = int (*)(int, unsigned long, void*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "ioctl"));
    const int r = real(fd, request, arg);
    const bool modemLines = request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    if (r < 0 && modemLines && (errno == ENOTTY || errno == EINVAL)) {
        if (request == TIOCMGET && arg) *static_cast<int*>(arg) = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
        errno = 0;
        return 0;
    }
    return r;
}

namespace {
void drive() {
    QTimer::singleShot(1000, qApp, [] {
        bool hex = false, opened = false;
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<QCheckBox*>(w); box && box->objectName() == QLatin1String("m_check_hex_out")) {
                box->setChecked(true);
                hex = true;
            }
        }
        for (QWidget* w : QApplication::allWidgets()) {
            auto* b = qobject_cast<QAbstractButton*>(w);
            if (b && !opened && b->text().remove(QLatin1Char('&')) == QLatin1String("Open") && b->isVisible()) {
                b->click();
                opened = true;
            }
        }
        std::fprintf(stderr, "driver: hex %s, port %s\n", hex ? "on" : "NOT FOUND", opened ? "opened" : "NOT OPENED");
    });
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
