/*
 * Turns the first row of a contract's values into texts, and puts those texts into an ini file or
 * a copy of a .docx template. ParameterValues builds an ordered list of key and text pairs, which
 * WriteParameterFile and FillTemplate both take, so the two outputs agree when given the same
 * list. TemplateFor maps a title to the template path that FillTemplate expects. Failures are
 * thrown as std::runtime_error with a message for the user, and no state is kept between calls.
 */
#include "sales/contracts/ContractDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>
#include <zip.h>

#include "platform/db/Money.h"
#include "platform/format/FormatSettings.h"

namespace pv::sales::contractdoc {

namespace {

// An entry serves as the column name read from the result set, the key in the ini file and the
// field name in the templates, so renaming one means changing the query and the templates too.
const char* const kKeys[] = {"IdContract", "SelfAdress1", "SelfAdress2", "NumarContract", "SelfName", "DataSemnarii",
                             "SelfAdress", "NrRegComert", "CodFiscal", "ContBanca", "Banca", "NumeBeneficiar",
                             "AdresaBeneficiar", "NrRegComertBeneficiar", "CodFiscalBeneficiar", "NrContBeneficiar",
                             "NumeBancaBeneficiar", "NumeReprezentantBeneficiar", "ValDePlata", "FaxBeneficiar",
                             "SelfReprezentantContracte", "SelfNumeReprezentant", "SelfFunctieReprezentant",
                             "ValabilitateContract", "AdresaBeneficiar1"};

bool isDateKey(const QString& k)
{
    return k == QLatin1String("DataSemnarii") || k == QLatin1String("ValabilitateContract");
}

QString dateText(const QVariant& v)
{
    const QDate d = v.isNull() ? QDate(1899, 12, 30) : v.toDate();
    return d.toString(formatSettings().shortDateFormat);
}

// A value already held as Money is used directly, and other types go through double. The plain
// text has a point as decimal mark, which is swapped for the configured separator: with a comma,
// 1234.5 gives "1234,5". Null gives an empty text, not a zero.
QString moneyText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    const Money m = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    QString text = m.toPlainString();
    if (formatSettings().decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

// One line of an initialisation file carries no line break.
QString oneLine(QString text)
{
    // The pair goes first, so that "a\r\nb" becomes "a b" with one space; replacing the single
    // characters first would leave two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Reads an archive entry in blocks of up to 8192 bytes until zip_fread returns zero or less. An
// entry that cannot be opened gives an empty array, the same result as an entry without content.
QByteArray readEntry(zip_t* z, const char* name)
{
    QByteArray out;
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f)
        return out;
    char buf[8192];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0)
        out.append(buf, int(n));
    zip_fclose(f);
    return out;
}

QString xmlText(const QString& s) { return s.toHtmlEscaped(); }

} // namespace

QString TemplateFor(const QString& Folder, const QString& Title)
{
    static const QStringList titles{QStringLiteral("Contract licenta Kestravin"), QStringLiteral("Contract mentenanta software"),
                                    QStringLiteral("Draft Act aditional contract furnizare servicii")};
    // The match is exact, including case and spaces, so a new document type needs its title added
    // to this list as well as its .docx file. Whether the file exists is checked in FillTemplate,
    // not here.
    if (!titles.contains(Title))
        return QString();
    return QDir(Folder).filePath(QStringLiteral("Rapoarte/") + Title + QStringLiteral(".docx"));
}

QList<QPair<QString, QString>> ParameterValues(const db::ResultSet& Values, const QDate& ServerDate)
{
    // Row 0 is read below, so an empty result set has to stop here.
    if (Values.isEmpty())
        throw std::runtime_error("Contractul nu are date pentru document!");
    QList<QPair<QString, QString>> out;
    for (const char* key : kKeys) {
        const QString k = QLatin1String(key);
        const QVariant v = Values.value(0, k);
        QString text;
        if (isDateKey(k))
            text = dateText(v);
        else if (k == QLatin1String("ValDePlata"))
            text = moneyText(v);
        else if (k == QLatin1String("IdContract"))
            text = v.isNull() ? QString() : QString::number(v.toLongLong());
        else
            text = v.isNull() ? QString() : v.toString();
        out.append({k, oneLine(text)});
    }
    // The server's date is no column of the result set; it comes from the argument and goes after
    // the fixed keys.
    out.append({QStringLiteral("Data_Date"), ServerDate.toString(formatSettings().shortDateFormat)});
    return out;
}

void WriteParameterFile(const QString& Path, const QList<QPair<QString, QString>>& Values)
{
    QString text = QStringLiteral("[WordParam]\r\n");
    for (const auto& [key, value] : Values)
        text += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
    QStringEncoder encoder("windows-1250");
    // Latin-1 is the fallback for when Qt offers no windows-1250 converter.
    const QByteArray bytes = encoder.isValid() ? QByteArray(encoder(text)) : text.toLatin1();
    QSaveFile file(Path);
    // The order matters: commit, which replaces the old file, is reached only after all bytes were
    // accepted. Leaving through the exception without a commit discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Fisierul %1 nu se poate scrie: %2").arg(Path, file.errorString()).toStdString());
}

void FillTemplate(const QString& Template, const QString& Output, const QList<QPair<QString, QString>>& Values)
{
    if (!QFileInfo::exists(Template))
        throw std::runtime_error(QStringLiteral("Nu exista sablonul %1!").arg(QDir::toNativeSeparators(Template)).toStdString());
    // QFile::copy refuses to overwrite, so an earlier document must be removed first. From here on
    // the work is done on the copy and the template stays untouched.
    QFile::remove(Output);
    if (!QFile::copy(Template, Output))
        throw std::runtime_error(QStringLiteral("Documentul %1 nu se poate scrie!").arg(Output).toStdString());
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(Output).constData(), 0, &err);
    if (!z) {
        QFile::remove(Output);
        throw std::runtime_error(QStringLiteral("Sablonul %1 nu este un document .docx!").arg(Template).toStdString());
    }
    // The document's body, headers and footers carry the fields.
    QList<QByteArray> parts;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QByteArray name = zip_get_name(z, zip_uint64_t(i), 0);
        if (name == "word/document.xml" || (name.startsWith("word/header") && name.endsWith(".xml"))
            || (name.startsWith("word/footer") && name.endsWith(".xml")))
            parts << name;
    }
    // The buffers are passed with a free flag of 0, so this list keeps ownership and must live
    // until zip_close or zip_discard. Growing the list moves the QByteArray handles, not the bytes
    // they point to.
    QList<QByteArray> buffers; // libzip reads a source's data when the archive closes
    for (const QByteArray& part : parts) {
        QString xml = QString::fromUtf8(readEntry(z, part.constData()));
        // Both notations are tried for a key. The merge pattern wants a space or the closing quote
        // right after the key, so SelfAdress does not match a field named SelfAdress1, while
        // switches after a space are accepted. The lazy match ends at the first closing tag, which
        // keeps two neighbouring fields apart.
        for (const auto& [key, value] : Values) {
            // A Word merge field named after the key becomes the value.
            const QRegularExpression merge(QStringLiteral("<w:fldSimple[^>]*w:instr=\"\\s*MERGEFIELD\\s+%1(\\s[^\"]*)?\"[^>]*>(.*?)</w:fldSimple>")
                                               .arg(QRegularExpression::escape(key)),
                                           QRegularExpression::DotMatchesEverythingOption);
            // The whole field element gives way to a plain run, so Word has no field left to
            // update; xml:space keeps spaces at the ends of the value.
            xml.replace(merge, QStringLiteral("<w:r><w:t xml:space=\"preserve\">") + xmlText(value) + QStringLiteral("</w:t></w:r>"));
            xml.replace(QLatin1Char('{') + key + QLatin1Char('}'), xmlText(value));
        }
        buffers << xml.toUtf8();
        zip_source_t* src = zip_source_buffer(z, buffers.last().constData(), zip_uint64_t(buffers.last().size()), 0);
        if (!src || zip_file_add(z, part.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // libzip takes over the source only when zip_file_add succeeds; after a failure it
            // must be freed here, before the archive is discarded.
            if (src)
                zip_source_free(src);
            zip_discard(z);
            QFile::remove(Output);
            throw std::runtime_error(QStringLiteral("Documentul %1 nu se poate scrie!").arg(Output).toStdString());
        }
    }
    // The changed parts are written to disk at this point. A failed zip_close leaves the archive
    // handle open, hence the discard before the output is deleted.
    if (zip_close(z) != 0) {
        zip_discard(z);
        QFile::remove(Output);
        throw std::runtime_error(QStringLiteral("Documentul %1 nu se poate scrie!").arg(Output).toStdString());
    }
}

} // namespace pv::sales::contractdoc
