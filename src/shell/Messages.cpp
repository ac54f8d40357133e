#include "shell/Messages.h"

#include "db/unTDBUtils.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"
#include "shell/unNegocio.h"

#include <optional>

namespace {

// The message number a code selects: its last four characters (the whole
// code when shorter), when they are a number. Anything else selects no
// message; it never reaches the database, where it would be SQL text.
std::optional<QString> MessageNumber(const QString& code)
{
    const QString number = code.right(4);
    if (number.isEmpty() || !AllDigits(number))
        return std::nullopt;
    return number;
}

}  // namespace

namespace {

// "Database error" (0144) after another seat changed the same rows is told as
// what it is: the work was undone and can simply be done again (0541).
QString ConflictInsteadOfDatabaseError(const QString& code, const QString& fixedText)
{
    if (!IsBlank(fixedText) || code.size() < 4 || code.right(4) != QStringLiteral("0144") || !TakeDatabaseConflict())
        return code;
    return code.left(code.size() - 4) + QStringLiteral("0541");
}

}  // namespace

QString MessageText(const QString& code, DialogKind& kind, const QString& fixedText, const QStringList& values)
{
    if (code.trimmed().isEmpty())
        throw ENegocio(QStringLiteral("Código de mensagem inválida: ''"));
    // The code is used as given, not trimmed: only its last four characters
    // select the text, and only a six-character code is shown before it.
    QString message;
    const QString shown = ConflictInsteadOfDatabaseError(code, fixedText);
    if (!IsBlank(fixedText)) {
        message = fixedText;
    } else if (const auto number = MessageNumber(shown); !number) {
        message = QStringLiteral("Mensagem não encontrada - ") + shown;
        kind = DialogKind::Error;
    } else {
        try {
            auto rows = global::Db().Select(QStringLiteral("SELECT NU_MENSAGEM, DE_MENSAGEM ") +
                                            QStringLiteral("FROM  QDVTBT13_MENSAGEM_SISTEMA ") +
                                            QStringLiteral("WHERE NU_MENSAGEM = ") + *number);
            if (rows->IsEmpty()) {
                message = QStringLiteral("Mensagem não encontrada - ") + shown;
                kind = DialogKind::Error;
            } else {
                rows->First();
                const QString text = rows->FieldByName(QStringLiteral("DE_MENSAGEM")).AsString();
                message = shown.size() == 6 ? shown + QStringLiteral(" - ") + text : text;
            }
        } catch (const std::exception&) {
            message = QStringLiteral("Não foi possível acessar a base de dados");
            kind = DialogKind::Error;
        }
    }
    for (const QString& value : values) {
        const qsizetype at = message.indexOf(QLatin1Char('&'));
        if (at < 0)
            break;
        message.replace(at, 1, value);
    }
    return message;
}

int ShowMessageCodeEx(const QString& code, DialogKind kind, int /*helpContext*/, const QString& fixedText,
                      int defaultButton, const QStringList& values, unsigned buttonSet)
{
    const QString message = MessageText(code, kind, fixedText, values);
    return Interaction().MessageDialog(message, kind, buttonSet, defaultButton);
}

int ShowMessageCode(const QString& code, DialogKind kind, int helpContext, const QString& value, int defaultButton,
                    unsigned buttonSet)
{
    return ShowMessageCodeEx(code, kind, helpContext, QString(), defaultButton, QStringList{value}, buttonSet);
}

void ShowStandardMessage(const QString& prefix, int which)
{
    static const char* const kCodes[] = {"0078", "0001", "0068"};
    if (which < 0 || which > 2)
        return;
    ShowMessageCode(prefix + QLatin1String(kCodes[which]), DialogKind::Information, 0, QString(), buttons::kBitOk,
                    buttons::kOk);
}
