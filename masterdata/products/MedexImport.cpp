/*
 * Loads a semicolon-separated list of medicines into one version of _Medex and finds the current
 * version. ImportMedexRows does the work and reports trouble by throwing; ImportMedexList wraps it
 * in a transaction and turns the outcome into a result with a message.
 */
#include "masterdata/products/MedexImport.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

int ImportMedexRows(db::Connection& Con, qint64 IdMedex, const QString& FileName)
{
    // Throws, so the code after a call is not reached. The text travels as UTF-8, which
    // ImportMedexList decodes again.
    auto refuse = [](const QString& text) { throw std::runtime_error(text.toStdString()); };
    if (Con.scalar(QStringLiteral("select count(*) from _MedexVersion where IdMedex = :id"),
                   db::params({{QStringLiteral("id"), IdMedex}}))
            .toInt()
        == 0)
        refuse(QStringLiteral("Versiunea Medex nu exista!"));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        refuse(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(FileName, file.errorString()));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // The old rows go before any line has been checked, so a later refusal depends on the rollback
    // to bring them back. An unreadable file is refused earlier, before anything is deleted.
    Con.execute(QStringLiteral("delete from _Medex where IdMedex = :id"), db::params({{QStringLiteral("id"), IdMedex}}));
    QSet<QString> codes;
    int line = 0;
    int imported = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine();
        // Blank lines are counted too, so the number in a message matches the line in the file.
        ++line;
        if (text.trimmed().isEmpty())
            continue;
        QStringList f = text.split(QLatin1Char(';'));
        for (QString& s : f)
            s = s.trimmed();
        if (line == 1 && f[0].compare(QLatin1String("Cod_Comerc"), Qt::CaseInsensitive) == 0)
            continue;
        // A line "A1;Nume" is padded with four empty fields, which keeps the indexes up to 5
        // valid; fields after the sixth are ignored.
        while (f.size() < 6)
            f << QString();
        if (f[0].isEmpty() || f[0].size() > 20)
            refuse(QStringLiteral("Linia %1: codul comercial lipseste sau e prea lung").arg(line));
        if (codes.contains(f[0]))
            refuse(QStringLiteral("Linia %1: codul %2 apare de doua ori").arg(line).arg(f[0]));
        codes.insert(f[0]);
        // Empty becomes null and long text is cut, so a name of 230 characters keeps 200. The code
        // is refused instead, since cutting could make two codes equal.
        auto v = [&](int i, int size) { return f[i].isEmpty() ? QVariant() : QVariant(f[i].left(size)); };
        Con.execute(QStringLiteral("insert into _Medex (IdMedex, Cod_Comerc, Denumire, DCI, Concentratie, "
                                   "FormaFarmaceutica, Producator) values (:id, :c, :d, :dci, :conc, :forma, :prod)"),
                    db::params({{QStringLiteral("id"), IdMedex}, {QStringLiteral("c"), f[0]},
                                {QStringLiteral("d"), v(1, 200)}, {QStringLiteral("dci"), v(2, 200)},
                                {QStringLiteral("conc"), v(3, 50)}, {QStringLiteral("forma"), v(4, 100)},
                                {QStringLiteral("prod"), v(5, 200)}}));
        ++imported;
    }
    return imported;
}

QString MedexImportRefused(const QString& Reason)
{
    return QStringLiteral("Importul Medex nu s-a facut: ") + Reason;
}

QString MedexImportDone(int Imported)
{
    return QStringLiteral("S-au importat %1 medicamente in lista Medex.").arg(Imported);
}

TMedexImportResult ImportMedexList(db::Connection& Con, qint64 IdMedex, const QString& FileName)
{
    TMedexImportResult out;
    try {
        // Declared inside the try, so an exception destroys the scope uncommitted before the
        // handler runs.
        db::TransactionScope tran(Con);
        out.Imported = ImportMedexRows(Con, IdMedex, FileName);
        tran.commit();
    } catch (const std::exception& e) {
        // Needed when the commit itself fails, because the count has already been set by then.
        out.Imported = 0;
        out.Message = MedexImportRefused(QString::fromUtf8(e.what()));
        return out;
    }
    out.Ok = true;
    out.Message = MedexImportDone(out.Imported);
    return out;
}

QVariant CurrentMedexVersion(db::Connection& Con)
{
    // When two versions start on the same date, the higher IdMedex wins.
    return Con.scalar(QStringLiteral("select IdMedex from _MedexVersion order by DataValabilitateStart desc, IdMedex desc "
                                     "limit 1"));
}

} // namespace pv
