/*
 * Turns fixed-width lines into TRegRegistro elements. FillRegistro reads one line's type and,
 * according to that type, its identification fields. FillRegistros walks the lines in file order
 * and hands each call the name from the last 10 record and the element of the last 40 record.
 */
#include "files/in/RegRegistro.h"

#include "files/RecordCodec.h"

void FillRegistro(TRegRegistro& e, const QString& line, const TRegistroPositions& at,
                  bool (*isWorkerType)(const QString&), const QString& lastCompanyName,
                  const TRegRegistro* lastWorker)
{
    // The element is reset so that fields its type lacks stay empty.
    e = TRegRegistro{};
    e.recordType = line.left(2);
    // Positions are 1-based, so field(4, 14) is mid(3, 14), which takes characters 4 to 17; a line
    // that is too short gives a shorter or empty text.
    const auto field = [&line](int first, int length) { return line.mid(first - 1, length); };
    if (e.recordType == QLatin1String("00")) {
        e.inscriptionType = field(at.headerInscriptionType, 1);
        e.inscription = field(at.headerInscriptionType + 1, 14);
        e.name = record::WithoutTrailingBlanks(field(at.headerName, 30));
        return;
    }
    // A 90 line keeps only its type.
    if (e.recordType == QLatin1String("90"))
        return;
    e.inscriptionType = field(3, 1);
    e.inscription = field(4, 14);
    // Only a 10 line names its company; every other line takes the last name seen, which is empty
    // before the first 10.
    e.name = e.recordType == QLatin1String("10") ? record::WithoutTrailingBlanks(field(54, 40)) : lastCompanyName;
    if (!isWorkerType(e.recordType))
        return;
    e.pis = field(33, 11);
    e.category = field(52, 2);
    e.admission = field(44, 8);
    if (e.recordType == QLatin1String("40")) {
        e.workerName = record::WithoutTrailingBlanks(field(54, 70));
        e.birthDate = field(at.workerBirthDate, 8);
        e.movementCode = field(at.workerMovementCode, 2);
    } else if (lastWorker) {
        e.workerName = lastWorker->workerName;
        e.birthDate = lastWorker->birthDate;
        e.movementCode = lastWorker->movementCode;
    }
}

void FillRegistros(TArrRegRegistro& records, const QStringList& lines, const TRegistroPositions& at,
                   bool (*isWorkerType)(const QString&))
{
    records.assign(static_cast<std::size_t>(lines.size()), TRegRegistro{});
    QString lastCompanyName;
    int lastWorker = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        TRegRegistro& e = records[static_cast<std::size_t>(i)];
        FillRegistro(e, lines[i], at, isWorkerType, lastCompanyName,
                     lastWorker >= 0 ? &records[static_cast<std::size_t>(lastWorker)] : nullptr);
        if (e.recordType == QLatin1String("10"))
            lastCompanyName = e.name;
        else if (e.recordType == QLatin1String("40"))
            lastWorker = i;
    }
}
