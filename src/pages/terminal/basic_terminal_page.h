// "基本收发": a plain terminal on the open link. Five send slots (text or
// hex, hex with an optional checksum appended), a repeat for the first, and
// a receive pane showing every byte as hex or text without framing.
#pragma once

#include <QTimer>

#include <functional>

#include "page.h"
#include "terminal_feed.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orq {

class InfoLine;
class TerminalView;

// An INI line cannot hold a line break: slot texts are stored with "\n" for
// a line break and "\\" for a backslash; other backslashes stay as typed.
std::string escapeLineBreaks(const std::string& text);
std::string unescapeLineBreaks(const std::string& stored);

class BasicTerminalPage : public Page {
    Q_OBJECT
public:
    static constexpr int kSlots = 5;
    // The received bytes kept for "保存接收": the newest 8 MiB (nearly three
    // minutes of a 500000-baud line, twelve at 115200).
    static constexpr qsizetype kRawCapacity = qsizetype(8) << 20;

    explicit BasicTerminalPage(Station& station, QWidget* parent = nullptr);
    ~BasicTerminalPage() override;

    void saveSettings() override;  // RX1SET.INI
    void closing() override;

    // "发送" of slot i (0..4).
    void sendSlot(int i);
    // The bytes slot i sends.
    std::string slotBytes(int i) const;
    // Writes the pane's text, or the received bytes, to a file.
    bool saveReceived(const QString& path, bool raw, QString* error) const;
    const QByteArray& receivedBytes() const { return raw_; }
    quint64 bytesReceived() const { return received_; }

    QPlainTextEdit* slotText[kSlots] = {};   // mmo_tx1..5
    QRadioButton* slotHex[kSlots] = {};      // rdb_commtxNhex
    QRadioButton* slotChr[kSlots] = {};      // rdb_commtxNchr
    QComboBox* slotCheck[kSlots] = {};       // the checksum appended to hex sends
    QLabel* slotCheckBytes[kSlots] = {};
    QPushButton* sendButton[kSlots] = {};    // btn_commtxN
    QCheckBox* autoSend = nullptr;           // ckb_commtx1autosend
    QSpinBox* autoInterval = nullptr;        // Edit_commtx1time
    QTimer autoTimer;                        // tim_autosend
    QRadioButton* rxHex = nullptr;           // rdb_commrx1hex
    QRadioButton* rxChr = nullptr;           // rdb_commrx1chr
    QCheckBox* alwaysShow = nullptr;         // chk_rx1_on
    TerminalView* pane = nullptr;            // edt_rx1
    InfoLine* rxInfo = nullptr;
    QPushButton* saveButton = nullptr;
    // The save dialog; tests give their own. Returns the path (empty when
    // cancelled) and whether the raw bytes were chosen.
    std::function<QString(bool* raw)> askSaveName;

protected:
    void pageShown() override { updateFeed(); }
    void pageHidden() override { updateFeed(); }

private:
    void updateFeed();
    void flush();
    void showInfo();
    void showCheckBytes(int i);

    TerminalFeed feed_;
    QByteArray raw_;
    quint64 rawDropped_ = 0, received_ = 0;
};

}  // namespace orq
