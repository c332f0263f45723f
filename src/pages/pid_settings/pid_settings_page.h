// "飞控设置": the 18 PID groups with their names, read from and written to
// the board (each frame confirmed), the board's defaults, the sensor
// calibrations, and PID sets saved to and loaded from files.
#pragma once

#include <memory>
#include <mutex>

#include "commands.h"
#include "page.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orq {

// The values the write sequence sends, kept current by the page on the
// user-interface thread and read by the worker at the moment it considers
// each frame: the worker never touches a widget.
class PidSnapshot {
public:
    void set(const PidValues& v) {
        std::lock_guard<std::mutex> lock(m_);
        values_ = v;
    }
    PidValues get() const {
        std::lock_guard<std::mutex> lock(m_);
        return values_;
    }

private:
    mutable std::mutex m_;
    PidValues values_;
};

class PidSettingsPage : public Page {
    Q_OBJECT
public:
    static constexpr int kGroups = 18;
    explicit PidSettingsPage(Station& station, QWidget* parent = nullptr);

    void saveSettings() override;  // PIDNAME.INI
    void closing() override;

    // "写入飞控": stops a running sequence and starts afresh.
    void writeToBoard();
    PidValues values() const;
    void setValues(const PidValues& v);
    // A PID set as text ("group P I D" lines, the names as comments).
    bool savePidFile(const QString& path, QString* error) const;
    bool loadPidFile(const QString& path, QString* error);

    QLineEdit* name[kGroups] = {};                  // edt1 .. edt18
    QSpinBox* value[kGroups][3] = {};               // spe_pid_g_p/i/d
    QPushButton* writeButton = nullptr;             // btn_write_set
    QPushButton* readButton = nullptr;              // btn_read_set
    QPushButton* resetButton = nullptr;             // btn_reset
    QPushButton* calButton[4] = {};                 // gyroscope, accelerometer, compass, barometer
    QPushButton* saveFileButton = nullptr;
    QPushButton* loadFileButton = nullptr;
    // File dialogs and the question before the board's values are reset;
    // tests give their own.
    std::function<QString()> askSaveName, askOpenName;
    std::function<bool(const QString& text)> confirm;
    // "恢复默认值": asks first, then has the board reset its PID values and
    // reads them back into the fields.
    void restoreDefaults();

private:
    void snapshot();
    void showReport(int k);
    std::shared_ptr<PidSnapshot> snapshot_ = std::make_shared<PidSnapshot>();
};

}  // namespace orq
