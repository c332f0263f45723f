/*
 * Maps document resource names to the file names written into the working folder, using one fixed
 * table. Each lookup is a linear scan for an exact name. An English version is a separate entry
 * whose name carries the suffix "_en".
 */
#include "documents.h"

#include "language.h"

namespace orq {

static const DocumentResource kDocs[] = {
    {"HELP_RX1", "HELP-基本收码.pdf"},    {"HELP_RX2", "HELP-高级收码.pdf"},
    {"HELP_WAVE", "HELP-数据波形.pdf"},   {"HELP_WAVE3", "HELP-定时波形.pdf"},
    {"HELP_STATE", "HELP-飞控状态.pdf"},  {"HELP_SET", "HELP-飞控设置.pdf"},
    {"HELP_CONTROL", "HELP-飞行控制.pdf"}, {"HELP_BINUP", "HELP-固件更新.pdf"},
    {"HELP_EXCEL", "HELP-EXCEL.pdf"},     {"HELP_CAM", "HELP_CAM.pdf"},
    {"ORQ_XIEYI", "ORQ_XIEYI.xlsx"},      {"ORQ_DT_C", "ORQ_DT.c"},
    {"ORQ_DT_H", "ORQ_DT.h"},
    // The help documents in English, opened when the window speaks English.
    {"HELP_RX1_en", "HELP-Terminal.pdf"},   {"HELP_RX2_en", "HELP-Frame-decoder.pdf"},
    {"HELP_WAVE_en", "HELP-FC-waveform.pdf"}, {"HELP_WAVE3_en", "HELP-Timed-waveform.pdf"},
    {"HELP_STATE_en", "HELP-Flight-status.pdf"}, {"HELP_SET_en", "HELP-FC-settings.pdf"},
    {"HELP_CONTROL_en", "HELP-Flight-control.pdf"}, {"HELP_BINUP_en", "HELP-Firmware.pdf"},
    {"HELP_EXCEL_en", "HELP-EXCEL-en.pdf"},  {"HELP_CAM_en", "HELP-CAM-en.pdf"},
};

const DocumentResource* documentCatalogue(int* count) {
    *count = static_cast<int>(sizeof(kDocs) / sizeof(kDocs[0]));
    return kDocs;
}

QString documentFileName(const QString& resource) {
    for (const auto& d : kDocs)
        if (resource == QLatin1String(d.name)) return QString::fromUtf8(d.fileName);
    // An unknown name gives an empty string, and documentInLanguage relies on this.
    return {};
}

QString documentInLanguage(const QString& resource) {
    if (currentLanguage() != QLatin1String("en")) return resource;
    const QString english = resource + QStringLiteral("_en");
    // "HELP_RX1" becomes "HELP_RX1_en" because that entry exists. "ORQ_XIEYI" has no "_en" entry,
    // so it stays as it is even in English.
    return documentFileName(english).isEmpty() ? resource : english;
}

// The name is not checked against the table.
QString documentResourcePath(const QString& resource) { return QStringLiteral(":/documents/") + resource; }

}  // namespace orq
