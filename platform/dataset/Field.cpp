/*
 * Translates between the values a dataset holds and the types and texts its callers work with. A
 * field keeps only its settings: reads and writes of a value go through the owning DataSet. The
 * typed accessors start from value() and turn null into zero, false or an empty result,
 * formatValue renders a value with the field's picture, and setText parses typed input and hands
 * it to setValue. convert brings a value to the form the column store would give back.
 */
#include "platform/dataset/Field.h"
#include "platform/dataset/InputError.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "platform/dataset/DataSet.h"

namespace pv::ds {

namespace {

bool isNumeric(FieldType t)
{
    switch (t) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
    case FieldType::Float: case FieldType::Money:
        return true;
    default:
        return false;
    }
}

// Numeric format pictures in the form "#,##0.00", "0.0000", "#,##0.##;-#,##0.##":
// a ',' anywhere asks for thousands separators, the digits after '.' are
// the decimals ('0' always shown, '#' only when not zero). Text around the
// digits stays as it is.
QString formatNumber(const QString& picture, double value, const pv::Money* money)
{
    QString pic = picture;
    const QStringList sections = picture.split(QLatin1Char(';'));
    bool negativeSection = false;
    // Sections are positive, negative and zero, in that order; a missing or empty one falls back
    // to the first. A negative section brings its own sign, so negativeSection keeps a second
    // minus from being added at the end.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        pic = sections[1];
        negativeSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        pic = sections[2];
    } else {
        pic = sections[0];
    }
    int first = -1, last = -1;
    for (int i = 0; i < pic.size(); ++i) {
        const QChar c = pic[i];
        // The span from the first to the last of these four characters is replaced by the number.
        // In "0.00 lei" that is "0.00", and " lei" is kept as the suffix.
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // A picture without any placeholder is printed as plain text and the value does not appear.
    if (first < 0)
        return pic;
    const QString core = pic.mid(first, last - first + 1);
    const bool thousands = core.contains(QLatin1Char(','));
    const int dot = core.indexOf(QLatin1Char('.'));
    // Decimals = all placeholders after the dot; trailing '#' ones are
    // dropped when zero.
    int decimals = 0, keep = 0;
    // keep is the position of the last '0', the decimals that must stay. "0.0#" gives decimals 2
    // and keep 1, so 2.5 prints as "2.5" and 2 as "2.0".
    if (dot >= 0) {
        for (int i = dot + 1; i < core.size(); ++i)
            if (core[i] == QLatin1Char('0') || core[i] == QLatin1Char('#')) {
                ++decimals;
                if (core[i] == QLatin1Char('0')) keep = decimals;
            }
    }
    const double absValue = std::fabs(value);
    QString digits;
    if (money) {
        // An amount is written from its own digits and not from the double, which could round a
        // large one. The sign is taken off here and decided at the end.
        pv::Money m = money->raw() < 0 ? -*money : *money;
        digits = m.toString(qMin(decimals, 4));
        // At most four decimals are asked of Money; a picture with six gets two zeros appended.
        if (decimals > 4) digits += QString(decimals - 4, QLatin1Char('0'));
    } else {
        digits = QString::number(absValue, 'f', decimals);
    }
    QString intPart = digits, frac;
    const int p = digits.indexOf(QLatin1Char('.'));
    if (p >= 0) {
        intPart = digits.left(p);
        frac = digits.mid(p + 1);
    }
    while (frac.size() > keep && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // Integer digits: at least as many as the '0' before the dot.
    int minInt = 0;
    for (int i = 0; i < (dot >= 0 ? dot : core.size()); ++i)
        if (core[i] == QLatin1Char('0')) ++minInt;
    // Without a '0' before the dot a lone zero is dropped: 0.5 under "#.##" prints ".5".
    if (intPart == QLatin1String("0") && minInt == 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(QLatin1Char('0'));
    if (thousands) {
        // Works from the right, so each inserted comma leaves the places still to come untouched:
        // 1234567 becomes 1234,567 and then 1,234,567.
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    }
    QString number = intPart;
    if (!frac.isEmpty())
        number += QLatin1Char('.') + frac;
    // The minus needs a digit other than zero in the rounded result: -0.001 under "0.00" prints
    // "0.00", not "-0.00".
    const bool negative = value < 0 && !negativeSection && (number.contains(QRegularExpression(QStringLiteral("[1-9]"))));
    return pic.left(first) + (negative ? QStringLiteral("-") : QString()) + number + pic.mid(last + 1);
}

// Date pictures as the program writes them ("dd/mm/yyyy", "dd.mm.yyyy hh:nn")
// to Qt's: m is the month, n the minutes; "mm" right after an hour means
// minutes too.
QString qtDatePicture(const QString& pic)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pic.size();) {
        const QChar c = pic[i].toLower();
        int n = 1;
        // Takes a whole run of one letter at a time, ignoring case, because the length of the run
        // matters to Qt as well.
        while (i + n < pic.size() && pic[i + n].toLower() == c)
            ++n;
        const QString run(n, c);
        if (c == QLatin1Char('m')) {
            // In "dd/mm/yyyy hh:mm" the first mm follows a day and becomes MM, the second follows
            // the hour and stays mm.
            out += afterHour ? QString(n, QLatin1Char('m')) : QString(n, QLatin1Char('M'));
            afterHour = false;
        } else if (c == QLatin1Char('n')) {
            out += QString(n, QLatin1Char('m'));
        } else if (c == QLatin1Char('h')) {
            // Capital H asks Qt for the 24-hour clock.
            out += QString(n, QLatin1Char('H'));
            afterHour = true;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('s') || c == QLatin1Char('z')) {
            out += run;
            if (c != QLatin1Char('s') && c != QLatin1Char('z')) afterHour = false;
        } else {
            // Separators are copied as they are and leave afterHour alone, which is how it
            // survives the colon in "hh:mm".
            out += pic.mid(i, n);
        }
        i += n;
    }
    return out;
}

} // namespace

Field::Field(DataSet* dataSet, const QString& name, FieldType type, int size, FieldKind kind)
    : QObject(dataSet), m_dataSet(dataSet), m_name(name), m_type(type), m_kind(kind), m_size(size)
{
    // The constructor makes the dataset the QObject parent, so the field is deleted along with it.
    setObjectName(name);
}

Field::~Field() = default;

int Field::index() const
{
    // Searched for on each call and not cached, so the index follows any change in the dataset's
    // list of fields.
    const auto& fs = m_dataSet->fields();
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (fs[i] == this)
            return int(i);
    return -1;
}

void Field::setVisible(bool b)
{
    if (m_visible == b)
        return;
    m_visible = b;
    // The field has no signal of its own for this; whoever watches the dataset learns of it there.
    if (m_dataSet)
        m_dataSet->emitDataChanged();
}

int Field::displayWidth() const
{
    // A width that was set wins. Otherwise a String takes its size, so 30 gives 30, or 20 when it
    // has none.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_type) {
    case FieldType::String: return m_size > 0 ? m_size : 20;
    case FieldType::Memo: case FieldType::Blob: return 10;
    case FieldType::Boolean: return 5;
    case FieldType::Date: return 10;
    case FieldType::DateTime: return 18;
    default: return 10;
    }
}

FieldAlignment Field::alignment() const
{
    // The separate flag lets a numeric field be set to Left on purpose without falling back to
    // Right.
    if (m_alignmentSet)
        return m_alignment;
    return isNumeric(m_type) ? FieldAlignment::Right : FieldAlignment::Left;
}

bool Field::canModify() const
{
    // Only data fields can be written, and neither read-only flag nor the state of the dataset may
    // forbid it.
    return m_kind == FieldKind::Data && !m_readOnly && !m_dataReadOnly && m_dataSet && m_dataSet->canModify();
}

void Field::setLookup(DataSet* lookupDataSet, const QString& keyFields, const QString& lookupKeyFields,
                      const QString& lookupResultField)
{
    // Only records the link: the names are not checked against either dataset here.
    m_lookupDataSet = lookupDataSet;
    m_keyFields = keyFields;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = lookupResultField;
}

QVariant Field::value() const { return m_dataSet->fieldValue(*this); }
bool Field::isNull() const { return m_dataSet->fieldIsNull(*this); }
void Field::setValue(const QVariant& v) { m_dataSet->setFieldValue(*this, v); }
QVariant Field::oldValue() const { return m_dataSet->oldFieldValue(*this); }

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    // Uses the edit picture and not the display one, and does not call onGetText, unlike text().
    return formatValue(v, false);
}

// An empty text means null for every type except String and Memo, where it is a value in its own
// right.
void Field::setAsString(const QString& s) { setValue(s.isEmpty() && m_type != FieldType::String && m_type != FieldType::Memo ? QVariant() : QVariant(s)); }

int Field::asInteger() const
{
    const qint64 r = asLargeInt();
    // Checked before narrowing: 3000000000 fits a qint64 but not an int, and is refused instead of
    // wrapping to a negative number.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        throw DataSetError(QStringLiteral("'%1' is not a valid integer value").arg(r));
    return int(r);
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (m_type == FieldType::Boolean) return v.toBool() ? 1 : 0;
    // A whole number (what an integer field holds) is the answer as it is.
    if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
    if (v.typeId() == QMetaType::LongLong) return *static_cast<const qint64*>(v.constData());
    // The integer conversion of the value layer rounds amounts and doubles
    // and refuses what lies beyond the range instead of wrapping it.
    const QVariant r = m_type == FieldType::LargeInt ? v : pv::db::convertValue(v, FieldType::LargeInt);
    // The value was not null, so a null result means the conversion refused it.
    if (r.isNull())
        throw DataSetError(QStringLiteral("'%1' is not a valid integer value").arg(formatValue(v, false)));
    return r.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (m_type == FieldType::Money) return v.value<pv::Money>().toDouble();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DataSetError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

pv::Money Field::asMoney() const
{
    const QVariant v = value();
    if (v.isNull()) return pv::Money();
    if (m_type == FieldType::Money) return v.value<pv::Money>();
    // A Float converts by number and other types by their text. When either way yields no amount,
    // control reaches the throw below.
    if (m_type == FieldType::Float) {
        if (auto m = pv::Money::tryFromDouble(v.toDouble())) return *m;
    } else if (auto m = pv::Money::parse(v.toString())) {
        return *m;
    }
    throw DataSetError(QStringLiteral("'%1' is not a valid amount").arg(v.toString()));
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull()) return false;
    return pv::db::convertValue(v, FieldType::Boolean).toBool();
}

QDate Field::asDate() const
{
    // A stored date-time's day, with no local time made for it.
    qint64 stored = 0;
    if (m_type == FieldType::DateTime && m_dataSet) {
        // 0 means the field is null and 1 means stored holds the number; any other answer falls
        // through to the ordinary route by value().
        const int got = m_dataSet->fieldStoredNumber(*this, stored);
        if (got == 0)
            return QDate();
        if (got == 1) {
            constexpr qint64 MsPerDay = 86400000;
            // The whole division drops the time of day: 176400000 is two days and one hour in
            // milliseconds, and gives day 2.
            return QDate::fromJulianDay(stored / MsPerDay); // the day storedToDateTime gives
        }
    }
    const QVariant v = value();
    if (v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return pv::db::convertValue(v, FieldType::Date).toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull()) return QDateTime();
    // startOfDay gives the first moment that exists on that day, which is later than 00:00 where a
    // clock change skips midnight.
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    return pv::db::convertValue(v, FieldType::DateTime).toDateTime();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    return v.isNull() ? QByteArray() : v.toByteArray();
}

bool Field::hasOwnKind(const QVariant& v) const
{
    // An invalid QVariant is the plain null that convert itself returns, so nothing is left to do
    // for it.
    if (!v.isValid())
        return true;
    if (v.isNull())
        return false; // a null of some kind: convert() makes it the plain null
    // Only kinds the store gives back exactly as they went in: dates and
    // times lose their zone in the store, and are converted.
    const int id = v.typeId();
    // Compares the exact type and not whether a conversion is possible: an int given to a LargeInt
    // field answers false and is widened in convert.
    switch (m_type) {
    case FieldType::String: case FieldType::Memo: return id == QMetaType::QString;
    case FieldType::SmallInt: case FieldType::Integer: return id == QMetaType::Int;
    case FieldType::LargeInt: return id == QMetaType::LongLong;
    case FieldType::Boolean: return id == QMetaType::Bool;
    case FieldType::Float: return id == QMetaType::Double;
    case FieldType::Money: return id == qMetaTypeId<pv::Money>();
    // A valid date, and a date-time of the local clock to the millisecond,
    // come back from the store as they went in.
    case FieldType::Date: return id == QMetaType::QDate && static_cast<const QDate*>(v.constData())->isValid();
    case FieldType::DateTime: {
        if (id != QMetaType::QDateTime)
            return false;
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        // A date-time in UTC or with a fixed offset fails this test and takes the route through
        // the store.
        return dt.isValid() && dt.timeSpec() == Qt::LocalTime;
    }
    default: return false;
    }
}

QVariant Field::convert(const QVariant& v) const
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    // A value of the field's own kind is already converted: no store of one
    // row is made for it.
    if (hasOwnKind(v))
        return v;
    // Whole numbers between the integer kinds, as the store would take
    // them (a value beyond a 32-bit field's range goes the checked way).
    const int id = v.typeId();
    if ((m_type == FieldType::Integer || m_type == FieldType::SmallInt) && id == QMetaType::LongLong) {
        const qint64 n = v.toLongLong();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return QVariant(int(n));
    }
    if (m_type == FieldType::LargeInt && id == QMetaType::Int)
        return QVariant(v.toLongLong());
    // A one-row column serves as the converter, so the result is what the store itself would hand
    // back for this value.
    ColumnStore c(m_type);
    c.resize(1);
    c.setValue(0, v); // throws for a value that is not one of this type
    return c.value(0);
}

QString Field::formatValue(const QVariant& v, bool forDisplay) const
{
    if (v.isNull() || !v.isValid())
        return QString();
    // An empty picture means the default form of the type, chosen in each case below.
    const QString picture = forDisplay ? m_displayFormat : (m_editFormat.isEmpty() ? QString() : m_editFormat);
    switch (m_type) {
    case FieldType::Boolean: {
        // The text for true comes first and the one for false second; value() gives an empty
        // string when a part is missing.
        const QStringList parts = m_displayValues.split(QLatin1Char(';'));
        const bool b = v.toBool();
        if (b) return parts.value(0);
        return parts.value(1);
    }
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
        if (!picture.isEmpty()) return formatNumber(picture, double(v.toLongLong()), nullptr);
        return QString::number(v.toLongLong());
    case FieldType::Float:
        if (!picture.isEmpty()) return formatNumber(picture, v.toDouble(), nullptr);
        // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 shows as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Money: {
        const pv::Money m = v.value<pv::Money>();
        // The double only decides the sign and the section; the digits come from the amount passed
        // beside it.
        if (!picture.isEmpty()) return formatNumber(picture, m.toDouble(), &m);
        return m.toPlainString();
    }
    case FieldType::Date: {
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return d.toString(picture.isEmpty() ? QStringLiteral("dd/MM/yyyy") : qtDatePicture(picture));
    }
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (!picture.isEmpty()) return dt.toString(qtDatePicture(picture));
        // A time of exactly midnight is taken as no time, so only the date is shown.
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldType::Blob:
        // Latin-1 turns each byte into one character, so the edit text stands for the bytes one by
        // one.
        return forDisplay ? QStringLiteral("(BLOB)") : QString::fromLatin1(v.toByteArray());
    case FieldType::Memo:
        // Display has room for one line, so a memo shows what comes before its first line break.
        return forDisplay ? v.toString().section(QLatin1Char('\n'), 0, 0) : v.toString();
    default:
        return v.toString();
    }
}

QString Field::displayText() const
{
    QString text = formatValue(value(), true);
    // The handler gets the finished text and may replace it. The last argument tells it the
    // purpose: true for display here, false for editing in text().
    if (onGetText)
        onGetText(const_cast<Field&>(*this), text, true);
    return text;
}

QString Field::text() const
{
    QString text = formatValue(value(), false);
    if (onGetText)
        onGetText(const_cast<Field&>(*this), text, false);
    return text;
}

void Field::setText(const QString& text)
{
    // The handler takes over completely: nothing is parsed or stored unless it does so itself.
    if (onSetText) {
        onSetText(*this, text);
        return;
    }
    const QString t = text.trimmed();
    // Blank input clears the field to null, except for text types, which go on to the default
    // case.
    if (t.isEmpty() && m_type != FieldType::String && m_type != FieldType::Memo) {
        clear();
        return;
    }
    switch (m_type) {
    case FieldType::Money: {
        const auto m = pv::Money::parse(t);
        if (!m) throw InputError(QStringLiteral("\"%1\" nu este o suma. Tastati o suma, de exemplu 119.00.").arg(text));
        setValue(QVariant::fromValue(*m));
        return;
    }
    case FieldType::Float: {
        bool ok = false;
        QString s = t;
        s.remove(QLatin1Char(' '));
        // A lone comma is read as the decimal sign when there is no dot: "1 234,5" loses its space
        // and becomes 1234.5.
        if (!s.contains(QLatin1Char('.')) && s.count(QLatin1Char(',')) == 1) s.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = s.toDouble(&ok);
        if (!ok) throw InputError(QStringLiteral("\"%1\" nu este un numar. Tastati un numar, de exemplu 12.5.").arg(text));
        setValue(d);
        return;
    }
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt: {
        // Converted to the field's own width here: a number too big for it
        // is refused with the text typed, not cut to its low bits.
        const QVariant i = pv::db::convertValue(t, m_type);
        if (i.isNull()) throw InputError(QStringLiteral("\"%1\" nu este un numar intreg. Tastati un numar intreg, de exemplu 12.").arg(text));
        setValue(i);
        return;
    }
    case FieldType::Date: case FieldType::DateTime: {
        QDateTime dt;
        // Day comes before month in each form, so 05/03/2024 is 5 March. A form must match the
        // whole text, and the last one takes single digits such as 5/3/2024.
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "dd.MM.yyyy", "d/M/yyyy"}) {
            dt = QDateTime::fromString(t, QLatin1String(f));
            if (dt.isValid()) break;
        }
        // The storage form is tried last, after the forms a user would type.
        if (!dt.isValid()) dt = pv::db::parseStorageDateTime(t);
        if (!dt.isValid()) throw InputError(QStringLiteral("\"%1\" nu este o data. Tastati data ca zz/ll/aaaa.").arg(text));
        // A time typed into a Date field is accepted and dropped.
        setValue(m_type == FieldType::Date ? QVariant(dt.date()) : QVariant(dt));
        return;
    }
    case FieldType::Boolean: {
        const QStringList parts = m_displayValues.split(QLatin1Char(';'));
        // The field's own words for true and false are matched first, in either case; other text
        // goes on to setValue as it stands.
        if (t.compare(parts.value(0), Qt::CaseInsensitive) == 0) { setValue(true); return; }
        if (t.compare(parts.value(1), Qt::CaseInsensitive) == 0) { setValue(false); return; }
        setValue(t);
        return;
    }
    default:
        // Passes the text as typed and not the trimmed copy, so spaces at either end are kept.
        setValue(text);
    }
}

} // namespace pv::ds

#include "moc_Field.cpp"
