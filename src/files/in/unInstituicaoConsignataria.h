#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The payroll-loan institutions the bank publishes for download: a text
// file whose lines give a five-character institution code and a name of up
// to 70 characters. The program folder's "confServer.txt" says where it is
// (line 1 the base address, line 2 the file name); the file is kept in the
// program folder under that name and merged into
// QDVTBT24_INSTITUICAO_CNSGTRA, one statement at a time, so the
// institutions merged before a failure stay.
class TAtualizaInstituicao {
public:
    // How far the update is (0 to 100) and what it does now.
    using Progress = std::function<void(int position, const QString& status)>;
    // Whether the computer has a connection: true, false, or none when it
    // cannot tell (the download attempt then decides).
    using Connectivity = std::function<std::optional<bool>()>;

    TAtualizaInstituicao();

    void SetProgress(Progress progress) { progress_ = std::move(progress); }
    // Replaces the system's connectivity check (QNetworkInformation where
    // a backend exists).
    void SetConnectivity(Connectivity connectivity) { connectivity_ = std::move(connectivity); }
    // How long the download may wait for the server; 30 s by default.
    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }

    // The whole update: read "confServer.txt", check the connection,
    // download, merge. True on success; otherwise ResultCode says why:
    // "0505" no connection, "0507" the file could not be obtained, "0506"
    // the merge failed (a line that is no institution, or the database),
    // "0504" the institution list could not be read back.
    bool Run();
    // Only the merge of a local file (zolt-cli load institutions FILE).
    bool MergeFile(const QString& path);

    const QString& ResultCode() const { return resultCode_; }
    // What went wrong, for the error log and zolt-cli.
    const QString& Reason() const { return reason_; }
    // After a merge: institutions changed and added.
    int Updated() const { return updated_; }
    int Inserted() const { return inserted_; }
    // The institution list as the worker frame shows it, read after the
    // merge ("code - name").
    const QStringList& Institutions() const { return institutions_; }

    // The address and file name of "confServer.txt" (empty when missing).
    static QString ConfiguredAddress(QString& fileName);
    // The system's answer, none when no backend can tell.
    static std::optional<bool> SystemConnectivity();

private:
    void Report(int position, const QString& status) const;
    bool Fail(const QString& code, const QString& reason);
    bool Download(const QString& url, const QString& target);
    bool Merge(const QString& path);
    bool ReadList();

    Progress progress_;
    Connectivity connectivity_;
    int timeoutMs_ = 30000;
    QString resultCode_;
    QString reason_;
    int updated_ = 0;
    int inserted_ = 0;
    QStringList institutions_;
};
