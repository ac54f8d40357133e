#include "shell/Messages.h"

#include "db/unTDBUtils.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"
#include "shell/unNegocio.h"

QString MessageText(const QString& code, DialogKind& kind, const QString& fixedText, const QStringList& values)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        throw ENegocio(QStringLiteral("Código de mensagem inválida: ''"));
    QString message;
    if (!IsBlank(fixedText)) {
        message = fixedText;
    } else {
        try {
            TDBUtils& db = global::Db();
            const QString number = trimmed.right(4);
            // The number goes in unquoted: a code that is not a number is a
            // failed lookup, reported like any other database failure.
            if (!AllDigits(number))
                throw EDatabaseError(QStringLiteral("Código de mensagem inválido: ") + trimmed);
            auto rows = db.Select(QStringLiteral("SELECT NU_MENSAGEM, DE_MENSAGEM ") +
                                   QStringLiteral("FROM  QDVTBT13_MENSAGEM_SISTEMA ") +
                                   QStringLiteral("WHERE NU_MENSAGEM = ") + number);
            if (rows->IsEmpty()) {
                message = QStringLiteral("Mensagem não encontrada - ") + trimmed;
                kind = DialogKind::Error;
            } else {
                rows->First();
                const QString text = rows->FieldByName(QStringLiteral("DE_MENSAGEM")).AsString();
                message = trimmed.size() == 6 ? trimmed + QStringLiteral(" - ") + text : text;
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
