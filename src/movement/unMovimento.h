#pragma once

#include "register/RegisterTree.h"
#include "shell/TDateTime.h"

#include <QString>
#include <memory>
#include <vector>

class IProgressSink;
class TResponsavel;
enum class TParticipationCaller;

// How opening the movement ended.
struct TOpenOutcome {
    bool saved = false;
    // The message shown, with its screen prefix ("FE0201"); empty when none.
    QString messageCode;
    // The worker whose complementary data the window shows next: the user
    // answered Yes to "Deseja Incluir Complemento Saldo?". kNoNode otherwise.
    TNodeId complementWorker = kNoNode;
};

// How a participation, withdrawal or closing re-check ended.
struct TMovementOutcome {
    // The operation ran (it may still have left bonds out); false when it was
    // refused (closed item, no open movement, nothing to do) or declined.
    bool done = false;
    // The last message shown, with its screen prefix ("FE0400"); empty when none.
    QString messageCode;
    int changed = 0;  // bonds whose movement state changed
    int rejected = 0; // bonds the participation rules left out
    // The user asked for the closing inconsistency report ("FE0224": Yes);
    // the window prints it.
    bool printReport = false;
};

// The collection movement: opening it with its payment date, marking and
// unmarking the bonds that take part, withdrawing closed bonds, and the
// re-check the closing runs before it writes the termination file. The
// commands act on a node of the register tree (root: every bond; employer;
// worker), which mirrors every state change once it is in the database.
//
// Messages and questions go through the user-interaction interface with the
// movement frame's prefix "FE". Each command's database work lands whole or
// not at all: it runs in one transaction (the caller's, when one is open),
// and the tree follows only after it landed. Database errors roll back and
// show "FE0144".
class TMovimento {
public:
    explicit TMovimento(TArvore& tree = Arvore());
    ~TMovimento();
    TMovimento(const TMovimento&) = delete;
    TMovimento& operator=(const TMovimento&) = delete;

    // ---- opening ---------------------------------------------------------

    // "&Salvar" of the movement frame: the date field's text ("dd/mm/yyyy";
    // empty for none). Checks the date against the pro-rata table (only its
    // payment dates can be priced), then writes the open movement for the
    // responsible party and sets the program-wide payment date. With
    // offerComplement the user is asked whether to go on to a worker's
    // complementary data.
    TOpenOutcome SavePaymentDate(const QString& dateText, bool offerComplement = true);

    // ---- participation ---------------------------------------------------

    // "Marcar Participação" on a node: a worker, an employer's bonds, or at
    // the root every bond of the register. Employer-wide and movement-wide
    // marking reports one unit per bond to the progress sink.
    TMovementOutcome Mark(TNodeId node, IProgressSink* progress = nullptr);
    TMovementOutcome MarkAll(IProgressSink* progress = nullptr);
    // "Desmarcar Participação": a worker, an employer's participating bonds,
    // or at the root every participating employer.
    TMovementOutcome Unmark(TNodeId node);
    TMovementOutcome UnmarkAll();

    // ---- withdrawal ------------------------------------------------------

    // "&Retirar Fechamento": the closed and processed bonds of the node go
    // back to state 0 with their calculated values discarded, the balance
    // complements recomputed and the registration changes of the selection
    // deleted. Asks "Confirma a retirada da participação de movimento?"
    // unless the caller has confirmed already.
    TMovementOutcome Withdraw(TNodeId node, bool confirmed = false);

    // ---- closing ---------------------------------------------------------

    // What the closing runs before anything else: "FE0108" when no bond takes
    // part; otherwise every participating bond goes through the rules again
    // (findings of origin 3) and each one left out is unmarked; "FE0368" when
    // any was. done: the closing may go on.
    TMovementOutcome RecheckForClosing();

    // The closed-item refusal text and its title.
    static QString ClosedItemText() { return QStringLiteral("O item selecionado não pode ser modificado."); }
    static QString Caption() { return QStringLiteral("ZOLT Eletrônica"); }
    static QString WithdrawalQuestion() { return QStringLiteral("Confirma a retirada da participação de movimento?"); }
    static QString ComplementQuestion() { return QStringLiteral("Deseja Incluir Complemento Saldo?"); }

private:
    struct Candidate;
    TMovementOutcome MarkWorker(const TRecArvore& worker);
    TMovementOutcome MarkEmployer(const TRecArvore& employer, IProgressSink* progress);
    // Puts the candidates through the rules with RecordAll and marks the
    // accepted ones, in one transaction; then the tree and the "FE0224"
    // dialogue.
    TMovementOutcome MarkMany(const std::vector<Candidate>& candidates, TParticipationCaller caller,
                              IProgressSink* progress);
    TMovementOutcome UnmarkWorker(const TRecArvore& worker);
    TMovementOutcome UnmarkEmployers(const std::vector<TNodeId>& employers);
    TMovementOutcome Refuse();
    TMovementOutcome DatabaseFailure();
    TResponsavel& Responsible();
    // "Yes or no warning": whether bonds whose bank account is in situation 3
    // take part, asking the question of the selection when there is one.
    bool IncludeAccountsWithoutData(const TRecArvore& selection);

    TArvore& tree_;
    std::unique_ptr<TResponsavel> responsible_;
};
