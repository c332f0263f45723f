/*
 * Runs a five-slot serial send panel and a receive pane. Each slot turns its text into bytes,
 * either from hex with an optional checksum or as characters with CR LF line breaks, and sends
 * them; slot 0 can also repeat on a timer. Received data is collected by the station into feed_,
 * which this page subscribes in its constructor. On every station refresh tick, flush moves that
 * data into the TerminalView and into a bounded raw byte buffer. Slot texts, modes, checks and the
 * receive mode are loaded from an ini file at construction and written back on closing. Line
 * breaks are escaped so each slot text is stored as one setting.
 */
#include "basic_terminal_page.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "commands.h"
#include "errors.h"
#include "file_io.h"
#include "ini_file.h"
#include "settings_files.h"
#include "station.h"
#include "terminal_view.h"
#include "widgets.h"

namespace orq {

ORQ_PAGE_ROW(terminal) = {QT_TRANSLATE_NOOP("orq", "基本收发"), nullptr, "TabSheet_rx1", "HELP_RX1", 10, makePage<BasicTerminalPage>};

namespace {

const QString kSettingsFile = QString::fromLatin1(rx1_set::kFile);
// Index c in both tables matches the SendCheck value c passed to appendSendCheck; kSendChecks sets
// the size of both.
const char* const kCheckNames[kSendChecks] = {QT_TRANSLATE_NOOP("orq", "无校验"), QT_TRANSLATE_NOOP("orq", "SUM校验"), "CRC16/ARC", "CRC16/MODBUS"};
const char* const kCheckTips[kSendChecks] = {
    QT_TRANSLATE_NOOP("orq", "不附加校验"),
    QT_TRANSLATE_NOOP("orq", "附加1字节：前面所有字节之和的低8位（与本协议帧的SUM相同）"),
    QT_TRANSLATE_NOOP("orq", "附加2字节：CRC-16/ARC，高字节在前（与本协议的固件CRC相同）"),
    QT_TRANSLATE_NOOP("orq", "附加2字节：CRC-16/MODBUS，低字节在前（与Modbus RTU相同）"),
};

}  // namespace

// Every line break (CR LF, a lone CR or a lone LF) becomes the two characters backslash and n, and
// each backslash is doubled so unescaping can tell them apart. For example, a, CR, LF, b,
// backslash becomes a\nb\\. A lone CR comes back as LF after a round trip.
std::string escapeLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r' || c == '\n') {
            // CR LF is one break, so the LF is skipped rather than writing a second \n.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeLineBreaks(const std::string& stored) {
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size() && (stored[i + 1] == 'n' || stored[i + 1] == '\\')) {
            out += stored[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += stored[i];
        }
    }
    return out;
}

BasicTerminalPage::BasicTerminalPage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TForm_rx1"));
    // Returns the chosen path, or empty if the dialog is cancelled. It sets *raw when the binary
    // filter was the one selected.
    askSaveName = [this](bool* raw) {
        const QString text = QCoreApplication::translate("orq", "接收文本 (*.txt)"), bytes = QCoreApplication::translate("orq", "原始数据 (*.bin)");
        QString filter;
        const QString path = QFileDialog::getSaveFileName(this, QCoreApplication::translate("orq", "保存接收"), station().dataPath(QStringLiteral("RX1.txt")),
                                                          text + QStringLiteral(";;") + bytes, &filter);
        *raw = filter == bytes;
        return path;
    };

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(split);

    // The send panel: the five slots share its height equally, the receive
    // settings stay at its foot.
    auto* sendPanel = new QWidget(split);
    auto* sv = new QVBoxLayout(sendPanel);
    sv->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kSlots; ++i) {
        auto* g = new QGroupBox(QCoreApplication::translate("orq", "发送%1").arg(i + 1), sendPanel);
        auto* h = new QHBoxLayout(g);
        h->setContentsMargins(6, 2, 6, 4);
        slotText[i] = new QPlainTextEdit(g);
        slotText[i]->setObjectName(QStringLiteral("mmo_tx%1").arg(i + 1));
        slotText[i]->setTabChangesFocus(true);
        slotText[i]->setMinimumHeight(40);
        h->addWidget(slotText[i], 1);
        // Compact enough that five slots fit a small screen's height.
        auto* side = new QGridLayout;
        side->setVerticalSpacing(3);
        slotHex[i] = new QRadioButton(QStringLiteral("HEX"), g);
        slotHex[i]->setObjectName(QStringLiteral("rdb_commtx%1hex").arg(i + 1));
        slotChr[i] = new QRadioButton(QStringLiteral("CHR"), g);
        slotChr[i]->setObjectName(QStringLiteral("rdb_commtx%1chr").arg(i + 1));
        // HEX is the default until the settings further down set each slot's mode.
        slotHex[i]->setChecked(true);
        side->addWidget(slotHex[i], 0, 0);
        side->addWidget(slotChr[i], 0, 1);
        slotCheck[i] = new QComboBox(g);
        for (int c = 0; c < kSendChecks; ++c) {
            slotCheck[i]->addItem(QCoreApplication::translate("orq", kCheckNames[c]));
            slotCheck[i]->setItemData(c, QCoreApplication::translate("orq", kCheckTips[c]), Qt::ToolTipRole);
        }
        slotCheck[i]->setToolTip(QCoreApplication::translate("orq", "HEX发送时附加的校验"));
        side->addWidget(slotCheck[i], 0, 2);
        slotCheckBytes[i] = new QLabel(g);
        slotCheckBytes[i]->setToolTip(QCoreApplication::translate("orq", "发送时附加在数据后的校验字节"));
        side->addWidget(slotCheckBytes[i], 1, 0, 1, 2);
        sendButton[i] = new QPushButton(QCoreApplication::translate("orq", "发送"), g);
        sendButton[i]->setObjectName(QStringLiteral("btn_commtx%1").arg(i + 1));
        side->addWidget(sendButton[i], 1, 2);
        if (i == 0) {
            autoSend = new QCheckBox(QCoreApplication::translate("orq", "自动发送"), g);
            autoSend->setObjectName(QStringLiteral("ckb_commtx1autosend"));
            side->addWidget(autoSend, 2, 0, 1, 2);
            auto* interval = new QHBoxLayout;
            interval->addWidget(new QLabel(QCoreApplication::translate("orq", "  间隔"), g));
            autoInterval = new QSpinBox(g);
            autoInterval->setObjectName(QStringLiteral("Edit_commtx1time"));
            autoInterval->setRange(1, 99999);
            autoInterval->setValue(100);
            autoInterval->setSuffix(QStringLiteral(" ms"));
            interval->addWidget(autoInterval, 1);
            side->addLayout(interval, 2, 2);
        }
        // An empty stretch row keeps the controls packed at the top of the slot.
        side->setRowStretch(3, 1);
        h->addLayout(side);
        sv->addWidget(g, 1);
        connect(sendButton[i], &QPushButton::clicked, this, [this, i] { sendSlot(i); });
        // The checksum applies only to HEX sends, so the combo is disabled in CHR mode and the
        // shown check bytes are recomputed.
        connect(slotHex[i], &QRadioButton::toggled, this, [this, i](bool hex) {
            slotCheck[i]->setEnabled(hex);
            showCheckBytes(i);
        });
        connect(slotCheck[i], &QComboBox::currentIndexChanged, this, [this, i] { showCheckBytes(i); });
        connect(slotText[i], &QPlainTextEdit::textChanged, this, [this, i] { showCheckBytes(i); });
    }
    autoTimer.setObjectName(QStringLiteral("tim_autosend"));
    connect(autoSend, &QCheckBox::toggled, this, [this](bool on) {
        // The interval is taken when the box is ticked.
        if (on) {
            autoTimer.start(autoInterval->value());
        } else {
            autoTimer.stop();
        }
    });
    connect(&autoTimer, &QTimer::timeout, this, [this] { sendSlot(0); });

    auto* rx = new QGroupBox(QCoreApplication::translate("orq", "接收设置"), sendPanel);
    auto* rg = new QGridLayout(rx);
    rxHex = new QRadioButton(QCoreApplication::translate("orq", "HEX格式"), rx);
    rxHex->setObjectName(QStringLiteral("rdb_commrx1hex"));
    rxChr = new QRadioButton(QCoreApplication::translate("orq", "CHR格式"), rx);
    rxChr->setObjectName(QStringLiteral("rdb_commrx1chr"));
    rxChr->setToolTip(QCoreApplication::translate("orq", "按UTF-8显示；控制字符显示为框内的两位十六进制值（如 00 表示0x00），无效字节显示为 �"));
    rxHex->setChecked(true);
    alwaysShow = new QCheckBox(QCoreApplication::translate("orq", "始终收码显示"), rx);
    alwaysShow->setObjectName(QStringLiteral("chk_rx1_on"));
    alwaysShow->setToolTip(QCoreApplication::translate("orq", "切换到其他页面时也继续接收显示"));
    saveButton = new QPushButton(QCoreApplication::translate("orq", "保存接收"), rx);
    saveButton->setToolTip(QCoreApplication::translate("orq", "把接收区的文本，或收到的原始字节（最新8MB），保存到文件"));
    rg->addWidget(rxHex, 0, 0);
    rg->addWidget(rxChr, 0, 1);
    rg->addWidget(alwaysShow, 0, 2);
    rg->addWidget(saveButton, 0, 3);
    sv->addWidget(rx, 0);
    // feed_.hex is read by the station's chunk handling, so a change of mode affects only data
    // received afterwards.
    connect(rxHex, &QRadioButton::toggled, this, [this] { feed_.hex = rxHex->isChecked(); });
    connect(alwaysShow, &QCheckBox::toggled, this, [this] { updateFeed(); });
    connect(saveButton, &QPushButton::clicked, this, [this] {
        bool raw = false;
        const QString path = askSaveName(&raw);
        QString error;
        if (!path.isEmpty() && !saveReceived(path, raw, &error)) QMessageBox::warning(this, QCoreApplication::translate("orq", "保存接收"), error);
    });

    auto* rxPanel = new QWidget(split);
    auto* rv = new QVBoxLayout(rxPanel);
    rv->setContentsMargins(0, 0, 0, 0);
    pane = new TerminalView(rxPanel);
    pane->setObjectName(QStringLiteral("edt_rx1"));
    rv->addWidget(pane, 1);
    rxInfo = new InfoLine(rxPanel);
    rxInfo->setToolTip(QCoreApplication::translate("orq", "接收区保留最新的%1M个字符，更早的内容滚出显示区；“保存接收”可保存最新8MB的原始数据")
                           .arg(TerminalView::kDefaultCapacity >> 20));
    rv->addWidget(rxInfo);
    split->addWidget(sendPanel);
    split->addWidget(rxPanel);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({480, 560});

    IniFile ini;
    st.loadSettingsFile(ini, kSettingsFile);
    // A missing or false setting selects CHR for that slot.
    for (int i = 0; i < kSlots; ++i) (readSettingBool(ini, rx1_set::kSendHex, i) ? slotHex[i] : slotChr[i])->setChecked(true);
    for (int i = 0; i < kSlots; ++i)
        slotText[i]->setPlainText(QString::fromStdString(unescapeLineBreaks(readSettingText(ini, rx1_set::kSendText, i))));
    // QSpinBox clamps the stored value into its 1 to 99999 range.
    autoInterval->setValue(readSettingInteger(ini, rx1_set::kRepeatMs));
    (readSettingBool(ini, rx1_set::kReceiveHex) ? rxHex : rxChr)->setChecked(true);
    for (int i = 0; i < kSlots; ++i) {
        const int c = readSettingInteger(ini, rx1_set::kSendCheck, i);
        // An index outside the combo's range falls back to 0 (no check).
        slotCheck[i]->setCurrentIndex(c >= 0 && c < kSendChecks ? c : 0);
        slotCheck[i]->setEnabled(slotHex[i]->isChecked());
        showCheckBytes(i);
    }
    // Set directly, because the setChecked calls above may not have emitted toggled if the state
    // did not change.
    feed_.hex = rxHex->isChecked();
    showInfo();

    // feed_ is handed to the station by address here and withdrawn in the destructor, so the two
    // calls must stay paired.
    st.subscribeChunks(&feed_);
    connect(&st, &Station::refreshTick, this, &BasicTerminalPage::flush);
    // Everything received is reset together: pending chunks, the pane, the raw buffer and both
    // counters.
    connect(&st, &Station::cleared, this, [this] {
        feed_.RX1_TEXT.clear();
        feed_.RX1_RAW.clear();
        pane->clear();
        raw_.clear();
        rawDropped_ = received_ = 0;
        showInfo();
    });
}

BasicTerminalPage::~BasicTerminalPage() { station().unsubscribeChunks(&feed_); }

void BasicTerminalPage::saveSettings() {
    IniFile ini;
    station().loadSettingsFile(ini, kSettingsFile);
    // Each key is indexed by slot, matching the reads in the constructor, so the two lists must
    // stay in step.
    for (int i = 0; i < kSlots; ++i) writeSettingBool(ini, rx1_set::kSendHex, i, slotHex[i]->isChecked());
    for (int i = 0; i < kSlots; ++i)
        writeSettingText(ini, rx1_set::kSendText, i, escapeLineBreaks(slotText[i]->toPlainText().toStdString()));
    writeSetting(ini, rx1_set::kRepeatMs, autoInterval->value());
    writeSettingBool(ini, rx1_set::kReceiveHex, rxHex->isChecked());
    for (int i = 0; i < kSlots; ++i) writeSetting(ini, rx1_set::kSendCheck, i, slotCheck[i]->currentIndex());
    station().saveSettingsFile(ini, kSettingsFile);
}

void BasicTerminalPage::closing() {
    // The timer is stopped first so no auto-send fires while the settings are written.
    autoTimer.stop();
    saveSettings();
}

std::string BasicTerminalPage::slotBytes(int i) const {
    std::string text = slotText[i]->toPlainText().toStdString();
    if (slotHex[i]->isChecked()) {
        std::string bytes = HexTextToBytes(text);
        // The combo index is cast straight to SendCheck, relying on the order of kCheckNames.
        appendSendCheck(bytes, static_cast<SendCheck>(slotCheck[i]->currentIndex()));
        return bytes;
    }
    // A line break of the text goes out as CR LF.
    std::string out;
    out.reserve(text.size());
    // For example, AB, LF, C goes out as AB, CR, LF, C. Any CR already in the text is sent
    // unchanged.
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void BasicTerminalPage::sendSlot(int i) { station().sendString(slotBytes(i), false); }

void BasicTerminalPage::showCheckBytes(int i) {
    QString shown;
    // The suffix is found by converting the text twice, with and without the check, and taking the
    // bytes past the plain length. With SUM this shows one byte, such as "+ 1A"; with no check or
    // in CHR mode the label is cleared.
    if (slotHex[i]->isChecked() && slotCheck[i]->currentIndex() > 0) {
        const std::string plain = HexTextToBytes(slotText[i]->toPlainText().toStdString());
        const std::string withCheck = slotBytes(i);
        shown = QStringLiteral("+ ") +
                QString::fromLatin1(QByteArray::fromStdString(withCheck.substr(plain.size())).toHex(' ').toUpper());
    }
    setTextIfChanged(slotCheckBytes[i], shown);
}

// Receiving stays enabled off-page only while "always show" is ticked.
void BasicTerminalPage::updateFeed() { feed_.enabled = isCurrentPage() || alwaysShow->isChecked(); }

void BasicTerminalPage::flush() {
    // An empty raw buffer means no bytes arrived since the last flush, so the pane and the info
    // line are left alone.
    if (feed_.RX1_RAW.empty()) return;
    pane->append(QString::fromStdString(feed_.RX1_TEXT), feed_.RX1_RAW.size());
    received_ += feed_.RX1_RAW.size();
    raw_.append(feed_.RX1_RAW.data(), static_cast<qsizetype>(feed_.RX1_RAW.size()));
    // Trimming waits until the buffer passes 1.25 × capacity, so the copy happens once per quarter
    // capacity of new data. At that point the newest kRawCapacity bytes are kept; for example,
    // going 1 byte past 1.25 × C drops 0.25 × C + 1 of the oldest bytes.
    if (raw_.size() > kRawCapacity + kRawCapacity / 4) {
        const qsizetype drop = raw_.size() - kRawCapacity;
        raw_ = raw_.right(kRawCapacity);
        raw_.reserve(kRawCapacity + kRawCapacity / 4);
        rawDropped_ += static_cast<quint64>(drop);
    }
    feed_.RX1_TEXT.clear();
    feed_.RX1_RAW.clear();
    showInfo();
}

void BasicTerminalPage::showInfo() {
    QString s = QCoreApplication::translate("orq", "已接收 %1 字节").arg(received_);
    // Each note is added only once its count is non-zero. The raw note gives the bytes still kept,
    // not the number dropped.
    if (pane->droppedBytes() > 0) s += QCoreApplication::translate("orq", "，显示区已滚出最早的 %1 字节").arg(pane->droppedBytes());
    if (rawDropped_ > 0) s += QCoreApplication::translate("orq", "，原始数据只保留最新的 %1 字节").arg(raw_.size());
    rxInfo->setText(s);
}

bool BasicTerminalPage::saveReceived(const QString& path, bool raw, QString* error) const {
    // Raw mode saves the retained bytes as received. Text mode saves the pane's contents as UTF-8.
    const QByteArray data = raw ? raw_ : pane->text().toUtf8();
    std::string why;
    // The path is passed in the local 8-bit encoding. On failure, the reason from replaceFile is
    // turned into a localized message for the caller.
    if (replaceFile(path.toLocal8Bit().toStdString(), data.toStdString(), &why)) return true;
    *error = localizedError(why);
    return false;
}

}  // namespace orq
