/*
 * Builds the flight-control page: ten channel sliders with value labels, an axis choice and a
 * reverse box per channel, and six AUX boxes that pick stick or button. The constructor loads the
 * saved mapping into these editors, and from then on the editors are the only copy; mapping()
 * reads them back on every update. Each update polls GameInput and starts from the sliders'
 * current values. updateRcChannels then rewrites those values from the mapping, axes and buttons,
 * and the result goes back onto the sliders. A frame is sent only while the station's flight
 * control is on. closing stops the timer and writes the editors' mapping into the settings file.
 */
#include "flight_control_page.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "commands.h"
#include "game_input.h"
#include "ini_file.h"
#include "settings_files.h"
#include "station.h"
#include "widgets.h"

namespace orq {

ORQ_PAGE_ROW(flight_control) = {QT_TRANSLATE_NOOP("orq", "飞行控制"), nullptr, "TabSheet_control", "HELP_CONTROL", 70,
                                makePage<FlightControlPage>};

namespace {
const QString kSettingsFile = QString::fromLatin1(control_set::kFile);
}

FlightControlPage::FlightControlPage(Station& st, QWidget* parent) : Page(st, parent), input_(new GameInput(this)) {
    setObjectName(QStringLiteral("TForm_control"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* notice = new QLabel(QCoreApplication::translate("orq", "注意：请先插入摇杆，再打开“飞行控制”开关。摇杆可以随时插拔，拔出后摇杆通道回到中位。"), this);
    notice->setStyleSheet(QStringLiteral("color: #e0a030; font-weight: bold;"));
    notice->setWordWrap(true);  // a longer translation takes two lines, not a wider window
    top->addWidget(notice, 1);
    controller = new QLabel(this);
    top->addWidget(controller);
    v->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    // One column per channel: the name in row 0, the slider in row 1 and the value label in row 2.
    for (int c = 0; c < kRcChannels; ++c) {
        const QString lower = QString::fromLatin1(rcChannelName(c)).toLower();
        auto* name = new QLabel(QString::fromLatin1(rcChannelName(c)), this);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 0, c);
        slider[c] = new QSlider(Qt::Vertical, this);
        slider[c]->setObjectName(QStringLiteral("AdvTrackBar_") + lower);
        // QSlider clamps setValue to this 1000..2000 range, so any channel value written back by
        // update() is held inside it on the slider.
        slider[c]->setRange(1000, 2000);
        slider[c]->setValue(kRcCentre);
        slider[c]->setMinimumHeight(160);
        grid->addWidget(slider[c], 1, c, Qt::AlignHCenter);
        value[c] = new QLabel(QString::number(kRcCentre), this);
        value[c]->setAlignment(Qt::AlignCenter);
        grid->addWidget(value[c], 2, c);
        // The label follows the slider, so update() only has to move the sliders for the numbers
        // to change too.
        connect(slider[c], &QSlider::valueChanged, value[c], [l = value[c]](int x) { setTextIfChanged(l, QString::number(x)); });
    }
    grid->setRowStretch(1, 1);
    v->addLayout(grid, 1);

    auto* stick = new QGroupBox(QCoreApplication::translate("orq", "摇杆数据"), this);
    auto* sg = new QGridLayout(stick);
    for (int c = 0; c < kRcChannels; ++c) {
        const QString lower = QString::fromLatin1(rcChannelName(c)).toLower();
        axis[c] = new QComboBox(stick);
        axis[c]->setObjectName(QStringLiteral("cbb_joy_") + lower);
        axis[c]->setProperty("compact", true);
        // Axes are added in index order, so a combo's current index is the axis number itself;
        // setMapping and mapping() rely on this.
        for (int a = 0; a < kRcAxes; ++a) axis[c]->addItem(QString::fromLatin1(rcAxisName(a)));
        reverse[c] = new QCheckBox(QCoreApplication::translate("orq", "数据反向"), stick);
        reverse[c]->setObjectName(QStringLiteral("chk_joy_f_") + lower);
        sg->addWidget(axis[c], 0, c);
        sg->addWidget(reverse[c], 1, c);
    }
    v->addWidget(stick);

    auto* buttons = new QGroupBox(QCoreApplication::translate("orq", "按键数据"), this);
    auto* bg = new QGridLayout(buttons);
    // Six AUX boxes; in each button group, id 0 is stick and id 1 is button, and checkedId() is
    // stored directly as auxType.
    for (int a = 0; a < 6; ++a) {
        auto* box = new QGroupBox(QCoreApplication::translate("orq", "AUX%1 控制方式").arg(a + 1), buttons);
        box->setObjectName(QStringLiteral("rdg_control_type_aux%1").arg(a + 1));
        auto* bl = new QGridLayout(box);
        mode[a] = new QButtonGroup(this);
        auto* byStick = new QRadioButton(QCoreApplication::translate("orq", "摇杆"), box);
        auto* byButton = new QRadioButton(QCoreApplication::translate("orq", "按键"), box);
        mode[a]->addButton(byStick, 0);
        mode[a]->addButton(byButton, 1);
        byStick->setChecked(true);
        bl->addWidget(byStick, 0, 0);
        bl->addWidget(byButton, 0, 1);
        button[a] = new QComboBox(box);
        button[a]->setObjectName(QStringLiteral("cbb_button_aux%1").arg(a + 1));
        // Button1..N in order, so the combo index is the button number that auxButton stores.
        for (int b = 0; b < kRcButtons; ++b) button[a]->addItem(QStringLiteral("Button%1").arg(b + 1));
        bl->addWidget(button[a], 1, 0, 1, 2);
        bg->addWidget(box, 0, a);
    }
    v->addWidget(buttons);

    IniFile ini;
    st.loadSettingsFile(ini, kSettingsFile);
    RcMapping m;
    m.load(ini);
    setMapping(m);

    timer.setObjectName(QStringLiteral("tim_updata"));
    // One frame every 20 ms on the dot: the board's failsafe watches the gaps.
    timer.setTimerType(Qt::PreciseTimer);
    // 20 ms gives 50 frames a second.
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &FlightControlPage::update);
    // The timer runs only while the station's flight-control switch is on; the page never starts
    // it any other way.
    connect(&st, &Station::flightControlChanged, this, [this](bool on) {
        if (on)
            timer.start();
        else
            timer.stop();
    });
    connect(input_, &GameInput::controllerChanged, this, &FlightControlPage::showController);
    showController(input_->controllerName());
    // While the page is shown with flight control off, the controller is
    // still read (a stick plugged in is named, the sliders show the
    // sticks): nothing is sent until the switch goes on.
    connect(&st, &Station::refreshTick, this, [this] {
        // This path drives update() only when the timer is idle, so the two never both poll.
        // update() still checks flightControl() before sending.
        if (isCurrentPage() && !timer.isActive()) update();
    });
}

FlightControlPage::~FlightControlPage() = default;

void FlightControlPage::showController(const QString& name) {
    // Three states: SDL failed to start, no controller (empty name), or a named controller.
    if (!input_->available())
        controller->setText(QCoreApplication::translate("orq", "摇杆：不可用（SDL未能启动）"));
    else
        controller->setText(name.isEmpty() ? QCoreApplication::translate("orq", "摇杆：未连接") : QCoreApplication::translate("orq", "摇杆：") + name);
}

void FlightControlPage::setMapping(const RcMapping& m) {
    for (int c = 0; c < kRcChannels; ++c) {
        const int a = m.axis[static_cast<size_t>(c)];
        // An axis index outside 0..kRcAxes-1 becomes -1, which leaves the combo blank; mapping()
        // then reads -1 back.
        axis[c]->setCurrentIndex(a >= 0 && a < kRcAxes ? a : -1);
        reverse[c]->setChecked(m.reverse[static_cast<size_t>(c)]);
    }
    for (int a = 0; a < 6; ++a) {
        const int b = m.auxButton[static_cast<size_t>(a)];
        button[a]->setCurrentIndex(b >= 0 && b < kRcButtons ? b : -1);
        checkOnly(mode[a], m.auxType[static_cast<size_t>(a)]);
    }
}

RcMapping FlightControlPage::mapping() const {
    RcMapping m;
    for (int c = 0; c < kRcChannels; ++c) {
        m.axis[static_cast<size_t>(c)] = axis[c]->currentIndex();
        m.reverse[static_cast<size_t>(c)] = reverse[c]->isChecked();
    }
    for (int a = 0; a < 6; ++a) {
        m.auxButton[static_cast<size_t>(a)] = button[a]->currentIndex();
        // An AUX group with no checked button gives -1 here.
        m.auxType[static_cast<size_t>(a)] = mode[a]->checkedId();
    }
    return m;
}

std::array<uint16_t, kRcChannels> FlightControlPage::channels() const {
    std::array<uint16_t, kRcChannels> ch{};
    // These slider values are the channel state carried from one update to the next.
    for (int c = 0; c < kRcChannels; ++c) ch[static_cast<size_t>(c)] = static_cast<uint16_t>(slider[c]->value());
    return ch;
}

void FlightControlPage::update() {
    input_->poll();
    std::array<uint16_t, kRcChannels> ch = channels();
    // ch goes in holding the previous slider values and is overwritten in place.
    updateRcChannels(mapping(), input_->axes(), input_->buttons(), ch);
    for (int c = 0; c < kRcChannels; ++c) slider[c]->setValue(ch[static_cast<size_t>(c)]);
    // The frame is built from ch as computed, not re-read from the sliders.
    if (station().flightControl()) station().send(buildRcData(ch));
}

void FlightControlPage::closing() {
    // The timer is stopped first so no frame goes out during shutdown. The file is read before
    // saving so its other sections stay as they are on disk.
    timer.stop();
    IniFile ini;
    station().loadSettingsFile(ini, kSettingsFile);
    mapping().save(ini);
    station().saveSettingsFile(ini, kSettingsFile);
}

}  // namespace orq
