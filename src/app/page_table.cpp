/*
 * Holds the start page caption and the two tab groups with their page-control names, marked for
 * translation but stored untranslated.
 */
#include "page_table.h"

#include <QtGlobal>

namespace orq {

const char* const kStartPage = QT_TRANSLATE_NOOP("orq", "飞控状态");

const std::vector<TabGroupRow>& tabGroups() {
    static const std::vector<TabGroupRow> groups = {
        {QT_TRANSLATE_NOOP("orq", "数据波形"), "RzPageControl_wave"},
        {QT_TRANSLATE_NOOP("orq", "其他功能"), "RzPageControl_otherfun"},
    };
    return groups;
}

}  // namespace orq
