#pragma once

#include <QString>
#include <QStringList>

// The sixty rights a group can hold, in the order the rights dialog lists them; a right's
// position is its SNO.
namespace Rights {

const QStringList &all();
int indexOf(const QString &right);   // -1 for a name outside the list

// Asked for by the workspace but not in the list, so only a row stored by other means grants it.
inline constexpr char16_t MultiLevelQuery[] = u"会员多级查询";

}
