// The log lines and messages of the link, the PID write and the firmware
// upload, exactly as users see them.
#pragma once

namespace orq::text {

// Link manager and transmit path.
inline constexpr const char* kSerialOpenFailed = "串口打开失败...";
inline constexpr const char* kSerialSendFailed = "发送失败,请检查串口!!";
inline constexpr const char* kLinkSendFailed = "发送失败,请检查连接!!";
inline constexpr const char* kCheckTimeout = "等待校验数据超时，重试";   // + attempt
inline constexpr const char* kCheckSumError = "校验出错，重试";          // + attempt
inline constexpr const char* kSendFailed = "发送失败!";
inline constexpr const char* kResendFrom = "校验出错，重发";             // + frame + kFrameSuffix
inline constexpr const char* kFrameSuffix = "帧";

// PID write.
inline constexpr const char* kPidUnchanged[6] = {
    "PID第1\\2\\3组没有变化，无需发送PID帧1！",    "PID第4\\5\\6组没有变化，无需发送PID帧2！",
    "PID第7\\8\\9组没有变化，无需发送PID帧3！",    "PID第10\\11\\12组没有变化，无需发送PID帧4！",
    "PID第13\\14\\15组没有变化，无需发送PID帧5！", "PID第16\\17\\18组没有变化，无需发送PID帧6！",
};
inline constexpr const char* kPidSending = "发送PID数据帧";   // + k + "...."
inline constexpr const char* kPidSendingEnd = "....";
inline constexpr const char* kPidSent = "PID数据帧";          // + k + "发送成功！"
inline constexpr const char* kPidSentEnd = "发送成功！";

// Firmware upload.
inline constexpr const char* kConnecting = "开始连接飞控...";
inline constexpr const char* kSync = "发送同步命令。。。";
inline constexpr const char* kSyncFailed = "通信失败，请检查连接！";
inline constexpr const char* kEraseStart = "固件升级开始，发送擦除命令。。。";
inline constexpr const char* kEraseTimeout = "等待超时，请重试！";
inline constexpr const char* kEraseOk = "芯片擦除成功，开始传输固件。。。";
inline constexpr const char* kEraseFailed = "擦除失败，请重试！";
inline constexpr const char* kCommError = "通信出错，请检查连接！";
inline constexpr const char* kFrameSentPrefix = "第";          // + n + kFrameSentSuffix
inline constexpr const char* kFrameSentSuffix = "帧发送成功！";
inline constexpr const char* kUpgradeDone = "【固件升级成功！！！】";
inline constexpr const char* kVerifyFailed = "固件校验失败，请重试！";
inline constexpr const char* kNotConfirmed = "下位机没有回复固件校验结果（旧版Bootloader？），无法确认固件已完整写入。";
inline constexpr const char* kUpgradeDoneBox = "固件升级成功！！！";
inline constexpr const char* kLoadFirmwareFirst = "请先载入固件！";
inline constexpr const char* kCustomFirmware = "您加载的是自定义固件！";

}  // namespace orq::text
