// The month's D112 declaration filled from the settlement.
#include "payroll/database/MonthDeclaration.h"

#include "payroll/database/MonthData.h"
#include "payroll/database/MonthSalary.h"

#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"

namespace pv::database::payroll {

using namespace pv::database::procedures;

namespace {

// The D112 side's own procedure writes the file the validator takes.
QStringList generatedDeclaration(pv::db::Connection& con, int IdFG, int IdDeclaratie)
{
    pv::db::Params p;
    p.set(QStringLiteral("@IdFG"), IdFG);
    p.set(QStringLiteral("@IdDeclaratie"), IdDeclaratie);
    p.set(QStringLiteral("@Tip"), QStringLiteral("DUK"));
    const pv::db::ResultSet rs = con.callProcedure(QStringLiteral("sv_GenereazaXML"), p);
    const int column = rs.columnIndex(QStringLiteral("strXML"));
    QStringList lines;
    for (const auto& row : rs.rows)
        lines << row.value(column).toString();
    return lines;
}

DeclarationXmlWriter& writer()
{
    static DeclarationXmlWriter w = generatedDeclaration;
    return w;
}

// Whole lei, as the declaration holds them.
QVariant lei(const QVariant& v) { return QVariant::fromValue(MoneyOf(v).rounded(0)); }

QVariant digits(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d.isEmpty() ? QVariant() : QVariant(d.toLongLong());
}

} // namespace

void SetDeclarationXmlWriter(DeclarationXmlWriter w)
{
    writer() = w ? std::move(w) : DeclarationXmlWriter(generatedDeclaration);
}

Declaration112 FillDeclaration112(pv::db::Connection& con, int IdLunaSalariu)
{
    const MonthRow m = LoadMonth(con, IdLunaSalariu);
    const pv::db::Params monthKey = params({{QStringLiteral("m"), m.IdLunaSalariu}});
    if (con.scalar(QStringLiteral("select count(*) from _HR_LichidareAngajat where IdLunaSalariu = :m"), monthKey)
            .toInt() == 0)
        throw pv::db::DbError(QStringLiteral("Lichidarea lunii nu este calculata: declaratia D112 nu poate fi facuta."));

    Declaration112 d;
    d.IdFG = m.idFG;
    const auto existing = con.select(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = :fg and An = :an "
                                                    "and Luna = :l order by IdDeclaratie desc"),
                                     params({{QStringLiteral("fg"), m.idFG},
                                             {QStringLiteral("an"), m.An},
                                             {QStringLiteral("l"), m.Luna}}));
    if (!existing.isEmpty()) {
        d.IdDeclaratie = existing.rows[0][0].toInt();
        pv::db::Params flush;
        flush.set(QStringLiteral("@IdFG"), d.IdFG);
        flush.set(QStringLiteral("@IdDeclaratie"), d.IdDeclaratie);
        con.callProcedure(QStringLiteral("sv_FlushAll"), flush);
    } else {
        pv::db::Params next;
        next.set(QStringLiteral("@Nume"), QStringLiteral("IdSalvenorika"));
        next.set(QStringLiteral("@NextId"), 0);
        con.callProcedure(QStringLiteral("_GetNextId"), next);
        d.IdDeclaratie = next.value(QStringLiteral("@NextId")).toInt();
    }
    const pv::db::Params key = params({{QStringLiteral("fg"), d.IdFG}, {QStringLiteral("d"), d.IdDeclaratie},
                                       {QStringLiteral("m"), m.IdLunaSalariu}});

    const auto firm = con.select(QStringLiteral("select F.CodFiscal, F.Nume from _HR_Firme G "
                                                "join _Firma F on F.IdFirma = G.IdFirma where G.idFG = :fg"),
                                 key);
    pv::db::Params head = key;
    head.set(QStringLiteral("an"), m.An);
    head.set(QStringLiteral("l"), m.Luna);
    head.set(QStringLiteral("cif"), firm.isEmpty() ? QVariant() : digits(firm.rows[0][0].toString()));
    head.set(QStringLiteral("den"), firm.isEmpty() ? QVariant() : firm.rows[0][1]);
    con.execute(QStringLiteral("insert into sv_soc (IdFG, IdDeclaratie, An, Luna, cif, den, totalPlata_A) "
                               "values (:fg, :d, :an, :l, :cif, :den, 0)"),
                head);

    // The obligations owed, from the month's contributions.
    const auto dues = con.select(QStringLiteral("select Cod, Suma from _HR_DariLichidare where IdLunaSalariu = :m "
                                                "and Cod in ('412', '432', '602', '480') order by Cod"),
                                 key);
    Money total;
    int n = 0;
    for (const auto& r : dues.rows) {
        pv::db::Params p = key;
        const QVariant amount = lei(r[1]);
        total += amount.value<Money>();
        p.set(QStringLiteral("i"), ++n);
        p.set(QStringLiteral("c"), r[0].toInt());
        p.set(QStringLiteral("v"), amount);
        con.execute(QStringLiteral("insert into sv_socCreante (IdFG, IdDeclaratie, IdSocCreanta, A_codOblig, A_datorat, "
                                   "A_deductibil, A_scutit, A_plata) values (:fg, :d, :i, :c, :v, 0, 0, :v)"),
                    p);
    }
    pv::db::Params tot = key;
    tot.set(QStringLiteral("t"), QVariant::fromValue(total));
    con.execute(QStringLiteral("update sv_soc set totalPlata_A = :t where IdFG = :fg and IdDeclaratie = :d"), tot);

    // The insured persons: section A (employees) with their income lines.
    const auto people = con.select(
        QStringLiteral("select L.IdAngajat, P.IdPersoana, P.CNP, P.NumeFamilie, P.Prenume, P.Nume, L.VenitBrut, "
                       "L.BazaContributii, L.CAS, L.CASS, L.Impozit, L.CAM, L.DeducereAcordata, L.IsPensionar, "
                       "(select sum(T.OreLucrate) from _HR_Pontaj T where T.IdLunaSalariu = L.IdLunaSalariu "
                       "and T.IdAngajat = L.IdAngajat), "
                       "(select min(C.DeLa) from _HR_AngajatContract C where C.IdAngajat = L.IdAngajat), L.BazaCASS "
                       "from _HR_LichidareAngajat L join _HR_Angajat A on A.IdAngajat = L.IdAngajat "
                       "join _Persoana P on P.IdPersoana = A.IdPersoana where L.IdLunaSalariu = :m "
                       "order by P.Nume, L.IdAngajat"),
        key);
    Money brut, camBase, cam;
    int idx = 0;
    const QVariant fg = d.IdFG, decl = d.IdDeclaratie;
    BatchInsert persons(con, QStringLiteral("sv_socAsigurat"),
                        {QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                         QStringLiteral("IdPersoana"), QStringLiteral("IdAsig"), QStringLiteral("cnpAsig"),
                         QStringLiteral("numeAsig"), QStringLiteral("prenAsig"), QStringLiteral("dataAng"),
                         QStringLiteral("eSecAB"), QStringLiteral("eSecD"), QStringLiteral("eSecE")});
    BatchInsert sectionA(con, QStringLiteral("sv_AsigA"),
                         {QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                          QStringLiteral("IdAsigA"), QStringLiteral("A_1"), QStringLiteral("A_2"), QStringLiteral("A_3"),
                          QStringLiteral("A_4"), QStringLiteral("A_5"), QStringLiteral("A_6"), QStringLiteral("A_11"),
                          QStringLiteral("A_12"), QStringLiteral("A_13"), QStringLiteral("A_14")});
    BatchInsert income(con, QStringLiteral("sv_AsigE3"),
                       {QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                        QStringLiteral("IdAsigE3"), QStringLiteral("E3_1"), QStringLiteral("E3_2"),
                        QStringLiteral("E3_3"), QStringLiteral("E3_4"), QStringLiteral("E3_8"), QStringLiteral("E3_14"),
                        QStringLiteral("E3_15")});
    for (const auto& r : people.rows) {
        ++idx;
        QString family = r[3].toString(), first = r[4].toString();
        if (family.isEmpty()) {
            const QString full = r[5].toString().trimmed();
            family = full.section(QLatin1Char(' '), 0, 0);
            first = full.section(QLatin1Char(' '), 1);
        }
        const QDate hired = DateOf(r[15]);
        persons.add({fg, decl, idx, r[1], idx, digits(r[2].toString()), family.left(75), first.left(75),
                     hired.isValid() ? QVariant(QDateTime(hired, QTime(0, 0))) : QVariant(), 1, 0, 1});
        const QVariant baza = lei(r[7]);
        // The health contribution has a base of its own (medical leave
        // out, meal vouchers in, as the year says).
        sectionA.add({fg, decl, idx, 1, 1, r[13].toInt() != 0 ? 1 : 0, QStringLiteral("N"), 8, baza,
                      r[14].isNull() ? 0 : r[14].toInt(), lei(r[16]), lei(r[9]), baza, lei(r[8])});
        income.add({fg, decl, idx, 1, QStringLiteral("A"), 1, 1, QStringLiteral("L"), lei(r[6]), lei(r[12]),
                     lei(r[10])});
        brut += MoneyOf(r[6]).rounded(0);
        camBase += MoneyOf(r[7]).rounded(0);
        cam += MoneyOf(r[11]);
    }
    persons.flush();
    sectionA.flush();
    income.flush();
    pv::db::Params b = key;
    b.set(QStringLiteral("brut"), QVariant::fromValue(brut));
    b.set(QStringLiteral("n"), idx);
    con.execute(QStringLiteral("insert into sv_socSecB (IdFG, IdDeclaratie, IdSocSecB, B_brutSalarii, B_sal) "
                               "values (:fg, :d, 1, :brut, :n)"),
                b);
    pv::db::Params c = key;
    c.set(QStringLiteral("baza"), QVariant::fromValue(camBase));
    c.set(QStringLiteral("ct"), QVariant::fromValue(cam.rounded(0)));
    con.execute(QStringLiteral("insert into sv_socSecC (IdFG, IdDeclaratie, IdSocSecC, C4_baza, C4_ct) "
                               "values (:fg, :d, 1, :baza, :ct)"),
                c);
    pv::db::Params stamp;
    stamp.set(QStringLiteral("@IdFG"), d.IdFG);
    stamp.set(QStringLiteral("@IdDeclaratie"), d.IdDeclaratie);
    stamp.set(QStringLiteral("@Modifica"), 1);
    con.callProcedure(QStringLiteral("_sv_Modificat"), stamp);
    return d;
}

// _C_DoDeclariatie112(@IdLunaSalariu): the month's declaration filled from
// the settlement, and the lines of its file, one row each (column XML).
void doDeclaratie112(ProcCall& call)
{
    auto& con = call.connection();
    if (!writer())
        throw pv::db::DbError(QStringLiteral("Generatorul fisierului D112 nu este disponibil."));
    const Declaration112 d = FillDeclaration112(con, int(call.inInt(QStringLiteral("@IdLunaSalariu"))));
    const QStringList lines = writer()(con, d.IdFG, d.IdDeclaratie);
    pv::db::ResultSet rs;
    rs.columns.append({QStringLiteral("XML"), pv::db::FieldType::String, 8000});
    for (const QString& l : lines)
        rs.rows.append(QVector<QVariant>{QVariant(l)});
    call.setResult(std::move(rs));
}

// _HR_CompleteazaD112(@IdLunaSalariu): fills the month's declaration and
// answers its keys (IdFG, IdDeclaratie), for the D112 screen to open it.
void completeazaD112(ProcCall& call)
{
    const Declaration112 d = FillDeclaration112(call.connection(), int(call.inInt(QStringLiteral("@IdLunaSalariu"))));
    call.resultFromQuery(QStringLiteral("select cast(:fg as integer) as IdFG, cast(:d as integer) as IdDeclaratie"),
                         params({{QStringLiteral("fg"), d.IdFG}, {QStringLiteral("d"), d.IdDeclaratie}}));
}

void registerMonthDeclarationProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(def("_C_DoDeclariatie112", {in("@IdLunaSalariu", FieldType::Integer)}, doDeclaratie112));
    reg.add(def("_HR_CompleteazaD112", {in("@IdLunaSalariu", FieldType::Integer)}, completeazaD112));
}

} // namespace pv::database::payroll
