/*
 * Translates a route's day flags to and from their X and dot display, and packs them into Calendar
 * when one changes.
 */
#include "masterdata/routes/BORutaLivrare.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBORutaLivrare::DayGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->asString() == QLatin1String("1") ? QStringLiteral("X") : QStringLiteral(".");
}

void TFBORutaLivrare::DaySetText(ds::Field* Sender, const QString& Text)
{
    Sender->setValue(Text == QLatin1String("X") ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFBORutaLivrare::DayChange(ds::Field*)
{
    ds::DataSet* m = Master();
    // Calendar can be set only in an editing state; a pending insert or edit is kept.
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    QString calendar;
    for (int day = 1; day <= 7; ++day) {
        const QString flag = m->fieldByName(QStringLiteral("Z%1").arg(day))->asString();
        // Z1, Z3 and Z7 set give "1010001"; a null flag counts as 0.
        calendar += flag == QLatin1String("1") ? QLatin1Char('1') : QLatin1Char('0');
    }
    m->fieldByName(QStringLiteral("Calendar"))->setValue(calendar);
}

} // namespace pv

#include "moc_BORutaLivrare.cpp"
