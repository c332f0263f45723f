/*
 * Builds the help tab: a read-only text browser filled with a translated HTML welcome, feature
 * list and question list, with a button under it that shows a notice about the example code in an
 * information box. The notice text comes from a static method, so it can be read without building
 * a page.
 */
#include "help_page.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace orq {

// The row gives the translatable tab title and group, the tab's object name, a null entry, 140,
// and makePage<HelpPage> as the builder. QT_TRANSLATE_NOOP only marks the two titles for
// translation; the lookup happens wherever the row is read.
ORQ_PAGE_ROW(help) = {QT_TRANSLATE_NOOP("orq", "帮助信息"), QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_help", nullptr, 140, makePage<HelpPage>};

// The method is static so the notice is available without a page, and it is translated at each
// call so it follows the language in use at that moment.
QString HelpPage::exampleCodeNotice() {
    return QCoreApplication::translate("orq", "示例代码仅供参考，具体使用还请参考协议和对应下位机程序！");
}

HelpPage::HelpPage(Station& station, QWidget* parent) : Page(station, parent) {
    setObjectName(QStringLiteral("TForm_help"));
    text = new QTextBrowser(this);
    text->setReadOnly(true);
    // External links are not handed to the desktop's browser.
    text->setOpenExternalLinks(false);
    text->setLineWrapMode(QTextEdit::WidgetWidth);
    text->setHtml(QCoreApplication::translate("orq", "<h2>欢迎使用ORQzu地面站！</h2>"
        "<p>本程序的说明文档随程序一同提供：每个页面的帮助文档可通过状态栏右下角的帮助按钮打开，"
        "通信协议文档与下位机示例代码在“程序设置”页。本程序没有另设网站、论坛或网店；讨论群暂无。</p>"
        "<h3>地面站的四个特点</h3><ol>"
        "<li>串口速率快：支持1200到500000波特率，也可手动输入任意波特率；</li>"
        "<li>解帧速度快：接收数据在接收线程中即时解帧，任意长度的数据块都不会丢帧；</li>"
        "<li>显示速度快：状态每50毫秒刷新一次，数据到达即可看到；</li>"
        "<li>波形绘制快：波形点成批绘制，长时间记录也保持流畅。</li></ol>"
        "<h3>功能说明</h3><ol>"
        "<li><b>基本收发</b>：通用串口终端，以字符或十六进制收发数据。</li>"
        "<li><b>高级收码</b>：自定义用户帧（F1~FA）的格式，把字段绑定到20个数据容器并显示。</li>"
        "<li><b>数据波形</b>：按帧显示飞控数据或用户数据的波形。</li>"
        "<li><b>二维波形</b>：以一个数据为横轴、另一个为纵轴显示。</li>"
        "<li><b>飞控状态</b>：姿态仪、高度尺、3D模型、遥控与电机输出、传感器与GPS数据。</li>"
        "<li><b>飞控设置</b>：读取和写入18组PID（逐帧校验确认）、传感器校准。</li>"
        "<li><b>地面站地图</b>：航线规划工具（外部程序）。</li>"
        "<li><b>飞行控制</b>：用游戏摇杆代替遥控器，每20毫秒发送一次控制帧。</li>"
        "<li><b>EXCEL写入</b>：把飞行数据记录为CSV文件。</li>"
        "<li><b>固件升级</b>：通过Bootloader在线升级飞控固件。</li>"
        "<li><b>最新动态</b>：见本页与各页面的帮助文档。</li></ol>"
        "<h3>常见问题</h3><ol>"
        "<li><b>打开串口失败？</b> 确认端口号正确、没有被其他程序占用，Linux下当前用户需要有访问串口的权限（dialout组）。</li>"
        "<li><b>连接后没有数据？</b> 确认波特率与下位机一致；状态栏“链接状态”1秒内收到数据即显示正常。</li>"
        "<li><b>“误码”一直亮？</b> 说明收到的数据不符合协议，检查波特率或关闭“数据校验”排查。</li>"
        "<li><b>没有开发板可以试用吗？</b> 可以：用 <code>orq-station --demo</code> 启动，程序会自动运行内置的虚拟飞控。</li>"
        "<li><b>PID写入失败？</b> 每一帧都需要下位机回复CHECK帧确认，参考示例代码中的CHECK回复规则。</li>"
        "<li><b>固件升级失败？</b> 需配合ORQ的Bootloader使用，无线链路请选择较小的帧长度。</li>"
        "<li><b>USB HID设备无法打开？</b> Linux下需要对 /dev/hidraw* 有读写权限（udev规则）。</li>"
        "<li><b>设置保存在哪里？</b> 在“文档”目录下的 ORQ_TC 文件夹中（MainSet.INI 等）。</li></ol>"));
    auto* btn = new QPushButton(QCoreApplication::translate("orq", "打开示例代码"), this);
    btn->setObjectName(QStringLiteral("btn_open_example"));
    // Using the page as the context object ends the connection together with the page, and the box
    // is parented to the page.
    connect(btn, &QPushButton::clicked, this, [this] {
        QMessageBox::information(this, QCoreApplication::translate("orq", "提示"), exampleCodeNotice());
    });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text, 1);
    lay->addWidget(btn);
}

}  // namespace orq
