#pragma once

#include "db/unTDBUtils.h"

#include <memory>

// The database-access object over the embedded Firebird engine: the engine
// runs inside this process on the database file, with one attachment and one
// transaction that every select and execute share.
class TIbxUtils : public TDBUtils {
public:
    TIbxUtils();
    ~TIbxUtils() override;

    bool InTransaction() const override;
    void ConfigureConnection() override;
    void Connect() override;
    void Commit() override;
    void Rollback() override;
    void StartTransaction() override;
    TDataSetPtr Select(const QString& sql) override;
    int Execute(const QString& sql) override;
    void Disconnect() override;

    // The exception caught by the last failing statement (kept for diagnosis).
    const std::exception_ptr& LastException() const { return lastException_; }

    // Creates an empty database file with the system's character set and
    // dialect (used by the tool that builds the delivered database).
    static void CreateDatabase(const QString& path);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
    std::exception_ptr lastException_;
    // Runs the statement's work with the statement-level transaction rule: a
    // statement outside an explicit transaction commits or rolls back alone.
    template <typename Work>
    auto RunStatement(const QString& sql, bool isSelect, Work&& work);
};

// Prepares the process for the embedded engine (per-user lock folder) before
// the first attachment; idempotent.
void PrepareEmbeddedEngine();
// Shuts the engine's dispatcher down; call once when the process ends.
void ShutdownEmbeddedEngine();
