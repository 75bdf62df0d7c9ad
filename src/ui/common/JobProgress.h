#pragma once

#include "maintenance/JobRunner.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

// Runs `job` on the runner and returns its result, the event loop running meanwhile so that the
// screen stays live. A job already running (the timer's backup) is waited for first; `progress`
// then hears -1. The job's own percentages follow, -1 meaning "no measure yet".
OpResult runJob(JobRunner &runner, const JobRunner::Job &job, const std::function<void(int)> &progress = {});

// Shows a bar at a percentage, or moving to and fro for -1.
void showProgress(QProgressBar *bar, int percent);

// A dialog that cannot be closed (Escape, the close box) while its job runs.
class JobDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    bool running() const { return m_running; }

protected:
    void setRunning(bool running) { m_running = running; }
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_running = false;
};

// A modal window for a long job: a line of text and a bar. It goes away when the job ends.
class ProgressDialog : public JobDialog
{
    Q_OBJECT
public:
    ProgressDialog(const QString &caption, const QString &text, QWidget *parent = nullptr);
    OpResult run(JobRunner &runner, const JobRunner::Job &job);
    QProgressBar *bar() const { return m_bar; }

private:
    QLabel *m_text;
    QProgressBar *m_bar;
};
