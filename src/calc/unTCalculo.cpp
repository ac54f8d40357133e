/*
 * Prices the four parts of a bond's termination collection, whose bases are the previous
 * remuneration, the termination remuneration, the notice amount and the fine balance, and writes
 * them to QDVTBG06_INFORMACAO_RESCISAO. Compute builds the fine balance, the due dates from
 * DueDates, the competences and the contribution flags, then runs ComputePart for parts 1 to 4 in
 * order. Each part's accrued value feeds the base of the fine part. When a part is paid after its
 * due date, ComputePart takes a late factor and a JAM factor from the index lookups, then splits
 * its base into deposit, JAM, penalty, contribution and contribution penalty. Compute resets
 * parts_, lastError_ and balanceJam_, and Total and Calculate read what the last Compute left
 * there.
 */
#include "calc/unTCalculo.h"

#include "calc/IndexLookups.h"
#include "db/unTDBUtils.h"
#include "register/DateChecks.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

namespace {

TDateTime D(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

// From this date on a termination by agreement exists and the 10-day due
// dates are no longer moved to a business day.
const TDateTime kReform = D(2017, 11, 11);
// EditalDate changes its rule at kL1 and again at kL2, and DueDates moves the first part's due day
// from 7 to 20 from kL1 on.
const TDateTime kL1 = D(2023, 6, 10);
const TDateTime kL2 = D(2023, 7, 21);
const TDateTime k2020 = D(2020, 1, 1);

// Moves by whole months from the first of d's month, so the year rolls over: 15 Jan 2024 with -1
// gives 1 Dec 2023.
TDateTime FirstOfMonth(TDateTime d, int monthsToAdd = 0)
{
    const QDate q = d.Date();
    return TDateTime::FromDate(QDate(q.year(), q.month(), 1).addMonths(monthsToAdd));
}

TDateTime DayOfMonth(TDateTime d, int day, int monthsToAdd = 0)
{
    // Adds day - 1 days to the first of the month, so 25 Jan with day 7 and +1 month gives 7 Feb.
    return FirstOfMonth(d, monthsToAdd).AddDays(day - 1);
}

bool SameMonth(TDateTime a, TDateTime b)
{
    return a.Year() == b.Year() && a.Month() == b.Month();
}

TDateTime Previous(TDateTime d)
{
    return BusinessDay(Direction::Previous, d);
}

TDateTime Next(TDateTime d)
{
    return BusinessDay(Direction::Next, d);
}

struct Rates {
    double a;  // deposit
    double b;  // deposit with contribution
    double xWith;
    double n;
    double xWithout;
};

// Apprentices, and term contracts until the 01/2003 competence, deposit 2 %.
Rates RatesFor(int category, TDateTime competence)
{
    // For example, category 4 with competence 1 Jan 2003 gets the low set, and with 1 Feb 2003 it
    // gets the high set.
    const Rates low{0.02, 0.025, 0.3125, 5, 0.25};
    const Rates high{0.08, 0.085, 1.0625, 17, 1};
    if (category == 7 || (category == 4 && competence <= D(2003, 1, 1)))
        return low;
    return high;
}

}  // namespace

TCalculo::TCalculo() = default;

TDateTime TCalculo::PaymentDate() const
{
    // A payment date set on this calculator takes precedence over the global one.
    return paymentOverride_ ? *paymentOverride_ : global::PaymentDate();
}

// Before kL1 the cut-off is day 10: a payment on 9 May 2023 gives 1 Apr 2023, and one on 10 May
// 2023 gives 1 May 2023. From kL2 the cut-off is day 21: 20 Mar 2024 gives 1 Feb 2024.
TDateTime TCalculo::EditalDate(TDateTime p)
{
    if (p < kL1)
        return FirstOfMonth(p, p.Day() >= 10 ? 0 : -1);
    if (p < kL2)
        return D(2023, 6, 1);
    return FirstOfMonth(p, p.Day() >= 21 ? 0 : -1);
}

std::array<TDateTime, 4> TCalculo::DueDates(TDateTime t, TDateTime dd, int notice, TDateTime p)
{
    std::array<TDateTime, 4> due;
    // A set dissídio date later than the termination puts all four parts on Previous of day 7 of
    // the month after the dissídio, e.g. dissídio 15 May 2024 gives Previous(7 Jun 2024).
    if (dd.Value() > 0 && dd > t) {
        due.fill(Previous(DayOfMonth(dd, 7, 1)));
        return due;
    }
    const bool beforeReform = t < kReform;
    const TDateTime d = beforeReform ? Previous(t.AddDays(10)) : t.AddDays(10);
    if (notice == 0 || notice == 1) {
        // When the termination falls on day 1 to 6, part 1 is due right after it. Before the
        // reform it is the next business day after the following day, taken back with Previous
        // when that passes day 7.
        if (t.Day() <= 6) {
            if (beforeReform) {
                due[0] = Next(t.AddDays(1));
                if (due[0].Day() > 7)
                    due[0] = Previous(t.AddDays(1));
            } else {
                due[0] = t.AddDays(10);
            }
        } else {
            // Here the day 7 or day 20 rule compares the termination date with kL1, while the
            // other notice branch compares the payment date.
            due[0] = Previous(DayOfMonth(t, t < kL1 ? 7 : 20));
        }
        due[2] = due[3] = d;
        due[1] = d;
        // After the reform, part 2 is capped at day 7 of the next month: termination 30 Mar 2024
        // gives d = 9 Apr, so part 2 is due 7 Apr while parts 3 and 4 stay on 9 Apr.
        if (!beforeReform && d.Day() > 7 && !SameMonth(d, t))
            due[1] = DayOfMonth(d, 7);
    } else {
        due[0] = Previous(DayOfMonth(t, p < kL1 ? 7 : 20));
        due[3] = d;
        due[1] = due[2] = d;
        // In this branch parts 2 and 3 are both capped, with Previous only before the reform; part
        // 4 keeps d.
        if (d.Day() > 7 && !SameMonth(d, t)) {
            const TDateTime seventh = DayOfMonth(d, 7);
            due[1] = due[2] = beforeReform ? Previous(seventh) : seventh;
        }
    }
    return due;
}

TPartRecord TCalculo::ComputePart(const TPartInputs& in)
{
    lastError_ = 0;
    // Every early return hands back this record with success false and the input fields copied.
    TPartRecord r;
    r.due = in.due;
    r.competence = in.competence;
    r.contributionFlag = in.contributionFlag;
    r.onTimeFlag = in.onTimeFlag;
    r.regularDue = in.regularDue;
    r.base = in.base;
    r.balanceJam = in.balanceJam;
    r.success = false;
    const bool fine = in.part == 4;
    const bool late = in.onTimeFlag == QStringLiteral("N");
    const QString code = in.movementCode.trimmed().toUpper();
    const TDateTime cp = in.competence;
    const bool dueEarlyInCompetenceMonth = SameMonth(in.due, cp) && in.due.Day() <= 10;

    // 1. The index competence: a part due by day 10 of its own month is
    // priced with the month before.
    TDateTime ci = cp;
    // For example, competence 1 May 2024 with a due date of 8 May 2024 is priced from 1 Apr 2024.
    // Part 1 never shifts.
    if (in.part >= 2 && dueEarlyInCompetenceMonth)
        ci = FirstOfMonth(cp, -1);

    // 2. The late factor.
    double f = 0;
    if (late) {
        if (fine) {
            f = FineIndex(in.edital, in.due, in.payment, in.termination);
        } else if (in.due >= in.regularDue) {
            // A due date on or after the competence's regular monthly due date uses the pro-rata
            // factor; an earlier one uses the termination guide index, which may give no value.
            f = ProRataFactor(ci, in.payment, cp, in.option, in.edital);
        } else {
            const auto index = TerminationGuideIndex(in.edital, in.due, in.payment, in.termination);
            if (!index)
                return r;
            f = *index;
        }
        // The negated test also catches a zero factor or one that is not a number.
        if (!(f > 0)) {
            lastError_ = 372;
            return r;
        }
    }

    // 3. The JAM factor, once the edital is two months past the competence.
    double m = 0;
    if (late) {
        const TDateTime e2 = FirstOfMonth(in.edital, -2);
        // For example, edital 1 Jul 2024 gives e2 = 1 May 2024, so competence May 2024 gets JAM
        // and June 2024 gets m = 0.
        const bool due = in.part >= 2 && dueEarlyInCompetenceMonth ? e2 >= FirstOfMonth(cp, -1) : e2 >= cp;
        if (due)
            m = JamIndex(in.category, ci, in.option, in.edital);
        // A negative JAM index fails the part.
        if (m < 0)
            return r;
    }

    // 4. The amounts.
    const Rates rates = RatesFor(in.category, cp);
    // ran stays false when no formula matches, e.g. a fine paid on time without contribution with
    // a code outside I1, I2, I4, I5, I6 and L. The amounts then keep their constructed values, and
    // the accrued value is 0.
    bool ran = false;
    double base = in.base;
    const auto formBase = [&] {
        ran = true;
        // The fine's base adds the accrued values of parts 1 to 3, carried in previousAccrued.
        if (fine)
            base = in.base + in.previousAccrued;
    };
    const auto onTimeWith = [&](double a, double b) {
        formBase();
        const double total = Truncate(base * b, 2);
        r.deposit = Truncate(base * a, 2);
        // The contribution is taken as a difference so that deposit plus contribution equals the
        // truncated total: base 1000 with the high rates gives 85.00 = 80.00 + 5.00.
        r.contribution = total - r.deposit;
    };
    const auto onTimeWithout = [&](double a) {
        formBase();
        r.deposit = Truncate(base * a, 2);
    };
    const auto lateWith = [&](double x, double y, double z, double n, bool included) {
        // The five amounts always add up to tt. For base 1000, f 1.2, m 0.1 and the high rates: tt
        // = 1275, deposit 80, contribution 5, jam 8, rest 1182, contribution penalty (1182 + 8) /
        // 17 = 70, penalty 1112.
        formBase();
        const double tt = Truncate(base * f * x, 2);
        r.deposit = Truncate(base * y, 2);
        r.contribution = included ? Truncate(base * z, 2) - r.deposit : Truncate(base * z, 2);
        r.jam = Truncate(r.deposit * m, 2);
        const double rest = tt - (r.deposit + r.jam + r.contribution);
        r.contributionPenalty = Truncate((rest + r.jam) / n, 2);
        r.penalty = rest - r.contributionPenalty;
    };
    const auto lateFineWithoutShare = [&] {
        formBase();
        const double tt = Truncate(base * f, 2);
        r.deposit = Truncate(base * 0.4, 2);
        r.contribution = 0;
        r.jam = Truncate(r.deposit * m, 2);
        r.penalty = tt - (r.deposit + r.jam);
        r.contributionPenalty = 0;
    };
    const auto lateFineQuarter = [&] {
        formBase();
        const double tt = Truncate(base * f, 2);
        r.deposit = Truncate(base * 0.4, 2);
        r.contribution = Truncate(base * 0.1, 2);
        r.jam = Truncate(r.deposit * m, 2);
        r.penalty = tt - (r.deposit + r.jam);
        // Here the contribution and its penalty are computed apart from tt; deposit, JAM and
        // penalty alone add up to tt.
        r.contributionPenalty = Truncate(base * f / 4, 2) - r.contribution;
    };
    const auto lateWithout = [&](double x, double y) {
        formBase();
        const double tt = Truncate(base * f * x, 2);
        r.deposit = Truncate(base * y, 2);
        r.jam = Truncate(r.deposit * m, 2);
        r.penalty = tt - (r.deposit + r.jam);
    };
    const bool withContribution = in.contributionFlag == QStringLiteral("S");
    const bool before2020 = in.termination < k2020;
    const bool fortyPercent = code == QStringLiteral("I4") || code == QStringLiteral("L") || code == QStringLiteral("I1");
    const bool agreement = code == QStringLiteral("I5") || code == QStringLiteral("I6");
    // The branch depends on the contribution flag and lateness, then on whether this is the fine
    // part, then on dates and the movement code. For an on-time fine with contribution, a
    // termination before 2020 gives 40 % deposit and 10 % contribution, and later ones give no
    // contribution.
    if (withContribution && !late) {
        if (!fine)
            onTimeWith(rates.a, rates.b);
        else if (before2020)
            onTimeWith(0.4, 0.5);
        else
            onTimeWith(0.4, 0.4);
    } else if (withContribution && late) {
        if (!fine)
            lateWith(rates.xWith, rates.a, rates.b, rates.n, true);
        else if (!before2020)
            lateFineWithoutShare();
        else if (in.dissidio < k2020)
            lateWith(1, 0.4, 0.1, 5, false);
        else
            lateFineQuarter();
    } else if (!late) {
        if (!fine)
            onTimeWithout(rates.a);
        else if (code == QStringLiteral("I2") || agreement)
            onTimeWithout(0.2);
        else if (fortyPercent)
            onTimeWithout(0.4);
    } else {
        if (!fine)
            lateWithout(rates.xWithout, rates.a);
        else if (code == QStringLiteral("I2"))
            lateWithout(before2020 ? 0.4 : 0.5, 0.2);
        else if (fortyPercent)
            lateWithout(before2020 ? 0.8 : 1.0, 0.4);
        else if (agreement && in.termination >= kReform)
            lateWithout(before2020 ? 0.4 : 0.5, 0.2);
    }

    // 5. The accrued value.
    if (fine)
        r.accrued = ran ? base : 0;
    else
        r.accrued = ran ? r.deposit + r.jam : 0;

    // 6. No amount may come out negative.
    for (const double v : {r.deposit, r.jam, r.contribution, r.contributionPenalty, r.penalty, r.base, r.accrued}) {
        // Any negative amount sets error 475, and the part is returned unsuccessful with its
        // amounts as computed.
        if (v < 0) {
            lastError_ = 475;
            return r;
        }
    }
    r.success = true;
    return r;
}

bool TCalculo::Compute(TVinculo& bond)
{
    parts_ = {};
    lastError_ = 0;
    balanceJam_ = 0;
    // Without a PIS or an admission date nothing is priced, and lastError_ stays 0.
    if (bond.pis <= 0 || !bond.admission.IsSet())
        return false;
    TDBUtils& db = global::Db();
    TEmpresa& employer = bond.Employer();
    TRescisao& t = bond.Termination();
    const TDateTime p = PaymentDate();
    const TDateTime termination = bond.movementDate;
    const TDateTime dd = t.dissidioDate;
    // A dissídio date is given unless it is the null date. One before 1900
    // (a year mistyped) cannot be priced, and taking it for "no dissídio"
    // would price the bond on the wrong fine balance.
    if (datecheck::NotADate(dd) || datecheck::YearBefore1900(dd)) {
        lastError_ = datecheck::YearBefore1900(dd) ? 472 : 48;
        return false;
    }
    const TDateTime e = EditalDate(p);
    const QString code = bond.movementCode.trimmed().toUpper();

    // The fine balance: the dissídio's amount, or the fund balance with its
    // JAM since the bank last credited interest, plus the complements.
    double fineBalance = 0;
    // A set dissídio date takes its amount as the fine balance as it stands, with no balance JAM
    // and no complement deposit.
    if (dd.Value() > 0) {
        fineBalance = t.dissidioValue;
    } else {
        fineBalance = t.balance;
        if (t.balance > 0 && t.balanceOrigin == QStringLiteral("C")) {
            // Only the first matching account's interest credit date is used. Accounts with
            // situation 3 are skipped, and a null situation counts as 0.
            auto accounts = db.Select(QStringLiteral("SELECT DT_CREDITO_JUROS FROM QDVTBG10_CONTA_EMPREGADO_KAVO WHERE ") +
                                       bond.Key().Where() +
                                       QStringLiteral(" AND COALESCE(NU_SITUACAO_CONTA_EMPREGADO, 0) <> 3"));
            if (!accounts->IsEmpty()) {
                accounts->First();
                const TDateTime credited = accounts->Fields(0).AsDateOrNull();
                // Months are compared as year*100+month: credited 15 Mar 2024 (202403) against
                // edital May 2024 (202405) adds JAM from competence 1 Feb 2024.
                if (credited.IsSet() && credited.Year() * 100 + credited.Month() < e.Year() * 100 + e.Month()) {
                    const double j = JamIndex(bond.category, FirstOfMonth(credited, -1), bond.optionDate, e);
                    // Unlike ComputePart, only exactly -1 stops the bond here.
                    if (j == -1.0)
                        return false;
                    // The balance JAM is kept for every part's record and for the stored
                    // VR_JAM_SALDO_RESCISORIO.
                    balanceJam_ = Truncate(fineBalance * j, 2);
                    fineBalance += balanceJam_;
                }
            }
        }
        fineBalance += t.complementDeposit;
    }

    const std::array<TDateTime, 4> due = DueDates(termination, dd, bond.noticeIndicator, p);
    std::array<TDateTime, 4> competence;
    const TDateTime reference = dd.Value() > 0 ? dd : termination;
    // Termination 15 Apr 2024 with no dissídio gives part 1 competence 1 Mar 2024 and the others 1
    // Apr 2024.
    competence[0] = FirstOfMonth(reference, -1);
    competence[1] = competence[2] = competence[3] = FirstOfMonth(reference);

    // Who owes the social contribution on which part.
    const QString fpas = employer.fpas.trimmed();
    const int simples = employer.simples;
    std::array<QString, 4> contribution;
    // The steps below only ever turn a flag to "N". Part 4 keeps its contribution only for code I1
    // from 2002 on, and I5 or I6 clears every part.
    const bool none = fpas == QStringLiteral("868") || bond.category == 6 || simples == 5 || simples == 6;
    contribution.fill(none ? QStringLiteral("N") : QStringLiteral("S"));
    for (int i = 0; i < 3; ++i) {
        if (competence[i] < D(2002, 1, 1) || competence[i] >= D(2007, 1, 1))
            contribution[i] = QStringLiteral("N");
        if (fpas == QStringLiteral("604")) {
            if ((employer.inscriptionType == 2 && (simples == 1 || simples == 2)) ||
                (employer.inscriptionType == 1 && simples != 1 && simples != 3))
                contribution[i] = QStringLiteral("N");
        } else if (simples == 2) {
            contribution[i] = QStringLiteral("N");
        }
    }
    if (code != QStringLiteral("I1") || termination < D(2002, 1, 1))
        contribution[3] = QStringLiteral("N");
    if (code == QStringLiteral("I5") || code == QStringLiteral("I6"))
        contribution.fill(QStringLiteral("N"));

    const std::array<double, 4> bases = {t.previousRemuneration, t.terminationRemuneration, t.noticeAmount, fineBalance};
    // accruedSoFar carries the earlier parts into the fine's base, so the parts must run in order
    // 1 to 4.
    double accruedSoFar = 0;
    for (int i = 0; i < 4; ++i) {
        TPartInputs in;
        in.part = i + 1;
        in.contributionFlag = contribution[i];
        // A payment on the due date itself counts as on time.
        in.onTimeFlag = p > due[i] ? QStringLiteral("N") : QStringLiteral("S");
        in.base = bases[i];
        in.previousAccrued = accruedSoFar;
        in.movementCode = code;
        in.competence = competence[i];
        in.category = bond.category;
        in.regularDue = MonthlyDueDate(competence[i]);
        in.due = due[i];
        in.payment = p;
        in.option = bond.optionDate;
        in.edital = e;
        in.dissidio = dd;
        in.termination = termination;
        in.balanceJam = balanceJam_;
        parts_[i] = ComputePart(in);
        // The fine part is judged by its accrued base, which includes earlier parts, and the
        // others by their own base. A part with nothing to collect loses its due date, which
        // Calculate then writes as NULL.
        const double partBase = i == 3 ? parts_[i].accrued : parts_[i].base;
        if (!(partBase > 0))
            parts_[i].due = TDateTime::Null();
        // The loop stops at the first failing part, and later parts keep the values they were
        // reset to.
        if (!parts_[i].success)
            return false;
        accruedSoFar += parts_[i].accrued;
    }
    return parts_[3].success;
}

double TCalculo::Total() const
{
    double total = 0;
    // After a failed Compute this also adds the amounts of the parts that were computed.
    for (const TPartRecord& part : parts_)
        total += part.Amounts();
    return total;
}

double TCalculo::Calculate(TVinculo& bond)
{
    // On failure nothing is queued and the termination data is left as it was.
    if (!Compute(bond))
        return -1;
    QStringList sets;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // Each part writes six columns, named by its entry in PartColumns().
        const TPartColumns& c = PartColumns()[i];
        const TPartRecord& r = parts_[i];
        sets << QLatin1String(c.due) + QStringLiteral(" = ") + (r.due.Value() > 0 ? SqlDate(r.due) : QStringLiteral("NULL"))
             << QLatin1String(c.deposit) + QStringLiteral(" = ") + SqlAmount(r.deposit)
             << QLatin1String(c.jam) + QStringLiteral(" = ") + SqlAmount(r.jam)
             << QLatin1String(c.penalty) + QStringLiteral(" = ") + SqlAmount(r.penalty)
             << QLatin1String(c.contribution) + QStringLiteral(" = ") + SqlAmount(r.contribution)
             << QLatin1String(c.contributionPenalty) + QStringLiteral(" = ") + SqlAmount(r.contributionPenalty);
    }
    const double dissidioValue = bond.Termination().dissidioValue;
    // With a dissídio value the stored balance JAM is 0, whatever Compute left in balanceJam_.
    const double storedBalanceJam = dissidioValue > 0 ? 0.0 : balanceJam_;
    sets << QStringLiteral("VR_JAM_SALDO_RESCISORIO = ") + SqlAmount(storedBalanceJam);
    // One UPDATE is queued on the global database for every part, keyed by the bond.
    global::Db().Queue(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET ") + sets.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE ") + bond.Key().Where());
    std::array<TPartResult, 4> written;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        written[i] = parts_[i];
    // The termination object gets the same parts and balance JAM as the queued update.
    bond.Termination().KeepStoredParts(written, storedBalanceJam);
    return Total();
}
