/*
 * Maps each resource name in a fixed table to the file name it is written out under, and builds
 * the path of the resource's bytes inside the program's Qt resources.
 */
#include "documents.h"

namespace orq {

static const DocumentResource kDocs[] = {
    {"HELP_RX1", "HELP-基本收码.pdf"},    {"HELP_RX2", "HELP-高级收码.pdf"},
    {"HELP_WAVE", "HELP-数据波形.pdf"},   {"HELP_WAVE3", "HELP-定时波形.pdf"},
    {"HELP_STATE", "HELP-飞控状态.pdf"},  {"HELP_SET", "HELP-飞控设置.pdf"},
    {"HELP_CONTROL", "HELP-飞行控制.pdf"}, {"HELP_BINUP", "HELP-固件更新.pdf"},
    {"HELP_EXCEL", "HELP-EXCEL.pdf"},     {"HELP_CAM", "HELP_CAM.pdf"},
    {"ORQ_XIEYI", "ORQ_XIEYI.xlsx"},      {"ORQ_DT_C", "ORQ_DT.c"},
    {"ORQ_DT_H", "ORQ_DT.h"},
};

// The count is the table's length, computed at compile time: 13 entries.
const DocumentResource* documentCatalogue(int* count) {
    *count = static_cast<int>(sizeof(kDocs) / sizeof(kDocs[0]));
    return kDocs;
}

QString documentFileName(const QString& resource) {
    // Linear search with an exact, case-sensitive match on the resource name; an unknown name
    // gives an empty string.
    for (const auto& d : kDocs)
        if (resource == QLatin1String(d.name)) return QString::fromUtf8(d.fileName);
    return {};
}

QString documentResourcePath(const QString& resource) { return QStringLiteral(":/documents/") + resource; }

}  // namespace orq
