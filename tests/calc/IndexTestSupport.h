#pragma once

// A program folder whose index tables are empty, for tests that set up
// exactly the index rows a case needs.
#include "db/unFBUtils.h"
#include "movement/Findings.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

inline TDateTime D(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

class EmptyIndexTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        for (const char* t : {"QDVTBT16_INDICE_GUIA_RESCISORIA", "QDVTBT17_INDICE_SIMPLIFICADO", "QDVTBT18_INDICE_PRORATA"})
            db_->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    TestHome home_;
    // What the lookups record, kept in memory to be inspected.
    TMemoryFindings findings_;
    TScopedFindingsRecorder capture_{findings_};
    TIbxUtils* db_ = nullptr;
};
