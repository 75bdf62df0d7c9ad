#pragma once

#include <QString>

// The program's title: the main window's caption and the caption of plain messages.
inline QString appTitle()
{
    return QStringLiteral("会员消费管理系统");
}
