#pragma once

#include "common/UiContext.h"

#include <QDialog>

class QCheckBox;
class QTreeWidget;

// frm_right: the sixty rights of one group as tick boxes.
class RightsDialog : public QDialog
{
    Q_OBJECT
public:
    RightsDialog(UiContext &ctx, int groupId, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    void save();

private:
    void load();
    UiContext &m_ctx;
    int m_groupId;
    QTreeWidget *m_tree;
    QCheckBox *m_all;
};
