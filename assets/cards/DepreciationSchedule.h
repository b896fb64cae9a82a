#pragma once
// The month-by-month depreciation schedules of a fixed-asset card: the
// programmed schedule (executed later by the monthly depreciation sheets,
// with correction rows) and the real schedule over the real service life.
//
// Generation is a pure computation over the card's values and its current
// rows: it decides which rows stay, which go and which are added, and the
// card applies the outcome to its datasets only when generation succeeded, so
// a refusal leaves the schedule exactly as it was. The rules, the decisions
// taken where the old arithmetic had no sound answer, and the worked examples
// are written in docs/fixed-assets.md.
//
// Money is 4-decimal fixed point; every quotient is computed exactly and
// rounded half to even (to the ten-thousandth for an amount, to the cent
// where a monthly amount is formed): no amount passes through a double.

#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace pv::assets {

enum class DepreciationMethod {
    Linear,       // "AMLIN"
    Accelerated,  // "AMACC": half of the value in the first twelve months
    Degressive,   // "AMDEGRED": declining balance, then straight line when that is more
    Degressive2,  // "AMDEG2RED": declining years, then a fixed number of straight-line years
};

// The method of a depreciation type's code; nothing for any other code
// (such a type generates nothing).
std::optional<DepreciationMethod> depreciationMethodOfCode(const QString& code);

// A row of a schedule. `kind` 0 is a monthly row, 1 a correction row (its
// amount the whole correction); a row executed by a document carries its id.
struct ScheduleRow {
    QDate date;
    Money amount;
    std::optional<qint64> idDocument;
    int kind = 0;
    bool executed() const { return idDocument.has_value(); }
};

// One corrected month of a correction row.
struct CorrectionDetail {
    QDate correctedMonth;
    Money correction;
};

// The user's answers, asked while generating. Unset questions answer No /
// accept the proposal.
struct ScheduleQuestions {
    // "Doriti stergerea amortizarilor ...?": may the rows not yet executed go?
    std::function<bool(const QString& question)> deleteUnexecuted;
    // The start month and the number of remaining months proposed for a
    // straight-line programmed schedule; false stops generation (nothing changes).
    std::function<bool(QDate& startMonth, int& remainingMonths)> startAndMonths;
    // "Doriti sa corectati valorile precedente?"
    std::function<bool()> correctPrevious;
};

struct ScheduleInput {
    Money initialValue;
    int serviceMonths = 0;          // the programmed or the real service life
    QDate beginDate;                // the card's first month of depreciation
    QDate today;                    // the server's date
    QDate firstWorkingMonthStart;   // start of the first open accounting month
    // The date of the card's last document when that document puts the asset
    // back in service ("PV repunere in functiune").
    std::optional<QDate> backInServiceDate;
    QVector<ScheduleRow> rows;      // the schedule as it stands, ordered by date
};

struct ScheduleOutcome {
    bool generated = false;         // false: the user stopped; nothing changes
    QVector<ScheduleRow> kept;      // the rows that stay, in their order
    QVector<ScheduleRow> added;     // new rows in date order (a correction row first)
    QVector<CorrectionDetail> details; // the months the correction row corrects
    // The whole schedule after generation, ordered by date.
    QVector<ScheduleRow> rows() const;
    // Its sum (corrections included).
    Money total() const;
};

enum class ScheduleKind { Programmed, Real };

// Generates the schedule. Refusals (no remaining month, an accelerated
// schedule of fewer than twelve months) raise the user's message and change
// nothing.
ScheduleOutcome generateSchedule(DepreciationMethod method, ScheduleKind kind, const ScheduleInput& input,
                                 const ScheduleQuestions& questions);

// Exact arithmetic used by the schedules (exposed for the card's checks).
Money roundToCentsHalfEven(Money value);
// a / n rounded half to even to `decimals` (0..4) decimals.
Money divideHalfEven(Money a, qint64 n, int decimals = 4);

} // namespace pv::assets
