#pragma once

#include "data/OpResult.h"
#include "data/RecordSet.h"
#include "data/RecordStore.h"

#include <optional>

class Database;

// Member grades (B01) and discount schemes (B02). Members refer to both by name.
class GradeService
{
public:
    explicit GradeService(Database &db);

    RecordSet grades() const;
    RecordSet schemes() const;
    RecordStore gradeStore() const;    // keyed by DJNO
    RecordStore schemeStore() const;   // keyed by YHNO

    // A name some member uses cannot be changed and its row cannot be deleted.
    bool gradeInUse(const QString &name) const;
    bool schemeInUse(const QString &name) const;

    // The row with that id, refused while a member uses the name.
    OpResult deleteGrade(const QVariant &id, const QString &code, const QString &name);
    OpResult deleteScheme(const QVariant &id, const QString &code, const QString &name);

    // The deposit ratio of the scheme with that name; nothing when there is no such scheme
    // (or the query fails). A null ratio reads as 0.
    std::optional<double> depositRatio(const QString &schemeName) const;
    // A ratio money can be multiplied and divided by.
    static bool usableRatio(double ratio) { return ratio > 0; }
    static QString unusableRatioMessage();

private:
    bool inUse(const char *sql, const QString &name) const;
    Database &m_db;
};
