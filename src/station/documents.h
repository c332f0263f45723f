// The documents the station carries and writes out on demand.
#pragma once

#include <QString>

namespace orq {

struct DocumentResource {
    const char* name;       // resource name
    const char* fileName;   // file written into the working folder
};

// The resource catalogue: help documents, the protocol sheet and the
// device-side example code.
const DocumentResource* documentCatalogue(int* count);
QString documentFileName(const QString& resource);
// The resource of a document in the window's language: a help document's
// English version when the window speaks English, else the resource itself.
QString documentInLanguage(const QString& resource);
// Path of the resource's bytes inside the program.
QString documentResourcePath(const QString& resource);

// The addresses the station names. The project's documentation travels
// with the program, so the "web site", "forum" and "shop" lead to its help
// page ("help:" and the page's caption).
namespace address {
inline const QString kSite = QStringLiteral("help:帮助信息");
inline const QString kForum = QStringLiteral("help:帮助信息");
inline const QString kShop = QStringLiteral("help:帮助信息");
// Said in the log and the banner; translated where they are shown.
inline constexpr const char* kSiteText = QT_TRANSLATE_NOOP("orq", "程序内“其他功能—帮助信息”页");
inline constexpr const char* kForumText = QT_TRANSLATE_NOOP("orq", "程序内帮助文档（状态栏右下角的帮助按钮）");
inline constexpr const char* kGroupText = QT_TRANSLATE_NOOP("orq", "暂无（问题请记录在日志中反馈给维护者）");
}  // namespace address

}  // namespace orq
