/*
 * Turns the core's English error texts into the user's language. localizedError recognises three
 * shapes: "cannot read|write|create PATH: REASON", "PATH: REASON", and a whole text that is itself
 * a translation key. The reason parts go through localizedReason. It first maps a strerror text
 * back to its errno through kReasons, and otherwise tries the kPatterns expressions in order,
 * filling their captured numbers into the translated text. systemReason gives the translated text
 * for an errno; faultShown and faultInEnglish build a Fault's message from its text key and
 * arguments.
 */
#include "errors.h"

#include "reason.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include "tr_mark.h"

namespace orq {

namespace {

// An errno value and the marked text shown for it.
struct SystemReason {
    int err;
    const char* text;
};

// The reasons people meet with files and devices.
const SystemReason kReasons[] = {
    {ENOENT, QT_TRANSLATE_NOOP("orq", "没有这个文件或文件夹")},
    {EACCES, QT_TRANSLATE_NOOP("orq", "没有权限")},
    {EPERM, QT_TRANSLATE_NOOP("orq", "不允许这样操作")},
    {EISDIR, QT_TRANSLATE_NOOP("orq", "这是一个文件夹")},
    {ENOTDIR, QT_TRANSLATE_NOOP("orq", "路径中有一部分不是文件夹")},
    {ENOSPC, QT_TRANSLATE_NOOP("orq", "磁盘已满")},
    {EDQUOT, QT_TRANSLATE_NOOP("orq", "超出了磁盘配额")},
    {EROFS, QT_TRANSLATE_NOOP("orq", "文件系统是只读的")},
    {EEXIST, QT_TRANSLATE_NOOP("orq", "文件已存在")},
    {EFBIG, QT_TRANSLATE_NOOP("orq", "文件太大")},
    {EIO, QT_TRANSLATE_NOOP("orq", "读写出错")},
    {EMFILE, QT_TRANSLATE_NOOP("orq", "打开的文件太多")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("orq", "文件名太长")},
    {EBUSY, QT_TRANSLATE_NOOP("orq", "设备正忙")},
    {ENXIO, QT_TRANSLATE_NOOP("orq", "没有这个设备")},
    {ENODEV, QT_TRANSLATE_NOOP("orq", "没有这个设备")},
    {ETXTBSY, QT_TRANSLATE_NOOP("orq", "文件正在被使用")},
    {ELOOP, QT_TRANSLATE_NOOP("orq", "符号链接太多")},
    {EPIPE, QT_TRANSLATE_NOOP("orq", "对方已关闭")},
    {EXDEV, QT_TRANSLATE_NOOP("orq", "不能跨文件系统移动")},
};

// Every translation here uses the "orq" context, the same one the QT_TRANSLATE_NOOP marks name.
QString tr(const char* text) { return QCoreApplication::translate("orq", text); }

// The errno value behind one of the system's texts, as strerror writes it.
int errnoOf(const QString& text) {
    // Built once, on the first call, from strerror texts in the current locale. Texts not in
    // kReasons give 0, which the caller treats as no match.
    static const QHash<QString, int> byText = [] {
        QHash<QString, int> h;
        for (const SystemReason& r : kReasons) h.insert(QString::fromLocal8Bit(std::strerror(r.err)), r.err);
        return h;
    }();
    return byText.value(text, 0);
}

// The core's English reasons that are not the system's, with their
// numbers: pattern, and the text with %1, %2 for the captured numbers.
struct Pattern {
    const char* english;
    const char* text;
};

// Order matters because the first match wins: "larger than 16 bytes" takes the bytes pattern,
// while "larger than 3 MiB" falls to the general one.
const Pattern kPatterns[] = {
    {"^larger than (\\d+) bytes$", QT_TRANSLATE_NOOP("orq", "超过 %1 字节")},
    {"^larger than (.+)$", QT_TRANSLATE_NOOP("orq", "超过 %1")},
    {"^not a chart file of this program \\(wrong magic\\)$", QT_TRANSLATE_NOOP("orq", "不是本程序的波形文件")},
    {"^the file is truncated$", QT_TRANSLATE_NOOP("orq", "文件不完整")},
    {"^chart file version (\\d+) is not known$", QT_TRANSLATE_NOOP("orq", "未知的波形文件版本 %1")},
    {"^it holds (\\d+) series; a chart has (\\d+)$", QT_TRANSLATE_NOOP("orq", "文件只有 %1 条曲线，波形需要 %2 条")},
    {"^it claims (\\d+) series$", QT_TRANSLATE_NOOP("orq", "文件自称有 %1 条曲线")},
    {"^series (\\d+) has a title of (\\d+) bytes$", QT_TRANSLATE_NOOP("orq", "曲线 %1 的标题长 %2 字节")},
    {"^series (\\d+) claims (\\d+) points, more than the file holds$",
     QT_TRANSLATE_NOOP("orq", "曲线 %1 自称有 %2 个点，多于文件所含")},
    {"^the points of series (\\d+) are out of order$", QT_TRANSLATE_NOOP("orq", "曲线 %1 的点没有按顺序排列")},
    {"^the x values of series (\\d+) are too far apart$", QT_TRANSLATE_NOOP("orq", "曲线 %1 的x值相距太远")},
    {"^(\\d+) bytes follow the last series$", QT_TRANSLATE_NOOP("orq", "最后一条曲线之后还有 %1 字节")},
    {"^not a text file$", QT_TRANSLATE_NOOP("orq", "不是文本文件")},
    // The tuning analyses.
    {"^no samples of (\\S+) in the range$", QT_TRANSLATE_NOOP("orq", "范围内没有 %1 的采样")},
    {"^only one sample of (\\S+) in the range$", QT_TRANSLATE_NOOP("orq", "范围内 %1 只有一个采样")},
    {"^the samples of (\\S+) all arrived at once: their rate cannot be told$",
     QT_TRANSLATE_NOOP("orq", "%1 的采样同时到达，无法得出采样率")},
    {"^a segment of (\\d+) samples is too short; it takes at least (\\d+)$",
     QT_TRANSLATE_NOOP("orq", "分段 %1 个采样太短，至少需要 %2 个")},
    {"^the range holds (\\d+) samples, fewer than one segment of (\\d+); choose a longer range or a shorter segment$",
     QT_TRANSLATE_NOOP("orq", "范围内只有 %1 个采样，不足一个分段（%2 个）；请选更长的范围或更短的分段")},
    {"^the longest run without a gap holds (\\d+) samples, fewer than one segment of (\\d+); choose a longer range or a shorter segment$",
     QT_TRANSLATE_NOOP("orq", "最长的连续采样只有 %1 个（中间有中断），不足一个分段（%2 个）；请选更长的范围或更短的分段")},
    {"^the longest run without a gap holds (\\d+) samples; a step response needs at least (\\d+) \\((\\d+) s at (\\d+) Hz\\)$",
     QT_TRANSLATE_NOOP("orq", "最长的连续采样只有 %1 个（中间有中断）；阶跃响应至少需要 %2 个（%3 秒，%4 Hz）")},
    {"^the sample rate is too low for a step response$", QT_TRANSLATE_NOOP("orq", "采样率太低，无法求阶跃响应")},
    {"^the range holds (\\d+) samples; a step response needs at least (\\d+) \\((\\d+) s at (\\d+) Hz\\)$",
     QT_TRANSLATE_NOOP("orq", "范围内只有 %1 个采样；阶跃响应至少需要 %2 个（%3 秒，%4 Hz）")},
    {"^the input never moved: there is no step to answer$", QT_TRANSLATE_NOOP("orq", "输入始终没有变化：没有阶跃可以分析")},
    {"^the input never moved enough in any window: no step response$",
     QT_TRANSLATE_NOOP("orq", "输入在每个窗口中的变化都太小：无法求阶跃响应")},
    {"^the response does not follow the input: no step response$",
     QT_TRANSLATE_NOOP("orq", "输出不随输入变化：无法求阶跃响应")},
    {"^(.+) is not a capture: its frames have no arrival times$",
     QT_TRANSLATE_NOOP("orq", "%1 不是采集文件：其中的帧没有到达时间")},
    {"^the capture is damaged at byte (\\d+)$", QT_TRANSLATE_NOOP("orq", "采集文件在第 %1 字节处损坏")},
    {"^line (\\d+): expected \"group P I D\" with group 1\\.\\.18 and values 0\\.\\.65535$",
     QT_TRANSLATE_NOOP("orq", "第 %1 行不是“组号 P I D”（组号 1..18，数值 0..65535）")},
};

QString localizedReason(const QString& reason) {
    if (const int err = errnoOf(reason)) return systemReason(err);
    for (const Pattern& p : kPatterns) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(p.english)).match(reason);
        if (!m.hasMatch()) continue;
        QString out = tr(p.text);
        // QString::arg fills the lowest-numbered placeholder left, so captures go to %1, %2 and on
        // in order. "series 2 claims 90 points, more than the file holds" fills in 2 and 90.
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) out = out.arg(m.captured(i));
        return out;
    }
    // An unknown reason is returned unchanged, in English.
    return reason;
}

}  // namespace

QString systemReason(int err) {
    for (const SystemReason& r : kReasons)
        if (r.err == err) return tr(r.text);
    // Errnos outside the table get the system's own text.
    return QString::fromLocal8Bit(std::strerror(err));
}

QString localizedError(const std::string& coreError) {
    const QString e = QString::fromStdString(coreError);
    // "cannot VERB PATH: REASON"; the path may itself hold ": ".
    static const QRegularExpression shape(QStringLiteral("^cannot (read|write|create) (.+): ([^:]+)$"));
    const QRegularExpressionMatch m = shape.match(e);
    if (m.hasMatch()) {
        const QString verb = m.captured(1);
        const char* text = verb == QLatin1String("read")    ? QT_TRANSLATE_NOOP("orq", "无法读取 %1：%2")
                           : verb == QLatin1String("write") ? QT_TRANSLATE_NOOP("orq", "无法写入 %1：%2")
                                                            : QT_TRANSLATE_NOOP("orq", "无法创建 %1：%2");
        return tr(text).arg(m.captured(2), localizedReason(m.captured(3)));
    }
    // "PATH: REASON", as the chart files say what is wrong with one.
    const int colon = e.lastIndexOf(QLatin1String(": "));
    // colon > 0 passes over a text that starts with ": ". The split is used only when the reason
    // part changes on translation; otherwise the whole text goes on to the last case.
    if (colon > 0) {
        const QString reason = localizedReason(e.mid(colon + 2));
        if (reason != e.mid(colon + 2)) return QCoreApplication::translate("orq", "%1：%2").arg(e.left(colon), reason);
    }
    // A text of the program's own (the core marks its reasons for
    // translation), or one the patterns know.
    const QString own = QCoreApplication::translate("orq", coreError.c_str());
    return own != e ? own : localizedReason(e);
}

QString faultShown(const Fault& fault) {
    // A Fault without a text key carries a system text, which is shaped as in localizedError.
    if (!fault.text) return localizedError(fault.system);
    QString s = QCoreApplication::translate("orq", fault.text);
    // The arguments fill %1, %2 and on in order.
    for (const std::string& a : fault.args) s = s.arg(QString::fromStdString(a));
    return s;
}

QString faultInEnglish(const Fault& fault) {
    // Works like faultShown but with the English text; a system text is passed through as it is.
    if (!fault.text) return QString::fromStdString(fault.system);
    QString s = englishText(fault.text);
    for (const std::string& a : fault.args) s = s.arg(QString::fromStdString(a));
    return s;
}

}  // namespace orq
