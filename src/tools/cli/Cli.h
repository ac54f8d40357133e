#pragma once

// What every zolt-cli command shares: exit statuses, option parsing with our
// own Portuguese help, the program folder's database, and JSON output.
#include "db/unFBUtils.h"
#include "shell/TDateTime.h"
#include "shell/UserInteraction.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace cli {

// Exit statuses, as scripts rely on them.
constexpr int kDone = 0;
constexpr int kFailed = 1; // the operation refused or failed
constexpr int kUsageError = 2;
constexpr int kNoDatabase = 3; // the database cannot be opened

// Prints the problem and the usage on standard error; the usage-error status.
int Usage(const QString& problem, const char* usage);

// A command's options. Parse() answers the status to end with when the
// command must not go on: its help was asked for (0) or the command line is
// wrong (2). The parser's own help texts are English; ours are Portuguese.
class Options {
public:
    explicit Options(const char* usage);
    void Add(const QCommandLineOption& option) { parser_.addOption(option); }
    std::optional<int> Parse(const QStringList& arguments, bool allowPositional = false);
    // After Parse with positional arguments: the one file the command takes,
    // as an absolute path; the usage-error status when it is missing ("falta
    // " and what it is) or followed by another argument.
    std::optional<int> OneFile(QString& file, const QString& what) const;
    // Parse with positional arguments, then OneFile: the head of every
    // command that takes one file.
    std::optional<int> ParseOneFile(const QStringList& arguments, QString& file, const QString& what);
    bool IsSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
    QString Value(const QCommandLineOption& option) const { return parser_.value(option); }
    QStringList Values(const QCommandLineOption& option) const { return parser_.values(option); }
    QStringList Positional() const { return parser_.positionalArguments(); }
    // Usage error with this command's usage.
    int Fail(const QString& problem) const { return Usage(problem, usage_); }

private:
    const char* usage_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
};

// "DD/MM/YYYY" strictly.
std::optional<TDateTime> ParseDateOption(const QString& text);
// "TYPE:INSCRIPTION", type 1 (CNPJ) or 2 (CEI).
std::optional<std::pair<int, qint64>> ParseEmployerOption(const QString& text);

// The program folder's database, opened as the program opens it and
// installed program-wide for the business objects while this object lives.
class ProgramDatabase {
public:
    ProgramDatabase() = default;
    ~ProgramDatabase();
    ProgramDatabase(const ProgramDatabase&) = delete;
    ProgramDatabase& operator=(const ProgramDatabase&) = delete;
    // kDone when open; otherwise the message is on standard error and the
    // answer is kNoDatabase.
    int Open();
    TIbxUtils& Db() { return *db_; }

private:
    std::unique_ptr<TIbxUtils> db_;
};

// The command is the user's answer to the question that only confirms it;
// other questions are answered by --yes / --no, and without them by the
// button the program offers as default (the one that keeps data). Messages
// go to standard error. Installed while the object lives.
enum class Answer { Default, Yes, No };
class AnsweringInteraction final : public IUserInteraction {
public:
    explicit AnsweringInteraction(Answer answer);
    ~AnsweringInteraction() override;
    AnsweringInteraction(const AnsweringInteraction&) = delete;
    AnsweringInteraction& operator=(const AnsweringInteraction&) = delete;
    int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) override;
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) override;

private:
    Answer answer_;
};

// Reports an unexpected failure of a command on standard error; kFailed.
int Failed(const std::exception& e);

// Runs a command's work on the program folder's database, with the other
// questions answered as given (by default the way that keeps data): the
// work's status, kNoDatabase when the database cannot be opened, kFailed
// (reported) on an unexpected failure.
int WithDatabase(const std::function<int()>& work, Answer answer = Answer::Default);
// A catalogue message as the program shows it ("CT0144 - text"), on standard
// error.
void PrintMessage(const QString& code);

// The findings of one origin as the file commands answer them: JSON rows
// (line, message, text, record type, content, employer, PIS) and, appended
// to text, a line each for people ("linha 4  0359 - text  [content]").
QJsonArray FileFindings(int origin, QString& text);

// JSON as every command writes it: compact, one document per run, amounts
// as numbers with two decimals (only through JsonAmount), dates "dd/mm/yyyy"
// or null.
QJsonValue JsonAmount(double value);
QJsonValue JsonDate(TDateTime date);
QByteArray JsonText(const QJsonValue& value);
void PrintJson(const QJsonValue& value);
void Print(const QString& text);

} // namespace cli

// The commands.
int RunSimulate(const QStringList& arguments);
int RunFindings(const QStringList& arguments);
int RunFiles(const QStringList& arguments);
int RunReceipt(const QStringList& arguments);
int RunImport(const QStringList& arguments);
int RunMovement(const QStringList& arguments);
int RunReport(const QStringList& arguments);
int RunLoad(const QStringList& arguments);
int RunRequest(const QStringList& arguments);
int RunBackup(const QStringList& arguments);
int RunRestore(const QStringList& arguments);

// The subcommands of load and request, each beside its operation.
int RunLoadGuides(const QStringList& arguments);
int RunLoadResendNotice(const QStringList& arguments);
int RunLoadBalances(const QStringList& arguments);
int RunLoadKeys(const QStringList& arguments);
int RunLoadIndexes(const QStringList& arguments);
int RunLoadInstitutions(const QStringList& arguments);
int RunRequestBalances(const QStringList& arguments);
int RunRequestResend(const QStringList& arguments);
// The reports of the register, of the findings and of the files, each
// given the whole argument list of `report` (the report's name first).
int RunReportFindings(const QStringList& arguments);
int RunReportRegister(const QStringList& arguments);
int RunReportFiles(const QStringList& arguments);
