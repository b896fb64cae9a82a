// The month's D112 declaration filled from the settlement.
#include "payroll/database/MonthDeclaration.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include <QMap>
#include <QSet>

#include "payroll/database/MonthData.h"
#include "payroll/database/MonthSalary.h"

#include "database/procedures/Procedures.h"
#include "database/procedures/RowsDigest.h"
#include "platform/db/DbTypes.h"

namespace pv::database::payroll {

using namespace pv::database::procedures;

namespace {

// The digest parts of the tables the fill wrote and hashed itself (see
// StoredRowsHash), so that its stamp does not read them back.
using KnownParts = QHash<QString, TableDigest>;

// A table of the declaration written by the fill, each row also hashed as
// the engine stores it when `known` is given; done() (the table written whole)
// gives its part of the stamp.
class DeclarationRows {
public:
    DeclarationRows(pv::db::Connection& con, const QString& table, const QStringList& columns, KnownParts* known)
        : m_out(con, table, columns), m_known(known)
    {
        if (known)
            m_hash = std::make_unique<StoredRowsHash>(con, table, columns);
    }
    void add(const QVariantList& row)
    {
        if (m_hash)
            m_hash->add(row);
        m_out.add(row);
    }
    void flush() { m_out.flush(); }
    void done()
    {
        m_out.flush();
        if (m_hash && m_hash->usable())
            m_known->insert(m_hash->table(), m_hash->digest());
    }

private:
    BatchInsert m_out;
    KnownParts* m_known;
    std::unique_ptr<StoredRowsHash> m_hash;
};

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

// The lines of a file as the result the screens read (column XML).
pv::db::ResultSet fileRows(const QStringList& lines)
{
    pv::db::ResultSet rs;
    rs.columns.append({QStringLiteral("XML"), pv::db::FieldType::String, 8000});
    for (const QString& l : lines)
        rs.rows.append(QVector<QVariant>{QVariant(l)});
    return rs;
}

// Whole lei, as the declaration holds them.
QVariant lei(const QVariant& v) { return QVariant::fromValue(MoneyOf(v).wholeLei()); }

QVariant digits(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d.isEmpty() ? QVariant() : QVariant(d.toLongLong());
}

// A personal numeric code as the declaration's text column holds it.
QVariant cnpText(const QVariant& v)
{
    const QVariant d = digits(v.toString());
    return d.isNull() ? QVariant() : QVariant(d.toString());
}

// The co-insured type of a dependant's kinship code: the declaration knows
// a spouse and a parent; a child is insured in its own right and is not
// declared as co-insured.
QString coInsuredType(const QString& kinship)
{
    const QString k = kinship.trimmed().toUpper();
    if (k == QLatin1String("S") || k == QLatin1String("P"))
        return k;
    return {};
}

// The declaration's keys with the month's first and last moment (:first,
// :last), for the statements that pick the rows in force in the month.
pv::db::Params withMonthBounds(const pv::db::Params& key, const MonthRow& m)
{
    pv::db::Params p = key;
    p.set(QStringLiteral("first"), QDateTime(m.first(), QTime(0, 0)));
    p.set(QStringLiteral("last"), QDateTime(m.last(), QTime(23, 59, 59)));
    return p;
}

// Each employee's dependants who share his health coverage in the month,
// at most three (the declaration takes no more).
void fillCoInsured(pv::db::Connection& con, const MonthRow& m, const pv::db::Params& key,
                   const QHash<int, int>& insuredOfPerson, KnownParts* known)
{
    const pv::db::Params p = withMonthBounds(key, m);
    const auto rows = con.select(
        QStringLiteral("select I.IdIntretinator, E.Cod, P.CNP, P.NumeFamilie, P.Prenume, P.Nume "
                       "from _HR_AngajatPersoanaIntretinere I join _Persoana P on P.IdPersoana = I.IdPersoana "
                       "left join _ElemDictionar E on E.IdElemDic = I.IdTipRuda "
                       "where I.IsCoasigurat = 1 and (I.DeLa is null or I.DeLa <= :last) "
                       "and (I.PanaLa is null or I.PanaLa >= :first) "
                       "order by I.IdIntretinator, I.IdPersoanaIntretinere"),
        p);
    DeclarationRows out(con, QStringLiteral("sv_AsigCoasigurati"),
                        {QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                         QStringLiteral("IdAsigCoasigurati"), QStringLiteral("tip"), QStringLiteral("cnp"),
                         QStringLiteral("nume"), QStringLiteral("prenume")},
                        known);
    QHash<int, int> count;
    for (const auto& r : rows.rows) {
        const auto insured = insuredOfPerson.constFind(r[0].toInt());
        const QString tip = coInsuredType(r[1].toString());
        if (insured == insuredOfPerson.constEnd() || tip.isEmpty() || count.value(*insured) >= 3)
            continue;
        const int n = ++count[*insured];
        QString family = r[3].toString(), first = r[4].toString();
        if (family.isEmpty()) {
            const QString full = r[5].toString().trimmed();
            family = full.section(QLatin1Char(' '), 0, 0);
            first = full.section(QLatin1Char(' '), 1);
        }
        out.add({key.value(QStringLiteral("fg")), key.value(QStringLiteral("d")), *insured, n, tip,
                 digits(r[2].toString()), family.left(75), first.left(75)});
    }
    out.done();
}

// The row of the employer's health indemnities (section E.2) an indemnity
// code is counted in; 0 for the work accidents and occupational diseases,
// which the accident insurance pays and E.2 does not hold.
int healthIndemnityRow(const QString& code)
{
    if (code == QLatin1String("02") || code == QLatin1String("03") || code == QLatin1String("04"))
        return 0;
    if (code == QLatin1String("07"))
        return 2;
    if (code == QLatin1String("08"))
        return 3;
    if (code == QLatin1String("09"))
        return 4;
    if (code == QLatin1String("15"))
        return 5;
    return 1;
}

// Section D: one row per medical certificate of the month, its days and
// amounts those the settlement paid for it (MedicalLeavePay: its own daily
// base, the employer's first work days of an initial certificate, the rest
// by the fund), an amount corrected on the settlement going to the
// employee's last certificate. The employer's E.2 totals follow, and the
// work accidents' E.3 (C.3 before 2018).
// Answers the persons (IdAsigurat) it marked as having a row in section D.
QList<int> fillMedicalLeaves(pv::db::Connection& con, const MonthRow& m, const pv::db::Params& key,
                             const QHash<int, int>& insuredOfEmployee, const QList<Annex>& annexes,
                             const SalaryParams& sp, KnownParts* known)
{
    const pv::db::Params p = withMonthBounds(key, m);
    const auto rows = con.select(
        QStringLiteral("select C.IdConcediu, C.IdAngajat, C.DeLa, C.PanaLa, coalesce(B.IsContinuare, 0), "
                       "B.SerieCertificat, B.NrCertificat, B.SeriaCertificatInitial, B.NrCertificatInitial, "
                       "B.DataAcordarii, B.CNPCopil, K.Cod, L.Cod, B.NrAvizMedicExpert "
                       "from _HR_AngajatConcediu C join _ElemDictionar T on T.IdElemDic = C.IdTipConcediu "
                       "left join _HR_AngajatConcediuBoala B on B.IdConcediu = C.IdConcediu "
                       "left join _ElemDictionar K on K.IdElemDic = B.IdCodIndemnizatie "
                       "left join _ElemDictionar L on L.IdElemDic = B.IdLocPrescriere "
                       "where T.Cod = 'CM' and C.DeLa <= :last and C.PanaLa >= :first "
                       "and C.IdAngajat in (select IdAngajat from _HR_LichidareAngajat where IdLunaSalariu = :m) "
                       "order by C.IdAngajat, C.DeLa, C.IdConcediu"),
        p);
    if (rows.isEmpty())
        return {};

    // Each certificate's days and amounts at its own daily base, as the
    // settlement pays them.
    WorkDays days(con, m);
    QHash<int, Annex> annexById;
    for (const Annex& a : annexes)
        annexById.insert(a.IdContractAditional, a);
    QHash<int, CertificatePay> payOf; // per certificate, its annexes together
    for (const CertificatePay& c : MedicalLeavePay(con, m, 0, annexById, days, sp)) {
        CertificatePay& t = payOf[c.IdConcediu];
        t.IdConcediu = c.IdConcediu;
        t.IdAngajat = c.IdAngajat;
        t.accident = c.accident;
        t.base = c.base;
        t.employerDays += c.employerDays;
        t.fundDays += c.fundDays;
        t.employer += c.employer;
        t.fund += c.fund;
    }
    // The CAS base of each employee's indemnities, as the settlement took it.
    QHash<int, Money> casBaseOf;
    // The rows add up to the settlement as it stands: an amount the user
    // corrected there goes to the employee's last certificate.
    {
        QHash<int, QPair<Money, Money>> computed; // employee: by the employer, by the fund
        QHash<int, int> last;                     // employee: his last certificate
        for (const auto& r : rows.rows) {
            const auto c = payOf.constFind(r[0].toInt());
            if (c == payOf.constEnd())
                continue;
            computed[c->IdAngajat].first += c->employer;
            computed[c->IdAngajat].second += c->fund;
            last.insert(c->IdAngajat, c->IdConcediu);
        }
        // Only the employees with a certificate: a few in a month of
        // thousands.
        QList<int> withCertificate = last.keys();
        std::sort(withCertificate.begin(), withCertificate.end());
        QList<QVector<QVariant>> sums;
        for (qsizetype from = 0; from < withCertificate.size(); from += 500) {
            QStringList ids;
            for (qsizetype i = from; i < std::min(from + 500, withCertificate.size()); ++i)
                ids << QString::number(withCertificate[i]);
            sums << con.select(QStringLiteral("select IdAngajat, sum(CMUnitate), sum(CMFNUASS), sum(CMBazaCAS) "
                                              "from _HR_LichidareG "
                                              "where IdLunaSalariu = :m and IdAngajat in (%1) group by IdAngajat")
                                   .arg(ids.join(QLatin1Char(','))),
                               key)
                        .rows;
        }
        for (const auto& r : sums) {
            const int emp = r[0].toInt();
            if (!last.contains(emp))
                continue;
            CertificatePay& c = payOf[last.value(emp)];
            c.employer += MoneyOf(r[1]).wholeLei() - computed.value(emp).first;
            c.fund += MoneyOf(r[2]).wholeLei() - computed.value(emp).second;
            casBaseOf.insert(emp, MoneyOf(r[3]).wholeLei());
        }
    }

    struct Row { int cases = 0, days = 0, fundDays = 0, employerDays = 0; Money amount, total, employer; };
    // Per person, his section B.3: the indemnity days (normal conditions),
    // those the fund bears, the work accident days, and the amounts.
    struct Benefits {
        int emp = 0, days = 0, fundDays = 0, accidentDays = 0;
        Money employer, fund, accident;
    };
    QMap<int, Benefits> b3;
    QHash<int, Row> e2;
    Row infectious, quarantine;
    QHash<int, int> counter;
    const QVariant fg = key.value(QStringLiteral("fg")), decl = key.value(QStringLiteral("d"));
    DeclarationRows out(con, QStringLiteral("sv_AsigD"),
                    {QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                     QStringLiteral("IdAsigD"), QStringLiteral("D_1"), QStringLiteral("D_2"), QStringLiteral("D_3"),
                     QStringLiteral("D_4"), QStringLiteral("D_5"), QStringLiteral("D_6"), QStringLiteral("D_7"),
                     QStringLiteral("D_8"), QStringLiteral("D_9"), QStringLiteral("D_10"), QStringLiteral("D_13"),
                     QStringLiteral("D_14"), QStringLiteral("D_15"), QStringLiteral("D_16"), QStringLiteral("D_17"),
                     QStringLiteral("D_18"), QStringLiteral("D_19"), QStringLiteral("D_20"), QStringLiteral("D_21")},
                    known);
    Row accidents;
    for (const auto& cert : rows.rows) {
        const int emp = cert[1].toInt();
        const auto insured = insuredOfEmployee.constFind(emp);
        if (insured == insuredOfEmployee.constEnd())
            continue;
        const CertificatePay pay = payOf.value(cert[0].toInt());
        const QDate from = std::max(DateOf(cert[2]), m.first()), to = std::min(DateOf(cert[3]), m.last());
        const Money byEmployer = pay.employer, byFund = pay.fund;

        // The calculation base of the certificate, as the settlement took it
        // (sp_HR_GetBazaCalculCM's); read here for a certificate without
        // medical hours in the timesheet.
        const MedicalBase base = payOf.contains(cert[0].toInt()) ? pay.base : MedicalBaseOf(con, emp, cert[0].toInt(), m);
        const QVariant baseIncome = QVariant::fromValue(base.baza.wholeLei());
        const int baseDays = base.zile;
        const QVariant daily = QVariant::fromValue(base.medieZilnica.rounded(2));

        const QString code = cert[11].toString().trimmed().isEmpty() ? QStringLiteral("01")
                                                                      : cert[11].toString().trimmed();
        const bool continuation = cert[4].toInt() != 0;
        const QDate granted = DateOf(cert[9]);
        auto at = [](const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
        out.add({fg, decl, *insured, ++counter[*insured], cert[5].toString().left(5), cert[6].toString().left(10),
                 continuation ? QVariant(cert[7].toString().left(5)) : QVariant(),
                 continuation ? QVariant(cert[8].toString().left(10)) : QVariant(),
                 at(granted.isValid() ? granted : DateOf(cert[2])), at(from), at(to),
                 digits(cert[10].toString()), code.left(2), digits(cert[12].toString()),
                 cert[13].toString().left(10), pay.employerDays, pay.fundDays, pay.employerDays + pay.fundDays, baseIncome, baseDays, daily,
                 QVariant::fromValue(byEmployer), QVariant::fromValue(byFund)});

        Benefits& own = b3[*insured];
        own.emp = emp;
        if (pay.accident) {
            own.accidentDays += pay.employerDays + pay.fundDays;
            own.accident += byEmployer + byFund;
        } else {
            own.days += pay.employerDays + pay.fundDays;
            own.fundDays += pay.fundDays;
            own.employer += byEmployer;
            own.fund += byFund;
        }
        auto add = [&](Row& r) {
            ++r.cases;
            r.days += pay.employerDays + pay.fundDays;
            r.fundDays += pay.fundDays;
            r.employerDays += pay.employerDays;
            r.amount += byFund;
            r.employer += byEmployer;
        };
        if (pay.accident) {
            add(accidents);
            accidents.total += byEmployer + byFund;
            continue;
        }
        const int row = healthIndemnityRow(code);
        if (row == 0)
            continue;
        add(e2[row]);
        if (code == QLatin1String("05"))
            add(infectious);
        if (code == QLatin1String("07"))
            add(quarantine);
    }
    out.done();
    // The persons with a row in section D are those just written: they are
    // marked by their keys, not by a search of the declaration's persons
    // for rows of D (which PostgreSQL, on tables just rewritten, ran as a
    // scan of every person: about a second for 10,000).
    QList<int> withD = counter.keys();
    std::sort(withD.begin(), withD.end());
    for (qsizetype from = 0; from < withD.size(); from += 500) {
        QStringList ids;
        for (qsizetype i = from; i < std::min(from + 500, withD.size()); ++i)
            ids << QString::number(withD[i]);
        con.execute(QStringLiteral("update sv_socAsigurat set eSecD = 1 where IdFG = :fg and IdDeclaratie = :d and "
                                   "IdAsigurat in (%1)")
                        .arg(ids.join(QLatin1Char(','))),
                    key);
    }

    // Section B.3 of each person declared in section B (every one with a
    // certificate): the indemnity days in normal conditions (B3_1), those
    // the social insurance budget bears (B3_4), the work accident days
    // (B3_8) and the insurance's amount (B3_9), the CAS base of the
    // indemnities (B3_7, as the settlement took it), the total (B3_11) and
    // the health indemnities by the employer (B3_12) and by the fund (B3_13).
    for (auto it = b3.cbegin(); it != b3.cend(); ++it) {
        const Benefits& b = it.value();
        pv::db::Params u = key;
        u.set(QStringLiteral("p"), it.key());
        u.set(QStringLiteral("d1"), b.days);
        u.set(QStringLiteral("d4"), b.fundDays);
        u.set(QStringLiteral("d8"), b.accidentDays > 0 ? QVariant(b.accidentDays) : QVariant());
        u.set(QStringLiteral("a9"), b.accidentDays > 0 ? QVariant::fromValue(b.accident) : QVariant());
        u.set(QStringLiteral("a7"), QVariant::fromValue(casBaseOf.value(b.emp)));
        u.set(QStringLiteral("a11"), QVariant::fromValue(b.employer + b.fund + b.accident));
        u.set(QStringLiteral("a12"), QVariant::fromValue(b.employer));
        u.set(QStringLiteral("a13"), QVariant::fromValue(b.fund));
        con.execute(QStringLiteral("update sv_AsigB234 set B3_1 = :d1, B3_4 = :d4, B3_8 = :d8, B3_9 = :a9, B3_7 = :a7, "
                                   "B3_11 = :a11, B3_12 = :a12, B3_13 = :a13 where IdFG = :fg and IdDeclaratie = :d "
                                   "and IdAsigurat = :p"),
                    u);
    }
    // The section B rows just changed: the fill's stamp reads them back.
    if (known && !b3.isEmpty())
        for (auto it = known->begin(); it != known->end();)
            it = it.key().compare(QLatin1String("sv_AsigB234"), Qt::CaseInsensitive) == 0 ? known->erase(it)
                                                                                           : std::next(it);

    // The employer's own medical leave settlement is section C.2 (E.2 is
    // that of the entities assimilated to employers): per row the cases,
    // the days, the days the employer bore, those the health fund bears,
    // and their amounts (the employer's where the form's row has them).
    const bool employerColumnsOfEveryRow = m.An * 100 + m.Luna >= 202010;
    QStringList cols{QStringLiteral("C2_T6"), QStringLiteral("C2_10"), QStringLiteral("C2_140")};
    Money total;
    for (const Row& r : std::as_const(e2))
        total += r.amount;
    QVariantList values{QVariant::fromValue(total), QVariant::fromValue(total), QVariant::fromValue(total)};
    auto put = [&](const QString& prefix, const Row& r, bool employerColumns) {
        cols << prefix + QLatin1Char('1') << prefix + QLatin1Char('2') << prefix + QLatin1Char('4')
             << prefix + QLatin1Char('6');
        values << r.cases << r.days << r.fundDays << QVariant::fromValue(r.amount);
        if (employerColumns) {
            cols << prefix + QLatin1Char('3') << prefix + QLatin1Char('5');
            values << r.employerDays << QVariant::fromValue(r.employer);
        }
    };
    for (auto it = e2.cbegin(); it != e2.cend(); ++it)
        put(QStringLiteral("C2_%1").arg(it.key()), it.value(), it.key() == 1 || (it.key() == 2 && employerColumnsOfEveryRow));
    if (infectious.cases > 0)
        put(QStringLiteral("C2_11"), infectious, employerColumnsOfEveryRow);
    if (quarantine.cases > 0)
        put(QStringLiteral("C2_21"), quarantine, employerColumnsOfEveryRow);
    // The work accidents and occupational diseases, temporary incapacity
    // (row 1), are the employer's C.3 too: cases, days, the total amount
    // and the amount borne by the insurance.
    if (accidents.cases > 0) {
        cols << QStringLiteral("C3_11") << QStringLiteral("C3_12") << QStringLiteral("C3_13")
             << QStringLiteral("C3_14") << QStringLiteral("C3_total") << QStringLiteral("C3_suma");
        values << accidents.cases << accidents.days << QVariant::fromValue(accidents.total)
               << QVariant::fromValue(accidents.amount) << QVariant::fromValue(accidents.total)
               << QVariant::fromValue(accidents.amount);
    }
    QStringList sets;
    pv::db::Params e = key;
    for (int i = 0; i < cols.size(); ++i) {
        sets << QStringLiteral("%1 = :v%2").arg(cols[i]).arg(i);
        e.set(QStringLiteral("v%1").arg(i), values[i]);
    }
    con.execute(QStringLiteral("update sv_socSecC set %1 where IdFG = :fg and IdDeclaratie = :d")
                    .arg(sets.join(QStringLiteral(", "))),
                e);
    return withD;
}

// The obligations of the declaration's section A and how each is summed
// from the settlement's rows:
// - the insured's contributions and the tax are also declared person by
//   person (in whole lei each): their obligation is the sum of the
//   persons' whole lei;
// - the employer's contributions of 2017 are due on the month's whole base
//   (the sum of the persons' bases, CAS up to each one's ceiling) at the
//   month's rate, rounded once;
// - the work-insurance contribution (CAM, from 2018) is the sum of the
//   settlement's amounts, each at its own rate (construction), rounded once.
// An obligation the month's rates make zero is not declared.
enum class Summed { PerPerson, OnBase, Total };
// The columns of the people's read (FillDeclaration112) the obligations
// are summed from: the settlement's rows of the month are read once for
// both.
enum PeopleColumn {
    pcBazaContributii = 7,
    pcImpozit = 10,
    pcCAM = 11,
    pcSomaj = 17,
    pcCasWithTopUp = 22,  // CAS + CASDiferenta
    pcCassWithTopUp = 23, // CASS + CASSDiferenta
    pcBazaDiferenta = 24,
    pcBazaCas = 29, // the base the CAS was computed on (ceiling, 2017 medical-leave share)
};
struct Obligation {
    int code;
    int column; // of the people's read
    Summed summed;
    Money SalaryParams::*rate = nullptr;
    // on the base with a part-time employee's minimum-wage top-up, where the
    // month's law makes the employer's own contribution due on it (OG
    // 4/2017: CAS and CASS of the employer, from August 2017)
    bool onMinimumWage = false;
};
const Obligation kObligations[] = {
    // CAS, the employer's (2017), on the base the settlement took: the
    // ceiling and, for medical leave days, 35 % of the average gross.
    {411, pcBazaCas, Summed::OnBase, &SalaryParams::casAngajator, true},
    // The insured's CAS and CASS with what the employer pays on top of a
    // part-time contract up to the minimum wage's (fiscal code art. 146
    // (5^1)-(5^3), 168): declared and paid as the insured's.
    {412, pcCasWithTopUp, Summed::PerPerson},                                 // CAS, the insured's
    {421, pcBazaContributii, Summed::OnBase, &SalaryParams::somajAngajator},  // unemployment, the employer's
    {422, pcSomaj, Summed::PerPerson},                                        // unemployment, the insured's
    {423, pcBazaContributii, Summed::OnBase, &SalaryParams::fgcs},            // wage guarantee fund
    {431, pcBazaContributii, Summed::OnBase, &SalaryParams::cassAngajator, true}, // CASS, the employer's
    {432, pcCassWithTopUp, Summed::PerPerson},                                // CASS, the insured's
    {439, pcBazaContributii, Summed::OnBase, &SalaryParams::cci},             // leave and indemnities
    {416, pcBazaContributii, Summed::OnBase, &SalaryParams::accidente},       // work accidents, at the risk rate
    {480, pcCAM, Summed::Total},                                              // work insurance (from 2018)
    {602, pcImpozit, Summed::PerPerson},                                      // tax on salaries
};

// Section A of the employer and totalPlata_A, computed from the month's
// settlement as it stands (it is rewritten by every fetch and every
// recomputation of the contributions), the budget code from the
// obligations' list where it has one. The rows are those of the people's
// read: every settlement row of the month.
// The employer's CAS of a month whose law has one for every employee (2017,
// normal working conditions): the income it was due on, its base and the
// amount (obligation 411), for section C.1.
struct EmployerCas {
    Money income, base, amount;
};

EmployerCas fillObligations(pv::db::Connection& con, const pv::db::Params& key, const SalaryParams& rates,
                            const QList<QVector<QVariant>>& people, Money camDue)
{
    Money due[std::size(kObligations)];
    EmployerCas employerCas;
    for (const auto& r : people) {
        employerCas.income += MoneyOf(r[pcBazaContributii]);
        // The part of the minimum wage a part-time employee's pay did not
        // reach: a base of the employer's own CAS and CASS in the months
        // whose law asks it (the settlement computed them on it).
        const Money topUp = rates.ptMinAngajator ? MoneyOf(r[pcBazaDiferenta]) : Money();
        for (int i = 0; i < int(std::size(kObligations)); ++i) {
            const Obligation& o = kObligations[i];
            Money v = MoneyOf(r[o.column]);
            if (o.onMinimumWage)
                v += topUp;
            if (o.summed == Summed::PerPerson)
                v = v.wholeLei();
            due[i] += v;
        }
    }
    for (int i = 0; i < int(std::size(kObligations)); ++i) {
        if (kObligations[i].code == 411) {
            employerCas.base = due[i];
            employerCas.amount = (due[i] * rates.casAngajator / Money::fromInt(100)).wholeLei();
        }
        if (kObligations[i].summed == Summed::OnBase)
            due[i] = due[i] * (rates.*kObligations[i].rate) / Money::fromInt(100);
        // CAM as section C declares it: the base times the rate, once.
        if (kObligations[i].code == 480)
            due[i] = camDue;
    }
    Money total;
    int n = 0;
    for (int i = 0; i < int(std::size(kObligations)); ++i) {
        const Money amount = due[i].wholeLei();
        if (amount.isZero())
            continue;
        total += amount;
        pv::db::Params p = key;
        p.set(QStringLiteral("i"), ++n);
        p.set(QStringLiteral("c"), kObligations[i].code);
        p.set(QStringLiteral("cod"), QString::number(kObligations[i].code));
        p.set(QStringLiteral("v"), QVariant::fromValue(amount));
        con.execute(QStringLiteral("insert into sv_socCreante (IdFG, IdDeclaratie, IdSocCreanta, A_codOblig, A_codBugetar, "
                                   "A_datorat, A_deductibil, A_scutit, A_plata) values (:fg, :d, :i, :c, "
                                   "(select max(E.Alte) from _ElemDictionar E join _Dictionar D on D.IdDic = E.IdDic "
                                   "where D.Nume = 'Obligatii de plata la BS si BASFS' and E.Cod = :cod), "
                                   ":v, 0, 0, :v)"),
                    p);
    }
    pv::db::Params tot = key;
    tot.set(QStringLiteral("t"), QVariant::fromValue(total));
    con.execute(QStringLiteral("update sv_soc set totalPlata_A = :t where IdFG = :fg and IdDeclaratie = :d"), tot);
    return employerCas;
}

// Section E.4: the part of each employee's income tax of the month he asked
// the employer to direct to a non-profit entity or a private scholarship,
// each row at its share of his tax (whole lei), the shares taken in their
// order up to the month's ceiling (REDIR_IMPOZIT_PROCENT: none where it is
// 0); the employer's E.4 holds their number and sum.
void fillTaxRedirection(pv::db::Connection& con, const MonthRow& m, const pv::db::Params& key,
                        const QHash<int, int>& insuredOfEmployee, const QHash<int, Money>& taxOfEmployee,
                        const SalaryParams& sp, KnownParts* known)
{
    if (sp.redirImpozit <= Money())
        return;
    const pv::db::Params p = withMonthBounds(key, m);
    const auto rows = con.select(
        QStringLiteral("select IdAngajat, Tip, Denumire, CodFiscal, CNPBeneficiar, NrContract, DataContract, Cota "
                       "from _HR_AngajatRedirectionare where DeLa <= :last and (PanaLa is null or PanaLa >= :first) "
                       "order by IdAngajat, IdRedirectionare"),
        p);
    DeclarationRows out(con, QStringLiteral("sv_AsigE4"),
                    {QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                     QStringLiteral("IdAsigE4"), QStringLiteral("cnp_ctr"), QStringLiteral("nr_ctr"),
                     QStringLiteral("data_ctr"), QStringLiteral("cota_ctr"), QStringLiteral("suma_ctr"),
                     QStringLiteral("den"), QStringLiteral("cui"), QStringLiteral("cota"), QStringLiteral("suma")},
                    known);
    QHash<int, Money> shareUsed;
    QHash<int, int> count;
    for (const auto& r : rows.rows) {
        const int emp = r[0].toInt();
        const auto insured = insuredOfEmployee.constFind(emp);
        const Money share = MoneyOf(r[7]);
        if (insured == insuredOfEmployee.constEnd() || share <= Money() ||
            shareUsed.value(emp) + share > sp.redirImpozit)
            continue;
        shareUsed[emp] += share;
        const Money amount = (taxOfEmployee.value(emp) * share / Money::fromInt(100)).wholeLei();
        const QVariant sum = QVariant::fromValue(amount), cota = QVariant::fromValue(share);
        const bool scholarship = r[1].toInt() == 2;
        out.add({key.value(QStringLiteral("fg")), key.value(QStringLiteral("d")), *insured, ++count[emp],
                 scholarship ? cnpText(r[4]) : QVariant(),
                 scholarship ? r[5] : QVariant(), scholarship ? r[6] : QVariant(),
                 scholarship ? cota : QVariant(), scholarship ? sum : QVariant(),
                 scholarship ? QVariant() : r[2], scholarship ? QVariant() : digits(r[3].toString()),
                 scholarship ? QVariant() : cota, scholarship ? QVariant() : sum});
    }
    out.done();
    // The employer's E.4 fields (E4_aj_nr, E4_aj_suma) are the death aids
    // paid from the fund, not these shares: the shares are declared in the
    // persons' rows alone.
}

// The employer's standing header columns of a declaration.
const QStringList& standingHeader()
{
    static const QStringList columns = {
        QStringLiteral("nume_declar"), QStringLiteral("prenume_declar"), QStringLiteral("functie_declar"),
        QStringLiteral("rgCom"),       QStringLiteral("caen"),           QStringLiteral("caenC"),
        QStringLiteral("adrSoc"),      QStringLiteral("telSoc"),         QStringLiteral("faxSoc"),
        QStringLiteral("mailSoc"),     QStringLiteral("adrFisc"),        QStringLiteral("telFisc"),
        QStringLiteral("faxFisc"),     QStringLiteral("mailFisc"),       QStringLiteral("casaAng"),
        QStringLiteral("datCAM"),      QStringLiteral("bifa_CAM"),       QStringLiteral("bifa_AgCon")};
    return columns;
}

bool blankValue(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The standing header of the latest declaration the condition picks.
QHash<QString, QVariant> HeaderOf(pv::db::Connection& con, const QString& where, const pv::db::Params& p)
{
    const auto rows = con.select(QStringLiteral("select %1 from sv_soc where %2 order by An desc, Luna desc, "
                                                "IdDeclaratie desc limit 1")
                                     .arg(standingHeader().join(QStringLiteral(", ")), where),
                                 p);
    QHash<QString, QVariant> out;
    if (!rows.isEmpty())
        for (int i = 0; i < standingHeader().size(); ++i)
            out.insert(standingHeader()[i], rows.rows[0][i]);
    return out;
}

// The header as the company's own data give it: the employer firm's CAEN
// code and health house, the firm's registry number, address, phone, fax
// and e-mail (the registered office, and the fiscal domicile with it), the
// declarant of the settings (D112_NUME_DECLARANT, D112_PRENUME_DECLARANT,
// D112_FUNCTIE_DECLARANT) or else the firm's administrator (its person).
QHash<QString, QVariant> CompanyHeader(pv::db::Connection& con, int idFG)
{
    QHash<QString, QVariant> out;
    const auto firm = con.select(
        QStringLiteral("select G.CodCAEN, G.CasaAng, coalesce(F.NrRegComert, F.RegCom), A.Adresa, A.Telefon, "
                       "A.Fax, A.Email, P.NumeFamilie, P.Prenume, P.Nume from _HR_Firme G "
                       "join _Firma F on F.IdFirma = G.IdFirma left join _Adresa A on A.IdAdresa = F.IdAdresa "
                       "left join _Persoana P on P.IdPersoana = F.IdPersoana where G.idFG = :fg"),
        params({{QStringLiteral("fg"), idFG}}));
    if (!firm.isEmpty()) {
        const auto& f = firm.rows[0];
        auto text = [](const QVariant& v, int size) {
            return blankValue(v) ? QVariant() : QVariant(v.toString().trimmed().left(size));
        };
        out.insert(QStringLiteral("caen"), text(f[0], 4));
        out.insert(QStringLiteral("casaAng"), text(f[1], 2));
        out.insert(QStringLiteral("rgCom"), text(f[2], 14));
        out.insert(QStringLiteral("adrSoc"), text(f[3], 1000));
        out.insert(QStringLiteral("adrFisc"), text(f[3], 1000));
        out.insert(QStringLiteral("telSoc"), text(f[4], 15));
        out.insert(QStringLiteral("telFisc"), text(f[4], 15));
        out.insert(QStringLiteral("faxSoc"), text(f[5], 15));
        out.insert(QStringLiteral("faxFisc"), text(f[5], 15));
        out.insert(QStringLiteral("mailSoc"), text(f[6], 200));
        out.insert(QStringLiteral("mailFisc"), text(f[6], 200));
        QString family = f[7].toString().trimmed(), first = f[8].toString().trimmed();
        if (family.isEmpty() && !blankValue(f[9])) {
            family = f[9].toString().trimmed().section(QLatin1Char(' '), 0, 0);
            first = f[9].toString().trimmed().section(QLatin1Char(' '), 1);
        }
        if (!family.isEmpty()) {
            out.insert(QStringLiteral("nume_declar"), family.left(75));
            out.insert(QStringLiteral("prenume_declar"), first.left(75));
            out.insert(QStringLiteral("functie_declar"), QStringLiteral("Administrator"));
        }
    }
    // The declarant of the settings wins over the administrator.
    const auto settings = con.select(QStringLiteral("select upper(Cod), Valoare from _AppParam where upper(Cod) in "
                                                     "('D112_NUME_DECLARANT', 'D112_PRENUME_DECLARANT', "
                                                     "'D112_FUNCTIE_DECLARANT')"));
    QHash<QString, QString> declarant;
    for (const auto& r : settings.rows)
        if (!blankValue(r[1]))
            declarant.insert(r[0].toString(), r[1].toString().trimmed());
    if (declarant.contains(QStringLiteral("D112_NUME_DECLARANT"))) {
        out.insert(QStringLiteral("nume_declar"), declarant.value(QStringLiteral("D112_NUME_DECLARANT")).left(75));
        out.insert(QStringLiteral("prenume_declar"), declarant.value(QStringLiteral("D112_PRENUME_DECLARANT")).left(75));
        out.insert(QStringLiteral("functie_declar"), declarant.value(QStringLiteral("D112_FUNCTIE_DECLARANT")).left(50));
    }
    return out;
}

} // namespace

void SetDeclarationXmlWriter(DeclarationXmlWriter w)
{
    writer() = w ? std::move(w) : DeclarationXmlWriter(generatedDeclaration);
}

MonthDeclarationState StateOfMonthDeclaration(pv::db::Connection& con, int IdLunaSalariu, bool withEdited)
{
    const MonthRow m = LoadMonth(con, IdLunaSalariu);
    pv::db::Params p;
    p.set(QStringLiteral("@IdFG"), m.idFG);
    p.set(QStringLiteral("@An"), m.An);
    p.set(QStringLiteral("@Luna"), m.Luna);
    p.set(QStringLiteral("@VerificaModificari"), withEdited ? 1 : 0);
    const pv::db::ResultSet rs = con.callProcedure(QStringLiteral("sv_DeclaratiaLunii"), p);
    MonthDeclarationState out;
    out.IdDeclaratie = rs.rows[0][0].isNull() ? 0 : rs.rows[0][0].toInt();
    out.blockedBy = rs.rows[0][1].toString();
    out.edited = out.IdDeclaratie > 0 && rs.rows[0][2].toInt() != 0;
    return out;
}

Declaration112 FillDeclaration112(pv::db::Connection& con, int IdLunaSalariu, bool replaceEdited)
{
    const MonthRow m = LoadMonth(con, IdLunaSalariu);
    const pv::db::Params monthKey = params({{QStringLiteral("m"), m.IdLunaSalariu}});
    if (con.scalar(QStringLiteral("select count(*) from _HR_LichidareAngajat where IdLunaSalariu = :m"), monthKey)
            .toInt() == 0)
        throw pv::db::DbError(QStringLiteral("Lichidarea lunii nu este calculata: declaratia D112 nu poate fi facuta."));

    Declaration112 d;
    d.IdFG = m.idFG;
    // The month is claimed for the rest of the transaction (a second
    // session filling it waits and then refills this declaration); one
    // another user has open, or one corrected by hand since its last fill
    // (unless the user agreed), is not replaced.
    const MonthDeclarationState state = StateOfMonthDeclaration(con, IdLunaSalariu, !replaceEdited);
    if (!state.blockedBy.isEmpty())
        throw pv::db::DbError(state.blockedBy);
    if (state.edited && !replaceEdited)
        throw pv::db::DbError(QStringLiteral("Declaratia D112 a lunii %1/%2 a fost modificata dupa completarea din "
                                             "lichidare: este inlocuita doar cu confirmare.")
                                  .arg(m.Luna, 2, 10, QLatin1Char('0'))
                                  .arg(m.An));
    // The header as it stands before a refill empties the declaration, and
    // the ends of the insured periods typed into it (in the month).
    QHash<QString, QVariant> ownHeader;
    QHash<int, QDate> typedEnd;
    if (state.IdDeclaratie > 0) {
        const pv::db::Params own =
            params({{QStringLiteral("fg"), d.IdFG}, {QStringLiteral("d"), state.IdDeclaratie}});
        ownHeader = HeaderOf(con, QStringLiteral("IdFG = :fg and IdDeclaratie = :d"), own);
        for (const auto& r : con.select(QStringLiteral("select IdPersoana, dataSf from sv_socAsigurat where IdFG = :fg "
                                                       "and IdDeclaratie = :d and dataSf is not null"),
                                        own)
                                 .rows) {
            const QDate day = DateOf(r[1]);
            if (day.isValid() && day >= m.first() && day <= m.last())
                typedEnd.insert(r[0].toInt(), day);
        }
    }
    if (state.IdDeclaratie > 0) {
        d.IdDeclaratie = state.IdDeclaratie;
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
    const QHash<QString, QVariant> companyHeader = CompanyHeader(con, d.IdFG);
    pv::db::Params earlier = head;
    earlier.set(QStringLiteral("p"), m.An * 100 + m.Luna);
    const QHash<QString, QVariant> previousHeader =
        HeaderOf(con, QStringLiteral("IdFG = :fg and IdDeclaratie <> :d and An * 100 + Luna < :p"), earlier);

    // The employer's standing data (declarant, CAEN code, registry number,
    // addresses, health house, CAM choices): what the clerk typed into this
    // declaration stays through a refill; what it lacks comes from the
    // company's own data; what those lack, from its latest earlier
    // declaration.
    {
        QStringList sets;
        pv::db::Params u = key;
        for (int i = 0; i < standingHeader().size(); ++i) {
            const QString& column = standingHeader()[i];
            QVariant v = ownHeader.value(column);
            if (blankValue(v))
                v = companyHeader.value(column);
            if (blankValue(v))
                v = previousHeader.value(column);
            if (blankValue(v))
                continue;
            sets << QStringLiteral("%1 = :c%2").arg(column).arg(i);
            u.set(QStringLiteral("c%1").arg(i), v);
        }
        if (!sets.isEmpty())
            con.execute(QStringLiteral("update sv_soc set %1 where IdFG = :fg and IdDeclaratie = :d")
                            .arg(sets.join(QStringLiteral(", "))),
                        u);
    }

    // The month's rates and ceilings, read once for every section.
    const SalaryParams rates = LoadSalaryParams(con, m.last(), m.idFG);
    // The form of 2017 names the employer's work accident risk rate (the
    // rate of its obligation 416).
    if (m.An == 2017) {
        pv::db::Params r = key;
        r.set(QStringLiteral("t"), rates.accidente.toString(3));
        con.execute(QStringLiteral("update sv_soc set tRisc = :t where IdFG = :fg and IdDeclaratie = :d"), r);
    }
    // What the month's contracts say of each employee: the daily hours of
    // his last annex and whether he works in construction.
    QHash<int, Annex> lastAnnex;
    QSet<int> inConstruction, inAgriculture, inIT;
    // Each employee's contracts in their order, with the last annex of each
    // (section B declares one row per contract).
    QHash<int, QList<Annex>> contractsOf;
    QHash<int, int> contractOfAnnex;
    // Read once: the medical certificates below take the same annexes.
    const QList<Annex> annexes = LoadAnnexes(con, m);
    for (const Annex& a : annexes) {
        lastAnnex.insert(a.IdAngajat, a);
        if (a.construction)
            inConstruction.insert(a.IdAngajat);
        if (a.agriculture)
            inAgriculture.insert(a.IdAngajat);
        if (a.it)
            inIT.insert(a.IdAngajat);
        contractOfAnnex.insert(a.IdContractAditional, a.IdContract);
        QList<Annex>& own = contractsOf[a.IdAngajat];
        if (!own.isEmpty() && own.last().IdContract == a.IdContract)
            own.last() = a;
        else
            own << a;
    }
    // Per contract: the hours worked and of technical unemployment, their
    // days, and the gross with the fund's medical indemnity.
    // The hours the contract stood suspended (Codul muncii art. 51, 54):
    // unpaid leave, child-raising leave and unjustified absences.
    struct ContractMonth {
        int worked = 0, technical = 0, technicalDays = 0, workedDays = 0, suspended = 0;
        Money gross, fund;
        Money stateBorne; // technical unemployment the unemployment insurance budget bore
    };
    QHash<QPair<int, int>, ContractMonth> contractMonth; // (employee, contract)
    // The same per employee, his annexes together: the timesheet of the
    // month is aggregated once, here, not again for the people's read.
    struct EmployeeMonth {
        int worked = 0, technical = 0, technicalDays = 0, workedDays = 0;
    };
    QHash<int, EmployeeMonth> timesheetOf;
    // The days are counted as bits of a mask per annex (bit Zi), which the
    // engine ORs over the annex's rows (no count(distinct ...), a sort per
    // group), and an employee's masks ORed together count a day two of his
    // annexes both worked once. A day number no mask can hold (outside
    // 0-62) has the days counted by the engine instead.
    struct AnnexMonth {
        int employee, annex, worked, technical, suspended;
        quint64 technicalDays, workedDays;
    };
    QList<AnnexMonth> annexMonths;
    // The hours and days worked are summed over every line of the month;
    // technical unemployment, its days and the suspended hours are on few
    // lines. SQLite evaluates each of an aggregate's expressions on every
    // line (some 60 ms per expression over 310,000 lines), so there these
    // are summed in a pass of their own over the lines that have any of
    // them (a line left out holds zeros or nulls, which add nothing to a sum
    // or a mask), hours below zero or a day number no mask can hold (any
    // such line is among them, so the flag below sees it). Those lines have
    // an index of their own (IX_HR_Pontaj_Rare), whose condition that pass
    // states word for word, so that it reads them alone rather than every
    // line again. PostgreSQL's hash aggregate takes them in its one pass for
    // less than a second scan costs.
    // A line whose day no mask can hold sets the technical mask's top bit
    // (63; no day sets it), which tells the masks apart at the price of no
    // aggregate of its own: each one costs the engine a call per line.
    const QString rare = QStringLiteral("sum(OreSomajTehnic), "
                                        "bit_or(case when Zi < 0 or Zi > 62 then cast(1 as bigint) << 63 "
                                        "when OreSomajTehnic > 0 then cast(1 as bigint) << Zi end), "
                                        "sum(OreConcediuFaraPlata + OreConcediuCrestereCopil + OreNemotivate)");
    constexpr quint64 outsideMasks = quint64(1) << 63;
    const bool rareApart = con.engine() == pv::db::Engine::SQLite;
    bool masksHold = true;
    const auto takeRare = [&](AnnexMonth& a, const QVector<QVariant>& r, int at) {
        a.technical = r[at].toInt();
        a.technicalDays = quint64(r[at + 1].toLongLong());
        a.suspended = r[at + 2].toInt();
        masksHold = masksHold && (a.technicalDays & outsideMasks) == 0;
    };
    QList<QVector<QVariant>> rareRows;
    bool hoursBelowZero = false;
    if (rareApart) {
        rareRows = con.select(QStringLiteral("select IdAngajat, IdContractAditional, %1, "
                                             "count(case when OreLucrate < 0 then 1 end) "
                                             "from _HR_Pontaj where IdLunaSalariu = :m and (OreSomajTehnic <> 0 "
                                             "or OreConcediuFaraPlata <> 0 or OreConcediuCrestereCopil <> 0 "
                                             "or OreNemotivate <> 0 or Zi < 0 or Zi > 62 or OreLucrate < 0) "
                                             "group by IdAngajat, IdContractAditional")
                                  .arg(rare),
                              key)
                       .rows;
        for (const auto& r : rareRows)
            hoursBelowZero = hoursBelowZero || r[5].toLongLong() > 0;
    }
    // On SQLite the lines of no hours worked (the days off, a third of a
    // month's lines) are passed over by the scan rather than taken by the
    // aggregate: they add nothing to the hours or the mask. A line with
    // hours below zero does add to the hours: a month that has one sums
    // every line.
    const bool workedOnly = rareApart && !hoursBelowZero;
    QHash<QPair<int, int>, qsizetype> annexMonthAt;
    for (const auto& r : con.select(QStringLiteral("select IdAngajat, IdContractAditional, sum(OreLucrate), "
                                                   "bit_or(%1)%2 "
                                                   "from _HR_Pontaj where IdLunaSalariu = :m%3 "
                                                   "group by IdAngajat, IdContractAditional")
                                        .arg(workedOnly ? QStringLiteral("cast(1 as bigint) << Zi")
                                                        : QStringLiteral("case when OreLucrate > 0 then "
                                                                         "cast(1 as bigint) << Zi end"),
                                             rareApart ? QString() : QStringLiteral(", ") + rare,
                                             workedOnly ? QStringLiteral(" and OreLucrate > 0") : QString()),
                                    key)
                             .rows) {
        annexMonthAt.insert({r[0].toInt(), r[1].toInt()}, annexMonths.size());
        annexMonths.append({r[0].toInt(), r[1].toInt(), r[2].toInt(), 0, 0, 0, quint64(r[3].toLongLong())});
        if (!rareApart)
            takeRare(annexMonths.last(), r, 4);
    }
    for (const auto& r : rareRows) {
        // An annex whose lines hold no hours worked has no group above.
        const auto at = annexMonthAt.constFind({r[0].toInt(), r[1].toInt()});
        if (at == annexMonthAt.constEnd())
            annexMonths.append({r[0].toInt(), r[1].toInt(), 0, 0, 0, 0, 0});
        takeRare(at == annexMonthAt.constEnd() ? annexMonths.last() : annexMonths[*at], r, 2);
    }
    // The counts of the days, by annex and by employee.
    QHash<QPair<int, int>, QPair<int, int>> daysOfAnnex; // technical, worked
    QHash<int, QPair<int, int>> daysOfEmployee;
    if (masksHold) {
        QHash<int, QPair<quint64, quint64>> masks;
        for (const AnnexMonth& a : annexMonths) {
            daysOfAnnex.insert({a.employee, a.annex},
                               {std::popcount(a.technicalDays), std::popcount(a.workedDays)});
            masks[a.employee].first |= a.technicalDays;
            masks[a.employee].second |= a.workedDays;
        }
        for (auto it = masks.cbegin(); it != masks.cend(); ++it)
            daysOfEmployee.insert(it.key(), {std::popcount(it->first), std::popcount(it->second)});
    } else {
        const QString counts = QStringLiteral("count(distinct case when OreSomajTehnic > 0 then Zi end), "
                                              "count(distinct case when OreLucrate > 0 then Zi end) "
                                              "from _HR_Pontaj where IdLunaSalariu = :m ");
        for (const auto& r : con.select(QStringLiteral("select IdAngajat, IdContractAditional, ") + counts +
                                            QStringLiteral("group by IdAngajat, IdContractAditional"),
                                        key)
                                 .rows)
            daysOfAnnex.insert({r[0].toInt(), r[1].toInt()}, {r[2].toInt(), r[3].toInt()});
        for (const auto& r :
             con.select(QStringLiteral("select IdAngajat, ") + counts + QStringLiteral("group by IdAngajat"), key).rows)
            daysOfEmployee.insert(r[0].toInt(), {r[1].toInt(), r[2].toInt()});
    }
    for (const AnnexMonth& a : annexMonths) {
        const QPair<int, int> days = daysOfAnnex.value({a.employee, a.annex});
        ContractMonth& c = contractMonth[{a.employee, contractOfAnnex.value(a.annex)}];
        c.worked += a.worked;
        c.technical += a.technical;
        c.technicalDays += days.first;
        c.workedDays += days.second;
        c.suspended += a.suspended;
        EmployeeMonth& e = timesheetOf[a.employee];
        e.worked += a.worked;
        e.technical += a.technical;
        e.technicalDays = daysOfEmployee.value(a.employee).first;
        e.workedDays = daysOfEmployee.value(a.employee).second;
    }
    QHash<int, int> suspendedOf; // per employee, his contracts together
    for (auto it = contractMonth.cbegin(); it != contractMonth.cend(); ++it)
        suspendedOf[it.key().first] += it->suspended;
    // The part of each employee's medical indemnity the health fund bears,
    // and of his technical-unemployment indemnity the unemployment insurance
    // budget bore (OUG 30/2020 art. XI): no base of the work-insurance
    // contribution.
    QHash<int, Money> fundIndemnity, stateBorneOf;
    // The rows as stored, summed here: a few per employee, and the engine's
    // grouping (a sort, and the sums typed by reading the result ahead)
    // cost more than the read.
    for (const auto& r : con.select(QStringLiteral("select IdAngajat, IdContract, VenitBrut, CMFNUASS, SomajTehnicBuget "
                                                   "from _HR_LichidareG where IdLunaSalariu = :m"),
                                    key)
                             .rows) {
        ContractMonth& c = contractMonth[{r[0].toInt(), r[1].toInt()}];
        const Money fund = MoneyOf(r[3]), stateBorne = MoneyOf(r[4]);
        c.gross += MoneyOf(r[2]);
        c.fund += fund;
        c.stateBorne += stateBorne;
        fundIndemnity[r[0].toInt()] += fund;
        stateBorneOf[r[0].toInt()] += stateBorne;
    }
    // Before 2018 the employer's contributions had their own obligations and
    // sections; the work-insurance contribution (section C.4) came in 2018.
    const bool withCam = m.An >= 2018;

    // The insured persons: section A (employees) with their income lines.
    // Stored columns only (column 15 stands in for the first contract's
    // start, filled below): a computed column makes SQLite's reader take the
    // whole result ahead to type it, and a lookup of the contracts per row
    // cost more than one read of their starts. The sums and choices are
    // made below.
    const bool sortHere = con.engine() == pv::db::Engine::SQLite;
    auto people = con.select(
        QStringLiteral("select L.IdAngajat, P.IdPersoana, P.CNP, P.NumeFamilie, P.Prenume, P.Nume, L.VenitBrut, "
                       "L.BazaContributii, L.CAS, L.CASS, L.Impozit, L.CAM, L.DeducereAcordata, L.IsPensionar, "
                       "L.BazaCAS, L.IdAngajat, L.BazaCASS, "
                       "L.Somaj, L.ValoareTichete, L.BazaCalculImpozit, L.VenitScutit, L.ImpozitScutit, "
                       "L.CASDiferenta, L.CASSDiferenta, L.BazaDiferenta, A.MotivExceptie "
                       "from _HR_LichidareAngajat L join _HR_Angajat A on A.IdAngajat = L.IdAngajat "
                       "join _Persoana P on P.IdPersoana = A.IdPersoana "
                       "where L.IdLunaSalariu = :m%1")
            .arg(sortHere ? QString() : QStringLiteral(" order by P.Nume, L.IdAngajat")),
        key);
    // The persons in the order of their names, then of their employees: on
    // SQLite sorted here, by the names' bytes as its binary collation
    // compares them (the engine's sort of the joined rows cost more);
    // PostgreSQL sorts them by the database's collation, which the program
    // cannot repeat.
    if (sortHere) {
        struct Order {
            QByteArray name;
            int employee;
            qsizetype at;
        };
        std::vector<Order> order;
        order.reserve(size_t(people.rows.size()));
        for (qsizetype i = 0; i < people.rows.size(); ++i)
            order.push_back({people.rows[i][5].toString().toUtf8(), people.rows[i][0].toInt(), i});
        std::sort(order.begin(), order.end(), [](const Order& a, const Order& b) {
            const int c = std::memcmp(a.name.constData(), b.name.constData(),
                                      size_t(std::min(a.name.size(), b.name.size())));
            if (c != 0)
                return c < 0;
            if (a.name.size() != b.name.size())
                return a.name.size() < b.name.size();
            return a.employee < b.employee;
        });
        QList<QVector<QVariant>> sorted;
        sorted.reserve(people.rows.size());
        for (const Order& o : order)
            sorted.append(std::move(people.rows[o.at]));
        people.rows = std::move(sorted);
    }
    // Each employee's first contract start, from one read of the contracts'
    // starts (the earliest of an employee's contracts, ended ones too).
    QHash<int, QDate> firstContract;
    for (const auto& r : SelectTyped(con,
                                     QStringLiteral("select IdAngajat, %1 as Zi from _HR_AngajatContract "
                                                    "where DeLa is not null")
                                         .arg(DayNumberOf(con, QStringLiteral("DeLa"))),
                                     {}, {{QStringLiteral("zi"), pv::db::FieldType::LargeInt}})
                             .rows) {
        const QDate from = DateOfDayNumber(r[1]);
        QDate& first = firstContract[r[0].toInt()];
        if (from.isValid() && (!first.isValid() || from < first))
            first = from;
    }
    // The row as the loop below reads it: 15 the first contract's start,
    // 22 the CAS with the employer's part-time top-up and 23 the same of the
    // CASS (null when a part is, as the engine adds), 29 the base the CAS
    // was computed on (BazaCAS when set, else the contributions' base), 30
    // and 31 the top-ups.
    for (auto& r : people.rows) {
        const QVariant casTopUp = r[22], cassTopUp = r[23];
        const auto plus = [](const QVariant& a, const QVariant& b) {
            return a.isNull() || b.isNull() ? QVariant() : QVariant::fromValue(MoneyOf(a) + MoneyOf(b));
        };
        r.resize(32);
        r[22] = plus(r[8], casTopUp);
        r[23] = plus(r[9], cassTopUp);
        r[29] = MoneyOf(r[14]) > Money() ? r[14] : r[7];
        const QDate first = firstContract.value(r[0].toInt());
        r[15] = first.isValid() ? QVariant(first) : QVariant();
        r[30] = casTopUp;
        r[31] = cassTopUp;
        r[14] = QVariant();
    }
    Money brut, camBase, camBaseOrdinary, camBaseConstruction, camBaseAgriculture;
    int idx = 0, payingCas = 0;
    QHash<int, int> insuredOfEmployee, insuredOfPerson;
    QHash<int, Money> taxOfEmployee;
    const QVariant fg = d.IdFG, decl = d.IdDeclaratie;
    // The fill hashes the rows it writes as the engine stores them, for its
    // stamp (sv_MarcheazaCompletata) to take instead of reading them back
    // (on PostgreSQL the engine's hashing of 60,000 rows took about as long
    // as writing a fifth of them).
    KnownParts knownParts;
    KnownParts* known = &knownParts;
    const QStringList personColumns{QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                                    QStringLiteral("IdPersoana"), QStringLiteral("IdAsig"), QStringLiteral("cnpAsig"),
                                    QStringLiteral("numeAsig"), QStringLiteral("prenAsig"), QStringLiteral("dataAng"),
                                    QStringLiteral("eSecAB"), QStringLiteral("eSecD"), QStringLiteral("eSecE"),
                                    QStringLiteral("asigScu"), QStringLiteral("motivExc"), QStringLiteral("asigCI"),
                                    QStringLiteral("asigSO"), QStringLiteral("dataSf")};
    constexpr int personInsured = 2, personWithD = 10;
    BatchInsert persons(con, QStringLiteral("sv_socAsigurat"), personColumns);
    // Kept to be hashed once section D has marked its persons.
    QList<QVariantList> personRows;
    // The reason a part-time employee owes no contributions on the minimum
    // wage is declared from the form of August 2022, which has it.
    const bool withReason = m.An * 100 + m.Luna >= 202208;
    // The employees with a medical certificate in the month.
    QSet<int> withCertificate;
    for (const auto& r : con.select(QStringLiteral("select distinct C.IdAngajat from _HR_AngajatConcediu C "
                                                   "join _ElemDictionar T on T.IdElemDic = C.IdTipConcediu "
                                                   "where T.Cod = 'CM' and C.DeLa <= :last and C.PanaLa >= :first"),
                                    withMonthBounds(key, m))
                             .rows)
        withCertificate.insert(r[0].toInt());
    int unemploymentInsured = 0;
    // Section B: an employee with hours of technical unemployment in the
    // month (Codul muncii art. 52 alin. (1) lit. c), art. 53), declared with
    // them by contract (B.1) and his totals (B.4); section A has no place
    // for them.
    QStringList b1Columns{QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                          QStringLiteral("IdAsigB1"), QStringLiteral("B1_1"), QStringLiteral("B1_2"),
                          QStringLiteral("B1_3"), QStringLiteral("B1_4"), QStringLiteral("B1_5"),
                          QStringLiteral("B1_6"), QStringLiteral("B1_7"), QStringLiteral("B1_8"),
                          QStringLiteral("B1_9"), QStringLiteral("B1_10"), QStringLiteral("B1_15")};
    // From the forms of 2020: the days of technical unemployment whose
    // indemnity the unemployment insurance budget bore (OUG 30/2020 art. XI)
    // per contract, the indemnity (the CAS base) and its CAS in B.4.
    const bool withStateIndemnity = m.An * 100 + m.Luna >= 202001;
    if (withStateIndemnity)
        b1Columns << QStringLiteral("B1_16") << QStringLiteral("B1_17");
    // From the form of June 2022: the contract's base salary (A_sal1,
    // B1_sal1; whole lei).
    const bool withBaseSalary = m.An * 100 + m.Luna >= 202206;
    if (withBaseSalary)
        b1Columns << QStringLiteral("B1_sal1");
    DeclarationRows sectionB1(con, QStringLiteral("sv_AsigB1"), b1Columns, known);
    QStringList b4Columns{QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                          QStringLiteral("IdAsigB234"), QStringLiteral("B4_1"), QStringLiteral("B4_2"),
                          QStringLiteral("B4_5"), QStringLiteral("B4_6"), QStringLiteral("B4_7"),
                          QStringLiteral("B4_8"), QStringLiteral("B4_14"), QStringLiteral("B4_3")};
    if (!withCam)
        b4Columns << QStringLiteral("B4_4");
    // From the form of August 2022 the bases and contributions of a
    // part-time employee raised to the minimum wage (fiscal code art. 146
    // alin. (5^1)-(5^3), art. 168 alin. (6)-(8)) are also declared as the
    // limit amounts (..P) with the part the employer bears (..D).
    const bool withLimits = m.An * 100 + m.Luna >= 202208;
    if (withStateIndemnity)
        b4Columns << QStringLiteral("B4_18") << QStringLiteral("B4_20");
    if (withLimits)
        b4Columns << QStringLiteral("B4_7P") << QStringLiteral("B4_8P") << QStringLiteral("B4_8D")
                  << QStringLiteral("B4_5P") << QStringLiteral("B4_6P") << QStringLiteral("B4_6D");
    // Section B's split by the construction facilities (B.4.1), as section
    // A's below, with its limit amounts from the form of August 2022.
    b4Columns << QStringLiteral("B4_7f") << QStringLiteral("B4_7i") << QStringLiteral("B4_8f") << QStringLiteral("B4_8i")
              << QStringLiteral("B4_5f") << QStringLiteral("B4_5i") << QStringLiteral("B4_6f") << QStringLiteral("B4_6i")
              << QStringLiteral("B4_14f") << QStringLiteral("B4_14i") << QStringLiteral("SalBrut_B");
    if (withLimits)
        b4Columns << QStringLiteral("B4_7fP") << QStringLiteral("B4_7iP") << QStringLiteral("B4_8fP")
                  << QStringLiteral("B4_8iP") << QStringLiteral("B4_5fP") << QStringLiteral("B4_5iP")
                  << QStringLiteral("B4_6fP") << QStringLiteral("B4_6iP");
    DeclarationRows sectionB4(con, QStringLiteral("sv_AsigB234"), b4Columns, known);
    // Section A is read through both its tables: a person without his row
    // in the second has no section A at all.
    QStringList aColumns{QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                         QStringLiteral("IdAsigA"), QStringLiteral("A_1"), QStringLiteral("A_2"), QStringLiteral("A_3"),
                         QStringLiteral("A_4"), QStringLiteral("A_5"), QStringLiteral("A_6"), QStringLiteral("A_11"),
                         QStringLiteral("A_12"), QStringLiteral("A_13"), QStringLiteral("A_14"), QStringLiteral("A_7")};
    if (!withCam)
        aColumns << QStringLiteral("A_10");
    if (withLimits)
        aColumns << QStringLiteral("A_13P") << QStringLiteral("A_14P") << QStringLiteral("A_14D")
                 << QStringLiteral("A_11P") << QStringLiteral("A_12P") << QStringLiteral("A_12D");
    if (withBaseSalary)
        aColumns << QStringLiteral("A_sal1");
    DeclarationRows sectionA(con, QStringLiteral("sv_AsigA"), aColumns, known);
    // The split of the bases and contributions by the construction
    // facilities (fiscal code art. 60 pt. 5): the part the facilities cover
    // (f) and the rest (i); empty for the others. From the form of August
    // 2022 the limit amounts of a part-time employee raised to the minimum
    // wage are split the same way (..fP, ..iP).
    QStringList a1Columns{QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                          QStringLiteral("IdAsigA"), QStringLiteral("A_13f"), QStringLiteral("A_13i"),
                          QStringLiteral("A_14f"), QStringLiteral("A_14i"), QStringLiteral("A_11f"),
                          QStringLiteral("A_11i"), QStringLiteral("A_12f"), QStringLiteral("A_12i"),
                          QStringLiteral("A_5f"), QStringLiteral("A_5i"), QStringLiteral("SalBrut_A")};
    if (withLimits)
        a1Columns << QStringLiteral("A_13fP") << QStringLiteral("A_13iP") << QStringLiteral("A_14fP")
                  << QStringLiteral("A_14iP") << QStringLiteral("A_11fP") << QStringLiteral("A_11iP")
                  << QStringLiteral("A_12fP") << QStringLiteral("A_12iP");
    DeclarationRows sectionA1(con, QStringLiteral("sv_AsigA1"), a1Columns, known);
    bool constructionFacilities = false, agricultureFacilities = false;
    // The end of the insured period (dataSf): the day his last contract of
    // the month ends or he leaves, when every contract of his ends in the
    // month; else a day the clerk typed into the declaration before this
    // refill, when it is in the month.
    auto insuredUntil = [&](int emp, int idPersoana) {
        QDate until;
        for (const Annex& c : contractsOf.value(emp)) {
            if (!c.ends.isValid()) {
                until = QDate();
                break;
            }
            until = std::max(until, c.ends);
        }
        if (!until.isValid())
            until = typedEnd.value(idPersoana);
        return until.isValid() ? QVariant(QDateTime(until, QTime(0, 0))) : QVariant();
    };
    // The employees with a severe or pronounced disability: their income
    // is free of tax (fiscal code art. 60 pt. 1 lit. a)).
    QSet<int> disabled;
    for (const auto& r : con.select(QStringLiteral("select IdAngajat from _HR_Angajat where IdFG = :fg and "
                                                   "IsHandicapGrav = 1"),
                                    key)
                             .rows)
        disabled.insert(r[0].toInt());
    // The income line: gross, the employee's contributions, the meal
    // vouchers, the personal deduction (from 2023 also as its basic part),
    // the taxable base, the tax withheld, and the income and tax exempt
    // under the construction facilities (fiscal code art. 60 pt. 5).
    QStringList incomeColumns{QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                              QStringLiteral("IdAsigE3"), QStringLiteral("E3_1"), QStringLiteral("E3_2"),
                              QStringLiteral("E3_3"), QStringLiteral("E3_4"), QStringLiteral("E3_8"),
                              QStringLiteral("E3_9"), QStringLiteral("E3_10"), QStringLiteral("E3_12"),
                              QStringLiteral("E3_14"), QStringLiteral("E3_15"), QStringLiteral("E3_18"),
                              QStringLiteral("E3_21")};
    const bool basicDeduction = m.An >= 2023;
    if (basicDeduction)
        incomeColumns << QStringLiteral("E3_121");
    DeclarationRows income(con, QStringLiteral("sv_AsigE3"), incomeColumns, known);
    for (const auto& r : people.rows) {
        ++idx;
        insuredOfEmployee.insert(r[0].toInt(), idx);
        taxOfEmployee.insert(r[0].toInt(), MoneyOf(r[10]).wholeLei());
        insuredOfPerson.insert(r[1].toInt(), idx);
        payingCas += MoneyOf(r[8]) > Money() ? 1 : 0;
        QString family = r[3].toString(), first = r[4].toString();
        if (family.isEmpty()) {
            const QString full = r[5].toString().trimmed();
            family = full.section(QLatin1Char(' '), 0, 0);
            first = full.section(QLatin1Char(' '), 1);
        }
        const QDate hired = DateOf(r[15]);
        const bool exempt = MoneyOf(r[20]) > Money();
        const int emp = r[0].toInt();
        // A sector's employee whose month its facilities relieved is insured
        // as its type (25 construction, 48 agriculture and the food
        // industry); his employer declares the facilities.
        const bool facilities = inConstruction.contains(emp) && exempt && rates.constrCas > Money();
        const bool agriFacilities =
            !facilities && inAgriculture.contains(emp) && exempt && rates.agri.cas > Money();
        const SalaryParams::SectorRelief sector = agriFacilities ? rates.agri : rates.Construction();
        // The reason his income is free of tax (asigScu): 1 a severe or
        // pronounced disability (fiscal code art. 60 pt. 1 lit. a)), 2
        // software creation (pt. 2), 7 construction (pt. 5), 8 agriculture
        // and the food industry (pt. 7).
        const int taxReason = !exempt                                       ? 0
                              : disabled.contains(emp) && rates.handicapScutireImpozit ? 1
                              : facilities                                  ? 7
                              : agriFacilities                              ? 8
                              : inIT.contains(emp)                          ? 2
                                                                            : 0;
        const EmployeeMonth sheet = timesheetOf.value(r[0].toInt());
        const int technicalHours = sheet.technical;
        // Section B: an employee with technical unemployment; one with a
        // medical certificate, declared in section D, which the form places
        // in the group of section B (or C), never beside section A.
        // So is one with more than one contract (section A holds one).
        const bool sectionB = technicalHours > 0 || withCertificate.contains(r[0].toInt()) ||
                              contractsOf.value(r[0].toInt()).size() > 1;
        const int reason = r[25].isNull() ? 0 : r[25].toInt();
        // Insured for leave and indemnities (1: yes); for unemployment too,
        // but a pensioner (2: not insured).
        const bool pensioner = r[13].toInt() != 0;
        const QVariantList person{fg, decl, idx, r[1], idx, digits(r[2].toString()), family.left(75), first.left(75),
                                  hired.isValid() ? QVariant(QDateTime(hired, QTime(0, 0))) : QVariant(),
                                  sectionB ? 1 : 0, 0, 1, taxReason, withReason ? QVariant(reason) : QVariant(),
                                  1, pensioner ? 2 : 1, insuredUntil(emp, r[1].toInt())};
        unemploymentInsured += pensioner ? 0 : 1;
        persons.add(person);
        if (known)
            personRows << person;
        // The work-insurance base leaves out the indemnity the fund bears.
        const Money camBaseOf =
            std::max(Money(), MoneyOf(r[7]) - fundIndemnity.value(emp) - stateBorneOf.value(emp)).wholeLei();
        // The contract's daily hours: full time "N" with its 8 hours, part
        // time "P" with its hours ("P4", 4).
        const int hours = lastAnnex.contains(emp) ? lastAnnex.value(emp).oreZi : 8;
        const bool partTime = hours > 0 && hours < 8;
        constructionFacilities = constructionFacilities || facilities;
        agricultureFacilities = agricultureFacilities || agriFacilities;
        const int insuredType = facilities ? 25 : agriFacilities ? 48 : 1;
        // The health contribution has a base of its own (medical leave
        // out, meal vouchers in, as the year says). The CAS and CASS due
        // include what the employer pays on top for a part-time contract,
        // and their bases the part of the minimum wage that top-up is on
        // (fiscal code art. 146 alin. (5^1)-(5^3), art. 168 alin. (6)-(8)):
        // each base times its rate is the contribution declared.
        const Money topUp = rates.ptMinAngajat ? MoneyOf(r[24]) : Money();
        // The CAS base is the one the CAS was computed on (the month's ceiling
        // and the 2017 medical-leave share applied).
        const QVariant declaredCasBase = lei(QVariant::fromValue(MoneyOf(r[29]) + topUp));
        const QVariant declaredCassBase = lei(QVariant::fromValue(MoneyOf(r[16]) + topUp));
        const QString norm = partTime ? QStringLiteral("P%1").arg(hours) : QStringLiteral("N");
        // The limit amounts: the bases raised to the minimum wage and the
        // contributions on them, of which the employer's part; none where the
        // employee's own pay reached it.
        QVariantList limits;
        const Money casTop = MoneyOf(r[30]).wholeLei(), cassTop = MoneyOf(r[31]).wholeLei();
        const bool raised = topUp > Money() && (casTop > Money() || cassTop > Money());
        if (withLimits) {
            auto v = [&](Money x) { return raised ? QVariant::fromValue(x) : QVariant(); };
            limits = {raised ? declaredCasBase : QVariant(), v(MoneyOf(r[22]).wholeLei()), v(casTop),
                      raised ? declaredCassBase : QVariant(), v(MoneyOf(r[23]).wholeLei()), v(cassTop)};
        }
        // The split by the construction facilities (section A.1 or B.4.1):
        // the bases as declared (with a part-time top-up to the minimum
        // wage, which lies within the relieved part) into the part the
        // facilities cover (f) and the rest (i), each pair adding up to its
        // whole, a contribution wholly relieved being the declared one; the
        // CAS base and CAS, the CASS base and CASS, the CAM base, then the
        // base salary; from the form of August 2022 the limit amounts of a
        // raised employee split the same way. Empty for the others.
        QVariantList split;
        if (facilities || agriFacilities) {
            const Money part = MoneyOf(r[20]) + topUp;
            const Money casBase = MoneyOf(declaredCasBase), cassBase = MoneyOf(declaredCassBase);
            const Money cas = MoneyOf(r[22]).wholeLei(), cass = MoneyOf(r[23]).wholeLei();
            const Money casF = std::min(part, casBase).wholeLei();
            const Money casDueF = casF == casBase
                                      ? cas
                                      : std::min((casF * sector.cas / Money::fromInt(100)).wholeLei(), cas);
            const Money cassF = std::min(part, cassBase).wholeLei();
            const Money cassDueF = sector.scutireCass ? Money()
                                   : cassF == cassBase
                                       ? cass
                                       : std::min((cassF * rates.cassAngajat / Money::fromInt(100)).wholeLei(), cass);
            const Money camF = std::min(MoneyOf(r[20]), camBaseOf).wholeLei();
            auto v = [](Money x) { return QVariant::fromValue(x); };
            split = {v(casF),  v(casBase - casF),   v(casDueF), v(cas - casDueF), v(cassF), v(cassBase - cassF),
                     v(cassDueF), v(cass - cassDueF), withCam ? v(camF) : QVariant(),
                     withCam ? v(camBaseOf - camF) : QVariant(), v(lastAnnex.value(emp).salariu.wholeLei())};
            if (withLimits) {
                const auto limit = [&](int at) { return raised ? split[at] : QVariant(); };
                for (int at = 0; at < 8; ++at)
                    split << limit(at);
            }
        } else {
            while (split.size() < (withLimits ? 19 : 11))
                split << QVariant();
        }
        // The unemployment insurance's base: in 2017 that of the insured's
        // own contribution (none for a pensioner), from 2018 the work
        // insurance's, which carries it (OUG 79/2017).
        const QVariant unemploymentBase =
            withCam ? QVariant::fromValue(camBaseOf)
                    : QVariant::fromValue(r[13].toInt() != 0 ? Money() : MoneyOf(r[7]).wholeLei());
        const int worked = sheet.worked;
        if (sectionB) {
            // One row per contract, its own hours and days; the employee's
            // work-insurance base (and, in 2017, unemployment base) shared
            // by the contracts' gross without the fund's indemnity, the last
            // taking what rounding leaves, so the rows add up to his.
            const QList<Annex> contracts = contractsOf.value(emp, {lastAnnex.value(emp)});
            Money camLeft = camBaseOf, unemploymentLeft = MoneyOf(r[7]).wholeLei(), grossAll, stateBases;
            for (const Annex& c : contracts) {
                const ContractMonth& cm = contractMonth.value({emp, c.IdContract});
                grossAll += std::max(Money(), cm.gross - cm.fund - cm.stateBorne);
            }
            for (int k = 0; k < contracts.size(); ++k) {
                const Annex& c = contracts[k];
                const ContractMonth cm = contractMonth.value({emp, c.IdContract});
                const bool lastRow = k == contracts.size() - 1;
                const Money share = std::max(Money(), cm.gross - cm.fund - cm.stateBorne);
                const auto part = [&](Money whole, Money& left) {
                    const Money v = lastRow || grossAll.isZero() ? left : (whole * share / grossAll).wholeLei();
                    left -= v;
                    return QVariant::fromValue(v);
                };
                const QVariant cam = part(camBaseOf, camLeft);
                const QVariant unemployment = part(MoneyOf(r[7]).wholeLei(), unemploymentLeft);
                const int h = c.oreZi > 0 && c.oreZi < 8 ? c.oreZi : 8;
                QVariantList b1{fg, decl, idx, k + 1, insuredType, r[13].toInt() != 0 ? 1 : 0,
                                h < 8 ? QStringLiteral("P%1").arg(h) : QStringLiteral("N"), 8,
                                withCam ? cam : QVariant(), cm.worked, cm.suspended, cm.technical, cm.technicalDays,
                                withCam ? QVariant() : unemployment, cm.workedDays};
                if (withStateIndemnity) {
                    // B1_16 and B1_17 are counts of days (0..99): the days of
                    // technical unemployment whose indemnity the state bore
                    // (OUG 30/2020 art. XI) in B1_16, B1_17 (the days of the
                    // reduced working time, OUG 132/2020) left empty; the
                    // amount goes to the totals of B.4 (B4_18, its CAS B4_20).
                    const Money s = cm.stateBorne.wholeLei();
                    stateBases += s;
                    b1 << (s > Money() ? QVariant(cm.technicalDays) : QVariant()) << QVariant();
                }
                if (withBaseSalary)
                    b1 << QVariant::fromValue(c.salariu.wholeLei());
                sectionB1.add(b1);
            }
            QVariantList b4{fg,       decl, idx, 1, sheet.workedDays, sheet.technicalDays, declaredCassBase, lei(r[23]), declaredCasBase,
                            lei(r[22]), withCam ? QVariant::fromValue(camBaseOf) : QVariant(), unemploymentBase};
            if (!withCam)
                b4 << lei(r[17]);
            if (withStateIndemnity) {
                const bool any = stateBases > Money();
                b4 << (any ? QVariant::fromValue(stateBases) : QVariant())
                   << (any ? QVariant::fromValue((stateBases * rates.casAngajat / Money::fromInt(100)).wholeLei())
                           : QVariant());
            }
            b4 << limits << split;
            sectionB4.add(b4);
        }
        QVariantList a{fg,
                       decl,
                       idx,
                       1,
                       insuredType,
                       r[13].toInt() != 0 ? 1 : 0,
                       norm,
                       // The daily norm of the workplace (8 hours); the part
                       // time is in the contract type ("P4").
                       8,
                       withCam ? QVariant::fromValue(camBaseOf) : QVariant(),
                       worked,
                       declaredCassBase,
                       lei(r[23]),
                       declaredCasBase,
                       lei(r[22]),
                       suspendedOf.value(emp)};
        if (!withCam)
            a << lei(r[17]);
        a << limits;
        if (withBaseSalary)
            a << QVariant::fromValue(lastAnnex.value(emp).salariu.wholeLei());
        if (!sectionB)
            sectionA.add(a);
        if (!sectionB)
            sectionA1.add(QVariantList{fg, decl, idx, 1} + split);
        QVariantList line{fg, decl, idx, 1, sectionB ? QStringLiteral("B") : QStringLiteral("A"), 1, 1, QStringLiteral("P"), lei(r[6]),
                          QVariant::fromValue(MoneyOf(r[8]).wholeLei() + MoneyOf(r[9]).wholeLei() +
                                              MoneyOf(r[17]).wholeLei()),
                          lei(r[18]), QVariant::fromValue(MoneyOf(r[12]).wholeLei()),
                          lei(r[19]), lei(r[10]), exempt ? lei(r[20]) : QVariant(), exempt ? lei(r[21]) : QVariant()};
        if (basicDeduction)
            line << lei(r[12]);
        income.add(line);
        brut += MoneyOf(r[6]).wholeLei();
        camBase += camBaseOf;
        // The work insurance contribution is due on the month's base at its
        // rate (a sector's own rate on the part its facilities relieve, the
        // common rate on the rest, as the settlement computes it), rounded
        // once: not the sum of each person's rounded amount.
        const Money relieved = (facilities && rates.constrCam > Money()) || (agriFacilities && rates.agri.cam > Money())
                                   ? std::min(MoneyOf(r[20]), camBaseOf).wholeLei()
                                   : Money();
        (facilities ? camBaseConstruction : camBaseAgriculture) += relieved;
        camBaseOrdinary += camBaseOf - relieved;
    }
    const Money cam = (camBaseOrdinary * rates.cam / Money::fromInt(100) +
                       camBaseConstruction * rates.constrCam / Money::fromInt(100) +
                       camBaseAgriculture * rates.agri.cam / Money::fromInt(100))
                          .wholeLei();
    const EmployerCas employerCas = fillObligations(con, key, rates, people.rows, withCam ? cam : Money());
    persons.flush();
    sectionA.done();
    sectionA1.done();
    sectionB1.done();
    sectionB4.done();
    income.done();
    if (constructionFacilities)
        con.execute(QStringLiteral("update sv_soc set bifa_CAM = 1 where IdFG = :fg and IdDeclaratie = :d"), key);
    // The employer of agriculture's insured (type 48) declares its field
    // (bifa_AgCon 2, the forms from June 2022).
    if (agricultureFacilities && m.An * 100 + m.Luna >= 202206)
        con.execute(QStringLiteral("update sv_soc set bifa_AgCon = 2 where IdFG = :fg and IdDeclaratie = :d"), key);
    pv::db::Params b = key;
    b.set(QStringLiteral("brut"), QVariant::fromValue(brut));
    b.set(QStringLiteral("n"), idx);
    // Insured for unemployment, for leave and indemnities (every employee),
    // and those who owe CAS.
    b.set(QStringLiteral("so"), unemploymentInsured);
    b.set(QStringLiteral("cas"), payingCas);
    con.execute(QStringLiteral("insert into sv_socSecB (IdFG, IdDeclaratie, IdSocSecB, B_cnp, B_sanatate, B_pensie, "
                               "B_brutSalarii, B_sal) values (:fg, :d, 1, :so, :n, :cas, :brut, :n)"),
                b);
    pv::db::Params c = key;
    c.set(QStringLiteral("baza"), withCam ? QVariant::fromValue(camBase) : QVariant());
    c.set(QStringLiteral("ct"), withCam ? QVariant::fromValue(cam) : QVariant());
    // Section C.1, the employer's CAS by working conditions, where the
    // month's law has it on every employee (2017): all in normal conditions
    // (row 1) and the total, the contribution that of obligation 411.
    const bool withC1 = rates.casAngajator > Money() && !employerCas.amount.isZero();
    auto c1 = [&](Money v) { return withC1 ? QVariant::fromValue(v.wholeLei()) : QVariant(); };
    c.set(QStringLiteral("venit"), c1(employerCas.income));
    c.set(QStringLiteral("bazaCas"), c1(employerCas.base));
    c.set(QStringLiteral("cas"), c1(employerCas.amount));
    con.execute(QStringLiteral("insert into sv_socSecC (IdFG, IdDeclaratie, IdSocSecC, C4_baza, C4_ct, C1_11, C1_12, "
                               "C1_13, C1_T1, C1_T2, C1_T3) values (:fg, :d, 1, :baza, :ct, :venit, :bazaCas, :cas, "
                               ":venit, :bazaCas, :cas)"),
                c);
    // Section D's statistics: everyone insured for leave and indemnities;
    // those who owe the pension contribution.
    pv::db::Params sd = key;
    sd.set(QStringLiteral("n"), idx);
    sd.set(QStringLiteral("cas"), payingCas);
    con.execute(QStringLiteral("insert into sv_socSecD (IdFG, IdDeclaratie, IdSocSecD, D2, D3) "
                               "values (:fg, :d, 1, :n, :cas)"),
                sd);
    fillCoInsured(con, m, key, insuredOfPerson, known);
    const QList<int> withD = fillMedicalLeaves(con, m, key, insuredOfEmployee, annexes, rates, known);
    fillTaxRedirection(con, m, key, insuredOfEmployee, taxOfEmployee, rates, known);
    if (known) {
        StoredRowsHash personsHash(con, QStringLiteral("sv_socAsigurat"), personColumns);
        const QSet<int> marked(withD.cbegin(), withD.cend());
        for (QVariantList& p : personRows) {
            if (marked.contains(p[personInsured].toInt()))
                p[personWithD] = 1;
            personsHash.add(p);
        }
        if (personsHash.usable())
            known->insert(personsHash.table(), personsHash.digest());
    }

    pv::db::Params stamp;
    stamp.set(QStringLiteral("@IdFG"), d.IdFG);
    stamp.set(QStringLiteral("@IdDeclaratie"), d.IdDeclaratie);
    stamp.set(QStringLiteral("@Modifica"), 1);
    con.callProcedure(QStringLiteral("_sv_Modificat"), stamp);
    pv::db::Params filled;
    filled.set(QStringLiteral("@IdFG"), d.IdFG);
    filled.set(QStringLiteral("@IdDeclaratie"), d.IdDeclaratie);
    filled.set(QStringLiteral("@Randuri"), TableDigestsText(knownParts));
    con.callProcedure(QStringLiteral("sv_MarcheazaCompletata"), filled);
    return d;
}

// _C_DoDeclariatie112(@IdLunaSalariu): the month's declaration filled from
// the settlement, and the lines of its file, one row each (column XML).
void doDeclaratie112(ProcCall& call)
{
    auto& con = call.connection();
    if (!writer())
        throw pv::db::DbError(QStringLiteral("Generatorul fisierului D112 nu este disponibil."));
    const Declaration112 d = FillDeclaration112(con, int(call.inInt(QStringLiteral("@IdLunaSalariu"))),
                                                call.inInt(QStringLiteral("@Inlocuieste")) == 1);
    call.setResult(fileRows(writer()(con, d.IdFG, d.IdDeclaratie)));
}

// _HR_FisierD112(@IdFG, @IdDeclaratie): the lines of the declaration's
// file as it stands (column XML), without filling it again.
void fisierD112(ProcCall& call)
{
    if (!writer())
        throw pv::db::DbError(QStringLiteral("Generatorul fisierului D112 nu este disponibil."));
    call.setResult(fileRows(writer()(call.connection(), int(call.inInt(QStringLiteral("@IdFG"))),
                                     int(call.inInt(QStringLiteral("@IdDeclaratie"))))));
}

// _HR_CompleteazaD112(@IdLunaSalariu, @Inlocuieste): fills the month's
// declaration and answers its keys (IdFG, IdDeclaratie), for the D112
// screen to open it.
void completeazaD112(ProcCall& call)
{
    const Declaration112 d = FillDeclaration112(call.connection(), int(call.inInt(QStringLiteral("@IdLunaSalariu"))),
                                                call.inInt(QStringLiteral("@Inlocuieste")) == 1);
    call.resultFromQuery(QStringLiteral("select cast(:fg as integer) as IdFG, cast(:d as integer) as IdDeclaratie"),
                         params({{QStringLiteral("fg"), d.IdFG}, {QStringLiteral("d"), d.IdDeclaratie}}));
}

// _HR_StareD112(@IdLunaSalariu): the month's declaration a fill would
// replace (IdDeclaratie, null when none), the refusal when another user has
// it open (Blocat) and whether it was corrected since its last fill
// (Modificata), for the screens to refuse or ask before filling.
void stareD112(ProcCall& call)
{
    const MonthDeclarationState s = StateOfMonthDeclaration(call.connection(),
                                                            int(call.inInt(QStringLiteral("@IdLunaSalariu"))));
    call.resultFromQuery(QStringLiteral("select cast(:id as integer) as IdDeclaratie, cast(:b as varchar(200)) as Blocat, "
                                        "cast(:m as integer) as Modificata"),
                         params({{QStringLiteral("id"), s.IdDeclaratie > 0 ? QVariant(s.IdDeclaratie) : QVariant()},
                                 {QStringLiteral("b"), s.blockedBy.isEmpty() ? QVariant() : QVariant(s.blockedBy)},
                                 {QStringLiteral("m"), s.edited ? 1 : 0}}));
}

void registerMonthDeclarationProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(def("_C_DoDeclariatie112",
                {in("@IdLunaSalariu", FieldType::Integer), in("@Inlocuieste", FieldType::SmallInt)}, doDeclaratie112));
    reg.add(def("_HR_CompleteazaD112",
                {in("@IdLunaSalariu", FieldType::Integer), in("@Inlocuieste", FieldType::SmallInt)}, completeazaD112));
    reg.add(def("_HR_StareD112", {in("@IdLunaSalariu", FieldType::Integer)}, stareD112));
    reg.add(def("_HR_FisierD112", {in("@IdFG", FieldType::Integer), in("@IdDeclaratie", FieldType::Integer)},
                fisierD112));
}

} // namespace pv::database::payroll
