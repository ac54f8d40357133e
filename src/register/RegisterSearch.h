#pragma once

#include "shell/TDateTime.h"

#include <QString>
#include <QStringList>
#include <vector>

// What "&Localizar" of the register search looks for ("Procurar Por:") and by
// which key ("Chave de Pesquisa").
enum class TSearchKind { Employer = 0, Worker = 1 };
enum class TSearchKey { Name, Cnpj, Cei, Pis };

// One listed row of the register search: an employer (kind 0) or a worker's
// bond (kind 1, with the bond's key). All zeros is "nothing chosen".
struct TInscricao {
    int kind = 0;
    int inscriptionType = 0;
    qint64 inscription = 0;
    qint64 pis = 0;
    int category = 0;
    TDateTime admission = TDateTime::Null();

    bool IsEmpty() const { return inscriptionType == 0 && inscription == 0; }
};
using TArrInscricao = std::vector<TInscricao>;

// The rows found, each with the texts its grid row shows: an employer's
// corporate name and formatted inscription; a worker's name, PIS and the
// bond's admission date.
struct TRegisterSearchResult {
    TArrInscricao entries;
    std::vector<QStringList> texts;
    QString messageCode; // "0144" when the register could not be read
};

// Searches the register. Employers (states "E" and "A") by a fragment of
// their name (upper-cased before the search), or by their CNPJ or CEI;
// workers' bonds by a fragment of the worker's name or by the PIS. A key that
// is no number finds nothing.
TRegisterSearchResult SearchRegister(TSearchKind kind, TSearchKey key, const QString& content);
