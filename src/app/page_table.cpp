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

const char* const kStartPage = "飞控状态";

const std::vector<PageRow>& pageTable() {
    static const std::vector<PageRow> rows = {
        {"基本收发", nullptr, "TabSheet_rx1", "HELP_RX1", make<BasicTerminalPage>},
        {"高级收码", nullptr, "TabSheet_rx2", "HELP_RX2", make<FrameDecoderPage>},
        {"飞控波形", "数据波形", "TabSheet_wave_fast", "HELP_WAVE", make<FlightWavePage>},
        {"定时波形", "数据波形", "TabSheet_wave_time", "HELP_WAVE3", make<TimedWavePage>},
        {"飞控状态", nullptr, "TabSheet_state", "HELP_STATE", make<StatusPage>},
        {"飞控设置", nullptr, "TabSheet_set", "HELP_SET", make<PidSettingsPage>},
        {"飞行控制", nullptr, "TabSheet_control", "HELP_CONTROL", make<FlightControlPage>},
        {"固件升级", nullptr, "TabSheet_binup", "HELP_BINUP", make<FirmwarePage>},
        {"EXCEL", "其他功能", "TabSheet_excel", "HELP_EXCEL", make<CsvPage>},
        {"二维波形", "其他功能", "TabSheet_wave2", nullptr, make<Wave2DPage>},
        {"MavLink", "其他功能", "TabSheet_mavlink", nullptr, make<MavlinkPage>},
        {"CAM", "其他功能", "TabSheet_cam", nullptr, make<CamPage>},
        {"硬件测试", "其他功能", "TabSheet_hdtest", nullptr, make<EmptyPage>},
        {"帮助信息", "其他功能", "TabSheet_help", nullptr, make<HelpPage>},
        {"程序设置", nullptr, "TabSheet_config", nullptr, make<ProgramSettingsPage>},
    };
    return rows;
}

const std::vector<TabGroupRow>& tabGroups() {
    static const std::vector<TabGroupRow> groups = {
        {"数据波形", "RzPageControl_wave"},
        {"其他功能", "RzPageControl_otherfun"},
    };
    return groups;
}

}  // namespace orq
