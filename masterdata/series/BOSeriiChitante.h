#pragma once
// Receipt books (_Chitantier) handed to collection agents, and their
// pre-printed receipt numbers (_SerieChitanta). Every range operation works
// on the current book only: deleting or cancelling a range never touches
// the numbers of another book with the same prefix and suffix.

#include "masterdata/common/BONomenclatorDetaliu.h"

namespace pv {

class TFBOSeriiChitante : public TFBONomenclatorDetaliu {
    Q_OBJECT

public:
    using TFBONomenclatorDetaliu::TFBONomenclatorDetaliu;

    // Saves first (a new book gets its row), then makes the numbers in the
    // current book off the screen's thread with a progress window; reopens
    // the book list on the book.
    int GenerateSeries(int First, int Last, const QVariant& IdAgent, const QString& Sufix, const QString& Prefix);
    // Saves first, then gives the current book and its numbers the agent.
    int SetAgent(const QVariant& IdAgent);
    int DeleteSeries(int First, int Last, const QString& Sufix, const QString& Prefix);
    int CancelSeries(int First, int Last, const QString& Sufix, const QString& Prefix);

signals:
    // A generation went through `done` numbers of its `total`.
    void SeriesProgress(int done, int total);

private:
    QVariant currentBook() const;
    // Reopens the book list on `book` and re-reads its numbers.
    void reopen(const QVariant& book);
};

} // namespace pv
