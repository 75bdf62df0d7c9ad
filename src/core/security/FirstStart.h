#pragma once

#include <QString>

class Database;

// A new database file with its first content: the administrators' group holding every right,
// the user "administrator" (系统管理员) with the password chosen at the first start, the
// category "服务类", the grade "普通会员" and the scheme "普通". All or nothing.
namespace FirstStart {

bool createDatabase(Database &db, const QString &path, const QString &adminPassword, QString *error);

}
