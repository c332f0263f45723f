// The program settings page's choices made into one transport: the only
// place that tells the link kinds apart.
#include <QCoreApplication>

#include "link_settings.h"
#include "net_transport.h"
#include "transport.h"

namespace orq {

namespace {

// The baud-rate list's text as a rate: a plain positive decimal number.
bool parseBaud(const QString& text, qint32* out) {
    // At most 9 digits keeps the value below 10^9, which fits qint32, so the final cast cannot
    // overflow. For example " 9600 " passes after trimming, while "0", "-1", "1e5" and "9600.0"
    // fail.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9) return false;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > '9') return false;
    const qint64 v = t.toLongLong();
    // The text is all digits here, so only zeros such as "000" are caught.
    if (v <= 0) return false;
    *out = static_cast<qint32>(v);
    return true;
}

// A port field's number, 1..65535.
bool netPort(int port, QString* error) {
    if (port >= 1 && port <= 65535) return true;
    if (error) *error = QCoreApplication::translate("orq", "端口 %1 无效：端口必须在 1 到 65535 之间").arg(port);
    return false;
}

// The result follows the two-line form of Transport::describe: the first line, a carriage return,
// then the second line.
QString twoLines(const QString& first, const QString& second) { return first + QChar('\r') + second; }

}  // namespace

std::unique_ptr<Transport> makeTransport(const LinkSettings& s, const HidFactory& hidFactory, QString* error) {
    // The lambda writes `why` to error when error is given and returns nullptr, which converts to
    // the function's unique_ptr return type.
    auto refuse = [error](const QString& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (s.kind == QLatin1String("COM")) {
        qint32 baud = 0;
        if (!parseBaud(s.baud, &baud))
            return refuse(QCoreApplication::translate("orq", "波特率“%1”不是有效的数字，请选择或输入一个正整数的波特率。").arg(s.baud));
        auto t = std::make_unique<SerialTransport>();
        t->configure(s.port, baud);
        t->setDescription(twoLines(QStringLiteral("COM:") + s.port, QStringLiteral("BAUD:") + s.baud));
        t->setEndpoint(s.port);
        return t;
    }
    if (s.kind == QLatin1String("USB_HID")) {
        std::unique_ptr<HidPort> port;
        // A test factory is used when one is given, otherwise hidapi opens the path. An empty
        // path, or a factory that returns null, both end in the same refusal.
        if (!s.hidPath.empty()) port = hidFactory ? hidFactory(s.hidPath) : std::make_unique<HidapiPort>(s.hidPath);
        if (!port) return refuse(QCoreApplication::translate("orq", "没有选择USB HID设备"));
        auto t = std::make_unique<HidTransport>(std::move(port));
        t->setDescription(twoLines(QStringLiteral("VID:") + s.hidVid, QStringLiteral("PID:") + s.hidPid));
        t->setEndpoint(s.hidVid + QLatin1Char(':') + s.hidPid);
        return t;
    }
    if (s.kind == QLatin1String("TCP")) {
        QHostAddress host;
        // The broadcast and any-address values are refused for TCP. For UDP below, broadcast is
        // still allowed and only the any-address is refused.
        if (!parseIPv4(s.tcpHost, &host) || host == QHostAddress::Broadcast || host == QHostAddress::AnyIPv4)
            return refuse(QCoreApplication::translate("orq", "TCP地址“%1”不是可以连接的地址").arg(s.tcpHost));
        // netPort fills error itself, so this returns null without calling refuse.
        if (!netPort(s.tcpPort, error)) return nullptr;
        auto t = std::make_unique<TcpTransport>(host, static_cast<quint16>(s.tcpPort));
        t->setWhere(s.tcpHost, s.tcpPort);
        t->setDescription(twoLines(QStringLiteral("TCP:") + s.tcpHost, QStringLiteral("PORT:") + QString::number(s.tcpPort)));
        t->setEndpoint(s.tcpHost + QLatin1Char(':') + QString::number(s.tcpPort));
        return t;
    }
    if (s.kind == QLatin1String("UDP")) {
        QHostAddress host;
        if (!parseIPv4(s.udpHost, &host) || host == QHostAddress::AnyIPv4)
            return refuse(QCoreApplication::translate("orq", "UDP地址“%1”不是有效的地址").arg(s.udpHost));
        if (!netPort(s.udpPort, error)) return nullptr;
        auto t = std::make_unique<UdpTransport>(host, static_cast<quint16>(s.udpPort));
        t->setDescription(twoLines(QStringLiteral("UDP:") + s.udpHost, QStringLiteral("PORT:") + QString::number(s.udpPort)));
        t->setEndpoint(s.udpHost + QLatin1Char(':') + QString::number(s.udpPort));
        return t;
    }
    if (s.kind == QLatin1String("REPLAY")) {
        // A raw byte file streams at the serial rate the settings hold.
        qint32 baud = 115200;
        // The result is ignored on purpose: a rate that does not parse leaves baud at 115200
        // instead of refusing the replay.
        parseBaud(s.baud, &baud);
        auto t = std::make_unique<ReplayTransport>(s.replayFile, s.replaySpeed, baud);
        t->setEndpoint(s.replayFile);
        return t;
    }
    // The kinds are compared exactly, so a different letter case also lands here.
    return refuse(QCoreApplication::translate("orq", "未知的连接方式“%1”").arg(s.kind));
}

}  // namespace orq
