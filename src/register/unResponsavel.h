#pragma once

#include "register/unEmpresa.h"

// The one responsible party that submits the files for every employer: the
// QDVTBG02_EMPRESA row in state "R" (responsible only) or "A" (also an
// employer), its inscription repeated in QDVTBG01_ABERTURA_RECOLHIMENTO.
class TResponsavel : public TEstabelecimento {
public:
    TResponsavel() { Initialize(); }
    void Initialize() override;
    void LoadFromRecord() override;

    // Loads the responsible party (all attributes empty when there is none).
    void Load();
    bool ValidateContactName();  // "0097", "0177"
    // Saves the responsible party inside the caller's transaction, moving the
    // "R"/"A" state to another inscription when it changed. False on any
    // database error.
    bool Save();
    bool InsertRow();  // "0144" and the error passed on
    bool UpdateRow();
    // Opens the movement: inserts or updates the QDVTBG01 row with the
    // payment date; "0144" on a database error.
    bool SaveMovementDate();
};
