#pragma once

#include "members/MemberService.h"

#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// The member query conditions: five prefix boxes, "开始查询" and the two radio groups for the
// stopped and lost states. The member page and the counter's member query differ only in names,
// the order of the radio items and where they start.
class MemberFilterPanel : public QWidget
{
    Q_OBJECT
public:
    struct Choice
    {
        QString caption;
        MemberFilter::Flag flag;
    };
    struct Setup
    {
        QStringList boxNames;        // 会员编码, 会员名称, 移动电话, 固定电话, 证件号码
        QString stopGroupName;
        QVector<Choice> stopChoices;
        QString lostGroupName;
        QVector<Choice> lostChoices;
        int initialChoice;           // index into both choice lists
    };

    MemberFilterPanel(const Setup &setup, QWidget *parent = nullptr);

    // The usual page: this panel in a "查询条件" box on the left, and on the right whatever the
    // page puts above its member grid (named gridName, with the member columns).
    static QWidget *listPage(const Setup &setup, const QString &gridName, QWidget *aboveGrid, QWidget *page,
                             MemberFilterPanel **panel, class DataGrid **grid);

    MemberFilter filter() const;
    QPushButton *queryButton() const { return m_query; }

private:
    QVector<QLineEdit *> m_boxes;
    QButtonGroup *m_stop;
    QButtonGroup *m_lost;
    QVector<Choice> m_stopChoices;
    QVector<Choice> m_lostChoices;
    QPushButton *m_query;
};
