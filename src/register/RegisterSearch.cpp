/*
 * Runs the register search behind the search form. The typed text is trimmed and then handed to
 * either the employer search or the worker search. Each search asks its register class to load the
 * matching records, then walks them to fill the result's entries and, in step with them, the grid
 * texts of each row. A failed lookup leaves both lists empty and copies the register class's
 * message code into the result. Blank text returns an empty result without touching the register.
 */
#include "register/RegisterSearch.h"

#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/TextChecks.h"

namespace {

// Type 1 inscriptions are shown formatted as a CNPJ; any other type shows its bare digits.
QString InscriptionText(int type, const QString& digits)
{
    return type == 1 ? FormatCnpj(digits) : digits;
}

void SearchEmployers(TSearchKey key, const QString& content, TRegisterSearchResult& result)
{
    TEmpresa employer;
    bool found = false;
    switch (key) {
    case TSearchKey::Cnpj:
    case TSearchKey::Cei: {
        // Punctuation in the typed key is dropped before conversion. A number that is not positive
        // finds nothing and never reaches the register. A CNPJ key looks up inscription type 1 and
        // a CEI key type 2.
        const qint64 number = ToInt64(DigitsOnly(content));
        // Only registered employers: the responsible party alone is no
        // employer the tree could show.
        found = number > 0 && employer.FindEmployer(key == TSearchKey::Cnpj ? 1 : 2, number);
        break;
    }
    default:
        // Any other key searches by name, with the fragment upper-cased first.
        found = employer.ListEmployersByName(UpperSingleByte(content));
        break;
    }
    if (!found) {
        result.messageCode = employer.MessageCode();
        return;
    }
    for (employer.First(); !employer.Eof(); employer.Next()) {
        employer.LoadFromRecord();
        const qint64 number = employer.InscriptionNumber();
        // For an inscription key, loaded rows whose number differs from the typed one are skipped,
        // so only the exact inscription is listed.
        if (key != TSearchKey::Name && number != ToInt64(DigitsOnly(content)))
            continue;
        // Kind 0 marks an employer row, whose PIS, category and admission stay empty.
        result.entries.push_back({0, employer.inscriptionType, number, 0, 0, TDateTime::Null()});
        result.texts.push_back(
            {employer.name, InscriptionText(employer.inscriptionType, employer.InscriptionDigits())});
        if (key != TSearchKey::Name)
            break; // one employer per inscription
    }
}

void SearchWorkers(TSearchKey key, const QString& content, TRegisterSearchResult& result)
{
    TTrabalhador worker;
    bool found = false;
    if (key == TSearchKey::Pis) {
        const qint64 pis = ToInt64(DigitsOnly(content));
        found = pis > 0 && worker.LoadByPis(pis);
    } else {
        found = worker.LoadByName(UpperSingleByte(content));
    }
    if (!found) {
        result.messageCode = worker.MessageCode();
        return;
    }
    // Each loaded record is one bond of a worker. Its entry carries the full bond key with kind 1,
    // and its texts are the name, the formatted PIS and the admission as dd/MM/yyyy.
    for (worker.First(); !worker.Eof(); worker.Next()) {
        worker.LoadFromRecord();
        const TVinculo& bond = worker.Bond();
        result.entries.push_back(
            {1, bond.employerType, bond.employerInscription, bond.pis, bond.category, bond.admission});
        result.texts.push_back(
            {worker.name, FormatPis(worker.pis), bond.admission.Format(QStringLiteral("dd/MM/yyyy"))});
    }
}

} // namespace

TRegisterSearchResult SearchRegister(TSearchKind kind, TSearchKey key, const QString& content)
{
    TRegisterSearchResult result;
    // Blank or all-space text returns an empty result with no message code.
    const QString trimmed = TrimSingleByte(content);
    if (trimmed.isEmpty())
        return result;
    if (kind == TSearchKind::Employer)
        SearchEmployers(key, trimmed, result);
    else
        SearchWorkers(key, trimmed, result);
    return result;
}
