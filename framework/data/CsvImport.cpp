/*
 * Turns the text of a comma-separated file into typed rows in three linked datasets: documents,
 * their lines and their sub-lines. ReadCsvText decodes the file, ReadCsvRecords cuts it into
 * records, and Process groups those records by their mapped values and converts each value for its
 * field. Errors and bad documents gather beside the rows until DropBadDocuments clears them.
 * Prepare has to supply the field list before Process, which empties the datasets, fills them with
 * linking off, then turns linking on so that moving in one dataset filters the next.
 */
#include "framework/data/CsvImport.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <limits>
#include <optional>

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"
#include "platform/format/TextLength.h"
#include "platform/format/XmlText.h"

namespace pv {

namespace {

const QString ErrorField = QStringLiteral("Erori");
// Both the width of the error column and the length at which Process cuts a message for it, so a
// stored message fits.
constexpr int ErrorSize = 300;

// The size of a "varchar(50)"; 0 when the type gives none.
int declaredSize(const QString& sqlType)
{
    // The closing bracket must follow the digits: "varchar(50)" gives 50, while "decimal(18,2)"
    // and "varchar(max)" give 0, which convertText takes as no length limit.
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const QRegularExpressionMatch m = size.match(sqlType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

ds::FieldType importType(const QString& sqlType)
{
    const ds::FieldType t = db::fieldTypeFromDeclaration(sqlType);
    return t == ds::FieldType::Unknown || t == ds::FieldType::Blob ? ds::FieldType::String : t;
}

// Tries the day first: "3/4/2024" is 3 April. A text of the right shape that names no real day,
// like "31/02/2024", comes back as an invalid date, so the caller tests isValid().
QDate parseDate(const QString& text)
{
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})$"));
    QRegularExpressionMatch m = dmy.match(text);
    if (m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    m = ymd.match(text);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QDate();
}

// The typed value of a file text for a field; `error` says why not.
QVariant convertText(const QString& raw, const ds::Field& f, QString& error)
{
    const QString text = f.dataType() == ds::FieldType::String || f.dataType() == ds::FieldType::Memo
        ? raw
        : raw.trimmed();
    // An empty value becomes null without an error, whatever the type. A string field holding only
    // blanks was not trimmed, so it is not empty here.
    if (text.isEmpty())
        return QVariant();
    switch (f.dataType()) {
    case ds::FieldType::SmallInt:
    case ds::FieldType::Integer:
    case ds::FieldType::LargeInt: {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        // The range reaches one further below zero than above: -32768 to 32767 for SmallInt. For
        // LargeInt, -limit - 1 is exactly the smallest qint64, so the comparison cannot overflow.
        const qint64 limit = f.dataType() == ds::FieldType::SmallInt ? 32767
            : f.dataType() == ds::FieldType::Integer                 ? 2147483647
                                                                     : std::numeric_limits<qint64>::max();
        if (!ok || v > limit || v < -limit - 1) {
            error = QStringLiteral("valoarea \"%1\" nu este un numar intreg").arg(text);
            return QVariant();
        }
        return f.dataType() == ds::FieldType::LargeInt ? QVariant(v) : QVariant(int(v));
    }
    case ds::FieldType::Money:
    case ds::FieldType::Float: {
        // Floats go through the money parser too, so both types accept the same spellings of a
        // number and differ only in the value returned.
        const std::optional<Money> m = Money::parse(text);
        if (!m) {
            error = QStringLiteral("valoarea \"%1\" nu este un numar").arg(text);
            return QVariant();
        }
        return f.dataType() == ds::FieldType::Money ? QVariant::fromValue(*m) : QVariant(m->toDouble());
    }
    case ds::FieldType::Boolean: {
        const QString t = text.toLower();
        if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("da"))
            return true;
        if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("nu"))
            return false;
        error = QStringLiteral("valoarea \"%1\" nu este 0 sau 1").arg(text);
        return QVariant();
    }
    case ds::FieldType::Date:
    case ds::FieldType::DateTime: {
        // A date with an optional time after a blank.
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QDate d = parseDate(blank < 0 ? text : text.left(blank));
        // Midnight stands when no time is given. "5/3/2024 7:30" fails the pattern with seconds
        // and is then read as hours and minutes.
        QTime t(0, 0);
        if (blank >= 0) {
            const QString time = text.mid(blank + 1).trimmed();
            t = QTime::fromString(time, QStringLiteral("H:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(time, QStringLiteral("H:mm"));
        }
        if (!d.isValid() || !t.isValid()) {
            error = QStringLiteral("valoarea \"%1\" nu este o data (zz/ll/aaaa)").arg(text);
            return QVariant();
        }
        // A Date field drops the time, but only after the check above: "5/3/2024 99:00" is refused
        // there as well.
        return f.dataType() == ds::FieldType::Date ? QVariant(d) : QVariant(QDateTime(d, t));
    }
    default:
        // Control characters (and U+FFFE, U+FFFF) are never a document's
        // text, and the import hands its rows on as XML, which cannot hold
        // them: the line is refused here, by its number, not later by a
        // line of a text the user never saw.
        if (const auto bad = fmt::XmlForbiddenChar(text)) {
            error = QStringLiteral("valoarea contine caracterul nepermis %1 (pozitia %2)")
                        .arg(fmt::XmlCharName(bad->code))
                        .arg(bad->position + 1);
            return QVariant();
        }
        // Counted as the engines count a varchar: characters.
        if (f.size() > 0 && fmt::CharacterCount(text) > f.size()) {
            error = QStringLiteral("valoarea \"%1\" are mai mult de %2 caractere").arg(text).arg(f.size());
            return QVariant();
        }
        return text;
    }
}

} // namespace

// Walks the text once, with `i` as the cursor and `line` counting breaks as they are passed, line
// feeds inside quotes included. A malformed record is kept with its first error, so that Process
// can report it by line number.
QList<TCsvRecord> ReadCsvRecords(const QString& text)
{
    QList<TCsvRecord> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        TCsvRecord rec;
        rec.Line = line;
        QString field;
        bool quotedField = false;
        bool atFieldStart = true;
        bool endOfRecord = false;
        while (i < n && !endOfRecord) {
            const QChar c = text[i];
            // A quote opens a quoted field only as the field's first character; in ab"c, or after
            // a leading blank, it is ordinary text.
            if (atFieldStart && c == QLatin1Char('"')) {
                // A quoted field: to the closing quote; "" is one quote.
                quotedField = true;
                atFieldStart = false;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (text[i] == QLatin1Char('"')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (text[i] == QLatin1Char('\n'))
                        ++line;
                    field += text[i++];
                }
                // An unclosed quote has taken in the rest of the text by now, so this record is
                // the last one.
                if (!closed && rec.Error.isEmpty())
                    rec.Error = QStringLiteral("ghilimelele deschise nu sunt inchise");
                // Only a separator or the end of the line may follow.
                if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n')
                    && text[i] != QLatin1Char('\r') && rec.Error.isEmpty())
                    rec.Error = QStringLiteral("text dupa ghilimelele de inchidere");
                // Stops on the separator without consuming it: the next turn of the loop closes
                // the field or the record there. The skipped text does not enter the value.
                while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n')
                       && text[i] != QLatin1Char('\r'))
                    ++i;
                continue;
            }
            atFieldStart = false;
            if (c == QLatin1Char(',')) {
                rec.Values << field;
                field.clear();
                quotedField = false;
                atFieldStart = true;
                ++i;
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                // CR LF, LF or a lone CR ends the record.
                if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                ++i;
                ++line;
                endOfRecord = true;
            } else {
                // The rest of an unquoted field in one piece, not a
                // character at a time (a file of 10,000 lines is half a
                // million characters).
                qsizetype j = i + 1;
                while (j < n && text[j] != QLatin1Char(',') && text[j] != QLatin1Char('\n') && text[j] != QLatin1Char('\r'))
                    ++j;
                field += QStringView(text).mid(i, j - i);
                i = j;
            }
        }
        // The last field has no comma after it, so it is added here: "a," gives two values, the
        // second empty. A line holding just "" passes the blank test below because quotedField is
        // still set.
        rec.Values << field;
        // A line with nothing but blanks on it is no record.
        if (rec.Values.size() == 1 && rec.Values[0].trimmed().isEmpty() && !quotedField && rec.Error.isEmpty())
            continue;
        out << rec;
    }
    return out;
}

QString ReadCsvText(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi citit: %2")
                       .arg(QDir::toNativeSeparators(fileName), f.errorString()));
    QByteArray data = f.readAll();
    // readAll returns what it got before a failure, so without this check a file cut short by a
    // read error would be imported as if complete.
    if (f.error() != QFileDevice::NoError)
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi citit: %2")
                       .arg(QDir::toNativeSeparators(fileName), f.errorString()));
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the data an error, instead of something
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString; kept in an `auto` variable, it
    // would let hasError() be asked before anything was decoded.
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLocal8Bit(data);
    return text;
}

// ------------------------------------------------------------------ TCsvImportData

TCsvImportData::TCsvImportData(QObject* parent)
    : QObject(parent), m_note(new ds::DataSet(this)), m_lines(new ds::DataSet(this)), m_sub(new ds::DataSet(this))
{
    m_note->setObjectName(QStringLiteral("Note"));
    m_lines->setObjectName(QStringLiteral("ElemNote"));
    m_sub->setObjectName(QStringLiteral("ElemXCentru"));
    link();
}

TCsvImportData::~TCsvImportData() = default;

// Fixes the column order: hidden ids, the level's own fields in list order, then the error column.
// Old fields and the filter left by linking go first, so the new dataset starts empty and
// unfiltered.
void TCsvImportData::rebuild(ds::DataSet* d, const QStringList& ids, const QString& level)
{
    d->close();
    d->clearFields();
    d->clearFieldDefs();
    d->setFiltered(false);
    for (const QString& id : ids)
        d->addField(id, ds::FieldType::Integer)->setVisible(false);
    for (const TImportField& f : m_fields)
        if (f.Level.compare(level, Qt::CaseInsensitive) == 0)
            d->addField(f.Name, importType(f.SQLType), declaredSize(f.SQLType));
    d->addField(ErrorField, ds::FieldType::String, ErrorSize);
    d->createDataSet();
}

void TCsvImportData::Prepare(const TImportFields& fields)
{
    m_fields = fields;
    // Linking is held off so that the scroll handlers do not act on datasets that are only partly
    // rebuilt; the earlier setting returns at the end.
    const bool linked = m_linked;
    m_linked = false;
    rebuild(m_note, {QStringLiteral("IdNota")}, QStringLiteral("header"));
    rebuild(m_lines, {QStringLiteral("IdNota"), QStringLiteral("IdElemNota")}, QStringLiteral("detail"));
    rebuild(m_sub, {QStringLiteral("IdNota"), QStringLiteral("IdElemNota"), QStringLiteral("IdElemNotaDetail")},
            QStringLiteral("detailofdetail"));
    m_errors.clear();
    m_badDocuments.clear();
    m_log.clear();
    m_logged.clear();
    m_linked = linked;
}

void TCsvImportData::link()
{
    m_note->afterScroll = [this](ds::DataSet& d) {
        if (!m_linked || !m_lines->isActive())
            return;
        // With no current document the filter asks for -3. Ids count from 1, so it matches no line
        // and the detail shows empty.
        const QVariant id = d.isActive() && d.recordCount() > 0 ? d.fieldByName(QStringLiteral("IdNota"))->value()
                                                                : QVariant();
        // Moving to the document already shown (the first one, once after
        // a run and again when the caller starts its walk) keeps its filter
        // rather than filtering every line again.
        const QString filter = QStringLiteral("IdNota = ") + (id.isNull() ? QStringLiteral("-3") : id.toString());
        if (!m_lines->filtered() || m_lines->filter() != filter) {
            m_lines->setFilter(filter);
            m_lines->setFiltered(true);
        }
        // This move sets off the lines' own handler, which carries the change on to the sub-lines.
        m_lines->first();
    };
    m_lines->afterScroll = [this](ds::DataSet& d) {
        if (!m_linked || !m_sub->isActive())
            return;
        const QVariant id = d.isActive() && d.recordCount() > 0
            ? d.fieldByName(QStringLiteral("IdElemNota"))->value()
            : QVariant();
        m_sub->setFilter(QStringLiteral("IdElemNota = ") + (id.isNull() ? QStringLiteral("-3") : id.toString()));
        m_sub->setFiltered(true);
        m_sub->first();
    };
}

// Switching off lifts both filters, so code that fills or deletes reaches the rows of all
// documents. Switching on calls the note's handler directly, since no move has happened that would
// apply the filters.
void TCsvImportData::SetLinked(bool linked)
{
    m_linked = linked;
    if (!linked) {
        m_lines->setFiltered(false);
        m_sub->setFiltered(false);
        return;
    }
    if (m_note->isActive() && m_note->afterScroll)
        m_note->afterScroll(*m_note);
}

// Builds the text on first request and keeps it until Prepare clears it, so a reference held by a
// caller changes with the next run. Refused records are logged too. Values are rejoined with bare
// commas, so the file's quoting is not restored.
const QStringList& TCsvImportData::Log() const
{
    if (m_log.isEmpty())
        for (const TCsvRecord& rec : m_logged)
            m_log << QStringLiteral(" -------  Prelucrare randul %1  ---------------)").arg(rec.Line)
                  << rec.Values.join(QLatin1Char(','));
    return m_log;
}

// Bad documents count too until DropBadDocuments removes them.
int TCsvImportData::DocumentCount() const
{
    return m_note->isActive() ? m_note->recordCount() : 0;
}

void TCsvImportData::Process(const QList<TCsvRecord>& records, const ColumnOf& columnOf)
{
    Prepare(m_fields);
    SetLinked(false);
    struct Mapped {
        QString name;
        int column;
        ds::Field* field = nullptr; // in its level's dataset, found once for the whole file
        int at = -1;                // its position there
    };
    QList<Mapped> header, detail, sub;
    // Testing a record against the highest mapped column once lets key and fill index its values
    // without further checks.
    int highest = -1;
    for (const TImportField& f : m_fields) {
        const int c = columnOf(f.Name);
        if (c < 0)
            continue;
        highest = qMax(highest, c);
        const QString level = f.Level.toLower();
        (level == QLatin1String("header") ? header : level == QLatin1String("detail") ? detail : sub)
            << Mapped{f.Name, c};
    }
    // Has to follow Prepare, which recreated the fields: pointers found earlier would belong to
    // the cleared ones.
    for (auto [d, fields] : {std::pair{m_note, &header}, std::pair{m_lines, &detail}, std::pair{m_sub, &sub}})
        for (Mapped& m : *fields) {
            m.field = d->fieldByName(m.name);
            m.at = m.field->index();
        }
    // Returns before disableControls, so no enableControls is owed, but linking must still come
    // back on.
    if (highest < 0) {
        m_log << QStringLiteral("Nu este mapat niciun camp: nu se importa nimic.");
        SetLinked(true);
        return;
    }

    m_logged = records;
    // Ids are the map's size plus one, so a 0 from value() can only mean "not seen yet".
    QHash<QString, int> documents; // header values -> IdNota
    QHash<QString, int> lines;     // IdNota + detail values -> IdElemNota
    lines.reserve(records.size());
    int nextSub = 0;
    QSet<QString> shortDocuments; // header values of lines too short to take
    auto key = [](const QList<Mapped>& fields, const QStringList& values, QString k = QString()) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // Without a separator the values "ab", "c" and "a", "bc" would give the same key and
            // merge two documents.
            if (i > 0)
                k += QChar(0x1F);
            k += values[fields[i].column];
        }
        return k;
    };
    const int noteId = m_note->fieldByName(QStringLiteral("IdNota"))->index();
    const int lineNote = m_lines->fieldByName(QStringLiteral("IdNota"))->index();
    const int lineId = m_lines->fieldByName(QStringLiteral("IdElemNota"))->index();
    const int subNote = m_sub->fieldByName(QStringLiteral("IdNota"))->index();
    const int subLine = m_sub->fieldByName(QStringLiteral("IdElemNota"))->index();
    const int subId = m_sub->fieldByName(QStringLiteral("IdElemNotaDetail"))->index();
    m_note->disableControls();
    m_lines->disableControls();
    m_sub->disableControls();
    for (const TCsvRecord& rec : records) {
        // Stays 0 until the record's document is known. refuse captures it by reference, so an
        // error before that point is listed but marks no document.
        int document = 0;
        auto refuse = [&](const QString& message) {
            m_errors << TCsvImportError{rec.Line, message};
            if (document > 0)
                m_badDocuments.insert(document);
        };
        if (!rec.Error.isEmpty()) {
            refuse(rec.Error);
            continue;
        }
        if (rec.Values.size() <= highest) {
            // When the line still names its document, that document is
            // missing a line: it is bad wherever it appears in the file.
            bool named = true;
            for (const Mapped& m : header)
                named = named && m.column < rec.Values.size();
            // With a highest column of 4 and the header in column 0, a record of 3 values still
            // gives its key. The id is looked up after the loop, because the document's first
            // complete line may come later.
            if (named)
                shortDocuments.insert(key(header, rec.Values));
            refuse(QStringLiteral("are %1 valori, maparea cere cel putin %2").arg(rec.Values.size()).arg(highest + 1));
            continue;
        }
        // Appends a row of the mapped fields; the first refused value stays
        // in the row's Erori and ends the line. The row is appended posted
        // in one step, each value already of its field's kind: the file's
        // datasets have no handlers to run.
        auto fill = [&](ds::DataSet* d, const QList<Mapped>& fields, ds::DataSet::FieldValues row) {
            for (const Mapped& m : fields) {
                ds::Field* f = m.field;
                QString error;
                QVariant v = convertText(rec.Values[m.column], *f, error);
                if (!error.isEmpty()) {
                    const QString message = QStringLiteral("campul %1: %2").arg(m.name, error);
                    row << std::pair{d->fieldByName(ErrorField)->index(), QVariant(message.left(ErrorSize))};
                    d->appendPostedRecord(row);
                    refuse(message);
                    return false;
                }
                row << std::pair{m.at, std::move(v)};
            }
            d->appendPostedRecord(row);
            return true;
        };

        const QString docKey = key(header, rec.Values);
        document = documents.value(docKey);
        if (document == 0) {
            document = int(documents.size()) + 1;
            // Stored before the fill, so later lines do not retry a refused header: they find the
            // id and add their own rows under a document already marked bad.
            documents.insert(docKey, document);
            if (!fill(m_note, header, {{noteId, document}}))
                continue;
        }
        if (detail.isEmpty() && sub.isEmpty())
            continue;
        // The document number leads the key, so equal detail values in two documents stay separate
        // lines. With no detail field mapped, the key is the number alone and each document gets
        // one line to carry its sub-lines.
        const QString lineKey = key(detail, rec.Values, QString::number(document) + QChar(0x1E));
        int line = lines.value(lineKey);
        if (line == 0) {
            line = int(lines.size()) + 1;
            lines.insert(lineKey, line);
            if (!fill(m_lines, detail, {{lineNote, document}, {lineId, line}}))
                continue;
        }
        if (sub.isEmpty())
            continue;
        // nextSub advances even when a value is refused, since that row is stored under its id as
        // well.
        fill(m_sub, sub,
             {{subNote, document}, {subLine, line}, {subId, ++nextSub}});
    }
    // A document with no complete line was never given an id, so value() yields 0 and only its
    // entries in the errors remain.
    for (const QString& k : std::as_const(shortDocuments))
        if (const int d = documents.value(k))
            m_badDocuments.insert(d);
    m_note->enableControls();
    m_lines->enableControls();
    m_sub->enableControls();
    acceptRows();
    // Comes after the filling, so the filters are set on complete data and first() then shows the
    // first document with its lines.
    SetLinked(true);
    m_note->first();
}

void TCsvImportData::acceptRows()
{
    // The rows are the file's, not changes waiting for a server: a caller
    // that applies any of the three datasets writes nothing.
    for (ds::DataSet* d : {m_note, m_lines, m_sub})
        d->mergeChangeLog();
}

// Works unlinked, because a filter would hide rows of the other documents from the loops.
// Remaining ids are not renumbered: dropping document 2 of three leaves 1 and 3. Errors() is empty
// afterwards, so a caller that reports refused lines reads them first.
void TCsvImportData::DropBadDocuments()
{
    const bool linked = m_linked;
    SetLinked(false);
    for (ds::DataSet* d : {m_sub, m_lines, m_note}) {
        d->first();
        while (!d->eof()) {
            // Deleting brings the following row under the cursor, so next() is called only for a
            // row that stays; after a delete it would skip one.
            if (m_badDocuments.contains(d->fieldByName(QStringLiteral("IdNota"))->asInteger()))
                d->deleteRecord();
            else
                d->next();
        }
    }
    m_badDocuments.clear();
    // The refused lines that belonged to no document went with them, or never had a row.
    m_errors.clear();
    acceptRows();
    SetLinked(linked);
    m_note->first();
}

} // namespace pv

#include "moc_CsvImport.cpp"
