<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orq</name>
    <message>
        <location filename="../src/app/dialogs.cpp" line="+28"/>
        <location filename="../src/app/main_window.cpp" line="+164"/>
        <source>ORQ官网</source>
        <translation>Website</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ORQ论坛</source>
        <translation>Forum</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/app/main_window.cpp" line="+1"/>
        <source>ORQ淘宝</source>
        <translation>Shop</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>进入地面站</source>
        <translation>Enter the station</translation>
    </message>
    <message>
        <location line="+41"/>
        <location line="+28"/>
        <location filename="../src/app/main_window.cpp" line="+112"/>
        <location line="+86"/>
        <location filename="../src/app/status_bar.cpp" line="+198"/>
        <location filename="../src/page/page.cpp" line="+27"/>
        <location filename="../src/pages/firmware/firmware_page.cpp" line="+48"/>
        <location filename="../src/pages/pid_settings/pid_settings_page.cpp" line="+186"/>
        <location line="+10"/>
        <location filename="../src/wavechart/wave_view.cpp" line="+101"/>
        <source>ORQzu地面站</source>
        <translation>ORQzu Ground Station</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>微型四轴 · 飞控 · 平衡车 · 数传  —  调试与飞行的地面站</source>
        <translation>Micro quads · flight controllers · balancing cars · data links  -  the ground station for debugging and flying</translation>
    </message>
    <message>
        <location filename="../src/station/documents.h" line="+31"/>
        <source>程序内“其他功能—帮助信息”页</source>
        <translation>the &quot;More - Help&quot; page in the program</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>程序内帮助文档（状态栏右下角的帮助按钮）</source>
        <translation>the help documents in the program (help button at the right of the status bar)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>暂无（问题请记录在日志中反馈给维护者）</source>
        <translation>none yet (please report problems to the maintainers with the log)</translation>
    </message>
    <message>
        <location filename="../src/app/main_window.cpp" line="-297"/>
        <source>ORQzu地面站v4</source>
        <translation>ORQzu Ground Station v4</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>ORQzu地面站 v4.06</source>
        <translation>ORQzu Ground Station v4.06</translation>
    </message>
    <message>
        <location line="+187"/>
        <source>欢迎使用ORQzu地面站！</source>
        <translation>Welcome to the ORQzu Ground Station!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ORQ官网：</source>
        <translation>ORQ website: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ORQ论坛：</source>
        <translation>ORQ forum: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ORQQQ讨论群：</source>
        <translation>ORQ chat group: </translation>
    </message>
    <message>
        <location line="+59"/>
        <source>以下设置未能保存，下次启动时将使用原来的设置：</source>
        <translation>These settings could not be saved; the next start uses the settings from before:</translation>
    </message>
    <message>
        <location filename="../src/app/page_table.cpp" line="+7"/>
        <location filename="../src/pages/status/status_page.cpp" line="+31"/>
        <location line="+63"/>
        <source>飞控状态</source>
        <translation>Flight status</translation>
    </message>
    <message>
        <location filename="../src/pages/terminal/basic_terminal_page.cpp" line="+30"/>
        <source>基本收发</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <location filename="../src/pages/frame_decoder/frame_decoder_page.cpp" line="+27"/>
        <source>高级收码</source>
        <translation>Frame decoder</translation>
    </message>
    <message>
        <location filename="../src/pages/wave_fc/flight_wave_page.cpp" line="+17"/>
        <source>飞控波形</source>
        <translation>FC waveform</translation>
    </message>
    <message>
        <location filename="../src/app/page_table.cpp" line="+4"/>
        <location filename="../src/pages/tune/tune_page.cpp" line="+38"/>
        <location filename="../src/pages/wave_fc/flight_wave_page.cpp" line="+0"/>
        <location filename="../src/pages/wave_timed/timed_wave_page.cpp" line="+24"/>
        <source>数据波形</source>
        <translation>Waveforms</translation>
    </message>
    <message>
        <location filename="../src/pages/wave_timed/timed_wave_page.cpp" line="+0"/>
        <source>定时波形</source>
        <translation>Timed waveform</translation>
    </message>
    <message>
        <location filename="../src/pages/pid_settings/pid_settings_page.cpp" line="-161"/>
        <source>飞控设置</source>
        <translation>FC settings</translation>
    </message>
    <message>
        <location filename="../src/pages/flight_control/flight_control_page.cpp" line="+24"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="+223"/>
        <source>飞行控制</source>
        <translation>Flight control</translation>
    </message>
    <message>
        <location filename="../src/pages/firmware/firmware_page.cpp" line="-5"/>
        <source>固件升级</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <location filename="../src/app/page_table.cpp" line="+1"/>
        <location filename="../src/pages/cam/cam_page.cpp" line="+29"/>
        <location filename="../src/pages/csv/csv_page.cpp" line="+33"/>
        <location filename="../src/pages/hdtest/hdtest_page.cpp" line="+5"/>
        <location filename="../src/pages/help/help_page.cpp" line="+11"/>
        <location filename="../src/pages/logs/logs_page.cpp" line="+37"/>
        <location filename="../src/pages/mavlink/mavlink_page.cpp" line="+18"/>
        <location filename="../src/pages/wave2d/wave2d_page.cpp" line="+18"/>
        <source>其他功能</source>
        <translation>More</translation>
    </message>
    <message>
        <location filename="../src/pages/wave2d/wave2d_page.cpp" line="+0"/>
        <source>二维波形</source>
        <translation>2-D plot</translation>
    </message>
    <message>
        <location filename="../src/pages/hdtest/hdtest_page.cpp" line="+0"/>
        <source>硬件测试</source>
        <translation>Hardware test</translation>
    </message>
    <message>
        <location filename="../src/pages/help/help_page.cpp" line="+0"/>
        <source>帮助信息</source>
        <translation>Help</translation>
    </message>
    <message>
        <location filename="../src/pages/settings/settings_page.cpp" line="-189"/>
        <source>程序设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location filename="../src/app/startup.cpp" line="+162"/>
        <source>无法启动虚拟飞控：</source>
        <translation>Cannot start the simulated flight controller: </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>演示模式：已连接内置虚拟飞控 </source>
        <translation>Demo mode: connected to the built-in simulated flight controller </translation>
    </message>
    <message>
        <location filename="../src/station/station.cpp" line="+110"/>
        <source>设置文件未能读取，使用默认设置：%1</source>
        <translation>Settings file could not be read, using the defaults: %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>无法保存设置文件 %1：%2</source>
        <translation>Cannot save the settings file %1: %2</translation>
    </message>
    <message>
        <location line="+163"/>
        <source>未发送%1：连接未打开</source>
        <translation>Nothing sent (%1): the link is closed</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>已发送%1</source>
        <translation>Sent %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>未连接飞控：连接未打开</source>
        <translation>Not connected to the flight controller: the link is closed</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Bootloader已应答，可以写入固件</source>
        <translation>The bootloader answered: the firmware can be written</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bootloader在%1秒内没有应答：请确认飞控已上电、链路正确，并重新连接</source>
        <translation>The bootloader did not answer within %1 s: check that the flight controller is powered and the link is right, then connect again</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>没有能打开 %1 的程序。文件已写到：%2</source>
        <translation>No program on this system opens %1. The file was written to: %2</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>MAVLink输出：飞控作为系统%1发往%2（本机UDP端口%3）</source>
        <translation>MAVLink output: the board is system %1, sending to %2 (local UDP port %3)</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>开始录制：%1</source>
        <translation>Recording started: %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>录制结束：%1（%2 字节）</source>
        <translation>Recording ended: %1 (%2 bytes)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>录制已停止：%1；此前录下的 %2 字节保留在文件中</source>
        <translation>Recording stopped: %1; the %2 bytes recorded before stay in the file</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>连接已断开，正在进行的PID写入或固件升级已停止，重新连接后不会继续</source>
        <translation>The link was lost: the PID write or firmware upgrade under way was stopped and will not go on after reconnecting</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>与 %1 的连接已断开：这个名字不固定地指向同一设备，不自动重连</source>
        <translation>The link to %1 was lost: that name does not always lead to the same device, so it is not reconnected automatically</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>与 %1 的连接已断开：60秒内重新插入将自动重连</source>
        <translation>The link to %1 was lost: plug it back in within 60 s to reconnect automatically</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>设备60秒内没有回来，不再等待重连</source>
        <translation>The device did not come back within 60 s; no longer waiting to reconnect</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>已重新连接：%1</source>
        <translation>Reconnected: %1</translation>
    </message>
    <message>
        <location filename="../src/app/status_bar.cpp" line="-141"/>
        <location line="+7"/>
        <source>航线规划</source>
        <translation>Routes</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>打开航线规划工具 orq-gc</source>
        <translation>Open the route planning tool orq-gc</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>展开/收起日志面板</source>
        <translation>Show/hide the log panel</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+196"/>
        <location filename="../src/pages/status/status_page.cpp" line="+19"/>
        <location line="+120"/>
        <source>锁定</source>
        <translation>Locked</translation>
    </message>
    <message>
        <location line="-184"/>
        <source>清除缓存</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>误码</source>
        <translation>Errors</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+9"/>
        <location line="+114"/>
        <location line="+7"/>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="-127"/>
        <source>把收到的每一块数据连同到达时间录制到工作文件夹，可用“回放”再次播放</source>
        <translation>Record every block received, with its arrival time, into the working folder; play it again with &quot;Replay&quot;</translation>
    </message>
    <message>
        <location line="+28"/>
        <location filename="../src/pages/logs/logs_page.cpp" line="+105"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="+68"/>
        <source>回放</source>
        <translation>Replay</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+120"/>
        <location filename="../src/pages/wave_timed/timed_wave_page.cpp" line="+96"/>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location line="-80"/>
        <source>链接状态</source>
        <translation>Link</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1秒钟内有数据被接收到则判断为链接正常</source>
        <translation>The link counts as good when data arrived within the last second</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+30"/>
        <source>打开连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <location line="-23"/>
        <source>帮助提示</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>断开连接</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>录制文件无法创建：%1</source>
        <translation>The recording file cannot be created: %1</translation>
    </message>
    <message>
        <location line="-114"/>
        <location line="+121"/>
        <source>停止录制</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <location line="-114"/>
        <location line="+116"/>
        <source>录制中
%1</source>
        <translation>Recording
%1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>地面站 %1</source>
        <translation>GCS %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>等待连接</source>
        <translation>waiting for the link</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MAVLink输出已打开，发往%1；最近5秒听到%2个地面站</source>
        <translation>MAVLink output on, sending to %1; %2 ground stations heard in the last 5 s</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>重播</source>
        <translation>Replay again</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <location line="+22"/>
        <location filename="../src/pages/status/status_page.cpp" line="-120"/>
        <location line="+120"/>
        <source>解锁</source>
        <translation>Armed</translation>
    </message>
    <message>
        <location filename="../src/app/title_bar.cpp" line="+18"/>
        <source>ORQzu地面站 v4.06     </source>
        <translation>ORQzu Ground Station v4.06     </translation>
    </message>
    <message>
        <location line="+10"/>
        <source>ORQzu地面站 v4.06 —— 文档：</source>
        <translation>ORQzu Ground Station v4.06 -- documents: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&#x3000;&#x3000;没有开发板？用 orq-station --demo 连接内置的虚拟飞控</source>
        <translation>    No board? Start orq-station --demo to connect to the built-in simulated flight controller</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>拖动移动窗口</source>
        <translation>Drag to move the window</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>最大化</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>最小化窗口</source>
        <translation>Minimise the window</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关闭程序</source>
        <translation>Quit</translation>
    </message>
    <message>
        <location filename="../src/bridges/pipes.cpp" line="+60"/>
        <source>管道 %1 已被另一个正在运行的地面站使用，此桥接在本窗口中不可用。</source>
        <translation>The pipe %1 is used by another running ground station; this bridge is not available in this window.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Server 建立失败! %1（%2）</source>
        <translation>Server could not be set up! %1 (%2)</translation>
    </message>
    <message>
        <location line="+41"/>
        <location line="+9"/>
        <location line="+40"/>
        <source>发送数据失败! %1</source>
        <translation>Sending data failed! %1</translation>
    </message>
    <message>
        <location line="-38"/>
        <location line="+32"/>
        <source>未发现发送数据连接! %1</source>
        <translation>No connection to send data to! %1</translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+5"/>
        <location line="+20"/>
        <location line="+6"/>
        <source>建立发送数据连接失败! %1</source>
        <translation>Could not connect to send data! %1</translation>
    </message>
    <message>
        <location filename="../src/bridges/tools.cpp" line="+27"/>
        <source>找不到 %1：它与地面站一同安装（在地面站所在的文件夹或 PATH 中）。请重新安装，或设置 ORQ_BIN 指向 orq 所在的文件夹。</source>
        <translation>Cannot find %1: it is installed with the ground station (in the station&apos;s folder or on PATH). Reinstall, or set ORQ_BIN to the folder that holds orq.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法启动 %1</source>
        <translation>Cannot start %1</translation>
    </message>
    <message>
        <location filename="../src/cam/cam_tool.cpp" line="+33"/>
        <source>等待地面站选择摄像头…</source>
        <translation>Waiting for the ground station to choose a camera…</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>找不到摄像头%1（/dev/video%1）：请检查摄像头是否已连接，或在地面站中选择另一个摄像头。</source>
        <translation>Camera %1 (/dev/video%1) not found: check that it is connected, or choose another camera in the ground station.</translation>
    </message>
    <message>
        <location line="+62"/>
        <location filename="../src/pages/cam/cam_page.cpp" line="+124"/>
        <source>图像参数设置</source>
        <translation>Image settings</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>（此摄像头不支持）</source>
        <translation>(not supported by this camera)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>亮度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>对比度</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>曝光</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <location filename="../src/gc/gc_window.cpp" line="+35"/>
        <source>ORQ 航线规划</source>
        <translation>ORQ route planner</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../src/pages/status/status_page.cpp" line="-51"/>
        <source>纬度</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/pages/status/status_page.cpp" line="+0"/>
        <source>经度</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>高度(m)</source>
        <translation>Altitude (m)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>停留(s)</source>
        <translation>Hold (s)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>航线</source>
        <translation>Route</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打开…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打开航线</source>
        <translation>Open route</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>航线 (*.waypoints *.txt *.wpl);;所有文件 (*)</source>
        <translation>Routes (*.waypoints *.txt *.wpl);;All files (*)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保存航线</source>
        <translation>Save route</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>航线 (*.waypoints *.txt *.wpl)</source>
        <translation>Routes (*.waypoints *.txt *.wpl)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>删除航点</source>
        <translation>Delete waypoint</translation>
    </message>
    <message>
        <location line="+6"/>
        <location filename="../src/pages/terminal/basic_terminal_page.cpp" line="+96"/>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>地图设置…</source>
        <translation>Map settings…</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>地图设置</source>
        <translation>Map settings</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>XYZ 地图瓦片服务器地址，例如 http://127.0.0.1:8080/{z}/{x}/{y}.png
（留空则只显示网格，不联网；瓦片缓存在 %1）</source>
        <translation>Address of an XYZ map tile server, e.g. http://127.0.0.1:8080/{z}/{x}/{y}.png
(leave empty for the grid only, no network; tiles are cached in %1)</translation>
    </message>
    <message>
        <location filename="../src/gc/map_view.cpp" line="+82"/>
        <source>网格 %1 m</source>
        <translation>Grid %1 m</translation>
    </message>
    <message>
        <location filename="../src/gc/route_sender.cpp" line="+14"/>
        <source>地面站未在接收航线（%1）：请在地面站中点“航线规划”。</source>
        <translation>The ground station is not receiving routes (%1): click &quot;Routes&quot; in the ground station.</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+5"/>
        <source>航线未能发出：%1</source>
        <translation>The route could not be sent: %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>地面站在 %1 秒内没有收下航线（另一个工具正占用航线管道？）</source>
        <translation>The station did not take the route within %1 s (is another tool holding the route pipe?)</translation>
    </message>
    <message>
        <location filename="../src/link/hid.cpp" line="+17"/>
        <source>USB HID 初始化失败</source>
        <translation>USB HID could not be initialised</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法打开HID设备 %1（权限不足或设备已移除）</source>
        <translation>Cannot open the HID device %1 (no permission, or the device was removed)</translation>
    </message>
    <message>
        <location line="+56"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="+75"/>
        <location line="+371"/>
        <location filename="../src/pages/status/status_logic.cpp" line="+23"/>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <location filename="../src/link/hid.h" line="+74"/>
        <source>ORQMirelo四轴</source>
        <translation>ORQMirelo quad</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ORQTosqua六轴</source>
        <translation>ORQTosqua hexa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ORQ八轴</source>
        <translation>ORQ octo</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/protocol/frames.cpp" line="+227"/>
        <source>ORQZerava飞控</source>
        <translation>ORQZerava flight controller</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ORQ数传</source>
        <translation>ORQ data link</translation>
    </message>
    <message>
        <location filename="../src/link/transport_factory.cpp" line="+44"/>
        <source>波特率“%1”不是有效的数字，请选择或输入一个正整数的波特率。</source>
        <translation>The baud rate &quot;%1&quot; is not a valid number; choose or type a positive whole number.</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>未知的连接方式“%1”</source>
        <translation>Unknown link kind &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="-61"/>
        <source>端口 %1 无效：端口必须在 1 到 65535 之间</source>
        <translation>Port %1 is not valid: a port is from 1 to 65535</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>TCP地址“%1”不是可以连接的地址</source>
        <translation>The TCP address &quot;%1&quot; is not an address to connect to</translation>
    </message>
    <message>
        <location filename="../src/link/net_transport.cpp" line="+38"/>
        <source>TCP已连接 %1</source>
        <translation>TCP connected to %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>TCP连接失败：%1（%2）</source>
        <translation>TCP connection failed: %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/link/transport_factory.cpp" line="+11"/>
        <source>UDP地址“%1”不是有效的地址</source>
        <translation>The UDP address &quot;%1&quot; is not a valid address</translation>
    </message>
    <message>
        <location filename="../src/link/link_manager.cpp" line="+45"/>
        <source>回放结束：%1 字节，用时 %2 秒</source>
        <translation>Replay finished: %1 bytes in %2 s</translation>
    </message>
    <message>
        <location filename="../src/link/net_transport.cpp" line="+89"/>
        <source>UDP端口 %1 无法打开：%2</source>
        <translation>UDP port %1 cannot be opened: %2</translation>
    </message>
    <message>
        <location line="-85"/>
        <source>TCP连接已断开：%1:%2</source>
        <translation>TCP connection closed: %1:%2</translation>
    </message>
    <message>
        <location line="+171"/>
        <source>回放:</source>
        <translation>Replay:</translation>
    </message>
    <message>
        <location filename="../src/link/transport_factory.cpp" line="-20"/>
        <source>没有选择USB HID设备</source>
        <translation>No USB HID device chosen</translation>
    </message>
    <message>
        <location filename="../src/link/link_manager.cpp" line="+88"/>
        <source>回放中：发送的数据不会发往任何设备</source>
        <translation>Replaying: what is sent goes to no device</translation>
    </message>
    <message>
        <location filename="../src/link/net_transport.cpp" line="-187"/>
        <source>连接超时（%1 毫秒）</source>
        <translation>Connection timed out (%1 ms)</translation>
    </message>
    <message>
        <location line="+174"/>
        <source>最快</source>
        <translation>Fastest</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>没有选择回放文件</source>
        <translation>No replay file chosen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 是一个文件夹，不是回放文件</source>
        <translation>%1 is a folder, not a file to replay</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 是一个管道，不是回放文件</source>
        <translation>%1 is a pipe, not a file to replay</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 是一个设备，不是回放文件</source>
        <translation>%1 is a device, not a file to replay</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 不是普通文件，不能回放</source>
        <translation>%1 is not a regular file and cannot be replayed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 是空文件，没有可回放的数据</source>
        <translation>%1 is empty: nothing to replay</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>回放文件在第 %1 字节处中断（录制时程序被中止？），其后没有数据</source>
        <translation>The replay file ends inside a record at byte %1 (was the recording cut off?); nothing follows</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>回放文件在第 %1 字节处损坏，其后的数据无法回放</source>
        <translation>The replay file is damaged at byte %1; what follows cannot be replayed</translation>
    </message>
    <message>
        <location filename="../src/i18n/errors.cpp" line="+25"/>
        <source>没有这个文件或文件夹</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>没有权限</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>不允许这样操作</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>这是一个文件夹</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>路径中有一部分不是文件夹</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>磁盘已满</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>超出了磁盘配额</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>文件系统是只读的</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>文件已存在</source>
        <translation>File exists</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>文件太大</source>
        <translation>File too large</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>读写出错</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打开的文件太多</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>文件名太长</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>设备正忙</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>没有这个设备</source>
        <translation>No such device</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>文件正在被使用</source>
        <translation>Text file busy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>符号链接太多</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>对方已关闭</source>
        <translation>Broken pipe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>不能跨文件系统移动</source>
        <translation>Invalid cross-device link</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>超过 %1 字节</source>
        <translation>larger than %1 bytes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>超过 %1</source>
        <translation>larger than %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>不是本程序的波形文件</source>
        <translation>not a chart file of this program (wrong magic)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>文件不完整</source>
        <translation>the file is truncated</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>未知的波形文件版本 %1</source>
        <translation>chart file version %1 is not known</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>文件只有 %1 条曲线，波形需要 %2 条</source>
        <translation>it holds %1 series; a chart has %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>文件自称有 %1 条曲线</source>
        <translation>it claims %1 series</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>曲线 %1 的标题长 %2 字节</source>
        <translation>series %1 has a title of %2 bytes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>曲线 %1 自称有 %2 个点，多于文件所含</source>
        <translation>series %1 claims %2 points, more than the file holds</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>曲线 %1 的点没有按顺序排列</source>
        <translation>the points of series %1 are out of order</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>曲线 %1 的x值相距太远</source>
        <translation>the x values of series %1 are too far apart</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>最后一条曲线之后还有 %1 字节</source>
        <translation>%1 bytes follow the last series</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>不是文本文件</source>
        <translation>not a text file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>范围内没有 %1 的采样</source>
        <translation>no samples of %1 in the range</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>范围内 %1 只有一个采样</source>
        <translation>only one sample of %1 in the range</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 的采样同时到达，无法得出采样率</source>
        <translation>the samples of %1 all arrived at once: their rate cannot be told</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>分段 %1 个采样太短，至少需要 %2 个</source>
        <translation>a segment of %1 samples is too short; it takes at least %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>范围内只有 %1 个采样，不足一个分段（%2 个）；请选更长的范围或更短的分段</source>
        <translation>the range holds %1 samples, fewer than one segment of %2; choose a longer range or a shorter segment</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>最长的连续采样只有 %1 个（中间有中断），不足一个分段（%2 个）；请选更长的范围或更短的分段</source>
        <translation>the longest run without a gap holds %1 samples, fewer than one segment of %2; choose a longer range or a shorter segment</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>最长的连续采样只有 %1 个（中间有中断）；阶跃响应至少需要 %2 个（%3 秒，%4 Hz）</source>
        <translation>the longest run without a gap holds %1 samples; a step response needs at least %2 (%3 s at %4 Hz)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样率太低，无法求阶跃响应</source>
        <translation>the sample rate is too low for a step response</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>范围内只有 %1 个采样；阶跃响应至少需要 %2 个（%3 秒，%4 Hz）</source>
        <translation>the range holds %1 samples; a step response needs at least %2 (%3 s at %4 Hz)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>输入始终没有变化：没有阶跃可以分析</source>
        <translation>the input never moved: there is no step to answer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>输入在每个窗口中的变化都太小：无法求阶跃响应</source>
        <translation>the input never moved enough in any window: no step response</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>输出不随输入变化：无法求阶跃响应</source>
        <translation>the response does not follow the input: no step response</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 不是采集文件：其中的帧没有到达时间</source>
        <translation>%1 is not a capture: its frames have no arrival times</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采集文件在第 %1 字节处损坏</source>
        <translation>the capture is damaged at byte %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>第 %1 行不是“组号 P I D”（组号 1..18，数值 0..65535）</source>
        <translation>line %1: expected &quot;group P I D&quot; with group 1..18 and values 0..65535</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>无法创建 %1：%2</source>
        <translation>cannot create %1: %2</translation>
    </message>
    <message>
        <location filename="../src/link/net_transport.cpp" line="-17"/>
        <source>无法回放：</source>
        <translation>Cannot replay: </translation>
    </message>
    <message>
        <location filename="../src/link/texts.h" line="+10"/>
        <source>串口打开失败...</source>
        <translation>Could not open the serial port...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>发送失败,请检查串口!!</source>
        <translation>Sending failed, check the serial port!!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>发送失败,请检查连接!!</source>
        <translation>Sending failed, check the link!!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>等待校验数据超时，重试</source>
        <translation>No CHECK reply in time, retry </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>校验出错，重试</source>
        <translation>CHECK reply did not match, retry </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>发送失败!</source>
        <translation>Sending failed!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>校验出错，重发</source>
        <translation>Checksum error, resending from frame </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>帧</source>
        <translation>.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>PID第1\2\3组没有变化，无需发送PID帧1！</source>
        <translation>PID groups 1\2\3 unchanged, PID frame 1 not sent!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>PID第4\5\6组没有变化，无需发送PID帧2！</source>
        <translation>PID groups 4\5\6 unchanged, PID frame 2 not sent!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>PID第7\8\9组没有变化，无需发送PID帧3！</source>
        <translation>PID groups 7\8\9 unchanged, PID frame 3 not sent!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>PID第10\11\12组没有变化，无需发送PID帧4！</source>
        <translation>PID groups 10\11\12 unchanged, PID frame 4 not sent!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>PID第13\14\15组没有变化，无需发送PID帧5！</source>
        <translation>PID groups 13\14\15 unchanged, PID frame 5 not sent!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>PID第16\17\18组没有变化，无需发送PID帧6！</source>
        <translation>PID groups 16\17\18 unchanged, PID frame 6 not sent!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>发送PID数据帧</source>
        <translation>Sending PID frame </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>PID数据帧</source>
        <translation>PID frame </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>发送成功！</source>
        <translation> sent!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>开始连接飞控...</source>
        <translation>Connecting to the flight controller...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>发送同步命令。。。</source>
        <translation>Sending the sync command...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>通信失败，请检查连接！</source>
        <translation>No answer, check the link!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>固件升级开始，发送擦除命令。。。</source>
        <translation>Firmware update started, sending the erase command...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>等待超时，请重试！</source>
        <translation>Timed out, please try again!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>芯片擦除成功，开始传输固件。。。</source>
        <translation>Chip erased, sending the firmware...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>擦除失败，请重试！</source>
        <translation>Erase failed, please try again!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>通信出错，请检查连接！</source>
        <translation>Communication error, check the link!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>第</source>
        <translation>Frame </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>帧发送成功！</source>
        <translation> sent!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>【固件升级成功！！！】</source>
        <translation>[Firmware update succeeded!!!]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>固件校验失败，请重试！</source>
        <translation>Firmware verification failed, please try again!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>下位机没有回复固件校验结果（旧版Bootloader？），无法确认固件已完整写入。</source>
        <translation>The board did not report a verification result (older bootloader?); it cannot be confirmed that the whole firmware was written.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>固件升级成功！！！</source>
        <translation>Firmware update succeeded!!!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>请先载入固件！</source>
        <translation>Load a firmware file first!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>您加载的是自定义固件！</source>
        <translation>You loaded a custom firmware!</translation>
    </message>
    <message>
        <location filename="../src/link/workers.cpp" line="+72"/>
        <source>自定义帧长度必须在%1到%2之间</source>
        <translation>The custom frame length must be from %1 to %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>无效的连接方式：%1</source>
        <translation>Invalid link kind: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>固件太大：按每帧%1字节需要%2帧，帧序号最多65535帧，请选择更大的帧长度</source>
        <translation>Firmware too large: at %1 bytes a frame it needs %2 frames, but frame numbers go to 65535; choose a larger frame length</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>升级已停止</source>
        <translation>Update stopped</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>通信出错，结束帧未能发出，请检查连接！</source>
        <translation>Communication error: the end frames could not be sent, check the link!</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>通信出错，等待校验结果时连接断开，请检查连接！</source>
        <translation>Communication error: the link was lost while waiting for the verdict, check the link!</translation>
    </message>
    <message>
        <location filename="../src/pages/cam/cam_page.cpp" line="-54"/>
        <source>追踪目标%1-颜色设置</source>
        <translation>Target %1 - colour settings</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>边缘优化</source>
        <translation>Edge smoothing</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>原始图像</source>
        <translation>Original image</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>目标1设置</source>
        <translation>Target 1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>目标2设置</source>
        <translation>Target 2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>目标追踪--HSV</source>
        <translation>Target tracking - HSV</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标追踪--2</source>
        <translation>Target tracking - 2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>摄像头</source>
        <translation>Camera</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>摄像头0</source>
        <translation>Camera 0</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>摄像头1</source>
        <translation>Camera 1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>摄像头2</source>
        <translation>Camera 2</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>摄像头3</source>
        <translation>Camera 3</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>打开摄像头</source>
        <translation>Open camera</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>打开帮助信息</source>
        <translation>Open the help</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>坐标1</source>
        <translation>Position 1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>坐标2</source>
        <translation>Position 2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>场景宽</source>
        <translation>Scene width</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>场景高</source>
        <translation>Scene height</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>开始控制</source>
        <translation>Control on</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>关闭控制</source>
        <translation>Control off</translation>
    </message>
    <message>
        <location filename="../src/pages/csv/csv_page.cpp" line="+10"/>
        <location filename="../src/pages/frame_decoder/frame_decoder_page.cpp" line="+59"/>
        <source>保存设置</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>保存位置</source>
        <translation>Save to</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>写入触发源</source>
        <translation>Write on</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>写入频率</source>
        <translation>Write rate</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+69"/>
        <source>开始写入</source>
        <translation>Start writing</translation>
    </message>
    <message>
        <location line="-66"/>
        <source>文件格式</source>
        <translation>File form</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>地面站格式（标题行，每个值后有逗号，CR LF）</source>
        <translation>The station&apos;s form (banner line, a comma after every value, CR LF)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>纯CSV（只有列名行，LF），供数据分析工具读取</source>
        <translation>Plain CSV (the heading line alone, LF) for data tools</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>纯CSV（只有列名行，CR LF），供数据分析工具读取</source>
        <translation>Plain CSV (the heading line alone, CR LF) for data tools</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>数据选择</source>
        <translation>Data to record</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>停止写入</source>
        <translation>Stop writing</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>无法开始记录：%1</source>
        <translation>Cannot start recording: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>CSV记录开始：%1</source>
        <translation>CSV recording started: %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>写入CSV文件出错：%1</source>
        <translation>Error writing the CSV file: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>CSV记录结束：%1 行（帧触发 %2 次）</source>
        <translation>CSV recording ended: %1 rows (%2 frame triggers)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>写入CSV文件出错，记录已停止，此前写入的数据保留在文件中：%1</source>
        <translation>Error writing the CSV file; recording stopped, the rows written before stay in the file: %1</translation>
    </message>
    <message>
        <location filename="../src/pages/firmware/firmware_page.cpp" line="+6"/>
        <source>  注意：APP固件升级功能必须配合ORQ官方BootLoader使用。</source>
        <translation>  Note: the application firmware update needs the official ORQ bootloader on the board.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  注意：使用此功能时请使用SWD连接目标板。</source>
        <translation>  Note: connect the target board through SWD to use this.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确认烧写</source>
        <translation>Confirm programming</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确认烧写？？（烧写需使用SWD连接Zerava飞控，飞控需USB或电调供电。）</source>
        <translation>Program the board?? (Programming needs the Zerava flight controller on SWD, powered from USB or an ESC.)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>bin格式固件 (*.bin);;所有文件 (*)</source>
        <translation>Firmware in bin format (*.bin);;All files (*)</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>APP固件在线升级</source>
        <translation>Application firmware update</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ORQ固件烧写</source>
        <translation>ORQ firmware programming</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>自定义烧写</source>
        <translation>Custom programming</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>烧写输出</source>
        <translation>Programmer output</translation>
    </message>
    <message>
        <location line="+34"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="-208"/>
        <source>下位机信息</source>
        <translation>Board information</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Bootloader版本：</source>
        <translation>Bootloader version: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>硬件版本：</source>
        <translation>Hardware version: </translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+151"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="+230"/>
        <source>硬件名称：</source>
        <translation>Hardware: </translation>
    </message>
    <message>
        <location line="-150"/>
        <source>软件版本：</source>
        <translation>Software version: </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>连接下位机</source>
        <translation>Connect to the board</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>让下位机进入Bootloader</source>
        <translation>Make the board enter its bootloader</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="-473"/>
        <source>连接方式</source>
        <translation>Link kind</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>自定义帧长度：</source>
        <translation>Custom frame length: </translation>
    </message>
    <message>
        <location line="+8"/>
        <source>字节（%1～%2：帧内长度字节最多表示%2字节的帧）</source>
        <translation>bytes (%1–%2: the length byte of a frame can describe at most %2 bytes)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>固件信息</source>
        <translation>Firmware information</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>已选文件：</source>
        <translation>Chosen file: </translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+154"/>
        <source>适用硬件名称：</source>
        <translation>For hardware: </translation>
    </message>
    <message>
        <location line="-153"/>
        <source>适用硬件版本：</source>
        <translation>For hardware version: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>固件版本：</source>
        <translation>Firmware version: </translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+164"/>
        <source>固件大小：</source>
        <translation>Firmware size: </translation>
    </message>
    <message>
        <location line="-163"/>
        <source>地址：</source>
        <translation>Address: </translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+9"/>
        <source>载入固件</source>
        <translation>Load firmware</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>写入固件</source>
        <translation>Write firmware</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>固件文件 (*.orq *.bin *.hex *.ihex *.srec *.s19 *.s28 *.s37 *.mot *.elf *.axf);;ORQ固件 (*.orq);;bin固件 (*.bin);;Intel HEX (*.hex *.ihex);;S-record (*.srec *.s19 *.s28 *.s37 *.mot);;ELF (*.elf *.axf);;所有文件 (*)</source>
        <translation>Firmware files (*.orq *.bin *.hex *.ihex *.srec *.s19 *.s28 *.s37 *.mot *.elf *.axf);;ORQ firmware (*.orq);;bin firmware (*.bin);;Intel HEX (*.hex *.ihex);;S-record (*.srec *.s19 *.s28 *.s37 *.mot);;ELF (*.elf *.axf);;All files (*)</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>写入 Mirelo BootLoader</source>
        <translation>Write the Mirelo bootloader</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>写入 Zerava BootLoader</source>
        <translation>Write the Zerava bootloader</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>写入 Zerava OpenPilot 固件</source>
        <translation>Write Zerava OpenPilot firmware</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>写入 Zerava TauLabs 固件</source>
        <translation>Write Zerava TauLabs firmware</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>选择OpenPilot固件文件（bin），经SWD写入Zerava飞控（STM32F407VG）</source>
        <translation>Choose an OpenPilot firmware file (bin) and write it to the Zerava flight controller (STM32F407VG) through SWD</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>选择TauLabs固件文件（bin），经SWD写入Zerava飞控（STM32F407VG）</source>
        <translation>Choose a TauLabs firmware file (bin) and write it to the Zerava flight controller (STM32F407VG) through SWD</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>写入STM32F103C8 &amp;&amp; CB</source>
        <translation>Write STM32F103C8 &amp;&amp; CB</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>写入STM32F407VG</source>
        <translation>Write STM32F407VG</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>烧写工具设置…</source>
        <translation>Programmer settings…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>烧写输出…</source>
        <translation>Programmer output…</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>烧写未完成</source>
        <translation>Programming not finished</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 仍在烧写，现在退出会中断它，目标板上的固件可能不完整。确定退出？</source>
        <translation>%1 is still programming; quitting now interrupts it and the firmware on the board may be incomplete. Quit anyway?</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Bootloader版本：V</source>
        <translation>Bootloader version: V</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="+474"/>
        <source>硬件版本：V</source>
        <translation>Hardware version: V</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="+1"/>
        <source>软件版本：V</source>
        <translation>Software version: V</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>正在读取固件文件……</source>
        <translation>Reading the firmware file...</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+10"/>
        <source>无法载入 %1：%2</source>
        <translation>Cannot load %1: %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>固件名称：</source>
        <translation>Firmware name: </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>适用硬件版本：V</source>
        <translation>For hardware version: V</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>固件版本：V</source>
        <translation>Firmware version: V</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>适用硬件名称：无</source>
        <translation>For hardware: none</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>适用硬件版本：无</source>
        <translation>For hardware version: none</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>固件版本：无</source>
        <translation>Firmware version: none</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>地址：%1（%2）</source>
        <translation>Address: %1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>地址：无（文件中没有地址）</source>
        <translation>Address: none (the file has none)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>已载入固件 %1（%2 字节）</source>
        <translation>Firmware %1 loaded (%2 bytes)</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>请先打开与飞控的连接，再写入固件</source>
        <translation>Open the link to the flight controller first, then write the firmware</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>固件升级失败：%1</source>
        <translation>The firmware update failed: %1</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>找不到烧写程序 OpenOCD（%1）。

请安装 Debian 软件包 openocd，或在“烧写工具设置”中填写 openocd 的完整路径。</source>
        <translation>Cannot find the programmer OpenOCD (%1).

Install the Debian package openocd, or give the full path of openocd in &quot;Programmer settings&quot;.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>找不到烧写程序 J-Link Commander（%1）。

请安装 SEGGER 的 J-Link 软件包（提供 JLinkExe），或在“烧写工具设置”中填写 JLinkExe 的完整路径；使用 ST-Link 等其他烧写器时，请改用 OpenOCD。</source>
        <translation>Cannot find the programmer J-Link Commander (%1).

Install SEGGER&apos;s J-Link package (it provides JLinkExe), or give the full path of JLinkExe in &quot;Programmer settings&quot;; with ST-Link or other probes, use OpenOCD instead.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 仍在运行，请等它结束。</source>
        <translation>%1 is still running; wait for it to finish.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>烧写没有开始。</source>
        <translation>Nothing was programmed.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>开始烧写：%1 %2</source>
        <translation>Programming: %1 %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>选择要烧写的固件</source>
        <translation>Choose the firmware to program</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ORQBootloader固件 (*.orqbl);;bin格式固件 (*.bin);;所有文件 (*)</source>
        <translation>ORQ bootloader firmware (*.orqbl);;Firmware in bin format (*.bin);;All files (*)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>烧写OpenPilot固件后，请使用ORQ官方提供的OpenPilot地面站！</source>
        <translation>After programming OpenPilot firmware, use the OpenPilot ground station provided by ORQ!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>烧写Taulabs固件后，请使用ORQ官方提供的Taulabs地面站！</source>
        <translation>After programming TauLabs firmware, use the TauLabs ground station provided by ORQ!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>选择 Zerava OpenPilot 固件</source>
        <translation>Choose the Zerava OpenPilot firmware</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>选择 Zerava TauLabs 固件</source>
        <translation>Choose the Zerava TauLabs firmware</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>烧写工具：OpenOCD（%1，%2）</source>
        <translation>Programmer: OpenOCD (%1, %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>烧写工具：J-Link Commander（%1）</source>
        <translation>Programmer: J-Link Commander (%1)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>烧写工具设置</source>
        <translation>Programmer settings</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>J-Link Commander（SEGGER J-Link）</source>
        <translation>J-Link Commander (SEGGER J-Link)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OpenOCD（ST-Link、J-Link、CMSIS-DAP 等）</source>
        <translation>OpenOCD (ST-Link, J-Link, CMSIS-DAP, ...)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>烧写程序：</source>
        <translation>Programmer: </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>JLinkExe：</source>
        <translation>JLinkExe: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>openocd：</source>
        <translation>openocd: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OpenOCD 烧写器配置：</source>
        <translation>OpenOCD interface configuration: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>程序名不含路径时在 PATH 中查找。</source>
        <translation>A program name without a path is looked up on PATH.</translation>
    </message>
    <message>
        <location filename="../src/pages/firmware/probe.cpp" line="+52"/>
        <source>烧写成功：%1 正常结束</source>
        <translation>Programming succeeded: %1 finished normally</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>烧写失败：%1 的退出码为 %2，请查看它的输出</source>
        <translation>Programming failed: %1 exited with status %2; see its output</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>烧写失败：%1 异常结束</source>
        <translation>Programming failed: %1 ended abnormally</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>烧写失败：无法启动 %1</source>
        <translation>Programming failed: cannot start %1</translation>
    </message>
    <message>
        <location filename="../src/pages/flight_control/flight_control_page.cpp" line="+11"/>
        <source>注意：请先插入摇杆，再打开“飞行控制”开关。摇杆可以随时插拔，拔出后摇杆通道回到中位。</source>
        <translation>Note: plug in the joystick first, then switch &quot;Flight control&quot; on. The joystick can be plugged and unplugged at any time; unplugged, its channels return to centre.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>摇杆数据</source>
        <translation>Sticks</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>数据反向</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>按键数据</source>
        <translation>Buttons</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>AUX%1 控制方式</source>
        <translation>AUX%1 by</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>摇杆</source>
        <translation>Stick</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>按键</source>
        <translation>Buttons</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>摇杆：不可用（SDL未能启动）</source>
        <translation>Joystick: not available (SDL could not start)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>摇杆：未连接</source>
        <translation>Joystick: not connected</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>摇杆：</source>
        <translation>Joystick: </translation>
    </message>
    <message>
        <location filename="../src/pages/frame_decoder/frame_decoder_page.cpp" line="-29"/>
        <source>帧格式设置</source>
        <translation>Frame layout</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>帧头：AAAA</source>
        <translation>Header: AAAA</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>使能该帧</source>
        <translation>Enable</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>显示该帧</source>
        <translation>Show</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>设置在保存后生效（切换标签也会保存）</source>
        <translation>Saved settings apply (a tab change saves)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>数据容器设置</source>
        <translation>Data slots</translation>
    </message>
    <message>
        <location line="+8"/>
        <location filename="../src/pages/tune/tune_page.cpp" line="+77"/>
        <source>数据来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>帧%1</source>
        <translation>#%1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>数据位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>功能帧显示</source>
        <translation>Function frames</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>误码显示</source>
        <translation>Bad bytes</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>功能码：%1</source>
        <translation>Function: %1</translation>
    </message>
    <message>
        <location filename="../src/pages/help/help_page.cpp" line="+3"/>
        <source>示例代码仅供参考，具体使用还请参考协议和对应下位机程序！</source>
        <translation>The example code is for reference only; see the protocol and the board&apos;s own firmware for the details!</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&lt;h2&gt;欢迎使用ORQzu地面站！&lt;/h2&gt;&lt;p&gt;本程序的说明文档随程序一同提供：每个页面的帮助文档可通过状态栏右下角的帮助按钮打开，通信协议文档与下位机示例代码在“程序设置”页。本程序没有另设网站、论坛或网店；讨论群暂无。&lt;/p&gt;&lt;h3&gt;地面站的四个特点&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;串口速率快：支持1200到500000波特率，也可手动输入任意波特率；&lt;/li&gt;&lt;li&gt;解帧速度快：接收数据在接收线程中即时解帧，任意长度的数据块都不会丢帧；&lt;/li&gt;&lt;li&gt;显示速度快：状态每50毫秒刷新一次，数据到达即可看到；&lt;/li&gt;&lt;li&gt;波形绘制快：波形点成批绘制，长时间记录也保持流畅。&lt;/li&gt;&lt;/ol&gt;&lt;h3&gt;功能说明&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;&lt;b&gt;基本收发&lt;/b&gt;：通用串口终端，以字符或十六进制收发数据。&lt;/li&gt;&lt;li&gt;&lt;b&gt;高级收码&lt;/b&gt;：自定义用户帧（F1~FA）的格式，把字段绑定到20个数据容器并显示。&lt;/li&gt;&lt;li&gt;&lt;b&gt;数据波形&lt;/b&gt;：按帧显示飞控数据或用户数据的波形。&lt;/li&gt;&lt;li&gt;&lt;b&gt;二维波形&lt;/b&gt;：以一个数据为横轴、另一个为纵轴显示。&lt;/li&gt;&lt;li&gt;&lt;b&gt;飞控状态&lt;/b&gt;：姿态仪、高度尺、3D模型、遥控与电机输出、传感器与GPS数据。&lt;/li&gt;&lt;li&gt;&lt;b&gt;飞控设置&lt;/b&gt;：读取和写入18组PID（逐帧校验确认）、传感器校准。&lt;/li&gt;&lt;li&gt;&lt;b&gt;地面站地图&lt;/b&gt;：航线规划工具（外部程序）。&lt;/li&gt;&lt;li&gt;&lt;b&gt;飞行控制&lt;/b&gt;：用游戏摇杆代替遥控器，每20毫秒发送一次控制帧。&lt;/li&gt;&lt;li&gt;&lt;b&gt;EXCEL写入&lt;/b&gt;：把飞行数据记录为CSV文件。&lt;/li&gt;&lt;li&gt;&lt;b&gt;固件升级&lt;/b&gt;：通过Bootloader在线升级飞控固件。&lt;/li&gt;&lt;li&gt;&lt;b&gt;最新动态&lt;/b&gt;：见本页与各页面的帮助文档。&lt;/li&gt;&lt;/ol&gt;&lt;h3&gt;常见问题&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;&lt;b&gt;打开串口失败？&lt;/b&gt; 确认端口号正确、没有被其他程序占用，Linux下当前用户需要有访问串口的权限（dialout组）。&lt;/li&gt;&lt;li&gt;&lt;b&gt;连接后没有数据？&lt;/b&gt; 确认波特率与下位机一致；状态栏“链接状态”1秒内收到数据即显示正常。&lt;/li&gt;&lt;li&gt;&lt;b&gt;“误码”一直亮？&lt;/b&gt; 说明收到的数据不符合协议，检查波特率或关闭“数据校验”排查。&lt;/li&gt;&lt;li&gt;&lt;b&gt;没有开发板可以试用吗？&lt;/b&gt; 可以：用 &lt;code&gt;orq-station --demo&lt;/code&gt; 启动，程序会自动运行内置的虚拟飞控。&lt;/li&gt;&lt;li&gt;&lt;b&gt;PID写入失败？&lt;/b&gt; 每一帧都需要下位机回复CHECK帧确认，参考示例代码中的CHECK回复规则。&lt;/li&gt;&lt;li&gt;&lt;b&gt;固件升级失败？&lt;/b&gt; 需配合ORQ的Bootloader使用，无线链路请选择较小的帧长度。&lt;/li&gt;&lt;li&gt;&lt;b&gt;USB HID设备无法打开？&lt;/b&gt; Linux下需要对 /dev/hidraw* 有读写权限（udev规则）。&lt;/li&gt;&lt;li&gt;&lt;b&gt;设置保存在哪里？&lt;/b&gt; 在“文档”目录下的 ORQ_TC 文件夹中（MainSet.INI 等）。&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;h2&gt;Welcome to the ORQzu Ground Station!&lt;/h2&gt;&lt;p&gt;The documentation comes with the program: the help document of each page opens from the help button at the right of the status bar; the protocol document and the device-side example code are on the &quot;Settings&quot; page. There is no separate web site, forum or shop; no chat group yet.&lt;/p&gt;&lt;h3&gt;Four strengths of the station&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;Fast serial rates: 1200 to 500000 baud, or any rate typed by hand;&lt;/li&gt;&lt;li&gt;Fast decoding: frames are decoded on the receiving thread as they arrive, no frame lost whatever the block size;&lt;/li&gt;&lt;li&gt;Fast display: the status refreshes every 50 ms, data shows as soon as it arrives;&lt;/li&gt;&lt;li&gt;Fast waveforms: points are drawn in batches and stay smooth over long recordings.&lt;/li&gt;&lt;/ol&gt;&lt;h3&gt;What each page does&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;&lt;b&gt;Terminal&lt;/b&gt;: a general serial terminal, sending and receiving as text or hex.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Frame decoder&lt;/b&gt;: the layouts of the user frames (F1~FA), their fields bound to 20 data slots and shown.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Waveforms&lt;/b&gt;: curves of the flight-controller data or the user data, frame by frame.&lt;/li&gt;&lt;li&gt;&lt;b&gt;2-D plot&lt;/b&gt;: one value against another.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Flight status&lt;/b&gt;: attitude indicator, altitude scale, 3-D model, radio and motor outputs, sensor and GPS data.&lt;/li&gt;&lt;li&gt;&lt;b&gt;FC settings&lt;/b&gt;: read and write the 18 PID groups (each frame acknowledged), sensor calibration.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Ground station map&lt;/b&gt;: the route planning tool (a separate program).&lt;/li&gt;&lt;li&gt;&lt;b&gt;Flight control&lt;/b&gt;: a game controller instead of a radio, one control frame every 20 ms.&lt;/li&gt;&lt;li&gt;&lt;b&gt;EXCEL writing&lt;/b&gt;: flight data recorded to CSV files.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Firmware&lt;/b&gt;: update the flight-controller firmware through its bootloader.&lt;/li&gt;&lt;li&gt;&lt;b&gt;What is new&lt;/b&gt;: see this page and the help documents of each page.&lt;/li&gt;&lt;/ol&gt;&lt;h3&gt;Questions&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;&lt;b&gt;The serial port does not open?&lt;/b&gt; Check the port name and that no other program uses it; on Linux the user needs access to serial ports (the dialout group, or the udev rules installed with the station).&lt;/li&gt;&lt;li&gt;&lt;b&gt;Connected but no data?&lt;/b&gt; Check that the baud rate matches the board&apos;s; the &quot;Link&quot; indicator of the status bar turns good when data arrived within a second.&lt;/li&gt;&lt;li&gt;&lt;b&gt;&quot;Errors&quot; stays lit?&lt;/b&gt; The data received does not follow the protocol: check the baud rate, or switch &quot;Checksum&quot; off to investigate.&lt;/li&gt;&lt;li&gt;&lt;b&gt;No board to try it with?&lt;/b&gt; Start it with &lt;code&gt;orq-station --demo&lt;/code&gt;: the built-in simulated flight controller runs by itself.&lt;/li&gt;&lt;li&gt;&lt;b&gt;The PID write fails?&lt;/b&gt; Each frame needs a CHECK reply from the board; see the CHECK reply rule in the example code.&lt;/li&gt;&lt;li&gt;&lt;b&gt;The firmware update fails?&lt;/b&gt; It needs the ORQ bootloader; on radio links choose a smaller frame length.&lt;/li&gt;&lt;li&gt;&lt;b&gt;A USB HID device does not open?&lt;/b&gt; On Linux the user needs read and write access to /dev/hidraw* (udev rules).&lt;/li&gt;&lt;li&gt;&lt;b&gt;Where are the settings kept?&lt;/b&gt; In the ORQ_TC folder of the &quot;Documents&quot; folder (MainSet.INI and others).&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>打开示例代码</source>
        <translation>Open the example code</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <location filename="../src/pages/mavlink/mavlink_page.cpp" line="+6"/>
        <source>信号强度</source>
        <translation>Signal strength</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>在“程序设置”中打开“MavLink”开关后，地面站在接收数据中查找光流传感器的MAVLink 1/2消息（HEARTBEAT、OPTICAL_FLOW、OPTICAL_FLOW_RAD），逐条校验CRC</source>
        <translation>With the &quot;MavLink&quot; switch on (in &quot;Settings&quot;), the station looks for an optical-flow sensor&apos;s MAVLink 1/2 messages (HEARTBEAT, OPTICAL_FLOW, OPTICAL_FLOW_RAD) in the data received, checking each CRC</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>无数据</source>
        <translation>No data</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>消息 %1（MAVLink 2：%2）  OPTICAL_FLOW %3  OPTICAL_FLOW_RAD %4  HEARTBEAT %5  CRC错误 %6  其他消息 %7  最后序号 %8</source>
        <translation>Messages %1 (MAVLink 2: %2)  OPTICAL_FLOW %3  OPTICAL_FLOW_RAD %4  HEARTBEAT %5  CRC errors %6  others %7  last sequence %8</translation>
    </message>
    <message>
        <location filename="../src/pages/pid_settings/pid_settings_page.cpp" line="+9"/>
        <source>保存PID</source>
        <translation>Save PID</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+8"/>
        <source>PID文件 (*.txt);;所有文件 (*)</source>
        <translation>PID files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>载入PID</source>
        <translation>Load PID</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>PID设置</source>
        <translation>PID settings</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>传感器校准</source>
        <translation>Sensor calibration</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>陀螺仪校准</source>
        <translation>Gyro calibration</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>加速度校准</source>
        <translation>Accelerometer calibration</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>罗盘校准</source>
        <translation>Compass calibration</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>气压计校准</source>
        <translation>Barometer calibration</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>“%1”命令</source>
        <translation>the &quot;%1&quot; command</translation>
    </message>
    <message>
        <location line="+8"/>
        <location filename="../src/pages/status/status_page.cpp" line="-75"/>
        <source>飞行模式</source>
        <translation>Flight mode</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>模式%1</source>
        <translation>Mode %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+1"/>
        <source>Val： %1</source>
        <translation>Val: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>姿态微调</source>
        <translation>Attitude trim</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>写入飞控</source>
        <translation>Write to FC</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>读取飞控</source>
        <translation>Read from FC</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>读取PID命令</source>
        <translation>the read-PID command</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>18组PID已保存到 %1</source>
        <translation>The 18 PID groups were saved to %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>已从 %1 载入18组PID（还未写入飞控，按“写入飞控”写入）</source>
        <translation>The 18 PID groups were loaded from %1 (not yet written to the flight controller: press &quot;Write to FC&quot;)</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>飞控中现在的18组PID值将被出厂默认值替换，不能撤销。需要保留的话，请先“读取飞控”并“保存到文件”。

确定恢复默认值？</source>
        <translation>The 18 PID groups now in the flight controller will be replaced by the factory defaults; this cannot be undone. To keep them, first use &quot;Read from FC&quot; and &quot;Save to file&quot;.

Restore the defaults?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>恢复默认PID命令</source>
        <translation>the restore-defaults command</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>已请求飞控恢复默认PID，并读回飞控中的值</source>
        <translation>Asked the flight controller to restore its default PID values, and read back what it now holds</translation>
    </message>
    <message>
        <location line="-191"/>
        <location line="+119"/>
        <source>恢复默认值</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>保存到文件</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>从文件载入</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>把18组PID存为文本文件（每行“组号 P I D”），可备份或分享，也可用 orq pid write 写入</source>
        <translation>Save the 18 PID groups as a text file (one &quot;group P I D&quot; line each) to back up or share; orq pid write can write it too</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>载入“组号 P I D”格式的PID文件（orq pid read 的输出也可以）</source>
        <translation>Load a PID file of &quot;group P I D&quot; lines (the output of orq pid read works too)</translation>
    </message>
    <message>
        <location filename="../src/i18n/errors.cpp" line="-1"/>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <location filename="../src/pages/pid_settings/pid_settings_page.cpp" line="+108"/>
        <source>%1 不是有效的PID文件，%2</source>
        <translation>%1 is not a valid PID file, %2</translation>
    </message>
    <message>
        <location filename="../src/pages/settings/notice_window.cpp" line="+13"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="-335"/>
        <source>特别提醒</source>
        <translation>Please note</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&lt;b&gt;特别提醒：&lt;/b&gt;&lt;br&gt;&lt;b&gt;1. 本程序在持续更新，请确认您使用的是最新版本（当前版本 v4.06，见“帮助信息”页）。&lt;/b&gt;&lt;br&gt;&lt;b&gt;2. 通信协议的问题，请查看程序内的协议文档（程序设置—“通信协议”），它由程序的帧定义直接生成，与解码器完全一致。&lt;/b&gt;&lt;br&gt;&lt;b&gt;3. 发现问题请保存日志面板中的内容与复现步骤，反馈给本项目的维护者。&lt;/b&gt;&lt;br&gt;&lt;b&gt;4. 编写下位机程序时，请参考程序内附带的示例代码（“通信协议下位机示例代码”）。&lt;/b&gt;&lt;br&gt;&lt;b&gt;5. 讨论群：暂无。&lt;/b&gt;</source>
        <translation>&lt;b&gt;Please note:&lt;/b&gt;&lt;br&gt;&lt;b&gt;1. This program is updated continuously; check that you use the newest version (this is v4.06, see the &quot;More - Help&quot; page).&lt;/b&gt;&lt;br&gt;&lt;b&gt;2. For questions on the protocol, see the protocol document in the program (Settings - &quot;Protocol&quot;): it is made from the program&apos;s own frame definitions and matches the decoder exactly.&lt;/b&gt;&lt;br&gt;&lt;b&gt;3. When you find a problem, save the log panel&apos;s contents and the steps that reproduce it, and send them to the maintainers of this project.&lt;/b&gt;&lt;br&gt;&lt;b&gt;4. When you write the board&apos;s firmware, follow the example code that comes with the program (&quot;Protocol example code for the board&quot;).&lt;/b&gt;&lt;br&gt;&lt;b&gt;5. Chat group: none yet.&lt;/b&gt;</translation>
    </message>
    <message>
        <location filename="../src/pages/settings/settings_page.cpp" line="-166"/>
        <source>  ORQzu地面站</source>
        <translation>  ORQzu Ground Station</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>通信连接设置</source>
        <translation>Link settings</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>串口设置</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>端口号</source>
        <translation>Port</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <location filename="../src/pages/logs/logs_page.cpp" line="-105"/>
        <location line="+42"/>
        <location line="+3"/>
        <source>飞行记录</source>
        <translation>Flight logs</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>筛选：记录名、端口、硬件……</source>
        <translation>Filter: log name, port, hardware...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>记录</source>
        <translation>Log</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>连接</source>
        <translation>Link</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="+27"/>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>硬件</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>软件版本</source>
        <translation>Software</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>帧数</source>
        <translation>Frames</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>坏字节</source>
        <translation>Bad bytes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>校验错误</source>
        <translation>Checksum errors</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>解锁时长</source>
        <translation>Armed</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>最高高度/m</source>
        <translation>Max altitude/m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>最低电压/V</source>
        <translation>Min voltage/V</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>最大电流/A</source>
        <translation>Max current/A</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>GPS定位</source>
        <translation>GPS fix</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>地面站格式（EXCEL页的字段和触发）</source>
        <translation>Station&apos;s form (the EXCEL page&apos;s fields and trigger)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>纯CSV（数据工具读取，EXCEL页的字段和触发）</source>
        <translation>Plain CSV for data tools (the EXCEL page&apos;s fields and trigger)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>标为保留的记录不会因超出上限被删除；再按一次取消</source>
        <translation>Logs marked to keep are never removed for the limits; press again to unmark</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>正在读取飞行记录……</source>
        <translation>Reading the flight logs...</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>记录中</source>
        <translation>recording</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>完整</source>
        <translation>complete</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>中断</source>
        <translation>cut off</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>有</source>
        <translation>yes</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>无</source>
        <translation>no</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>，保留</source>
        <translation>, kept</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>%1 个记录，共 %2</source>
        <translation>%1 logs, %2 in all</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>回放前请先断开当前连接</source>
        <translation>Close the current link before replaying</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>导出CSV：采集文件没有定时器，每个姿态帧（Angle-ROL）写一行</source>
        <translation>CSV export: a capture has no timer; a row for each attitude report (Angle-ROL)</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>飞行记录已导出到 %1（%2 行）</source>
        <translation>Flight log exported to %1 (%2 rows)</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>正在记录的记录不能删除；结束连接后再删除</source>
        <translation>The log being recorded cannot be deleted; close the link first</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>删除 %1 个飞行记录？删除后无法恢复。</source>
        <translation>Delete %1 flight logs? They cannot be brought back.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>其中 %1 个标为保留。</source>
        <translation> %1 of them are marked to keep.</translation>
    </message>
    <message>
        <location filename="../src/pages/settings/settings_page.cpp" line="+6"/>
        <source>UDP设置</source>
        <translation>UDP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TCP设置</source>
        <translation>TCP</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>USB_HID设置</source>
        <translation>USB HID</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>设备：</source>
        <translation>Device: </translation>
    </message>
    <message>
        <location line="+18"/>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>回放设置</source>
        <translation>Replay</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>录制文件（.orqcap）或原始字节文件</source>
        <translation>A recording (.orqcap) or a file of raw bytes</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>选择回放文件</source>
        <translation>Choose a file to replay</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>录制文件 (*.orqcap);;所有文件 (*)</source>
        <translation>Recordings (*.orqcap);;All files (*)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>上位机设置</source>
        <translation>Station settings</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>数据校验</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>视觉控制</source>
        <translation>Vision control</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>通信协议</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>通信协议下位机示例代码</source>
        <translation>Protocol example code for the board</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>3D模型</source>
        <translation>3-D model</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>模型1</source>
        <translation>Model 1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>模型2</source>
        <translation>Model 2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>拔出后自动重连</source>
        <translation>Reconnect after unplugging</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>USB串口或HID设备拔出后60秒内重新插入时自动重新连接</source>
        <translation>Reconnect by itself when a USB serial adapter or HID device is plugged back in within 60 s</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>自动记录飞行</source>
        <translation>Log flights</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>连接打开并收到数据时，把收到的全部数据记录到工作文件夹的 logs 中，在“飞行记录”页查看</source>
        <translation>While a link is open and data comes, everything received is logged into logs/ of the working folder; see the &quot;Flight logs&quot; page</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>最多 </source>
        <translation>at most </translation>
    </message>
    <message>
        <location line="+5"/>
        <source> 天</source>
        <translation> days</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>不限天数</source>
        <translation>no day limit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>超过上限时先删除最早的记录；标为“保留”的和正在记录的从不删除</source>
        <translation>Beyond the limits the oldest logs go first; never those marked to keep or the one being recorded</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>MAVLink输出</source>
        <translation>MAVLink output</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>连接打开时，把飞控作为MAVLink 2飞行器经UDP提供给地面站：遥测、PID参数和校准</source>
        <translation>While the link is open, present the board to ground stations as a MAVLink 2 vehicle over UDP: telemetry, PID parameters and calibrations</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>地面站监听的地址和端口（IP地址:端口）</source>
        <translation>Where the ground station listens (IP address:port)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>系统 </source>
        <translation>system </translation>
    </message>
    <message>
        <location line="+10"/>
        <source>界面语言 / Language</source>
        <translation>界面语言 / Language</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>跟随系统</source>
        <translation>System language</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>重新启动地面站后生效</source>
        <translation>Takes effect when the station starts again</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>界面语言将在重新启动地面站后切换为%1</source>
        <translation>The language changes to %1 when the station starts again</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>界面语言选择为“%1”，与现在的界面语言相同</source>
        <translation>Language &quot;%1&quot; chosen: the window already speaks it</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>上位机版本：V4.00</source>
        <translation>Station version: V4.00</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>上位机协议版本：V4.00</source>
        <translation>Station protocol version: V4.00</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>硬件名称：RIROV</source>
        <translation>Hardware: RIROV</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>硬件版本：V0.00</source>
        <translation>Hardware version: V0.00</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>软件版本：V0.00</source>
        <translation>Software version: V0.00</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>软件协议版本：V0.00</source>
        <translation>Software protocol version: V0.00</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>读取下位机信息</source>
        <translation>Read board information</translation>
    </message>
    <message>
        <location line="+220"/>
        <source>软件协议版本：V</source>
        <translation>Software protocol version: V</translation>
    </message>
    <message>
        <location filename="../src/pages/status/scene3d.cpp" line="+85"/>
        <source>3D场景无法加载：</source>
        <translation>The 3-D scene could not be loaded: </translation>
    </message>
    <message>
        <location line="-45"/>
        <source>当前显示环境没有OpenGL（例如无显卡的远程会话或无界面运行），3D模型无法显示；页面上的其余数据照常刷新。</source>
        <translation>This display has no OpenGL (for example a remote session without a graphics card, or running headless), so the 3-D model cannot be shown; the rest of the page refreshes as usual.</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>鼠标滚轮缩放，按住鼠标右键拖动改变视角</source>
        <translation>Mouse wheel zooms; drag with the right button held to turn the view</translation>
    </message>
    <message>
        <location filename="../src/pages/status/status_logic.cpp" line="-3"/>
        <source>姿态</source>
        <translation>Attitude</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>定高</source>
        <translation>Alt hold</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>定点</source>
        <translation>Pos hold</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>未定位</source>
        <translation>No fix</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>推算定位</source>
        <translation>Dead reck.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>2D定位</source>
        <translation>2D fix</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>3D定位</source>
        <translation>3D fix</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>GNSS+推算</source>
        <translation>GNSS+DR</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>仅授时</source>
        <translation>Time only</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>状态%1</source>
        <translation>State %1</translation>
    </message>
    <message>
        <location filename="../src/pages/status/status_page.cpp" line="+0"/>
        <source>锁定状态</source>
        <translation>Arming</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>GPS状态</source>
        <translation>GPS</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>高度</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>水平速度</source>
        <translation>H speed</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>垂直速度</source>
        <translation>V speed</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>接收机</source>
        <translation>Receiver</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>飞机接收到的控制数据</source>
        <translation>The control values the aircraft receives</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>电机输出</source>
        <translation>Motor outputs</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>传感器数据</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>双击发送校准命令</source>
        <translation>Double-click to send the calibration command</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>气压高度</source>
        <translation>Baro alt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>超声高度</source>
        <translation>Sonar alt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>速度-X</source>
        <translation>Speed X</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>速度-Y</source>
        <translation>Speed Y</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>速度-Z</source>
        <translation>Speed Z</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>电压</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>电流</source>
        <translation>Current</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>GPS信息</source>
        <translation>GPS</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>定位状态</source>
        <translation>Fix</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>卫星数量</source>
        <translation>Satellites</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>GPS高度</source>
        <translation>GPS alt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>GPS速度</source>
        <translation>GPS speed</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>速度朝向</source>
        <translation>Course</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>3D模型渲染较慢（每帧约%1毫秒，可能为软件渲染），已降为每秒%2帧</source>
        <translation>The 3-D model renders slowly (about %1 ms a frame, probably in software); now drawn at %2 frames a second</translation>
    </message>
    <message>
        <location filename="../src/pages/terminal/basic_terminal_page.cpp" line="-91"/>
        <source>无校验</source>
        <translation>No check</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>SUM校验</source>
        <translation>SUM</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>不附加校验</source>
        <translation>Nothing appended</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>附加1字节：前面所有字节之和的低8位（与本协议帧的SUM相同）</source>
        <translation>One byte appended: the low 8 bits of the sum of all bytes before it (the SUM of this protocol&apos;s frames)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>附加2字节：CRC-16/ARC，高字节在前（与本协议的固件CRC相同）</source>
        <translation>Two bytes appended: CRC-16/ARC, high byte first (the firmware CRC of this protocol)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>附加2字节：CRC-16/MODBUS，低字节在前（与Modbus RTU相同）</source>
        <translation>Two bytes appended: CRC-16/MODBUS, low byte first (as in Modbus RTU)</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>接收文本 (*.txt)</source>
        <translation>Received text (*.txt)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>原始数据 (*.bin)</source>
        <translation>Raw bytes (*.bin)</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+95"/>
        <location line="+13"/>
        <source>保存接收</source>
        <translation>Save received</translation>
    </message>
    <message>
        <location line="-91"/>
        <source>发送%1</source>
        <translation>Send %1</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>HEX发送时附加的校验</source>
        <translation>Check appended when sending hex</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>发送时附加在数据后的校验字节</source>
        <translation>Check bytes appended to the data when sending</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>自动发送</source>
        <translation>Auto send</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>  间隔</source>
        <translation>  every</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>接收设置</source>
        <translation>Receive</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>HEX格式</source>
        <translation>HEX</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>CHR格式</source>
        <translation>Text</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>按UTF-8显示；控制字符显示为框内的两位十六进制值（如 00 表示0x00），无效字节显示为 �</source>
        <translation>Shown as UTF-8; control characters show as their two hex digits in a small frame (00 for 0x00), invalid bytes as �</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>始终收码显示</source>
        <translation>Always receive</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>切换到其他页面时也继续接收显示</source>
        <translation>Keep receiving and showing while another page is shown</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>把接收区的文本，或收到的原始字节（最新8MB），保存到文件</source>
        <translation>Save the text of the receive area, or the raw bytes received (the newest 8 MB), to a file</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>接收区保留最新的%1M个字符，更早的内容滚出显示区；“保存接收”可保存最新8MB的原始数据</source>
        <translation>The receive area keeps the newest %1 M characters, older text scrolls out; &quot;Save received&quot; saves the newest 8 MB of raw bytes</translation>
    </message>
    <message>
        <location line="+105"/>
        <source>已接收 %1 字节</source>
        <translation>%1 bytes received</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>，显示区已滚出最早的 %1 字节</source>
        <translation>, the first %1 bytes have scrolled out of the display</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>，原始数据只保留最新的 %1 字节</source>
        <translation>, only the newest %1 raw bytes are kept</translation>
    </message>
    <message>
        <location filename="../src/pages/wave2d/wave2d_page.cpp" line="+15"/>
        <source>X轴数据</source>
        <translation>X axis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Y轴数据</source>
        <translation>Y axis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>刷新频率</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>保留点数</source>
        <translation>Points kept</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>开始/暂停</source>
        <translation>Start/pause</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location filename="../src/pages/wave_fc/flight_wave_page.cpp" line="+19"/>
        <source>飞控数据</source>
        <translation>FC data</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>用户数据</source>
        <translation>User data</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关</source>
        <translation>Off</translation>
    </message>
    <message>
        <location filename="../src/pages/wave_timed/timed_wave_page.cpp" line="-58"/>
        <location line="+65"/>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>点击切换波形绘制开关</source>
        <translation>Click to switch plotting on or off</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>刷新间隔/ms</source>
        <translation>Interval/ms</translation>
    </message>
    <message>
        <location filename="../src/protocol/firmware.cpp" line="+19"/>
        <source>固件文件不完整：文件头之后没有固件数据</source>
        <translation>The firmware file is incomplete: no firmware after the header</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>固件文件为空</source>
        <translation>The firmware file is empty</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>无线NRF24L01（帧长度32Byte）</source>
        <translation>NRF24L01 radio (32-byte frames)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无线串口（蓝牙、433模块、WIFI模块等，帧长度50Byte）</source>
        <translation>Radio serial (Bluetooth, 433 MHz, Wi-Fi modules..., 50-byte frames)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>USB_HID（帧长度64Byte）</source>
        <translation>USB HID (64-byte frames)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>有线串口（串口芯片、虚拟串口等，帧长度256Byte）</source>
        <translation>Wired serial (serial chips, virtual serial ports..., 256-byte frames)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>自定义（请手动设置帧长度）</source>
        <translation>Custom (set the frame length by hand)</translation>
    </message>
    <message>
        <location filename="../src/protocol/frames.cpp" line="-1"/>
        <source>其他硬件</source>
        <translation>Other hardware</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ORQMirelo微型四轴</source>
        <translation>ORQMirelo micro quad</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ORQTosqua微型六轴</source>
        <translation>ORQTosqua micro hexa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ORQ微型八轴</source>
        <translation>ORQ micro octo</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ORQ平衡车</source>
        <translation>ORQ balancing car</translation>
    </message>
    <message>
        <location filename="../src/widgets/terminal_view.cpp" line="+501"/>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <location filename="../src/wavechart/wave_settings_dialog.cpp" line="+25"/>
        <source>ORQzu地面站--波形设置</source>
        <translation>ORQzu Ground Station - waveform settings</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>缩放</source>
        <translation>Scale</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>曲线%1</source>
        <translation>Curve %1</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>X轴PointNum</source>
        <translation>X axis PointNum</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>操作说明：
1、双击波形显示区域，可以快速打开或关闭波形开关栏。</source>
        <translation>How to use:
1. Double-click the chart to show or hide the curve switches.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>默认</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>“LineWith”必须是1到20之间的整数，而不是“%1”。</source>
        <translation>&quot;LineWith&quot; must be a whole number from 1 to 20, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <location filename="../src/wavechart/wave_view.cpp" line="+116"/>
        <source>数值显示</source>
        <translation>Values</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>读取</source>
        <translation>Open</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>全显</source>
        <translation>Show all</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>回到最新 ▶|</source>
        <translation>Newest ▶|</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>波形没有跟随最新数据；点击或按End键回到最新数据并继续跟随</source>
        <translation>The chart is not following the newest data; click or press End to go back to it and follow again</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <location filename="../src/pages/logs/logs_page.cpp" line="-257"/>
        <location filename="../src/pages/tune/tune_page.cpp" line="+89"/>
        <location line="+38"/>
        <location filename="../src/wavechart/wave_view.cpp" line="+2"/>
        <location line="+503"/>
        <source>导出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <location filename="../src/wavechart/wave_view.cpp" line="-502"/>
        <location line="+517"/>
        <source>导出图片</source>
        <translation>Export image</translation>
    </message>
    <message>
        <location line="-511"/>
        <source>页宽</source>
        <translation>Page width</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>一页显示的采样点数，回车生效</source>
        <translation>Samples on one page; Enter applies</translation>
    </message>
    <message>
        <location line="+236"/>
        <source>ORQzu地面站--波形</source>
        <translation>ORQzu Ground Station - waveform</translation>
    </message>
    <message>
        <location line="+275"/>
        <source>波形图片已导出到 %1</source>
        <translation>Chart picture exported to %1</translation>
    </message>
    <message>
        <location filename="../src/i18n/errors.cpp" line="+8"/>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../src/wavechart/wave_view.cpp" line="-84"/>
        <source>无法写入图片 %1</source>
        <translation>Cannot write the image %1</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>保存波形</source>
        <translation>Save waveform</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>正在保存波形……</source>
        <translation>Saving the chart...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>波形已保存到 %1</source>
        <translation>Chart saved to %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>波形未能保存：</source>
        <translation>The waveform was not saved: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>读取波形</source>
        <translation>Open waveform</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>正在读取波形……</source>
        <translation>Reading the chart...</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>波形文件未能读取，波形保持不变：</source>
        <translation>The waveform file could not be read; the chart is unchanged: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>已读取波形文件 %1</source>
        <translation>Chart file %1 read</translation>
    </message>
    <message>
        <location filename="../src/pages/logs/logs_page.cpp" line="+216"/>
        <location filename="../src/wavechart/wave_view.cpp" line="+13"/>
        <source>正在导出CSV……</source>
        <translation>Exporting CSV...</translation>
    </message>
    <message>
        <location filename="../src/wavechart/wave_view.cpp" line="+2"/>
        <source>波形数据已导出到 %1</source>
        <translation>Chart data exported to %1</translation>
    </message>
    <message>
        <location filename="../src/pages/logs/logs_page.cpp" line="+10"/>
        <location filename="../src/wavechart/wave_view.cpp" line="+0"/>
        <source>CSV未能导出：</source>
        <translation>CSV not exported: </translation>
    </message>
    <message>
        <location filename="../src/widgets/widgets.cpp" line="+311"/>
        <source>ORQ广告条</source>
        <translation>ORQ banner</translation>
    </message>
    <message>
        <location filename="../src/protocol/firmware_files.cpp" line="+81"/>
        <source>数据从 0x%1 到 0x%2，共 %3 字节（含空隙），超出一次升级能写入的 %4 字节</source>
        <translation>the data runs from 0x%1 to 0x%2, %3 bytes with the gaps, more than the %4 bytes an upload can write</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>文件中没有任何数据</source>
        <translation>the file holds no data</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>数据超出32位地址（结束于 0x%1）</source>
        <translation>the data goes beyond 32-bit addresses (it ends at 0x%1)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>第 %1 行：地址 0x%2 已有不同的数据</source>
        <translation>line %1: address 0x%2 already holds different data</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>两个段在地址 0x%1 重叠，数据不同</source>
        <translation>two segments overlap at address 0x%1 with different data</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>没有结束记录：文件不完整</source>
        <translation>no end record: the file is incomplete</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>第 %1 行：校验和错误（记录中为 %2，应为 %3）</source>
        <translation>line %1: wrong checksum (%2 in the record, %3 expected)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>第 %1 行：结束记录之后还有内容</source>
        <translation>line %1: there is more after the end record</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>第 %1 行不是Intel HEX记录</source>
        <translation>line %1 is not an Intel HEX record</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>第 %1 行：记录说有 %2 个数据字节，实有 %3 个</source>
        <translation>line %1: the record says %2 data bytes and holds %3</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>第 %1 行：类型 %2 的记录应有 %3 个数据字节</source>
        <translation>line %1: a record of type %2 has %3 data bytes</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>第 %1 行：未知的记录类型 %2</source>
        <translation>line %1: unknown record type %2</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>第 %1 行不是S-record记录</source>
        <translation>line %1 is not an S-record</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>第 %1 行：记录说有 %2 个字节，实有 %3 个</source>
        <translation>line %1: the record says %2 bytes and holds %3</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>第 %1 行：类型 S%2 的记录不完整或不存在</source>
        <translation>line %1: a record of type S%2 that is incomplete or does not exist</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>第 %1 行：记录数为 %2，之前实有 %3 条数据记录</source>
        <translation>line %1: the count says %2 records, the file has %3 data records before it</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>ELF文件已损坏或不完整</source>
        <translation>the ELF file is damaged or incomplete</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>不是可执行的ELF文件（ELF类型 %1；目标文件 .o 需要先链接）</source>
        <translation>not an executable ELF file (ELF type %1; an object file .o must be linked first)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>ELF文件中没有可载入的段</source>
        <translation>the ELF file has no loadable segment</translation>
    </message>
    <message>
        <location filename="../src/pages/tune/tune_page.cpp" line="-204"/>
        <location line="+72"/>
        <source>调参分析</source>
        <translation>Tuning</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>选择采集文件</source>
        <translation>Choose a capture file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采集文件 (*.orqcap);;所有文件 (*)</source>
        <translation>Capture files (*.orqcap);;All files (*)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>实时数据</source>
        <translation>Live data</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>采集文件</source>
        <translation>Capture file</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>最近 </source>
        <translation>last </translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+13"/>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>*.orqcap：程序设置页“录制”保存的采集文件</source>
        <translation>*.orqcap: a capture made with &quot;Record&quot;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>结尾</source>
        <translation>end</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>自动刷新</source>
        <translation>Auto refresh</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>每2秒用最新的数据重新计算当前的分析</source>
        <translation>Compute the shown analysis again from the newest data every 2 s</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>分段</source>
        <translation>Segment</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>自动</source>
        <translation>auto</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>每段的采样数：越长频率分辨率越高，平均的段越少</source>
        <translation>Samples per segment: longer gives finer frequencies and fewer segments to average</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>计算频谱</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+38"/>
        <source>导出PNG</source>
        <translation>Export PNG</translation>
    </message>
    <message>
        <location line="-32"/>
        <source>频率/Hz</source>
        <translation>Frequency/Hz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>功率谱密度/dB</source>
        <translation>Power spectral density/dB</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>峰值频率/Hz</source>
        <translation>Peak/Hz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>电平/dB</source>
        <translation>Level/dB</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>噪声频谱</source>
        <translation>Noise spectrum</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>输入（设定值）</source>
        <translation>Input (setpoint)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>输出（响应）</source>
        <translation>Output (response)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>计算阶跃响应</source>
        <translation>Step response</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>时间/ms</source>
        <translation>Time/ms</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>响应（稳态为1）</source>
        <translation>Response (settled = 1)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>阶跃响应</source>
        <translation>Step response</translation>
    </message>
    <message>
        <location line="+74"/>
        <source>请至少选择一个字段</source>
        <translation>Choose at least one field</translation>
    </message>
    <message>
        <location line="-18"/>
        <source>请选择采集文件</source>
        <translation>Choose a capture file</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>正在计算频谱……</source>
        <translation>Computing the spectrum...</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>%1：采样率 %2 Hz，%3 个采样，分段 %4（%5 段平均），分辨率 %6 Hz</source>
        <translation>%1: %2 Hz sample rate, %3 samples, segment %4 (%5 averaged), resolution %6 Hz</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>正在计算阶跃响应……</source>
        <translation>Computing the step response...</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>上升时间 %1&#x3000;超调 %2 %&#x3000;调节时间（±5%）%3&#x3000;延迟 %4
%5 个窗口，采样率 %6 Hz</source>
        <translation>Rise %1   overshoot %2 %   settling (±5%) %3   delay %4
%5 windows, %6 Hz sample rate</translation>
    </message>
    <message>
        <location line="+36"/>
        <location line="+18"/>
        <source>未能导出：</source>
        <translation>Not exported: </translation>
    </message>
    <message>
        <location line="-15"/>
        <location line="+18"/>
        <source>已导出到 %1</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <location filename="../src/station/flight_log.cpp" line="+49"/>
        <source>飞行记录无法写入，本次不自动记录：%1</source>
        <translation>The flight log cannot be written; not logging this link: %1</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>开始飞行记录：%1</source>
        <translation>Flight log started: %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>飞行记录已停止：%1；此前记下的内容保留在文件中</source>
        <translation>Flight log stopped: %1; what was logged before stays in the file</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>飞行记录的摘要无法写入：%1</source>
        <translation>The flight log summary cannot be written: %1</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>磁盘剩余空间不足 %1 MiB：飞行记录已暂停，空间够用时继续</source>
        <translation>Less than %1 MiB free on the disk: flight logging paused until there is room</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>磁盘空间已够用：飞行记录继续</source>
        <translation>Room on the disk again: flight logging goes on</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>飞行记录超出保留上限，已删除最早的：%1</source>
        <translation>Flight logs over their limits: removed the oldest, %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>飞行记录无法删除：%1</source>
        <translation>A flight log cannot be removed: %1</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>飞行记录结束：%1（%2 帧）</source>
        <translation>Flight log ended: %1 (%2 frames)</translation>
    </message>
    <message>
        <location filename="../src/link/mavlink_bridge.cpp" line="+24"/>
        <location filename="../src/pages/settings/settings_page.cpp" line="-111"/>
        <source>MAVLink输出地址“%1”不是“IP地址:端口”</source>
        <translation>The MAVLink output address &quot;%1&quot; is not &quot;IP address:port&quot;</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>MAVLink系统编号%1不在1到255之间</source>
        <translation>The MAVLink system id %1 is not between 1 and 255</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>MAVLink输出无法打开UDP端口：%1</source>
        <translation>MAVLink output cannot open a UDP port: %1</translation>
    </message>
    <message>
        <location filename="../src/protocol/mavlink_vehicle.cpp" line="+48"/>
        <source>陀螺仪</source>
        <translation>gyroscope</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>磁力计</source>
        <translation>magnetometer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>气压计</source>
        <translation>barometer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>加速度计</source>
        <translation>accelerometer</translation>
    </message>
    <message>
        <location line="+279"/>
        <source>MAVLink：没有参数%1，未写入</source>
        <translation>MAVLink: there is no parameter %1; nothing written</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>MAVLink：飞控没有回报全部PID，地面站只收到已回报的参数</source>
        <translation>MAVLink: the board did not report all PID values; the ground station got only those reported</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>MAVLink：参数%1的值%2不是0到65535的整数，未写入</source>
        <translation>MAVLink: %2 for parameter %1 is not a whole number from 0 to 65535; nothing written</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>MAVLink：飞控没有回报参数%1所在的PID帧，未写入</source>
        <translation>MAVLink: the board did not report the PID frame holding %1; nothing written</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>MAVLink：地面站把参数%1从%2改为%3</source>
        <translation>MAVLink: the ground station changes %1 from %2 to %3</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>MAVLink：参数%1现在无法写入（连接未打开或正在进行其他写入），仍为%2</source>
        <translation>MAVLink: %1 cannot be written now (the link is closed or another write is under way); it is still %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>MAVLink：参数%1已写入飞控，值为%2</source>
        <translation>MAVLink: %1 written to the board, now %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>MAVLink：飞控没有确认参数%1的写入，仍为%2</source>
        <translation>MAVLink: the board did not confirm the write of %1; it is still %2</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>MAVLink：现在没有飞控接收命令（正在回放），不执行地面站请求的校准</source>
        <translation>MAVLink: no board takes commands now (a replay is playing); the ground station's calibration is not carried out</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>MAVLink：飞行器已解锁，不执行地面站请求的校准</source>
        <translation>MAVLink: the craft is armed; the ground station&apos;s calibration is not carried out</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>MAVLink：地面站请求%1校准，已发送给飞控</source>
        <translation>MAVLink: the ground station asked for the %1 calibration; sent to the board</translation>
    </message>
</context>
</TS>
