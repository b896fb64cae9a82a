#pragma once
// Pre-printed numbers of delivery notes (and, as a kind of this class with
// its own table and procedures, of invoices). Numbers are made, deleted,
// cancelled and given a print point only by the procedures of the kind
// (_GenerateSerii<Name>, _DeleteSerii<Name>, _AnuleazaSerii<Name>,
// _PunctPrintareSerii<Name>), each in a transaction of its own; the
// operations answer the count of numbers the procedure reports.

#include <functional>

#include "framework/data/BONomenclator.h"

namespace pv {

// Runs the procedure `name` with `params` in a transaction of its own and
// answers its @NumarSerii (0 when it has none); an error rolls it back and
// is raised again.
int RunSeriesProcedure(const QString& name, const QList<QPair<QString, QVariant>>& params);

// The parameters of a range at this installation's location: @IdSpatiu,
// @FirstNumber, @LastNumber, @Prefix, @Sufix.
QList<QPair<QString, QVariant>> SeriesRange(int First, int Last, const QString& Sufix, const QString& Prefix);

class TFBOSeriiAviz : public TFBONomenclator {
    Q_OBJECT
    // "Aviz" / "Factura": the procedures' names end with it.
    Q_PROPERTY(QString SeriesName READ SeriesName WRITE SetSeriesName)
    // "aviz" / "factura": the word of the reports.
    Q_PROPERTY(QString SeriesWord READ SeriesWord WRITE SetSeriesWord)

public:
    using TFBONomenclator::TFBONomenclator;

    QString SeriesName() const { return m_name; }
    void SetSeriesName(const QString& v) { m_name = v; }
    QString SeriesWord() const { return m_word; }
    void SetSeriesWord(const QString& v) { m_word = v; }

    // Off the screen's thread with a progress window (SeriesGeneration.h);
    // answers the numbers made, 0 when the user stopped it.
    int GenerateSeries(
        int First, int Last, const QVariant& IdPunctPrintare, const QString& Sufix, const QString& Prefix);
    int SetPrintPoint(
        int First, int Last, const QVariant& IdPunctPrintare, const QString& Sufix, const QString& Prefix);
    int DeleteSeries(int First, int Last, const QString& Sufix, const QString& Prefix);
    int CancelSeries(int First, int Last, const QString& Sufix, const QString& Prefix);

    // The list is read only under a filter or an order of the user's:
    // "Trebuie sa aveti un filtru!".
    void RefreshData() override;

signals:
    // A generation went through `done` numbers of its `total`.
    void SeriesProgress(int done, int total);

private:
    void report(const QString& pattern, int count) const;

    QString m_name = QStringLiteral("Aviz");
    QString m_word = QStringLiteral("aviz");
};

// Generates a range through the procedure `name` with its progress window
// (SeriesGeneration.h), `onProgress` hearing each batch, and reports
// `done`, or that it was stopped; answers the numbers made (0 when stopped).
int GenerateSeriesReporting(const QString& name, const QList<QPair<QString, QVariant>>& params, int First, int Last,
                            const QString& done, const std::function<void(int, int)>& onProgress);

// Checks a typed range: both whole numbers ("Introduceti numere corecte!"),
// the first not above the last ("Numarul de inceput trebuie sa fie mai mic
// decat numarul de sfarsit!"). Answers the two numbers.
QPair<int, int> CheckRange(const QString& First, const QString& Last);

} // namespace pv
