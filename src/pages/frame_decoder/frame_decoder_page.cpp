/*
 * Edits the station's user frame tables. The frame tab picks which frame's enable, show and field
 * types the editors show, and the data tab picks which slot's source frame and position the radio
 * groups show. Edits reach the tables only through store(), which runs once 100 ms after the first
 * of a burst of requests. store() writes the editors into the previously selected frame and slot,
 * switches to the newly selected tabs, then saves the file. Decoded output builds up in feed_,
 * which is subscribed to the station. flush() on each refresh tick moves its text into the two
 * panes and empties it. The switches and the data tab set feed_'s display fields directly.
 */
#include "frame_decoder_page.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include "ini_file.h"
#include "settings_files.h"
#include "station.h"
#include "terminal_view.h"
#include "widgets.h"

namespace orq {

ORQ_PAGE_ROW(frame_decoder) = {QT_TRANSLATE_NOOP("orq", "高级收码"), nullptr, "TabSheet_rx2", "HELP_RX2", 20, makePage<FrameDecoderPage>};

namespace {

const QString kSettingsFile = QString::fromLatin1(rx2_set::kFile);

// Tabs are labelled 1..count; a tab's zero-based index is the frame or slot number.
QTabBar* numberTabs(int count, const char* objectName, QWidget* parent) {
    auto* t = new QTabBar(parent);
    t->setObjectName(QLatin1String(objectName));
    t->setExpanding(false);
    t->setUsesScrollButtons(true);
    for (int i = 1; i <= count; ++i) t->addTab(QString::number(i));
    return t;
}


}  // namespace

// feed_ is built with the same tables the editors change, so a store is seen by the next decoded
// frame.
FrameDecoderPage::FrameDecoderPage(Station& st, QWidget* parent) : Page(st, parent), feed_(st.userFrames()) {
    setObjectName(QStringLiteral("TForm_rx2"));
    // The two editors side by side above, the frame pane below.
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(split);

    auto* left = new QWidget(split);
    auto* lv = new QHBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);

    auto* frames = new QGroupBox(QCoreApplication::translate("orq", "帧格式设置"), left);
    auto* fv = new QVBoxLayout(frames);
    frameTabs = numberTabs(kUserFrames, "TabControl_framenum", frames);
    fv->addWidget(frameTabs);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QCoreApplication::translate("orq", "帧头：AAAA"), frames));
    frameFunction = new QLabel(frames);
    frameFunction->setObjectName(QStringLiteral("lbl_frame_fun"));
    head->addWidget(frameFunction);
    frameEnable = new QCheckBox(QCoreApplication::translate("orq", "使能该帧"), frames);
    frameShow = new QCheckBox(QCoreApplication::translate("orq", "显示该帧"), frames);
    head->addWidget(frameEnable);
    head->addWidget(frameShow);
    head->addStretch(1);
    fv->addLayout(head);
    auto* types = new QGridLayout;
    types->setHorizontalSpacing(4);
    types->setVerticalSpacing(2);
    // Five fields per row, each a label and combo pair: for j = 7, row 1, col 2, so the label goes
    // in grid column 4 and the combo in column 5.
    for (int j = 0; j < kUserFields; ++j) {
        auto* c = new QComboBox(frames);
        c->setObjectName(QStringLiteral("cbb_frame_datatype_%1").arg(j + 1));
        // A combo index is stored as the field type and loaded back the same way, so the item
        // order must follow the type values.
        for (int t = UF_UINT8; t <= UF_FLOAT; ++t) c->addItem(QString::fromLatin1(userFieldTypeName(t)));
        c->setProperty("compact", true);  // thirty of them share the group's width
        fieldType[j] = c;
        const int row = j / 5, col = j % 5;
        types->addWidget(new QLabel(QString::number(j + 1), frames), row, col * 2);
        types->addWidget(c, row, col * 2 + 1);
    }
    fv->addLayout(types);
    saveButton = new QPushButton(QCoreApplication::translate("orq", "保存设置"), frames);
    saveButton->setToolTip(QCoreApplication::translate("orq", "设置在保存后生效（切换标签也会保存）"));
    fv->addWidget(saveButton);
    lv->addWidget(frames, 3);

    auto* containers = new QGroupBox(QCoreApplication::translate("orq", "数据容器设置"), left);
    auto* cv = new QVBoxLayout(containers);
    dataTabs = numberTabs(20, "TabControl_datanum", containers);
    cv->addWidget(dataTabs);
    auto* ch = new QHBoxLayout;
    cv->addLayout(ch, 1);
    auto* dv = new QVBoxLayout;
    ch->addLayout(dv);
    auto* sourceBox = new QGroupBox(QCoreApplication::translate("orq", "数据来源"), containers);
    auto* sg = new QGridLayout(sourceBox);
    dataSource = new QButtonGroup(this);
    // Button id k is the frame index that checkedId() gives to USER_DATA_FRAME.
    for (int k = 0; k < kUserFrames; ++k) {
        auto* r = new QRadioButton(QCoreApplication::translate("orq", "帧%1").arg(k + 1), sourceBox);
        dataSource->addButton(r, k);
        sg->addWidget(r, k / 5, k % 5);
        sg->setVerticalSpacing(2);
    }
    dv->addWidget(sourceBox);
    auto* positionBox = new QGroupBox(QCoreApplication::translate("orq", "数据位置"), containers);
    auto* pg = new QGridLayout(positionBox);
    pg->setVerticalSpacing(2);
    dataPosition = new QButtonGroup(this);
    // Button id j is the field position for USER_DATA_ADDR, six per row.
    for (int j = 0; j < kUserFields; ++j) {
        auto* r = new QRadioButton(QString::number(j + 1), positionBox);
        dataPosition->addButton(r, j);
        pg->addWidget(r, j / 6, j % 6);
    }
    dv->addWidget(positionBox);
    auto* switches = new QHBoxLayout;
    funFrameShow = new SwitchButton(containers);
    funFrameShow->setObjectName(QStringLiteral("sSlider_funframeshow"));
    errCodeShow = new SwitchButton(containers);
    errCodeShow->setObjectName(QStringLiteral("sSlider_errcodeshow"));
    switches->addWidget(new QLabel(QCoreApplication::translate("orq", "功能帧显示"), containers));
    switches->addWidget(funFrameShow);
    switches->addSpacing(16);
    switches->addWidget(new QLabel(QCoreApplication::translate("orq", "误码显示"), containers));
    switches->addWidget(errCodeShow);
    switches->addStretch(1);
    dv->addLayout(switches);
    dv->addStretch(1);
    valuePane = new TerminalView(containers);
    valuePane->setObjectName(QStringLiteral("edt_datashow"));
    // Wide enough for the longest value a slot shows ("-1.23456789012345E-10")
    // on one line: a wrapped tail would read as another value.
    valuePane->ensurePolished();
    // Twenty-four digit widths cover the 21-character example with room to spare. The scroll bar,
    // both frame edges and 8 px are added on top.
    valuePane->setMinimumWidth(QFontMetrics(valuePane->font()).horizontalAdvance(QString(24, QLatin1Char('8'))) +
                               valuePane->verticalScrollBar()->sizeHint().width() + 2 * valuePane->frameWidth() + 8);
    ch->addWidget(valuePane, 1);
    lv->addWidget(containers, 2);

    framePane = new TerminalView(split);
    framePane->setObjectName(QStringLiteral("edt_rx2"));
    split->addWidget(left);
    split->addWidget(framePane);
    // The frame pane takes any extra height beyond the 300/300 start.
    split->setStretchFactor(1, 1);
    split->setSizes({300, 300});

    saveTimer.setObjectName(QStringLiteral("tmr_save"));
    // Single-shot: requestStore does not restart it, so a burst of requests ends in one store.
    saveTimer.setSingleShot(true);
    connect(&saveTimer, &QTimer::timeout, this, &FrameDecoderPage::store);
    connect(saveButton, &QPushButton::clicked, this, &FrameDecoderPage::requestStore);
    connect(dataSource, &QButtonGroup::buttonClicked, this, &FrameDecoderPage::requestStore);
    connect(dataPosition, &QButtonGroup::buttonClicked, this, &FrameDecoderPage::requestStore);
    connect(frameTabs, &QTabBar::currentChanged, this, &FrameDecoderPage::requestStore);
    connect(dataTabs, &QTabBar::currentChanged, this, [this](int s) {
        // The slot is handed to feed_ at once, so the values pane switches before the delayed
        // store runs.
        feed_.dataShowSlot = s;
        requestStore();
    });
    // These display switches go straight into feed_; store() does not write them.
    connect(funFrameShow, &SwitchButton::toggled, this, [this](bool on) { feed_.funFrameShow = on; });
    connect(errCodeShow, &SwitchButton::toggled, this, [this](bool on) { feed_.errCodeShow = on; });

    UserFrameTables& t = tables();
    IniFile ini;
    st.loadSettingsFile(ini, kSettingsFile);
    t.load(ini);
    // The function words are fixed by the frames' codes, whatever the file says.
    static const char* const kFunctionWords[kUserFrames] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "AA"};
    // Whatever the file holds, frame k gets the fixed word in this table.
    for (int k = 0; k < kUserFrames; ++k) t.USER_FRAME_FUN[k] = kFunctionWords[k];
    // Tab 0 for both, matching the initial USER_FRAME_SEL and USER_DATA_SEL.
    loadFrame(0);
    loadSlot(0);

    // The subscription is made only after the tables are loaded; the destructor unsubscribes.
    st.subscribe(&feed_);
    connect(&st, &Station::refreshTick, this, &FrameDecoderPage::flush);
    // A clear drops pending frame text and the frame pane; the values pane is kept.
    connect(&st, &Station::cleared, this, [this] {
        feed_.RX2_TEXT.clear();
        framePane->clear();
    });
}

FrameDecoderPage::~FrameDecoderPage() { station().unsubscribe(&feed_); }

UserFrameTables& FrameDecoderPage::tables() const { return station().userFrames(); }

void FrameDecoderPage::loadFrame(int k) {
    const UserFrameTables& t = tables();
    frameEnable->setChecked(t.USER_FRAME_ENABLE[k]);
    frameShow->setChecked(t.USER_FRAME_SHOW[k]);
    // The function code is k + 1 in hex, upper-cased: k = 9 gives "FA".
    frameFunction->setText(QCoreApplication::translate("orq", "功能码：%1").arg(QStringLiteral("F%1").arg(k + 1, 0, 16).toUpper()));
    for (int j = 0; j < kUserFields; ++j) {
        const int32_t type = t.USER_FRAME_TYPE[k][j];
        // A type outside UF_UINT8..UF_FLOAT blanks the combo; store() then writes -1 for it.
        fieldType[j]->setCurrentIndex(type >= UF_UINT8 && type <= UF_FLOAT ? type : -1);
    }
}

void FrameDecoderPage::loadSlot(int s) {
    checkOnly(dataSource, tables().USER_DATA_FRAME[s]);
    checkOnly(dataPosition, tables().USER_DATA_ADDR[s]);
}

void FrameDecoderPage::requestStore() {
    if (!saveTimer.isActive()) saveTimer.start(100);
}

void FrameDecoderPage::store() {
    saveTimer.stop();
    UserFrameTables& t = tables();
    // Order matters. The editors still show the old selection, so they are written there before
    // switching. For example, moving from frame tab 2 to 5 saves the editors into [2] and then
    // loads 5; switching first would put frame 2's edits into 5.
    const int k = USER_FRAME_SEL;
    t.USER_FRAME_ENABLE[k] = frameEnable->isChecked();
    t.USER_FRAME_SHOW[k] = frameShow->isChecked();
    for (int j = 0; j < kUserFields; ++j) t.USER_FRAME_TYPE[k][j] = fieldType[j]->currentIndex();
    t.USER_FRAME_HEAD[k] = "AAAA";
    USER_FRAME_SEL = frameTabs->currentIndex();
    loadFrame(USER_FRAME_SEL);
    // checkedId() is -1 when no button in the group is checked.
    t.USER_DATA_FRAME[USER_DATA_SEL] = dataSource->checkedId();
    t.USER_DATA_ADDR[USER_DATA_SEL] = dataPosition->checkedId();
    USER_DATA_SEL = dataTabs->currentIndex();
    loadSlot(USER_DATA_SEL);
    // Read again first: sections of other pages in the same file stay as
    // they are on disk.
    IniFile ini;
    station().loadSettingsFile(ini, kSettingsFile);
    t.save(ini);
    station().saveSettingsFile(ini, kSettingsFile);
}

// On close, one more store keeps any edits made since the last one.
void FrameDecoderPage::saveSettings() { store(); }

void FrameDecoderPage::flush() {
    // Each buffer is emptied after it is appended, so nothing is shown twice.
    if (!feed_.RX2_TEXT.empty()) {
        framePane->append(QString::fromStdString(feed_.RX2_TEXT));
        feed_.RX2_TEXT.clear();
    }
    if (!feed_.RX2_DATA_TEXT.empty()) {
        valuePane->append(QString::fromStdString(feed_.RX2_DATA_TEXT));
        feed_.RX2_DATA_TEXT.clear();
    }
}

}  // namespace orq
