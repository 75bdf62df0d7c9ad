#pragma once

#include <QObject>

class QWidget;

// Program-wide keys: outside grids, Enter and Down move to the next field (Tab), Up to the
// previous one (Shift+Tab), Page Down acts as Insert. Enter still reaches the field first, so a
// field that acts on Enter (a lookup box) does so before the focus moves; Enter on a button
// presses it. Multi-line text boxes keep their keys. Insert switches between inserting and
// overwriting, which the line boxes honour.
class KeyboardFilter : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardFilter(QObject *parent = nullptr);

    bool overwrite() const { return m_overwrite; }
    // A field whose Enter handler decides where the focus goes itself.
    static void keepFocusOnEnter(QWidget *w);

signals:
    void insertModeChanged(bool overwrite);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggleInsert();
    void forward(QWidget *to, QEvent *event);
    bool m_overwrite = false;
    QEvent *m_forwarding = nullptr;
};
