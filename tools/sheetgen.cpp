// Build tool: writes the protocol sheet ORQ_XIEYI.xlsx from the frame tables
// the decoder itself uses, so the sheet can never disagree with it.
#include <xlsxwriter.h>

#include <cstdio>
#include <string>

#include "firmware.h"
#include "frames.h"
#include "user_frames.h"

using namespace orq;

namespace {

// Formats a function code as "0x" plus at least two uppercase hex digits; for example, 10 gives
// "0x0A".
std::string hex2(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", v);
    return b;
}

// A divisor of 1 means the raw value is used ("原值"); otherwise the text is "÷" followed by the
// divisor, so 100 gives "÷100".
std::string scaleText(const FieldLayout& f) {
    if (f.divisor == 1) return "原值";
    return "÷" + std::to_string(f.divisor);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orq-sheetgen OUT.xlsx\n");
        return 2;
    }
    lxw_workbook* wb = workbook_new(argv[1]);
    // Exits with status 1 before any sheet is built if the workbook cannot be created.
    if (!wb) return 1;
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_bg_color(head, 0xDCE6F2);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format* cell = workbook_add_format(wb);
    format_set_border(cell, LXW_BORDER_THIN);
    format_set_text_wrap(cell);
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 14);

    // Writes each string into consecutive columns starting at column 0 of row r, all with the same
    // format.
    auto row = [&](lxw_worksheet* ws, int r, std::initializer_list<std::string> cols, lxw_format* fmt) {
        int c = 0;
        for (const auto& s : cols) worksheet_write_string(ws, r, c++, s.c_str(), fmt);
    };

    // Overview.
    lxw_worksheet* ov = workbook_add_worksheet(wb, "帧格式");
    worksheet_set_column(ov, 0, 0, 14, nullptr);
    worksheet_set_column(ov, 1, 3, 40, nullptr);
    worksheet_write_string(ov, 0, 0, "ORQ 通信协议 v4.00（由地面站的帧定义生成）", title);
    row(ov, 2, {"方向", "帧头", "格式", "说明"}, head);
    row(ov, 3, {"下位机→上位机", "AA AA", "AA AA 功能码 LEN 数据(LEN字节) SUM", "LEN为0..51；SUM为之前所有字节之和的低8位"}, cell);
    row(ov, 4, {"上位机→下位机", "AA AF", "AA AF 功能码 LEN 数据(LEN字节) SUM", "SUM计算方法相同"}, cell);
    row(ov, 5, {"字节序", "", "多字节数据高字节在前", "角度、高度、版本、电压电流×100；GPS坐标×10000000；GPS高度、航向、速度×10"}, cell);
    row(ov, 6, {"USB HID", "", "每个报告：报告号0、有效字节数N、N个数据字节、补0", ""}, cell);

    // Report frames.
    lxw_worksheet* up = workbook_add_worksheet(wb, "上行帧");
    worksheet_set_column(up, 0, 1, 12, nullptr);
    worksheet_set_column(up, 2, 2, 8, nullptr);
    worksheet_set_column(up, 3, 3, 26, nullptr);
    worksheet_set_column(up, 4, 6, 10, nullptr);
    worksheet_set_column(up, 7, 7, 50, nullptr);
    row(up, 0, {"功能码", "名称", "LEN", "字段", "偏移", "类型", "换算", "作用"}, head);
    size_t n = 0;
    // The layout count comes back through n, and each layout takes one sheet row per field.
    const ReportLayout* layouts = reportLayouts(&n);
    int r = 1;
    for (size_t i = 0; i < n; ++i) {
        const ReportLayout& l = layouts[i];
        for (int k = 0; k < l.fieldCount; ++k) {
            const FieldLayout& f = l.fields[k];
            // Only a frame's first field row carries the code, name, LEN and summary, so the rows
            // read as one block per frame; a 3-field layout starting at row 1 fills rows 1–3 and
            // leaves r at 4.
            row(up, r++,
                {k == 0 ? hex2(l.fn) : "", k == 0 ? l.name : "", k == 0 ? std::to_string(l.length) : "", f.name,
                 std::to_string(f.offset), wireName(f.wire), scaleText(f), k == 0 ? l.summary : ""},
                cell);
        }
    }
    // One summary row for user frames follows the last field row and points to the user-frame
    // sheet.
    row(up, r++, {"0xF1..0xFA", "用户帧", "0..51", "字段由“高级收码”页配置", "", "", "", "见“用户帧”表"}, cell);

    // Command frames.
    lxw_worksheet* down = workbook_add_worksheet(wb, "下行帧");
    worksheet_set_column(down, 0, 0, 10, nullptr);
    worksheet_set_column(down, 1, 1, 26, nullptr);
    worksheet_set_column(down, 2, 2, 8, nullptr);
    worksheet_set_column(down, 3, 5, 44, nullptr);
    row(down, 0, {"功能码", "名称", "LEN", "数据", "发送者", "应答"}, head);
    size_t cn = 0;
    const CommandSpec* cmds = commandCatalogue(&cn);
    for (size_t i = 0; i < cn; ++i) {
        const CommandSpec& c = cmds[i];
        // Rows start at 1, below the header; a negative length is written as "n+2" instead of a
        // number.
        row(down, static_cast<int>(i) + 1,
            {hex2(c.fn), c.name, c.length < 0 ? "n+2" : std::to_string(c.length), c.payload, c.sentBy, c.acknowledged},
            cell);
    }

    // User frames.
    lxw_worksheet* user = workbook_add_worksheet(wb, "用户帧");
    worksheet_set_column(user, 0, 2, 16, nullptr);
    row(user, 0, {"类型编号", "类型", "字节数"}, head);
    // Type numbers 0 through 4 fill rows 1–5, and the note at row 7 leaves row 6 blank.
    for (int t = 0; t <= 4; ++t)
        row(user, t + 1, {std::to_string(t), userFieldTypeName(t), std::to_string(userFieldWidth(t))}, cell);
    worksheet_write_string(user, 7, 0, "字段从第一个数据字节起依次排列，无间隔；每帧最多30个字段。", nullptr);

    // Bootloader.
    lxw_worksheet* boot = workbook_add_worksheet(wb, "Bootloader");
    worksheet_set_column(boot, 0, 3, 24, nullptr);
    row(boot, 0, {"应答码(0xF0帧)", "Data1", "Data2", "含义"}, head);
    size_t replies = 0;
    const BootReplySpec* reply = bootReplyCatalogue(&replies);
    for (size_t i = 0; i < replies; ++i)
        row(boot, static_cast<int>(1 + i), {std::to_string(reply[i].code), reply[i].data1, reply[i].data2, reply[i].meaning},
            cell);
    // The connection table starts one blank row after the replies; with 5 replies in rows 1–5, row
    // 6 stays empty and the header goes to row 7.
    const int kinds = static_cast<int>(replies) + 2;
    row(boot, kinds, {"连接方式", "每帧固件字节", "", ""}, head);
    // Kinds 0–3 get a fixed byte count from firmwareBytesPerFrame with a second argument of 0.
    // Kind 4 is written as text at kinds+5 because its count depends on frame length.
    for (int k = 0; k < 4; ++k)
        row(boot, kinds + 1 + k, {frameKindCaption(k), std::to_string(firmwareBytesPerFrame(k, 0)), "", ""}, cell);
    row(boot, kinds + 5, {frameKindCaption(4), "帧长度−7（帧长度10..260）", "", ""}, cell);

    // The file is written only at close, so a write failure shows up here as exit status 1.
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
