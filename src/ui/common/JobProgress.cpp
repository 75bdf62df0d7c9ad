/*
 * Runs a job on a JobRunner while keeping the screen live, and shows its progress in a bar or a
 * dialog. runJob asks the runner to start the job and runs a local event loop until the runner's
 * finished signal carries that job's id. If the runner refuses, runJob waits for whatever job ends
 * and tries again. ProgressDialog wraps runJob: it shows itself, feeds each percentage to
 * showProgress and hides when the job ends. Its JobDialog base refuses Escape and the close box
 * while setRunning(true) holds.
 */
#include "JobProgress.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

OpResult runJob(JobRunner &runner, const JobRunner::Job &job, const std::function<void(int)> &progress)
{
    QEventLoop loop;
    // id stays 0 while the runner refuses the job, so the finished handler can tell "another job
    // ended, retry" from "this job ended".
    quint64 id = 0;
    std::optional<OpResult> result;
    const auto ended = QObject::connect(&runner, &JobRunner::finished, &loop, [&](quint64 job, const OpResult &r) {
        if (id == 0) {
            loop.quit();   // the job in the way is done: try again
        } else if (job == id) {
            result = r;
            loop.quit();
        }
    });
    // Only percentages for this job's id reach `progress`; those of a job being waited for are
    // dropped.
    const auto moved = QObject::connect(&runner, &JobRunner::progressed, &loop, [&](quint64 job, int percent) {
        if (job == id && progress)
            progress(percent);
    });
    // A 0 from start means refused: the bar goes busy and the loop waits for some finished signal
    // before start is tried again.
    while ((id = runner.start(job)) == 0) {
        if (progress)
            progress(-1);
        loop.exec();
    }
    // Waits for this job's finished signal, which stores the result and quits the loop.
    if (!result)
        loop.exec();
    // Both lambdas capture this frame's locals by reference, so they are cut off before those
    // locals go.
    QObject::disconnect(ended);
    QObject::disconnect(moved);
    return *result;
}

void showProgress(QProgressBar *bar, int percent)
{
    if (percent < 0) {
        // A range of 0 to 0 makes QProgressBar show its busy indicator instead of a percentage.
        bar->setRange(0, 0);
    } else {
        bar->setRange(0, 100);
        bar->setValue(percent);
    }
}

ProgressDialog::ProgressDialog(const QString &caption, const QString &text, QWidget *parent) : JobDialog(parent)
{
    setObjectName(QStringLiteral("dlg_progress"));
    setWindowTitle(caption);
    // Without a close button the window ends only when run hides it; JobDialog also refuses Escape
    // and close events.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    m_text = new QLabel(text, this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("bar_progress"));
    m_bar->setMinimumWidth(360);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    setFixedSize(sizeHint());
}

OpResult ProgressDialog::run(JobRunner &runner, const JobRunner::Job &job)
{
    // Marked running before it is shown, so no close request can slip in first.
    setRunning(true);
    showProgress(m_bar, -1);
    show();
    const OpResult r = runJob(runner, job, [this](int percent) { showProgress(m_bar, percent); });
    setRunning(false);
    hide();
    // The keys go back to the window the job was started from.
    if (QWidget *owner = parentWidget())
        owner->window()->activateWindow();
    return r;
}

void JobDialog::reject()
{
    // Escape arrives as reject and is dropped while the job runs.
    if (!m_running)
        QDialog::reject();
}

void JobDialog::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
