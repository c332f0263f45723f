/*
 * Locates a companion program and launches it as an independent process. findTool checks the
 * station's own folder, two sibling build folders and the folder around ORQ_BIN, then falls back
 * to a PATH search; startTool reports a missing or unstartable tool through error.
 */
#include "tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace orq {

QString findTool(const QString& name) {
    const QString app = QCoreApplication::applicationDirPath();
    QStringList candidates = {app + QLatin1Char('/') + name, app + QStringLiteral("/../cam/") + name,
                              app + QStringLiteral("/../gc/") + name};
    const QString orqBin = qEnvironmentVariable("ORQ_BIN");
    if (!orqBin.isEmpty()) candidates << QFileInfo(orqBin).absolutePath() + QLatin1Char('/') + name;
    for (const QString& c : candidates) {
        const QFileInfo f(c);
        // The first regular executable file wins; its canonical path resolves any symlinks.
        if (f.isFile() && f.isExecutable()) return f.canonicalFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

bool startTool(const QString& name, const QStringList& arguments, QString* error) {
    const QString path = findTool(name);
    if (path.isEmpty()) {
        *error = QCoreApplication::translate("orq", "找不到 %1：它与地面站一同安装（在地面站所在的文件夹或 PATH 中）。请重新安装，或设置 ORQ_BIN 指向 orq 所在的文件夹。")
                     .arg(name);
        return false;
    }
    // Detached, so the tool keeps running after the station exits.
    if (!QProcess::startDetached(path, arguments)) {
        *error = QCoreApplication::translate("orq", "无法启动 %1").arg(path);
        return false;
    }
    return true;
}

}  // namespace orq
