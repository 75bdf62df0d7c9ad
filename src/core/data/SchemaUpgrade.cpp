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

// The reminder lists: names and due times of reminders, birthdays by month and day, the few
// pending sales among all, appointments in the order of their date and time.
bool step4(Database &db, QString *error)
{
    return runAll(db,
                  {"CREATE INDEX IF NOT EXISTS IX_SJTX_VIPNAME ON SJTX(VIPNAME)",
                   "CREATE INDEX IF NOT EXISTS IX_SJTX_TXFS ON SJTX(TXFS, TXTIM)",
                   "CREATE INDEX IF NOT EXISTS IX_BASVIP_BIRTHDAY ON BASVIP(substr(BIRDAY,6,5))",
                   "CREATE INDEX IF NOT EXISTS IX_POSBF_PENDING ON POSBF(UID) WHERE VALID=0",
                   "CREATE INDEX IF NOT EXISTS IX_BASYY_DOCDAT_TIME ON BASYY(DOCDAT, TIME)",
                   "DROP INDEX IF EXISTS IX_BASYY_DOCDAT"},
                  error);
}

// The statistics read sale headers and lines from their indexes alone: the period's takings
// from the dates, a member's figures from the member's sales, the lines' amounts from the
// sale; the ranking walks members in the order of their totals.
bool step5(Database &db, QString *error)
{
    return runAll(db,
                  {"DROP INDEX IF EXISTS IX_POSBF_DOCDAT",
                   "CREATE INDEX IX_POSBF_DOCDAT ON POSBF(DOCDAT, XJAMT, VIPAMT, XYKAMT, LQAMT, YSAMT, XFNUM)",
                   "DROP INDEX IF EXISTS IX_POSBF_VIPID",
                   "CREATE INDEX IX_POSBF_VIPID ON POSBF(VIPID, DOCDAT, XJAMT, VIPAMT, XYKAMT, LQAMT, YSAMT, XFNUM)",
                   "DROP INDEX IF EXISTS IX_POSDT_UID",
                   "CREATE INDEX IX_POSDT_UID ON POSDT(UID, SNO, PLUID, QTY, ABSAMT)",
                   "CREATE INDEX IF NOT EXISTS IX_BASVIP_LJAMT ON BASVIP(LJAMT)",
                   "CREATE INDEX IF NOT EXISTS IX_BASVIP_LJNUM ON BASVIP(LJNUM)",
                   "CREATE INDEX IF NOT EXISTS IX_BASVIP_HYJF ON BASVIP(HYJF)",
                   "CREATE INDEX IF NOT EXISTS IX_BASVIP_RHDAY ON BASVIP(RHDAY)"},
                  error);
}

// A template's name is unique within its grid: saving replaces the template of that name. Where
// an older program appended a second row of one name, the one written last is kept.
bool step6(Database &db, QString *error)
{
    return runAll(db,
                  {"DELETE FROM S00101 WHERE EXISTS (SELECT 1 FROM S00101 n WHERE n.GUID = S00101.GUID "
                   "AND n.NAME = S00101.NAME AND n.rowid > S00101.rowid)",
                   "DROP INDEX IF EXISTS IX_S00101_GUID",
                   "CREATE UNIQUE INDEX IF NOT EXISTS IX_S00101_GUID_NAME ON S00101(GUID, NAME)"},
                  error);
}

// Returns: a return header names the sale it returns (REFUID) and every header the points it
// moved (JF); a count purchase keeps how many uses were bought (BUYNUM) and the points it gave
// (JF). Older rows keep NULL: nobody recorded those figures. The returns of a sale are found by
// its number; visit counts leave returns out, so the date and member indexes carry REFUID to
// stay covering.
bool step7(Database &db, QString *error)
{
    return Schema::addColumnsOf(db, 7, error)
           && runAll(db,
                     {"CREATE INDEX IF NOT EXISTS IX_POSBF_REFUID ON POSBF(REFUID)",
                      "DROP INDEX IF EXISTS IX_POSBF_DOCDAT",
                      "CREATE INDEX IX_POSBF_DOCDAT ON POSBF(DOCDAT, XJAMT, VIPAMT, XYKAMT, LQAMT, YSAMT, XFNUM, REFUID)",
                      "DROP INDEX IF EXISTS IX_POSBF_VIPID",
                      "CREATE INDEX IX_POSBF_VIPID ON POSBF(VIPID, DOCDAT, XJAMT, VIPAMT, XYKAMT, LQAMT, YSAMT, XFNUM, REFUID)"},
                     error);
}

}

namespace Schema {

const std::vector<UpgradeStep> &upgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        {2, step2},
        {3, step3},
        {4, step4},
        {5, step5},
        {6, step6},
        {7, step7},
    };
    return steps;
}

}
