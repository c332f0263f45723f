// The log lines and messages of the link, the PID write and the firmware
// upload, exactly as users see them.
#pragma once

#include "tr_mark.h"

namespace orq::text {

// Link manager and transmit path.
inline constexpr const char* kSerialOpenFailed = QT_TRANSLATE_NOOP("orq", "串口打开失败...");
// SerialTransport::sendFailedLine returns kSerialSendFailed, and the base Transport returns
// kLinkSendFailed for every other kind. QT_TRANSLATE_NOOP only marks the source text for the "orq"
// context, so callers still pass each one through QCoreApplication::translate when they use it.
inline constexpr const char* kSerialSendFailed = QT_TRANSLATE_NOOP("orq", "发送失败,请检查串口!!");
inline constexpr const char* kLinkSendFailed = QT_TRANSLATE_NOOP("orq", "发送失败,请检查连接!!");
inline constexpr const char* kCheckTimeout = QT_TRANSLATE_NOOP("orq", "等待校验数据超时，重试");   // + attempt
inline constexpr const char* kCheckSumError = QT_TRANSLATE_NOOP("orq", "校验出错，重试");          // + attempt
inline constexpr const char* kSendFailed = QT_TRANSLATE_NOOP("orq", "发送失败!");
inline constexpr const char* kResendFrom = QT_TRANSLATE_NOOP("orq", "校验出错，重发");             // + frame + kFrameSuffix
inline constexpr const char* kFrameSuffix = QT_TRANSLATE_NOOP("orq", "帧");

// PID write.
inline constexpr const char* kPidUnchanged[6] = {
    QT_TRANSLATE_NOOP("orq", "PID第1\\2\\3组没有变化，无需发送PID帧1！"),    QT_TRANSLATE_NOOP("orq", "PID第4\\5\\6组没有变化，无需发送PID帧2！"),
    QT_TRANSLATE_NOOP("orq", "PID第7\\8\\9组没有变化，无需发送PID帧3！"),    QT_TRANSLATE_NOOP("orq", "PID第10\\11\\12组没有变化，无需发送PID帧4！"),
    QT_TRANSLATE_NOOP("orq", "PID第13\\14\\15组没有变化，无需发送PID帧5！"), QT_TRANSLATE_NOOP("orq", "PID第16\\17\\18组没有变化，无需发送PID帧6！"),
};
// runPidFrameWrite logs kPidSending, then the frame number k, then kPidSendingEnd; for k = 2 that
// is the translated text, "2" and "....". kPidSendingEnd holds no words, so it is not marked for
// translation.
inline constexpr const char* kPidSending = QT_TRANSLATE_NOOP("orq", "发送PID数据帧");   // + k + "...."
inline constexpr const char* kPidSendingEnd = "....";
// kPidSent + k + kPidSentEnd is logged only after LinkSendCheck has confirmed frame k.
inline constexpr const char* kPidSent = QT_TRANSLATE_NOOP("orq", "PID数据帧");          // + k + "发送成功！"
inline constexpr const char* kPidSentEnd = QT_TRANSLATE_NOOP("orq", "发送成功！");

// Firmware upload.
inline constexpr const char* kConnecting = QT_TRANSLATE_NOOP("orq", "开始连接飞控...");
inline constexpr const char* kSync = QT_TRANSLATE_NOOP("orq", "发送同步命令。。。");
inline constexpr const char* kSyncFailed = QT_TRANSLATE_NOOP("orq", "通信失败，请检查连接！");
// kEraseStart is logged just before the erase command goes out. kEraseTimeout is logged when no
// IAP reply comes within eraseWaitMs. kEraseOk or kEraseFailed is chosen by whether the ERASE_DONE
// reply's first data value is 1 or 0.
inline constexpr const char* kEraseStart = QT_TRANSLATE_NOOP("orq", "固件升级开始，发送擦除命令。。。");
inline constexpr const char* kEraseTimeout = QT_TRANSLATE_NOOP("orq", "等待超时，请重试！");
inline constexpr const char* kEraseOk = QT_TRANSLATE_NOOP("orq", "芯片擦除成功，开始传输固件。。。");
inline constexpr const char* kEraseFailed = QT_TRANSLATE_NOOP("orq", "擦除失败，请重试！");
// runFirmwareUpload logs this and carries on when the erase reply is something other than
// ERASE_DONE. It logs it and stops after two failed sends in a row, a refused end frame, or a link
// lost while awaiting the verdict.
inline constexpr const char* kCommError = QT_TRANSLATE_NOOP("orq", "通信出错，请检查连接！");
// The line is composed as kFrameSentPrefix + frame number counted from 1 + kFrameSentSuffix.
inline constexpr const char* kFrameSentPrefix = QT_TRANSLATE_NOOP("orq", "第");          // + n + kFrameSentSuffix
inline constexpr const char* kFrameSentSuffix = QT_TRANSLATE_NOOP("orq", "帧发送成功！");
// This is logged for both a verified and an unconfirmed upload. In the unconfirmed case
// kNotConfirmed follows it, because no VERIFY reply came within attemptWaitMs.
inline constexpr const char* kUpgradeDone = QT_TRANSLATE_NOOP("orq", "【固件升级成功！！！】");
inline constexpr const char* kVerifyFailed = QT_TRANSLATE_NOOP("orq", "固件校验失败，请重试！");
inline constexpr const char* kNotConfirmed = QT_TRANSLATE_NOOP("orq", "下位机没有回复固件校验结果（旧版Bootloader？），无法确认固件已完整写入。");
inline constexpr const char* kUpgradeDoneBox = QT_TRANSLATE_NOOP("orq", "固件升级成功！！！");
// checkUpload gives this as its reason when the image holds no data.
inline constexpr const char* kLoadFirmwareFirst = QT_TRANSLATE_NOOP("orq", "请先载入固件！");
inline constexpr const char* kCustomFirmware = QT_TRANSLATE_NOOP("orq", "您加载的是自定义固件！");

}  // namespace orq::text
