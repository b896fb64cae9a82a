#include "masterdata/products/MedexImport.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

TMedexImportResult ImportMedexList(db::Connection& Con, qint64 IdMedex, const QString& FileName)
{
    TMedexImportResult out;
    if (Con.scalar(QStringLiteral("select count(*) from _MedexVersion where IdMedex = :id"),
                   db::params({{QStringLiteral("id"), IdMedex}}))
            .toInt()
        == 0) {
        out.Message = QStringLiteral("Versiunea Medex nu exista!");
        return out;
    }
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        out.Message = QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(FileName, file.errorString());
        return out;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    try {
        db::TransactionScope tran(Con);
        Con.execute(QStringLiteral("delete from _Medex where IdMedex = :id"), db::params({{QStringLiteral("id"), IdMedex}}));
        QSet<QString> codes;
        int line = 0;
        while (!in.atEnd()) {
            const QString text = in.readLine();
            ++line;
            if (text.trimmed().isEmpty())
                continue;
            QStringList f = text.split(QLatin1Char(';'));
            for (QString& s : f)
                s = s.trimmed();
            if (line == 1 && f[0].compare(QLatin1String("Cod_Comerc"), Qt::CaseInsensitive) == 0)
                continue;
            while (f.size() < 6)
                f << QString();
            if (f[0].isEmpty() || f[0].size() > 20)
                throw std::runtime_error(QStringLiteral("Linia %1: codul comercial lipseste sau e prea lung").arg(line).toStdString());
            if (codes.contains(f[0]))
                throw std::runtime_error(QStringLiteral("Linia %1: codul %2 apare de doua ori").arg(line).arg(f[0]).toStdString());
            codes.insert(f[0]);
            auto v = [&](int i, int size) { return f[i].isEmpty() ? QVariant() : QVariant(f[i].left(size)); };
            Con.execute(QStringLiteral("insert into _Medex (IdMedex, Cod_Comerc, Denumire, DCI, Concentratie, "
                                       "FormaFarmaceutica, Producator) values (:id, :c, :d, :dci, :conc, :forma, :prod)"),
                        db::params({{QStringLiteral("id"), IdMedex}, {QStringLiteral("c"), f[0]},
                                    {QStringLiteral("d"), v(1, 200)}, {QStringLiteral("dci"), v(2, 200)},
                                    {QStringLiteral("conc"), v(3, 50)}, {QStringLiteral("forma"), v(4, 100)},
                                    {QStringLiteral("prod"), v(5, 200)}}));
            ++out.Imported;
        }
        tran.commit();
    } catch (const std::exception& e) {
        out.Imported = 0;
        out.Message = QStringLiteral("Importul Medex nu s-a facut: ") + QString::fromUtf8(e.what());
        return out;
    }
    out.Ok = true;
    out.Message = QStringLiteral("S-au importat %1 medicamente in lista Medex.").arg(out.Imported);
    return out;
}

QVariant CurrentMedexVersion(db::Connection& Con)
{
    return Con.scalar(QStringLiteral("select IdMedex from _MedexVersion order by DataValabilitateStart desc, IdMedex desc "
                                     "limit 1"));
}

} // namespace pv
