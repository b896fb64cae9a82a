#include "framework/data/FilterClientDataset.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>

#include <QApplication>

#include "framework/data/BO.h"
#include "framework/data/FFilterClientDataSetForm.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"

namespace pv {

// ------------------------------------------------------------ TFilterField

void TFilterField::Assign(const TFilterField& other)
{
    m_displayName = other.m_displayName;
    m_filterExpression = other.m_filterExpression;
    m_filterType = other.m_filterType;
    m_lookup = other.m_lookup;
    m_lookupName = other.m_lookupName;
    m_lookupKey = other.m_lookupKey;
    m_notVisible = other.m_notVisible;
}

// ------------------------------------------------------------ SQL scanning

namespace {

struct OuterScan {
    int marker = -1;        // first "--filtru--"
    int groupOrOrder = -1;  // first outer GROUP or ORDER keyword
    int where = -1;         // first outer WHERE keyword
    int order = -1;         // first outer ORDER keyword
    QList<int> ors;         // outer OR keywords
    bool endsInLineComment = false;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.');
}

// Walks the text once, skipping quoted strings and identifiers and
// comments, and notes the keywords that stand at parenthesis depth 0.
OuterScan scanOuter(const QString& sql)
{
    OuterScan r;
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            if (r.marker < 0 && sql.mid(i, 10).compare(QLatin1String("--filtru--"), Qt::CaseInsensitive) == 0)
                r.marker = i;
            int j = i;
            while (j < n && sql[j] != QLatin1Char('\n'))
                ++j;
            if (j >= n)
                r.endsInLineComment = true;
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == QLatin1Char('(')) { ++depth; ++i; continue; }
        if (c == QLatin1Char(')')) { if (depth > 0) --depth; ++i; continue; }
        if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            if (depth == 0) {
                const QString w = sql.mid(i, j - i).toUpper();
                if (w == QLatin1String("ORDER") && r.order < 0)
                    r.order = i;
                if ((w == QLatin1String("GROUP") || w == QLatin1String("ORDER")) && r.groupOrOrder < 0)
                    r.groupOrOrder = i;
                else if (w == QLatin1String("WHERE") && r.where < 0)
                    r.where = i;
                else if (w == QLatin1String("OR"))
                    r.ors << i;
            }
            i = j;
            continue;
        }
        ++i;
    }
    return r;
}

// The text before `pos`, with a line break after it when it ends inside a
// line comment: text added there would otherwise be part of the comment.
QString textBefore(const QString& sql, int pos)
{
    const QString left = sql.left(pos);
    return scanOuter(left).endsInLineComment ? left + QLatin1Char('\n') : left;
}

int insertionPoint(const QString& sql, const OuterScan& s)
{
    if (s.marker >= 0)
        return s.marker;
    int p = s.groupOrOrder;
    // The conditions go before the blank or line feed that leads the keyword.
    if (p > 0 && (sql[p - 1] == QLatin1Char(' ') || sql[p - 1] == QLatin1Char('\n')))
        --p;
    return p;
}

// The base's own condition (from after its WHERE to `end`) in parentheses
// when it holds an OR of its own, so that the added conditions restrict
// every row it lets through.
QString guardOuterCondition(const QString& sql, const OuterScan& s, int end)
{
    const int condStart = s.where + 5;
    for (int o : s.ors)
        if (o > condStart && o < end)
            return sql.left(condStart) + QLatin1String(" (") + textBefore(sql, end).mid(condStart)
                   + QLatin1Char(')') + sql.mid(end);
    return sql;
}

const QStringList kFltElements = {QStringLiteral("Display"), QStringLiteral("FieldDisplayName"),
                                  QStringLiteral("Operand"), QStringLiteral("Value")};

// Texts of a filter file line cannot hold a tag or a line break of their
// own: "<", CR and LF are written as entities, and so is an "&" that would
// read as one. Ordinary texts are written unchanged.
const QStringList kFltEntities = {QStringLiteral("&lt;"), QStringLiteral("&#13;"), QStringLiteral("&#10;"),
                                  QStringLiteral("&amp;")};
const QString kFltPlain = QStringLiteral("<\r\n&");

QString escapeFlt(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const int k = int(kFltPlain.indexOf(c));
        bool entity = k >= 0 && k < 3;
        if (c == QLatin1Char('&'))
            for (const QString& e : kFltEntities)
                entity = entity || QStringView(s).mid(i).startsWith(e);
        out += entity ? kFltEntities[k] : QString(c);
    }
    return out;
}

QString unescapeFlt(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size();) {
        bool done = false;
        for (int k = 0; k < kFltEntities.size() && !done; ++k)
            if (QStringView(s).mid(i).startsWith(kFltEntities[k])) {
                out += kFltPlain[k];
                i += int(kFltEntities[k].size());
                done = true;
            }
        if (!done)
            out += s[i++];
    }
    return out;
}

QString fltElement(const QString& line, const QString& name)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QLatin1String("</") + name + QLatin1Char('>');
    const int a = int(line.indexOf(open));
    const int b = int(line.indexOf(close));
    if (a < 0 || b < 0 || b < a + open.size())
        return QString();
    return unescapeFlt(line.mid(a + open.size(), b - a - open.size()));
}

const QDate kDayZero(1899, 12, 30);

// A date from what a condition may hold: a date, a date-time, a day number
// (as the filter files keep it) or a date text.
QDate toConditionDate(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    bool ok = false;
    const double serial = s.toDouble(&ok);
    if (ok && std::isfinite(serial) && std::fabs(serial) < 3e6)
        return kDayZero.addDays(qint64(std::floor(serial)));
    for (const char* fmt : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(fmt));
        if (d.isValid())
            return d;
    }
    const QDateTime dt = db::parseStorageDateTime(s);
    return dt.isValid() ? dt.date() : QDate();
}

bool isStringField(const TFilterField* f)
{
    return f->FilterType() == db::FieldType::String || f->FilterType() == db::FieldType::Memo;
}

// The expression of a text condition compared without regard to case. Users
// search names as they remember them, so text conditions ignore case; the
// cost is that an index on the column is not used for them. The expression
// is read as text first: a field offered as text may be a number or a code
// column, and PostgreSQL has neither UPPER nor LIKE for those.
QString upperText(const QString& expr)
{
    return QLatin1String("UPPER(CAST(") + expr + QLatin1String(" AS VARCHAR))");
}

} // namespace

int FilterInsertionPoint(const QString& sql)
{
    return insertionPoint(sql, scanOuter(sql));
}

int OuterOrderPosition(const QString& sql)
{
    return scanOuter(sql).order;
}

bool OuterWhereBefore(const QString& sql, int pos)
{
    const int w = scanOuter(sql).where;
    return w >= 0 && (pos < 0 || w < pos);
}

QString SqlTextBeforeWithOuterCondition(const QString& sql, int pos)
{
    const QString left = sql.left(pos < 0 ? sql.size() : pos);
    const OuterScan s = scanOuter(left);
    const QString guarded = s.where < 0 ? left : guardOuterCondition(left, s, int(left.size()));
    return guarded == left ? textBefore(left, int(left.size())) : guarded;
}

QString FilterConditionText(const TFilterField* field, const QString& operand, const QString& value)
{
    const QString expr = field->FilterExpression();
    if (operand == QLatin1String(" like "))
        return QLatin1Char(' ') + upperText(expr) + QLatin1Char(' ') + operand + value;
    // The value is upper-cased: the column must be too, or a name typed
    // exactly as stored would not match on a case-sensitive engine.
    if (isStringField(field) && !value.isEmpty())
        return upperText(expr) + operand + value;
    return expr + operand + value;
}

// ------------------------------------------------------------ TFilterClientDataset

TFilterClientDataset::TFilterClientDataset(QObject* owner) : QObject(owner) {}

TFilterClientDataset::~TFilterClientDataset()
{
    delete m_dialog.data();
}

const QStringList& TFilterClientDataset::SqlOperands()
{
    static const QStringList ops = {QStringLiteral(" = "),    QStringLiteral(" > "),  QStringLiteral(" >= "),
                                    QStringLiteral(" < "),    QStringLiteral(" <= "), QStringLiteral(" like "),
                                    QStringLiteral(" <> "),   QStringLiteral(" is null ")};
    return ops;
}

const QStringList& TFilterClientDataset::OperandCaptions()
{
    static const QStringList caps = {QStringLiteral(" = "),  QStringLiteral(" > "),           QStringLiteral(" >= "),
                                     QStringLiteral(" < "),  QStringLiteral(" <= "),          QStringLiteral(" starts with "),
                                     QStringLiteral(" <> "), QStringLiteral(" is null ")};
    return caps;
}

void TFilterClientDataset::SetClientDataSet(ds::DataSet* d)
{
    m_hook.attach(d, [this](ds::DataSet& ds) { beforeOpen(ds); });
}

void TFilterClientDataset::beforeOpen(ds::DataSet& d)
{
    Q_UNUSED(d);
    if (!m_active)
        return;
    EnsureDialog();
    // The dialog answers unless code installed its own question.
    if (!OnExecute && !m_dialog && qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_dialog = new TFFilterClientDataSetForm(this);
    if (OnExecute && !OnExecute())
        Abort();
    Apply();
}

void TFilterClientDataset::SetOnTranslate(QObject* translator)
{
    QPointer<QObject> t(translator);
    if (!translator) {
        OnTranslate = nullptr;
        return;
    }
    OnTranslate = [t](const QString& s) {
        QString out = s;
        if (t)
            QMetaObject::invokeMethod(t.data(), "TranslateText", Qt::DirectConnection, Q_RETURN_ARG(QString, out),
                                      Q_ARG(QString, s));
        return out;
    };
}

void TFilterClientDataset::EnsureDialog()
{
    if (m_baseTaken || !ClientDataSet())
        return;
    // A self-contained dataset answers the request through its own provider,
    // even before its first open.
    if (auto* q = qobject_cast<TQivClientDataSet*>(ClientDataSet()); q && !q->provider())
        q->UseInternalProvider();
    m_baseSQL = ClientDataSet()->dataRequest(QVariant()).toString();
    m_baseTaken = true;
}

void TFilterClientDataset::SetNoRecords(bool v)
{
    if (m_inNoRecords)
        return;
    m_noRecords = v;
    if (!ClientDataSet())
        return;
    m_inNoRecords = true;
    try {
        EnsureDialog();
        Apply();
    } catch (...) {
        m_inNoRecords = false;
        throw;
    }
    m_inNoRecords = false;
}

bool TFilterClientDataset::AddConditionEntry(const QString& fieldDisplayName, const QString& operand,
                                             const QString& text, const QVariant& value)
{
    TFilterField* f = m_filterFields.Find(fieldDisplayName);
    if (!f)
        return false;
    m_conditions.append(TFilterFieldResult{f, operand, value, text});
    return true;
}

void TFilterClientDataset::AddCondition(const QString& fieldDisplayName, const QString& operand,
                                        const QString& valueText, const QVariant& value)
{
    EnsureDialog();
    AddConditionEntry(fieldDisplayName, operand, fieldDisplayName + operand + valueText, value);
    Apply();
}

void TFilterClientDataset::RemoveCondition(int index)
{
    if (index >= 0 && index < m_conditions.size())
        m_conditions.removeAt(index);
}

bool TFilterClientDataset::AddOrder(const QString& displayName)
{
    TOrderField* f = m_orderFields.Find(displayName);
    if (!f)
        return false;
    m_orders.append(TOrderEntry{f, TranslateText(f->DisplayName()) + QLatin1String(" (asc)")});
    return true;
}

void TFilterClientDataset::RemoveOrder(int index)
{
    if (index >= 0 && index < m_orders.size())
        m_orders.removeAt(index);
}

void TFilterClientDataset::ToggleOrder(int index)
{
    if (index < 0 || index >= m_orders.size())
        return;
    TOrderEntry& e = m_orders[index];
    const QString caption = TranslateText(e.Field->DisplayName());
    e.Text = caption + (e.Text.contains(QLatin1String("(asc)")) ? QLatin1String(" (desc)") : QLatin1String(" (asc)"));
}

QString TFilterClientDataset::GetFilterText() const
{
    if (!m_baseTaken)
        return QString();
    if (m_noRecords)
        return TranslateText(QStringLiteral("Fara inregistrari"));
    QStringList lines;
    for (const TFilterFieldResult& c : m_conditions)
        lines << c.Text;
    return lines.join(QLatin1Char('\n'));
}

bool TFilterClientDataset::CommandTextChanged() const
{
    // An empty command text runs the base SELECT.
    return ClientDataSet() && !ClientDataSet()->commandText().isEmpty() && ClientDataSet()->commandText() != m_baseSQL;
}

void TFilterClientDataset::ClearConditions()
{
    m_conditions.clear();
}

void TFilterClientDataset::ClearOrder()
{
    m_orders.clear();
}

void TFilterClientDataset::RestoreCommandText()
{
    if (ClientDataSet())
        ClientDataSet()->setCommandText(m_baseSQL);
}

QString TFilterClientDataset::TranslateText(const QString& text) const
{
    return OnTranslate ? OnTranslate(text) : text;
}

QString TFilterClientDataset::DateToSQLText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString TFilterClientDataset::ConditionValueText(const TFilterFieldResult& c) const
{
    if (c.Operand == QLatin1String(" is null ") || c.Field->NoOperand())
        return OnFilterValue ? OnFilterValue(c.Field->FilterExpression(), c.Value.toString()) : QString();
    QString text;
    switch (c.Field->FilterType()) {
    case db::FieldType::String:
    case db::FieldType::Memo: {
        QString s = c.Value.toString().toUpper();
        s.replace(QLatin1Char('\''), QLatin1String("''"));
        if (c.Operand != QLatin1String(" like ")) {
            text = QLatin1Char('\'') + s + QLatin1Char('\'');
            break;
        }
        // "starts with" matches the typed text itself: a % or _ in it is
        // no wildcard, and a backslash means the same on both engines
        // (PostgreSQL reads it as LIKE's escape by default, SQLite not).
        bool escaped = false;
        QString pattern;
        for (const QChar ch : s) {
            if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\')) {
                pattern += QLatin1Char('\\');
                escaped = true;
            }
            pattern += ch;
        }
        text = QLatin1Char('\'') + pattern + QLatin1String("%'");
        if (escaped)
            text += QLatin1String(" ESCAPE '\\'");
        break;
    }
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::LargeInt: {
        bool ok = false;
        const qint64 v = c.Value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            RaiseError(TranslateText(QStringLiteral("Valoare numerica incorecta: ")) + c.Value.toString());
        // A negative number stays one operand after a "-" or "+" of a template.
        text = db::sqlNumberText(QString::number(v));
        break;
    }
    case db::FieldType::Float:
    case db::FieldType::Money: {
        // A decimal comma is read as the decimal point the user meant.
        QString s = c.Value.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            RaiseError(TranslateText(QStringLiteral("Valoare numerica incorecta: ")) + c.Value.toString());
        text = db::sqlNumberText(QString::number(v, 'g', 17));
        break;
    }
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        const QDate d = toConditionDate(c.Value);
        if (!d.isValid())
            RaiseError(TranslateText(QStringLiteral("Data incorecta: ")) + c.Value.toString());
        // The storage text of midnight: SQLite compares its stored texts with
        // it in date order, PostgreSQL reads it as a timestamp.
        text = QLatin1Char('\'') + db::formatStorageDateTime(QDateTime(d, QTime(0, 0))) + QLatin1Char('\'');
        break;
    }
    default:
        break;
    }
    if (OnFilterValue)
        text = OnFilterValue(c.Field->FilterExpression(), c.Value.toString());
    return text;
}

namespace {

// "#days(column)#" in a date field's expression: the condition compares the
// column by calendar days, so a value carrying a time of day still belongs to
// its day (a day's rows are those from its midnight up to the next one).
const QRegularExpression kDaysPlaceholder(QStringLiteral("#days\\(([^()#]+)\\)#"));

QString WholeDaysCondition(const QString& column, const QString& operand, const QDate& day)
{
    const auto midnight = [](const QDate& d) -> QString {
        return QLatin1Char('\'') + db::formatStorageDateTime(QDateTime(d, QTime(0, 0))) + QLatin1Char('\'');
    };
    const QString from = midnight(day), to = midnight(day.addDays(1));
    const QString op = operand.trimmed();
    if (op == QLatin1String("is null"))
        return column + QLatin1String(" is null");
    if (op == QLatin1String("<>"))
        return QLatin1Char('(') + column + QLatin1String(" < ") + from + QLatin1String(" or ") + column
               + QLatin1String(" >= ") + to + QLatin1Char(')');
    if (op == QLatin1String("<") || op == QLatin1String(">="))
        return column + QLatin1Char(' ') + op + QLatin1Char(' ') + from;
    if (op == QLatin1String("<="))
        return column + QLatin1String(" < ") + to;
    if (op == QLatin1String(">"))
        return column + QLatin1String(" >= ") + to;
    return QLatin1Char('(') + column + QLatin1String(" >= ") + from + QLatin1String(" and ") + column
           + QLatin1String(" < ") + to + QLatin1Char(')');
}

} // namespace

QString TFilterClientDataset::BuildWhere()
{
    if (m_noRecords)
        return QStringLiteral(" 1 = 0");
    QString where;
    for (int i = 0; i < m_conditions.size(); ++i) {
        TFilterFieldResult& c = m_conditions[i];
        if (c.Field->NoOperand())
            c.Operand.clear();
        const QString value = ConditionValueText(c);
        const QString expr = c.Field->FilterExpression();
        QString part;
        const db::FieldType type = c.Field->FilterType();
        const bool dated = type == db::FieldType::Date || type == db::FieldType::DateTime;
        if (dated && expr.contains(kDaysPlaceholder)) {
            const QDate day = toConditionDate(c.Value);
            const bool isNull = c.Operand.trimmed() == QLatin1String("is null");
            if (!isNull && !day.isValid())
                RaiseError(TranslateText(QStringLiteral("Data incorecta: ")) + c.Value.toString());
            part = expr;
            for (QRegularExpressionMatch m = kDaysPlaceholder.match(part); m.hasMatch();
                 m = kDaysPlaceholder.match(part))
                part.replace(m.capturedStart(), m.capturedLength(),
                             WholeDaysCondition(m.captured(1).trimmed(), c.Operand, day));
        } else if (expr.contains(QLatin1String("##"))) {
            part = expr;
            part.replace(QLatin1String("##"), c.Operand + value, Qt::CaseSensitive);
        } else {
            part = FilterConditionText(c.Field, c.Operand, value);
        }
        if (i > 0)
            where += QLatin1String(" AND ");
        where += part;
    }
    return where;
}

QString TFilterClientDataset::BuildOrderBy() const
{
    if (m_orders.isEmpty())
        return QString();
    QStringList parts;
    for (const TOrderEntry& e : m_orders)
        parts << e.Field->OrderExpression()
                     + (e.Text.contains(QLatin1String("(asc)")) ? QString() : QStringLiteral(" desc "));
    return QLatin1String("ORDER BY ") + parts.join(QLatin1String(" , "));
}

QString TFilterClientDataset::RewriteSQL(const QString& base, const QString& where, const QString& orderBy) const
{
    if (where.isEmpty() && orderBy.isEmpty())
        return base;
    const OuterScan s = scanOuter(base);
    // Text added after a trailing line comment would be commented out.
    const QString lineBreak = s.endsInLineComment ? QStringLiteral("\n") : QString();
    QString result;
    if (where.isEmpty()) {
        result = base;
    } else {
        const QString w = where.trimmed();
        const int p = insertionPoint(base, s);
        if (p < 0 || m_noOrderBy) {
            const QString text = base + lineBreak;
            if (s.where < 0)
                result = text + QLatin1String(" WHERE ") + w;
            else
                result = guardOuterCondition(text, s, int(text.size())) + QLatin1String(" AND ") + w;
        } else if (s.where < 0) {
            result = textBefore(base, p) + QLatin1String(" WHERE ") + w + QLatin1Char(' ') + base.mid(p);
        } else if (s.where < p) {
            const QString guarded = guardOuterCondition(base, s, p);
            const int shift = int(guarded.size() - base.size());
            result = textBefore(guarded, p + shift) + QLatin1String(" AND ") + w + QLatin1Char(' ')
                     + guarded.mid(p + shift);
        } else {
            // The marker stands before the outer WHERE: the conditions go
            // right after that WHERE, ahead of its own (in parentheses).
            const int condStart = s.where + 5;
            result = base.left(condStart) + QLatin1Char(' ') + w + QLatin1String(" AND (") + base.mid(condStart)
                     + lineBreak + QLatin1Char(')');
        }
    }
    if (!orderBy.isEmpty()) {
        const bool trailingComment = scanOuter(result).endsInLineComment;
        result += (trailingComment ? QStringLiteral("\n") : QStringLiteral(" ")) + orderBy;
    }
    return result;
}

void TFilterClientDataset::Apply()
{
    if (!ClientDataSet())
        return;
    EnsureDialog();
    const QString where = BuildWhere();
    const QString orderBy = BuildOrderBy();
    if (where.isEmpty() && m_warnIfNotFiltered) {
        const QString msg = TranslateText(QStringLiteral("Nu ati introdus nici o filtrare!")) + QLatin1Char('\r')
                            + TranslateText(QStringLiteral("Doriti sa continuati"));
        if (ShowMessage(msg, MessageKind::Warning, MessageButtons::YesNo) != MessageButton::Yes)
            Abort();
    }
    if (m_useParam) {
        if (db::Param* p = ClientDataSet()->params().find(QStringLiteral("Filter")))
            p->setValue(where);
        if (db::Param* p = ClientDataSet()->params().find(QStringLiteral("Order")))
            p->setValue(orderBy);
        return;
    }
    ClientDataSet()->setCommandText(RewriteSQL(m_baseSQL, where, orderBy));
}

// ------------------------------------------------------------ filter files

void TFilterClientDataset::SaveFilterToFile(const QString& fileName) const
{
    if (m_conditions.isEmpty())
        return;
    QStringList lines;
    for (const TFilterFieldResult& c : m_conditions) {
        QString value;
        const db::FieldType t = c.Field->FilterType();
        if ((t == db::FieldType::DateTime || t == db::FieldType::Date) && !c.Value.isNull()) {
            const QDate d = toConditionDate(c.Value);
            value = d.isValid() ? QString::number(kDayZero.daysTo(d)) : c.Value.toString();
        } else {
            value = c.Value.toString();
        }
        const QStringList texts = {c.Text, c.Field->DisplayName(), c.Operand, value};
        QString line;
        for (int i = 0; i < kFltElements.size(); ++i)
            line += QLatin1Char('<') + kFltElements[i] + QLatin1Char('>') + escapeFlt(texts[i]) + QLatin1String("</")
                    + kFltElements[i] + QLatin1Char('>');
        lines << line;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseError(TranslateText(QStringLiteral("Nu se poate scrie fisierul ")) + fileName);
    f.write(lines.join(QLatin1String("\r\n")).toUtf8());
}

void TFilterClientDataset::LoadFilterFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(TranslateText(QStringLiteral("Nu se poate citi fisierul ")) + fileName);
    EnsureDialog();
    const QString all = QString::fromUtf8(f.readAll());
    for (QString line : all.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QString operand = fltElement(line, QStringLiteral("Operand"));
        // An operand from a file is one of the dialog's or the line is
        // dropped: the file must not bring SQL of its own.
        if (!operand.isEmpty() && !SqlOperands().contains(operand))
            continue;
        AddConditionEntry(fltElement(line, QStringLiteral("FieldDisplayName")), operand,
                          fltElement(line, QStringLiteral("Display")),
                          QVariant(fltElement(line, QStringLiteral("Value"))));
    }
}

} // namespace pv

#include "moc_FilterClientDataset.cpp"
