#pragma once

#include "reports/ReportStore.h"
#include "reports/ReportTemplate.h"

#include <QDialog>
#include <optional>

class QListWidget;
class QToolButton;
class ReportActions;
struct UiContext;

// frm_report "报表设计器": the templates of one grid (the key) as large icons in name order,
// and 新建, 设计, 删除, 预览, "关   闭". Made once and shown again for each grid.
class ReportListDialog : public QDialog
{
    Q_OBJECT
public:
    ReportListDialog(UiContext &ctx, ReportActions &actions, QWidget *parent = nullptr);

    void setKey(const QString &grid);
    QString key() const { return m_key; }

    void createTemplate();
    void designTemplate();
    void deleteTemplate();
    void previewTemplate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Reads the names again and selects the first; a failure leaves the list as it was.
    void refresh();
    // Runs the designer, then reads the names again.
    void designDone(QDialog &designer);
    QString selected() const;
    // The selected template read and understood; `failure` is said when it cannot be read.
    std::optional<std::pair<ReportStore::Stored, ReportTemplate>> selectedTemplate(const QString &failure);

    UiContext &m_ctx;
    ReportActions &m_actions;
    QString m_key;
    QListWidget *m_list;
};
