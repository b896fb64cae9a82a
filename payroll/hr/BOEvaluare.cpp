/*
 * Keeps evaluations made of a master row and its scored lines. Before the updates go out, the line
 * being edited is posted and the mean of the lines' scores is written to the master, so the stored
 * score follows the lines. Scroll and change handlers keep the competence list on the domain of
 * the current line, and lines take their evaluation id from the master.
 */
#include "payroll/hr/BOEvaluare.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/UtilCounters.h"
#include "payroll/hr/HrCommon.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

using hr::F;

// Walks the lines with the data set's own cursor and puts it back on its bookmark at the end.
// Scores of 7, null and 8 give 15 / 2 = 7.5: a line without a score does not count as zero.
QVariant TFBOEvaluare::AverageScore(ds::DataSet* Lines)
{
    if (!Lines->isActive() || Lines->isEmpty())
        return QVariant();
    double sum = 0;
    int count = 0;
    const ds::Bookmark mark = Lines->bookmark();
    for (Lines->first(); !Lines->eof(); Lines->next()) {
        if (F(Lines, "Punctaj")->isNull())
            continue;
        sum += F(Lines, "Punctaj")->asFloat();
        ++count;
    }
    Lines->gotoBookmark(mark);
    return count == 0 ? QVariant() : QVariant(sum / count);
}

void TFBOEvaluare::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdEvaluare")->setValue(GetNextId(QStringLiteral("_HR_Evaluare")));
}

void TFBOEvaluare::BOManager_MD_OnPutDetailId()
{
    F(Detail(), "IdEvaluare")->setValue(F(Master(), "IdEvaluare")->value());
}

void TFBOEvaluare::BOManager__BeforeUpdates()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    if (!Master()->isActive() || Master()->isEmpty() || !Detail()->isActive())
        return;
    // A score still being typed has to be posted first, or the average would miss it.
    PostIfEditing(*Detail());
    // Lines without a score (or no lines at all) give no average rather than
    // a division by zero.
    EditIfBrowse(*Master());
    F(Master(), "Punctaj")->setValue(AverageScore(Detail()));
    Master()->post();
}

void TFBOEvaluare::BOManagerInitializeDictionary()
{
    ReopenDataSets({hr::DS(this, "qDomenii"), hr::DS(this, "qCompetente"), hr::DS(this, "qPersoane"),
                       hr::DS(this, "qCompetenteToate")},
        true);
}

// An id that is not found leaves TipEvaluare as it was.
void TFBOEvaluare::IdPersoanaChange(ds::Field* Sender)
{
    ds::DataSet* persons = hr::DS(this, "qPersoane");
    // Candidates are listed by the negative of their id: the kind follows
    // the row found.
    if (persons->locate(QStringLiteral("IdPersoana"), Sender->value()))
        F(Master(), "TipEvaluare")->setValue(F(persons, "Tip")->value());
}

void TFBOEvaluare::reloadCompetences(const QVariant& IdDomeniu)
{
    ds::DataSet* c = hr::DS(this, "qCompetente");
    // Scrolling between lines of the same domain costs no new query.
    if (c->isActive() && SameValue(c->paramByName(QStringLiteral("IdDomeniu")).value, IdDomeniu))
        return;
    c->close();
    c->paramByName(QStringLiteral("IdDomeniu")).value = IdDomeniu;
    c->open();
}

void TFBOEvaluare::DetailAfterScroll(ds::DataSet* DataSet)
{
    if (!DataSet->isEmpty())
        reloadCompetences(F(DataSet, "IdDomeniu")->value());
}

void TFBOEvaluare::IdDomeniuChange(ds::Field* Sender) { reloadCompetences(Sender->value()); }

} // namespace pv

#include "moc_BOEvaluare.cpp"
