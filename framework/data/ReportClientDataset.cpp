/*
 * Before each open of the attached dataset, asks for conditions and a sort order and writes a
 * rewritten SELECT into its command text. Execute keeps the dataset's own SELECT once, lets
 * OnExecute end the open, then Apply joins that SELECT with BuildWhere and BuildOrderBy through
 * RewriteSQL. Since the kept text is the start of every rewrite, conditions of one open do not
 * pile up in the next.
 */
#include "framework/data/ReportClientDataset.h"

#include <QApplication>

#include "framework/data/ReportClientDataSetForm.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"

namespace pv {

TReportClientDataset::TReportClientDataset(QObject* owner) : QObject(owner) {}

TReportClientDataset::~TReportClientDataset()
{
    delete m_dialog.data();
}

TFReportClientDataSetForm* TReportClientDataset::Dialog() const { return m_dialog.data(); }

void TReportClientDataset::SetClientDataSet(ds::DataSet* d)
{
    m_hook.attach(d, [this](ds::DataSet&) { Execute(); });
}

void TReportClientDataset::Execute()
{
    if (!m_enabled || !ClientDataSet())
        return;
    if (!m_baseTaken) {
        if (auto* q = qobject_cast<TQivClientDataSet*>(ClientDataSet()); q && !q->provider())
            q->UseInternalProvider();
        m_baseSQL = ClientDataSet()->dataRequest(QVariant()).toString();
        m_baseTaken = true;
    }
    // Making the dialog sets OnExecute, so the test below already finds it. A program without a
    // QApplication gets no dialog and opens with the choices held.
    if (!OnExecute && !m_dialog && qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_dialog = new TFReportClientDataSetForm(this);
    if (OnExecute && !OnExecute())
        Abort();
    Apply();
}

void TReportClientDataset::Apply()
{
    if (ClientDataSet())
        ClientDataSet()->setCommandText(RewriteSQL(m_baseSQL, BuildWhere(), BuildOrderBy()));
}

QString TReportClientDataset::BuildWhere()
{
    if (m_noRecords)
        return QStringLiteral(" 1 = 0");
    QString where;
    const auto& conditions = m_core.Conditions();
    for (int i = 0; i < conditions.size(); ++i) {
        const TFilterFieldResult& c = conditions[i];
        // No templates, no NoOperand and no OnFilterValue in reports.
        TFilterFieldResult plain = c;
        const bool noOperand = c.Field->NoOperand();
        // The flag belongs to the shared field, so it is cleared just for this call and put back
        // on both ways out.
        c.Field->SetNoOperand(false);
        QString value;
        try {
            value = m_core.ConditionValueText(plain);
        } catch (...) {
            c.Field->SetNoOperand(noOperand);
            throw;
        }
        c.Field->SetNoOperand(noOperand);
        if (i > 0)
            where += QLatin1String(" AND ");
        where += FilterConditionText(c.Field, c.Operand, value);
    }
    return where;
}

QString TReportClientDataset::RewriteSQL(const QString& base, const QString& where, const QString& orderBy)
{
    // With "SELECT a FROM t ORDER BY a", p is 16: the condition goes before that position, and
    // "ORDER BY a" returns as the tail unless orderBy replaces it.
    const int p = OuterOrderPosition(base);
    QString result = p < 0 ? base : base.left(p);
    if (!where.isEmpty())
        result = SqlTextBeforeWithOuterCondition(result, -1)
                 + (OuterWhereBefore(base, p) ? QLatin1String(" AND ") : QLatin1String(" WHERE ")) + where.trimmed();
    const QString tail = !orderBy.isEmpty() ? orderBy : (p < 0 ? QString() : base.mid(p));
    // After a line comment the blank is a line break, or the comment would
    // swallow what follows.
    const bool lineComment = result.mid(result.lastIndexOf(QLatin1Char('\n')) + 1).contains(QLatin1String("--"));
    return result + (lineComment && !tail.isEmpty() ? QLatin1Char('\n') : QLatin1Char(' ')) + tail;
}

} // namespace pv

#include "moc_ReportClientDataset.cpp"
