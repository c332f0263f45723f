// What the link button opens: the choices of the program settings page.
#pragma once

#include <QString>

#include <string>

namespace orq {

struct LinkSettings {
    QString kind = QStringLiteral("COM");  // "COM", "TCP", "UDP", "USB_HID" or "REPLAY"
    QString port;                          // serial device name or path
    QString baud = QStringLiteral("115200");
    std::string hidPath;                   // the selected HID device
    QString hidVid = QStringLiteral("VID"), hidPid = QStringLiteral("PID");
    QString tcpHost = QStringLiteral("255.255.255.255");
    int tcpPort = 0;
    QString udpHost = QStringLiteral("255.255.255.255");  // 255.255.255.255: answer whoever sent last
    int udpPort = 0;
    QString replayFile;
    int replaySpeed = 0;  // x1, x2, x4, x10, as fast as possible
};

}  // namespace orq
