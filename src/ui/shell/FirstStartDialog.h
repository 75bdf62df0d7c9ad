#pragma once

#include <QDialog>

class Prompter;
class QLineEdit;

// Shown once, when the data folder has no database yet: the administrator's password, typed
// twice. No password is built into the program.
class FirstStartDialog : public QDialog
{
    Q_OBJECT
public:
    FirstStartDialog(Prompter &prompter, QWidget *parent = nullptr);
    QString password() const;

private:
    void confirm();
    Prompter &m_prompter;
    QLineEdit *m_first;
    QLineEdit *m_second;
};
