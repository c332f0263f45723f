#include "page_table.h"

#include "basic_terminal_page.h"
#include "cam_page.h"
#include "csv_page.h"
#include "empty_page.h"
#include "firmware_page.h"
#include "flight_control_page.h"
#include "flight_wave_page.h"
#include "frame_decoder_page.h"
#include "help_page.h"
#include "mavlink_page.h"
#include "pid_settings_page.h"
#include "settings_page.h"
#include "status_page.h"
#include "timed_wave_page.h"
#include "wave2d_page.h"

namespace orq {

namespace {

template <typename P>
Page* make(Station& station, QWidget* parent) {
    return new P(station, parent);
}

}  // namespace

const char* const kStartPage = QT_TRANSLATE_NOOP("orq", "飞控状态");

const std::vector<PageRow>& pageTable() {
    static const std::vector<PageRow> rows = {
        {QT_TRANSLATE_NOOP("orq", "基本收发"), nullptr, "TabSheet_rx1", "HELP_RX1", make<BasicTerminalPage>},
        {QT_TRANSLATE_NOOP("orq", "高级收码"), nullptr, "TabSheet_rx2", "HELP_RX2", make<FrameDecoderPage>},
        {QT_TRANSLATE_NOOP("orq", "飞控波形"), QT_TRANSLATE_NOOP("orq", "数据波形"), "TabSheet_wave_fast", "HELP_WAVE", make<FlightWavePage>},
        {QT_TRANSLATE_NOOP("orq", "定时波形"), QT_TRANSLATE_NOOP("orq", "数据波形"), "TabSheet_wave_time", "HELP_WAVE3", make<TimedWavePage>},
        {QT_TRANSLATE_NOOP("orq", "飞控状态"), nullptr, "TabSheet_state", "HELP_STATE", make<StatusPage>},
        {QT_TRANSLATE_NOOP("orq", "飞控设置"), nullptr, "TabSheet_set", "HELP_SET", make<PidSettingsPage>},
        {QT_TRANSLATE_NOOP("orq", "飞行控制"), nullptr, "TabSheet_control", "HELP_CONTROL", make<FlightControlPage>},
        {QT_TRANSLATE_NOOP("orq", "固件升级"), nullptr, "TabSheet_binup", "HELP_BINUP", make<FirmwarePage>},
        {"EXCEL", QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_excel", "HELP_EXCEL", make<CsvPage>},
        {QT_TRANSLATE_NOOP("orq", "二维波形"), QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_wave2", nullptr, make<Wave2DPage>},
        {"MavLink", QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_mavlink", nullptr, make<MavlinkPage>},
        {"CAM", QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_cam", nullptr, make<CamPage>},
        {QT_TRANSLATE_NOOP("orq", "硬件测试"), QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_hdtest", nullptr, make<EmptyPage>},
        {QT_TRANSLATE_NOOP("orq", "帮助信息"), QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_help", nullptr, make<HelpPage>},
        {QT_TRANSLATE_NOOP("orq", "程序设置"), nullptr, "TabSheet_config", nullptr, make<ProgramSettingsPage>},
    };
    return rows;
}

const std::vector<TabGroupRow>& tabGroups() {
    static const std::vector<TabGroupRow> groups = {
        {QT_TRANSLATE_NOOP("orq", "数据波形"), "RzPageControl_wave"},
        {QT_TRANSLATE_NOOP("orq", "其他功能"), "RzPageControl_otherfun"},
    };
    return groups;
}

}  // namespace orq
