/*
 * Implements what every zolt-cli command builds on: option parsing that prints Portuguese usage
 * and turns outcomes into exit statuses, parsing of date and employer option values, opening the
 * program folder's database and installing it program-wide, an answerer for the program's dialogs
 * that asks no one, and a compact JSON writer. A command parses its options first, then opens the
 * database through ProgramDatabase or WithDatabase, and ends by printing through PrintJson or
 * Print. Amounts reach the JSON text only as marker objects made by JsonAmount, which Write
 * recognises and prints as bare two-decimal numbers.
 */
#include "tools/cli/Cli.h"

#include "shell/Conversions.h"
#include "shell/DatabaseTarget.h"
#include "shell/Dates.h"
#include "shell/Exceptions.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/ZolcConfig.h"
#include "shell/unGlobal.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

namespace cli {

int Usage(const QString& problem, const char* usage)
{
    // The usage text carries its own line breaks, so only the problem line gets one here.
    std::fprintf(stderr, "zolt-cli: %s\n%s", problem.toUtf8().constData(), usage);
    return kUsageError;
}

Options::Options(const char* usage) : usage_(usage), help_(QStringList{QStringLiteral("h"), QStringLiteral("help")})
{
    // Single-dash words are read as long options, so -json means --json and -help means --help
    // rather than a cluster of letters.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(help_);
}

std::optional<int> Options::Parse(const QStringList& arguments, bool allowPositional)
{
    // QCommandLineParser takes the first element as the program name, so one is put in front of
    // the command's own arguments.
    const bool parsed = parser_.parse(QStringList{QStringLiteral("zolt-cli")} + arguments);
    // Help wins over anything else wrong on the line.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")) ||
        (parsed && parser_.isSet(help_))) {
        std::fputs(usage_, stdout);
        return kDone;
    }
    if (!parsed)
        return Usage(parser_.errorText(), usage_);
    // Only the first stray argument is named: `files x y` reports x.
    if (!allowPositional && !parser_.positionalArguments().isEmpty())
        return Usage(QStringLiteral("argumento inesperado: ") + parser_.positionalArguments().first(), usage_);
    return std::nullopt;
}

std::optional<int> Options::OneFile(QString& file, const QString& what) const
{
    const QStringList positional = parser_.positionalArguments();
    if (positional.isEmpty())
        return Fail(QStringLiteral("falta ") + what);
    if (positional.size() > 1)
        return Fail(QStringLiteral("argumento inesperado: ") + positional.at(1));
    // A relative path is resolved against the current working directory.
    file = QFileInfo(positional.first()).absoluteFilePath();
    return std::nullopt;
}

std::optional<int> Options::ParseOneFile(const QStringList& arguments, QString& file, const QString& what)
{
    if (const auto status = Parse(arguments, true))
        return status;
    return OneFile(file, what);
}

std::optional<TDateTime> ParseDateOption(const QString& text)
{
    // The exact shape is checked before ParseDate, so 1/2/2024 or 01/02/24 are refused; a
    // well-shaped text that ParseDate leaves unset is refused too.
    static const QRegularExpression shape(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const TDateTime date = ParseDate(text);
    if (!date.IsSet())
        return std::nullopt;
    return date;
}

std::optional<std::pair<int, qint64>> ParseEmployerOption(const QString& text)
{
    // Exactly one colon: '1:123' splits in two and passes on; '1:2:3' and '123' are refused.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^\\d{1,14}$"));
    const QString inscription = DigitsOnly(parts[1]);
    // The type must be 1 to 14 plain digits; the inscription is what DigitsOnly leaves of the
    // second part and must have 1 to 14 characters, which fits a qint64.
    if (!digits.match(parts[0]).hasMatch() || inscription.isEmpty() || inscription.size() > 14)
        return std::nullopt;
    const int type = ToInt(parts[0]);
    const qint64 number = ToInt64(inscription);
    // Only types 1 and 2 with a positive number pass: '01:0045' gives (1, 45), while '2:0' and
    // '3:45' give nothing.
    if ((type != 1 && type != 2) || number <= 0)
        return std::nullopt;
    return std::make_pair(type, number);
}

ProgramDatabase::~ProgramDatabase()
{
    if (db_) {
        // The program-wide pointer is cleared before disconnecting, so nothing reached through it
        // sees a closing connection.
        global::SetDatabase(nullptr);
        // A destructor must not throw, so a failing Disconnect is dropped.
        try {
            db_->Disconnect();
        } catch (...) {
            // Leaving: the engine drops what is left.
        }
    }
}

int ProgramDatabase::Open()
{
    // A failed Open leaves db_ empty, so Db() may only be called after kDone.
    db_ = std::make_unique<TIbxUtils>();
    try {
        // The program folder's configuration may put the register on a
        // server; without it (or without SERVIDOR) the folder's own file.
        const std::optional<QStringList> lines = ReadConfigLines(ProgramPath(QStringLiteral("ZOLC.ini")));
        ApplyDatabaseTarget(*db_, ZolcConfig::FromLines(lines.value_or(QStringList())));
        // A missing local file is reported before Connect is tried; a remote target is left to
        // Connect.
        if (!db_->Remote && !QFileInfo(db_->DatabasePath).isFile()) {
            std::fprintf(stderr, "zolt-cli: base de dados não encontrada: %s\n", db_->DatabasePath.toUtf8().constData());
            db_.reset();
            return kNoDatabase;
        }
        db_->Connect();
        // Installed before the two loads, which run on the open connection; if they throw, the
        // catch below undoes the installation.
        global::SetDatabase(db_.get());
        global::LoadProRataEditalDate();
        global::LoadPaymentDate();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zolt-cli: %s\n", ExceptionMessage(e).toUtf8().constData());
        // The global is cleared before db_ is destroyed, so it never points at a deleted object.
        global::SetDatabase(nullptr);
        db_.reset();
        return kNoDatabase;
    }
    return kDone;
}

AnsweringInteraction::AnsweringInteraction(Answer answer) : answer_(answer)
{
    SetInteraction(this);
}

AnsweringInteraction::~AnsweringInteraction()
{
    SetInteraction(nullptr);
}

int AnsweringInteraction::MessageDialog(const QString& text, DialogKind, unsigned buttonSet, int defaultButton)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    // Only dialogs offering both Yes and No count as questions: kYes|kNo with Answer::No gives
    // kNo, while an OK-only dialog, or any dialog under Answer::Default, gives the result of
    // defaultButton.
    const bool question = (buttonSet & buttons::kYes) && (buttonSet & buttons::kNo);
    if (question && answer_ == Answer::Yes)
        return results::kYes;
    if (question && answer_ == Answer::No)
        return results::kNo;
    return ResultOfButton(defaultButton);
}

void AnsweringInteraction::SystemMessageBox(const QString& text, const QString& caption, DialogKind)
{
    std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
}

int Failed(const std::exception& e)
{
    std::fprintf(stderr, "zolt-cli: %s\n", ExceptionMessage(e).toUtf8().constData());
    return kFailed;
}

int WithDatabase(const std::function<int()>& work, Answer answer)
{
    // Declared before answers, so answers is destroyed first and the interaction is uninstalled
    // while the database is still open.
    ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    AnsweringInteraction answers(answer);
    try {
        // Statuses the work returns pass through unchanged; its exceptions become kFailed with the
        // message on standard error.
        return work();
    } catch (const std::exception& e) {
        return Failed(e);
    }
}

void PrintMessage(const QString& code)
{
    DialogKind kind = DialogKind::Error;
    // MessageText also reports the message's kind through kind, which is not used: every message
    // goes to standard error.
    const QString text = MessageText(code, kind);
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

namespace {
// The JSON writer keeps no difference between 240 and 240.00, so an amount
// travels as a one-member object under a key no data can produce, and the
// writer prints it as a number with two decimals.
const QString kAmountKey = QStringLiteral("\u0000amount");
} // namespace

QJsonValue JsonAmount(double value)
{
    // NaN or infinity has no two-decimal form and becomes null.
    if (!std::isfinite(value))
        return QJsonValue(QJsonValue::Null);
    // Amounts are whole cents already; the rounding only drops binary noise.
    const double cents = std::round(value * 100.0);
    // Adding 0.0 turns negative zero into zero, so -0.001 prints 0.00, not -0.00. Example: 0.1+0.2
    // gives 30.000000000000004 cents, rounded to 30, written as "0.30".
    return QJsonObject{{kAmountKey, QString::number(cents / 100.0 + 0.0, 'f', 2)}};
}

QJsonValue JsonDate(TDateTime date)
{
    if (!date.IsSet() || date.Value() <= 0)
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(date.Format(QStringLiteral("dd/MM/yyyy")));
}

namespace {

void Write(const QJsonValue& value, QByteArray& out)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // A one-member object under kAmountKey comes from JsonAmount: its string, such as
        // "240.00", is written without quotes, as a number.
        if (object.size() == 1 && object.begin().key() == kAmountKey) {
            out += object.begin().value().toString().toLatin1();
            break;
        }
        out += '{';
        bool first = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            // Keys go through the scalar branch, so they are quoted and escaped as the JSON writer
            // does it.
            Write(QJsonValue(it.key()), out);
            out += ':';
            Write(it.value(), out);
        }
        out += '}';
        break;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += '[';
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ',';
            Write(array.at(i), out);
        }
        out += ']';
        break;
    }
    default: {
        // Strings, numbers, booleans and null as the JSON writer writes them.
        QByteArray one = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // The scalar was wrapped in a one-element array because QJsonDocument writes only objects
        // and arrays; the compact text, such as ["a"] or [3], loses its two brackets.
        out += one.mid(1, one.size() - 2);
        break;
    }
    }
}

} // namespace

QByteArray JsonText(const QJsonValue& value)
{
    QByteArray out;
    Write(value, out);
    return out;
}

void PrintJson(const QJsonValue& value)
{
    const QByteArray text = JsonText(value) + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
}

void Print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

} // namespace cli
