/*
 * Builds an 18-group P/I/D grid with editable group names, sensor calibration buttons, a
 * display-only flight-mode group, a hidden trim group and a row of board and file actions. Every
 * spin-box change copies all 54 values into a mutex-guarded PidSnapshot shared with the board
 * write sequence, so the sequence started by writeToBoard reads later edits without touching
 * widgets. Board reports arrive through the station's pidReported signal and are shown three
 * groups at a time by showReport. Group names come from the names settings file at construction
 * and go back through saveSettings. Loading a PID file changes the fields only when the whole text
 * parses.
 */
#include "pid_settings_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "errors.h"
#include "file_io.h"
#include "frames.h"
#include "ini_file.h"
#include "number_text.h"
#include "pid_table.h"
#include "settings_files.h"
#include "station.h"
#include "widgets.h"

namespace orq {

ORQ_PAGE_ROW(pid_settings) = {QT_TRANSLATE_NOOP("orq", "飞控设置"), nullptr, "TabSheet_set", "HELP_SET", 60, makePage<PidSettingsPage>};

namespace {
// Built once so the constructor and saveSettings read and write the same names file.
const QString kNamesFile = QString::fromLatin1(pid_names::kFile);
}

PidSettingsPage::PidSettingsPage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TForm_set"));
    // The dialogs and the reset question are members so they can be replaced; a cancelled file
    // dialog returns an empty string, which the button handlers treat as doing nothing.
    askSaveName = [this] {
        return QFileDialog::getSaveFileName(this, QCoreApplication::translate("orq", "保存PID"), station().dataPath(QStringLiteral("PID.txt")),
                                            QCoreApplication::translate("orq", "PID文件 (*.txt);;所有文件 (*)"));
    };
    confirm = [this](const QString& text) {
        return QMessageBox::question(this, QCoreApplication::translate("orq", "恢复默认值"), text,
                                     QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
    };
    askOpenName = [this] {
        return QFileDialog::getOpenFileName(this, QCoreApplication::translate("orq", "载入PID"), station().PROGRAM_DATA_FILE,
                                            QCoreApplication::translate("orq", "PID文件 (*.txt);;所有文件 (*)"));
    };
    auto* v = new QVBoxLayout(this);
    auto* pid = new QGroupBox(QCoreApplication::translate("orq", "PID设置"), this);
    auto* grid = new QGridLayout(pid);
    grid->setHorizontalSpacing(6);
    // Only the first three groups get these names here; names read from the settings file at the
    // end of the constructor overwrite all 18.
    static const char* const kInitialNames[3] = {"ROL", "PIT", "YAW"};
    for (int column = 0; column < 3; ++column) {
        const int c0 = column * 6;
        for (int t = 0; t < 3; ++t) {
            // "PID"[t] picks the single letter that heads each of the three value columns.
            auto* head = new QLabel(QString(QLatin1Char("PID"[t])), pid);
            head->setAlignment(Qt::AlignCenter);
            grid->addWidget(head, 0, c0 + 2 + t);
        }
        for (int row = 0; row < 6; ++row) {
            // Groups run down each block, so block 0 holds groups 1 to 6, block 1 groups 7 to 12,
            // and block 2 groups 13 to 18. For example, column 1 and row 2 give g = 8, shown as
            // "9".
            const int g = column * 6 + row;
            grid->addWidget(new QLabel(QString::number(g + 1), pid), row + 1, c0);
            name[g] = new QLineEdit(g < 3 ? QString::fromLatin1(kInitialNames[g]) : QStringLiteral("PID%1").arg(g + 1), pid);
            name[g]->setObjectName(QStringLiteral("edt%1").arg(g + 1));
            name[g]->setMaximumWidth(90);
            grid->addWidget(name[g], row + 1, c0 + 1);
            for (int t = 0; t < 3; ++t) {
                auto* s = new ClampingSpinBox(pid);
                // For example, g = 8 and t = 0 give "spe_pid_9_p".
                s->setObjectName(QStringLiteral("spe_pid_%1_%2").arg(g + 1).arg(QLatin1Char("pid"[t])));
                s->setRange(0, 65535);  // a value put outside is brought to the nearer end
                s->setValue(kPidNoValue);
                s->setButtonSymbols(QAbstractSpinBox::NoButtons);
                s->setMinimumWidth(58);
                // This is connected after the initial setValue, so building the grid does not
                // snapshot 54 times. After that, any change (typed, reported or loaded) refreshes
                // the whole snapshot for a running write.
                connect(s, &QSpinBox::valueChanged, this, [this] { snapshot(); });
                value[g][t] = s;
                grid->addWidget(s, row + 1, c0 + 2 + t);
            }
        }
        // Only the gaps between blocks get a spacer width; the third block has none after it.
        if (column < 2) grid->setColumnMinimumWidth(c0 + 5, 14);
    }
    v->addWidget(pid);

    auto* middle = new QHBoxLayout;
    auto* cal = new QGroupBox(QCoreApplication::translate("orq", "传感器校准"), this);
    auto* cl = new QGridLayout(cal);
    const char* const calCaptions[4] = {QT_TRANSLATE_NOOP("orq", "陀螺仪校准"), QT_TRANSLATE_NOOP("orq", "加速度校准"), QT_TRANSLATE_NOOP("orq", "罗盘校准"), QT_TRANSLATE_NOOP("orq", "气压计校准")};
    const char* const calNames[4] = {"btn_cal_gyr", "btn_cal_acc", "btn_cal_mag", "btn_cal_bar"};
    const uint8_t calCommands[4] = {cmd1::GYRO_CAL, cmd1::ACC_CAL, cmd1::MAG_CAL, cmd1::BARO_CAL};
    for (int i = 0; i < 4; ++i) {
        calButton[i] = new QPushButton(QCoreApplication::translate("orq", calCaptions[i]), cal);
        calButton[i]->setObjectName(QLatin1String(calNames[i]));
        // The command and the untranslated caption are copied into the lambda. The caption points
        // at a string literal, so it outlives the local array, and it is translated only when the
        // log text is built on a click.
        const uint8_t command = calCommands[i];
        const char* caption = calCaptions[i];
        connect(calButton[i], &QPushButton::clicked, this, [this, command, caption] {
            station().sendCommandSaid(buildCmd1(command), QCoreApplication::translate("orq", "“%1”命令").arg(QCoreApplication::translate("orq", caption)));
        });
        // Four buttons in a 2×2 grid: row i/2, column i%2.
        cl->addWidget(calButton[i], i / 2, i % 2);
    }
    middle->addWidget(cal);

    // The flight modes are shown as the board's modes are laid out; nothing
    // fills or sends them.
    auto* modes = new QGroupBox(QCoreApplication::translate("orq", "飞行模式"), this);
    auto* ml = new QGridLayout(modes);
    for (int row = 0; row < 4; ++row) {
        ml->addWidget(new QLabel(QStringLiteral("AUX%1").arg(row + 1), modes), row, 0);
        ml->addWidget(new QLabel(QCoreApplication::translate("orq", "模式"), modes), row, 1);
        for (int m = 0; m < 3; ++m) {
            auto* c = new QComboBox(modes);
            c->addItem(QCoreApplication::translate("orq", "模式%1").arg(m + 1));
            ml->addWidget(c, row, 2 + m);
        }
        auto* slider = new QSlider(Qt::Horizontal, modes);
        slider->setRange(1000, 2000);
        slider->setValue(1500);
        auto* val = new QLabel(QCoreApplication::translate("orq", "Val： %1").arg(1500), modes);
        // The slider only updates its own label, which starts at the same 1500 the slider is set
        // to.
        connect(slider, &QSlider::valueChanged, val, [val](int x) { val->setText(QCoreApplication::translate("orq", "Val： %1").arg(x)); });
        ml->addWidget(slider, row, 5);
        ml->addWidget(val, row, 6);
    }
    middle->addWidget(modes, 1);

    // The trims of roll and pitch: a group the board's firmware does not use,
    // kept hidden.
    auto* trim = new QGroupBox(QCoreApplication::translate("orq", "姿态微调"), this);
    auto* tl = new QGridLayout(trim);
    auto trimRow = [&](int row, const QString& caption, bool pitch) {
        tl->addWidget(new QLabel(caption, trim), row, 0);
        auto* shown = new QLineEdit(numberText(0, 2), trim);
        shown->setReadOnly(true);
        auto* up = new QToolButton(trim);
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton(trim);
        down->setArrowType(Qt::DownArrow);
        // Each arrow asks the station to nudge the trim by ±0.1 and shows the value it returns to
        // two decimals. The field starts at 0 rather than reading the station first.
        auto step = [this, shown, pitch](float d) {
            shown->setText(numberText(static_cast<double>(station().nudgeTrim(pitch, d)), 2));
        };
        connect(up, &QToolButton::clicked, this, [step] { step(0.1f); });
        connect(down, &QToolButton::clicked, this, [step] { step(-0.1f); });
        tl->addWidget(shown, row, 1);
        tl->addWidget(up, row, 2);
        tl->addWidget(down, row, 3);
    };
    trimRow(0, QStringLiteral("ROL"), false);
    trimRow(1, QStringLiteral("PIT"), true);
    trim->hide();
    middle->addWidget(trim);
    v->addLayout(middle);
    v->addStretch(1);

    auto* foot = new QHBoxLayout;
    // Buttons are added to the footer in the order they are created, so the spacing after the
    // reset button separates the board actions from the file actions.
    auto button = [&](const QString& caption, const char* objectName) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(objectName));
        foot->addWidget(b);
        return b;
    };
    writeButton = button(QCoreApplication::translate("orq", "写入飞控"), "btn_write_set");
    readButton = button(QCoreApplication::translate("orq", "读取飞控"), "btn_read_set");
    resetButton = button(QCoreApplication::translate("orq", "恢复默认值"), "btn_reset");
    foot->addSpacing(30);
    saveFileButton = button(QCoreApplication::translate("orq", "保存到文件"), "btn_pid_save");
    loadFileButton = button(QCoreApplication::translate("orq", "从文件载入"), "btn_pid_load");
    saveFileButton->setToolTip(QCoreApplication::translate("orq", "把18组PID存为文本文件（每行“组号 P I D”），可备份或分享，也可用 orq pid write 写入"));
    loadFileButton->setToolTip(QCoreApplication::translate("orq", "载入“组号 P I D”格式的PID文件（orq pid read 的输出也可以）"));
    v->addLayout(foot);
    connect(writeButton, &QPushButton::clicked, this, &PidSettingsPage::writeToBoard);
    // The values are not shown here; the board's answer comes back later through pidReported into
    // showReport.
    connect(readButton, &QPushButton::clicked, this, [this] {
        station().sendCommandSaid(buildCmd2(cmd2::READ_PID), QCoreApplication::translate("orq", "读取PID命令"));
    });
    connect(resetButton, &QPushButton::clicked, this, &PidSettingsPage::restoreDefaults);
    // An empty path means the dialog was cancelled. Success goes to the log with a native path,
    // and failure shows the message that savePidFile filled in.
    connect(saveFileButton, &QPushButton::clicked, this, [this] {
        const QString path = askSaveName();
        if (path.isEmpty()) return;
        QString error;
        if (savePidFile(path, &error))
            station().AddLog(QCoreApplication::translate("orq", "18组PID已保存到 %1").arg(QDir::toNativeSeparators(path)));
        else
            QMessageBox::warning(this, QCoreApplication::translate("orq", "ORQzu地面站"), error);
    });
    connect(loadFileButton, &QPushButton::clicked, this, [this] {
        const QString path = askOpenName();
        if (path.isEmpty()) return;
        QString error;
        // Loading only fills the fields, which also updates the snapshot. Nothing reaches the
        // board until the write button is pressed.
        if (loadPidFile(path, &error))
            station().AddLog(QCoreApplication::translate("orq", "已从 %1 载入18组PID（还未写入飞控，按“写入飞控”写入）")
                                 .arg(QDir::toNativeSeparators(path)));
        else
            QMessageBox::warning(this, QCoreApplication::translate("orq", "ORQzu地面站"), error);
    });

    IniFile ini;
    st.loadSettingsFile(ini, kNamesFile);
    for (int g = 0; g < kGroups; ++g)
        name[g]->setText(QString::fromStdString(readSettingText(ini, pid_names::kName, g)));
    // The first full snapshot. The spin boxes were set before their valueChanged connections
    // existed, so until now the snapshot did not match the fields.
    snapshot();
    connect(&st, &Station::pidReported, this, &PidSettingsPage::showReport);
}

void PidSettingsPage::saveSettings() {
    // The file is loaded first, so keys this page does not write are carried into the save.
    IniFile ini;
    station().loadSettingsFile(ini, kNamesFile);
    for (int g = 0; g < kGroups; ++g) writeSettingText(ini, pid_names::kName, g, name[g]->text().toStdString());
    station().saveSettingsFile(ini, kNamesFile);
}

// Stops a running write sequence when the page closes.
void PidSettingsPage::closing() { station().stopPidWrite(); }

PidValues PidSettingsPage::values() const {
    PidValues v;
    for (int g = 0; g < kGroups; ++g)
        for (int t = 0; t < 3; ++t) v[static_cast<size_t>(g)][static_cast<size_t>(t)] = value[g][t]->value();
    return v;
}

void PidSettingsPage::setValues(const PidValues& v) {
    for (int g = 0; g < kGroups; ++g)
        for (int t = 0; t < 3; ++t) value[g][t]->setValue(v[static_cast<size_t>(g)][static_cast<size_t>(t)]);
}

void PidSettingsPage::snapshot() { snapshot_->set(values()); }

void PidSettingsPage::restoreDefaults() {
    // One click would otherwise undo a whole tuning session on the board.
    if (!confirm(QCoreApplication::translate("orq", "飞控中现在的18组PID值将被出厂默认值替换，不能撤销。"
                                                   "需要保留的话，请先“读取飞控”并“保存到文件”。\n\n确定恢复默认值？")))
        return;
    // If the restore command is not sent, no read-back is requested either.
    if (!station().sendCommandSaid(buildCmd2(cmd2::RESTORE_DEFAULTS), QCoreApplication::translate("orq", "恢复默认PID命令")))
        return;
    // The fields show what the board holds now, not what it held.
    station().SendCommand2(cmd2::READ_PID);
    station().AddLog(QCoreApplication::translate("orq", "已请求飞控恢复默认PID，并读回飞控中的值"));
}

void PidSettingsPage::showReport(int k) {
    // The board's raw values; the fields keep them within 0..65535. A field
    // that already shows its value is left alone: a stream of reports (a
    // replay at full speed) would otherwise spend its time re-drawing them.
    for (int g = 3 * k - 3; g < 3 * k; ++g)
        for (int t = 0; t < 3; ++t) {
            const int v = station().reportedPid()[static_cast<size_t>(g)][static_cast<size_t>(t)];
            if (value[g][t]->value() != v) value[g][t]->setValue(v);
        }
}

void PidSettingsPage::writeToBoard() {
    // Taken again so the sequence starts from exactly what the fields show. The lambda holds the
    // shared_ptr by value, so the snapshot stays alive for as long as the station keeps the
    // reader.
    snapshot();
    std::shared_ptr<PidSnapshot> values = snapshot_;
    station().startPidWrite([values] { return values->get(); });
}

bool PidSettingsPage::savePidFile(const QString& path, QString* error) const {
    // Six flags, all set, are passed to formatPidText together with the current values and all 18
    // names.
    bool all[6] = {true, true, true, true, true, true};
    std::string names[kGroups];
    for (int g = 0; g < kGroups; ++g) names[g] = name[g]->text().toStdString();
    const std::string text = "# ORQ PID: group P I D\n" + formatPidText(values(), all, names);
    std::string why;
    // replaceFile reports its reason as text, which is localized for the warning box.
    if (replaceFile(path.toLocal8Bit().toStdString(), text, &why)) return true;
    *error = localizedError(why);
    return false;
}

bool PidSettingsPage::loadPidFile(const QString& path, QString* error) {
    std::string text, err;
    PidValues v;
    std::string names[kGroups];
    // The read is capped at kMaxPidFileSize; an error leaves the fields as they were.
    if (readWholeFile(path.toStdString(), &text, &err, kMaxPidFileSize) != ReadResult::Ok) {
        *error = localizedError(err);
        return false;
    }
    if (!parsePidText(text, &v, &err, names)) {
        // Nothing is changed by a file that is not a PID set.
        *error = QCoreApplication::translate("orq", "%1 不是有效的PID文件，%2").arg(path, localizedError(err));
        return false;
    }
    setValues(v);
    // A group without a name in the file keeps the name it already shows.
    for (int g = 0; g < kGroups; ++g)
        if (!names[g].empty()) name[g]->setText(QString::fromStdString(names[g]));
    return true;
}

}  // namespace orq
