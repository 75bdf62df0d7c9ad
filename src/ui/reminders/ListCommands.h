#pragma once

#include "common/DataGrid.h"
#include "common/QueryPage.h"
#include "common/UiContext.h"

#include <functional>

// The commands of a list whose rows are keyed by UID and edited in a dialog the page keeps.
namespace ListCommands {

// The current row's UID; 0 when no row is current.
inline qlonglong currentUid(const DataGrid *grid)
{
    return grid->hasCurrent() ? grid->currentValue(QStringLiteral("UID")).toLongLong() : 0;
}

// Mode "新增" or "编辑" of the current row; closing the dialog reads the list again, so that it
// shows what was saved.
template <class Dialog>
void add(QueryPage *page, Dialog &dialog, const std::function<void()> &prepare)
{
    prepare();
    dialog.exec();
    page->requery();
}

template <class Dialog>
void editCurrent(QueryPage *page, Dialog &dialog)
{
    const qlonglong uid = currentUid(page->grid());
    if (!uid)
        return;
    if (dialog.prepareEdit(uid))
        dialog.exec();
    page->requery();
}

// Deletes the current row without a question and says how it went.
inline void deleteCurrent(UiContext &ctx, QWidget *owner, QueryPage *page,
                          const std::function<OpResult(qlonglong)> &remove)
{
    const qlonglong uid = currentUid(page->grid());
    if (!uid)
        return;
    const OpResult r = remove(uid);
    ctx.prompter.show(owner, r);
    if (r.ok)
        page->requery();
}

}
