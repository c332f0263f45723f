// "EXCEL": the CSV recorder. The ticked fields of the flight data record, one
// row per trigger event (the page's own timer, or a kind of frame the
// decoder has just stored), streamed to a file while recording.
#pragma once

#include <QTimer>

#include <functional>

#include "csv_session.h"
#include "page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orq {

class CsvPage : public Page {
    Q_OBJECT
public:
    explicit CsvPage(Station& station, QWidget* parent = nullptr);
    ~CsvPage() override;

    // The window closes: a recording is ended as "停止写入" ends it.
    void closing() override;
    // The file form, the chosen file, the ticked columns, the trigger and
    // the rate, in MainSet.INI ([EXCEL]).
    void saveSettings() override;

    bool recording() const { return session_.recording(); }
    // "开始写入" / "停止写入".
    void startRecording();
    void stopRecording();
    const CsvSession& session() const { return session_; }
    // The default file: the desktop folder (the working folder where there
    // is none), "DATA(" date "-" time ").csv".
    QString defaultFileName() const;

    QLineEdit* path = nullptr;            // edt_saveaddr
    QPushButton* browse = nullptr;        // btn_saveaddr
    QComboBox* trigger = nullptr;         // cbb_writeevt
    QSpinBox* rate = nullptr;             // spe_writespeed
    QComboBox* form = nullptr;            // cbb_csv_format: a CsvForm
    QPushButton* beginButton = nullptr;   // btn_begin
    QGroupBox* selection = nullptr;       // 数据选择
    QCheckBox* column[kCsvColumns] = {};
    QTimer rowTimer;                      // tim_save
    // The dialogs; tests give their own.
    std::function<QString(const QString& suggested)> askSaveName;
    std::function<void(const QString& text)> message;

protected:
    void pageShown() override;

private:
    void loadSettings();
    QString tickedColumns() const;
    int triggerIndex() const;
    void setIdle(bool idle);
    void watchFile();

    CsvSession session_;
    QString lastDefault_;
};

}  // namespace orq
