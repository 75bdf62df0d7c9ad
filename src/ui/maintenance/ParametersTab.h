#pragma once

#include "common/UiContext.h"
#include "maintenance/JobRunner.h"
#include "maintenance/ParameterFile.h"

#include <QWidget>
#include <functional>
#include <vector>

class DateBox;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Tab "参数设置": the settings of Default.ini, saved into the file for the next start, and the
// clearing of old history by date range.
class ParametersTab : public QWidget
{
    Q_OBJECT
public:
    explicit ParametersTab(UiContext &ctx, QWidget *parent = nullptr);

    // "保存修改": every box into the file. A box left as it was filled writes the value the
    // program read, so that saving an untouched page changes no value (a value outside a box's
    // range stays as the file had it).
    void save();
    // "清除历史数据", on a connection of its own behind a progress window. A ticked group needs
    // both its dates.
    void clearHistory();
    // The values the page would write now.
    ParameterFile::Values values() const;

private:
    struct Binding
    {
        ParameterFile::Key key;
        std::function<void(const QString &)> show;
        std::function<QString()> read;
    };
    QWidget *buildReceipts();
    QWidget *buildReminders();
    QWidget *buildPoints();
    QWidget *buildOthers();
    QWidget *buildClearing();
    // Boxes tied to their key: filled from it, read back for saving.
    QCheckBox *check(const QString &caption, const QString &name, ParameterFile::Key key, QWidget *parent);
    QSpinBox *spin(const QString &name, int min, int max, ParameterFile::Key key, QWidget *parent);
    QLineEdit *text(const QString &name, ParameterFile::Key key, QWidget *parent);
    void chooseBackupFolder();
    void showBackupFolder();

    UiContext &m_ctx;
    std::vector<Binding> m_bindings;
    ParameterFile::Values m_read;    // what the program read at start
    ParameterFile::Values m_filled;  // what the boxes showed once filled with it
    QComboBox *m_backupPath = nullptr;
    QLabel *m_backupFull = nullptr;
    struct ClearingRow
    {
        QCheckBox *box;
        DateBox *from;
        DateBox *to;
    };
    ClearingRow m_clearing[3] = {};
    JobRunner m_runner;
};
