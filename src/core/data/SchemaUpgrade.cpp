#include "Schema.h"

#include "Database.h"
#include "Query.h"

// The numbered changes after the first version. A step is never edited once released: a file
// in a shop may already carry it. Each later change is a new step at the end.
namespace {

bool runAll(Database &db, std::initializer_list<const char *> statements, QString *error)
{
    for (const char *sql : statements) {
        Query q(db, QString::fromLatin1(sql));
        if (!q.exec()) {
            if (error)
                *error = q.error();
            return false;
        }
    }
    return true;
}

// The member filters on fixed phone and ID number search by prefix like the others.
bool step2(Database &db, QString *error)
{
    return Schema::addColumnsOf(db, 2, error)
           && runAll(db,
                     {"CREATE INDEX IF NOT EXISTS IX_BASVIP_GDTEL ON BASVIP(GDTEL)",
                      "CREATE INDEX IF NOT EXISTS IX_BASVIP_ZJNO ON BASVIP(ZJNO)"},
                     error);
}

// A product saved without a category held NULL, which the stock update of a sale
// (dptname<>'服务类') skips: such goods never lost stock. An empty text is no service either.
bool step3(Database &db, QString *error)
{
    return runAll(db, {"UPDATE B05 SET DPTNAME='' WHERE DPTNAME IS NULL"}, error);
}

}

namespace Schema {

const std::vector<UpgradeStep> &upgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        {2, step2},
        {3, step3},
    };
    return steps;
}

}
