// "高级收码": the layouts of the ten user frames F1..FA and the binding of the
// 20 user data slots to their fields, edited here and read by the decoder on
// every frame; the decoded frames in hex, receive errors, and the values of
// the selected slot.
#pragma once

#include <QTimer>

#include "frame_display.h"
#include "page.h"
#include "user_frames.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace orq {

class SwitchButton;
class TerminalView;

class FrameDecoderPage : public Page {
    Q_OBJECT
public:
    explicit FrameDecoderPage(Station& station, QWidget* parent = nullptr);
    ~FrameDecoderPage() override;

    // A store once more when the window closes: edits made since the last
    // tab change or "保存设置" are kept.
    void saveSettings() override;

    // "保存设置", a click in a radio group or a tab change: one store 100 ms
    // after the first request of a burst.
    void requestStore();
    // The store itself: the editors into the tables, the selected tabs into
    // the editors, the tables into RX2SET.INI.
    void store();

    QTabBar* frameTabs = nullptr;                  // TabControl_framenum
    QLabel* frameFunction = nullptr;               // lbl_frame_fun
    QCheckBox* frameEnable = nullptr;              // 使能该帧
    QCheckBox* frameShow = nullptr;                // 显示该帧
    QComboBox* fieldType[kUserFields] = {};        // cbb_frame_datatype_1..30
    QPushButton* saveButton = nullptr;             // 保存设置
    QTabBar* dataTabs = nullptr;                   // TabControl_datanum
    QButtonGroup* dataSource = nullptr;            // 数据来源: 帧1..帧10
    QButtonGroup* dataPosition = nullptr;          // 数据位置: 1..30
    SwitchButton* funFrameShow = nullptr;          // sSlider_funframeshow
    SwitchButton* errCodeShow = nullptr;           // sSlider_errcodeshow
    TerminalView* valuePane = nullptr;             // edt_datashow
    TerminalView* framePane = nullptr;             // edt_rx2
    QTimer saveTimer;                              // tmr_save
    int USER_FRAME_SEL = 0;
    int USER_DATA_SEL = 0;

private:
    UserFrameTables& tables() const;
    void loadFrame(int k);
    void loadSlot(int s);
    void flush();

    FrameDisplayFeed feed_;
};

}  // namespace orq
