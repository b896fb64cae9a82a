// sv_VerificareDate: the internal check of a declaration before it is
// filed. It replaces the declaration's messages in sv_Verificari with what
// it finds: codes by their check digit, required fields per section and
// insured type, dates outside the month, and the employer's totals against
// the sums over the insured persons. A message about an insured person
// names him as "[IdAsig = n]" (the form the validator uses too) and is tied
// to him through IdAngajat; the others name their section. The file the
// declaration makes is validated against the authority's schema of its
// form where the program holds one: each error the schema finds is a
// message naming the person, the element and the attribute.
#include <QDate>
#include <QHash>
#include <QSet>

#include "d112/database/D112Procedures.h"
#include "d112/database/DeclarationText.h"
#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"
#include "platform/format/IdentityCodes.h"
#include "platform/xml/SchemaValidator.h"

#include <QRegularExpression>

namespace pv::database::d112 {

using namespace pv::database::procedures;

namespace {

// One finding, kept in memory until write() stores it.
struct Message {
    QVariant person; // IdAsigurat or null
    QString text;
    QString details;
};

// Null counts as zero here, so the sums and differences below need no null tests of their own.
pv::Money money(const QVariant& v)
{
    const QVariant m = pv::db::convertValue(v, FieldType::Money);
    return m.isNull() ? pv::Money() : m.value<pv::Money>();
}

// Null gives an invalid date; the callers test isValid() before they compare.
QDate date(const QVariant& v) { return pv::db::convertValue(v, FieldType::Date).toDate(); }

// A code held in a numeric column as the digits it was typed with.
QString codeText(const QVariant& v)
{
    // Without this test money() would turn a missing code into "0".
    if (v.isNull())
        return QString();
    return money(v).toString(0);
}

// Text made of spaces alone counts as missing too.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The rules that differ by the month of the declaration (yyyymm): each
// declaration is checked by those of its own form and law.
struct MonthRules {
    // 201906 switches on the persons' contributions, the work insurance and the construction type,
    // but neither section C (from 201907) nor the agriculture type (from 202206). A period of 0
    // leaves all five off.
    explicit MonthRules(int period)
        : sectionC(period >= 201907),
          contributionsOfPersons(period >= 201801),
          workInsurance(period >= 201801),
          constructionType(period >= 201901),
          agricultureType(period >= 202206)
    {
    }
    // The person's section C (and A with C) came with the form of July 2019.
    bool sectionC;
    // From 2018 the insured person bears CAS and CASS (OUG 79/2017) and the
    // form declares them in A_14/A_12, B4_8/B4_6: obligations 412 and 432
    // add up from the persons. The form of 2017 splits them otherwise.
    bool contributionsOfPersons;
    // The work insurance contribution (CAM, obligation 480) exists from 2018
    // (OUG 79/2017); 2017 had the work-accident contribution instead.
    bool workInsurance;
    // Insured type 25: the construction facilities, from 2019 (OUG
    // 114/2018); type 48 with the employer's agriculture mark (bifa_AgCon),
    // which the forms carry from June 2022.
    bool constructionType;
    bool agricultureType;
};

// Checks one declaration: run() reads the header and calls the checks, these append their findings
// to m_out, and write() replaces the stored messages at the end. A finding does not stop the run,
// so the user gets the faults of the header, the persons, the totals and the file together.
class Checker {
public:
    // m_key binds :fg and :d, the two names by which the queries sent through select() find the
    // declaration.
    Checker(pv::db::Connection& con, qint64 fg, qint64 decl)
        : m_con(con), m_key(params({{QStringLiteral("fg"), fg}, {QStringLiteral("d"), decl}})), m_fg(fg), m_decl(decl)
    {
    }

    // The order matters. The header gives the month, on which m_rules, m_first and m_last depend;
    // persons() then fills m_names and m_byIdAsig, which schema() needs to tie a line of the file
    // to a person; write() comes last. An exception on the way leaves the messages of the previous
    // check in place, since the delete is in write().
    void run()
    {
        // The columns are read below by position, h[0] to h[10], so a new column belongs at the
        // end of the list.
        const auto head = select(QStringLiteral("select An, Luna, cif, den, caen, nume_declar, prenume_declar, "
                                                "functie_declar, totalPlata_A, bifa_CAM, bifa_AgCon from sv_soc "
                                                "where IdFG = :fg and IdDeclaratie = :d"));
        if (head.isEmpty())
            throw pv::db::DbError(QStringLiteral("Declaratia %1 nu exista.").arg(m_decl));
        const auto& h = head.rows[0];
        const int an = h[0].toInt(), luna = h[1].toInt();
        // Set even when the month is not valid: An and Luna both null give period 0, hence none of
        // the month rules.
        m_rules = MonthRules(an * 100 + luna);
        // Outside these limits m_first and m_last stay invalid, which turns off the comparisons
        // with the month and the schema check; the other checks still run.
        if (luna >= 1 && luna <= 12 && an > 1900) {
            m_first = QDate(an, luna, 1);
            // Going to the first day of the next month and back one day gives the right length:
            // 01/02/2024 becomes 01/03/2024, then 29/02/2024.
            m_last = m_first.addMonths(1).addDays(-1);
        } else {
            employer(QStringLiteral("Antet: luna (Luna) si anul (An) declaratiei nu sunt valide."),
                     QStringLiteral("An = %1, Luna = %2").arg(h[0].toString(), h[1].toString()));
        }
        if (!fmt::IsValidCif(codeText(h[2])))
            employer(QStringLiteral("Angajator: codul de identificare fiscala (cif) nu este valid."),
                     QStringLiteral("cif = %1").arg(codeText(h[2])));
        if (blank(h[3]))
            employer(QStringLiteral("Angajator: denumirea (den) este obligatorie."));
        if (blank(h[4]))
            employer(QStringLiteral("Angajator: codul CAEN (caen) este obligatoriu."));
        // One message for the three fields, whichever of them is blank.
        if (blank(h[5]) || blank(h[6]) || blank(h[7]))
            employer(QStringLiteral("Reprezentant: numele, prenumele si functia declarantului sunt obligatorii."));

        // Both marks are needed by persons(), the first also by workInsurance(). Null reads as 0,
        // so an employer without marks has neither facility.
        m_constructionFacilities = h[9].toInt() == 1;
        m_agricultureFacilities = h[10].toInt() == 2;
        persons();
        // A null totalPlata_A enters as zero and is compared like a declared 0.
        totals(money(h[8]));
        // The layout is looked up by month, so without a valid one there is no form to check the
        // file against.
        if (m_first.isValid())
            schema(an, luna);
        write();
    }

private:
    pv::db::ResultSet select(const QString& sql) { return m_con.select(sql, m_key); }

    // A null person marks a finding about the declaration as a whole; the caller names the section
    // in the text.
    void employer(const QString& text, const QString& details = QString()) { m_out.append({QVariant(), text, details}); }

    // Puts the person's entry of m_names before the text, so m_names must be filled before the
    // first call.
    void about(const QVariant& person, const QString& text, const QString& details = QString())
    {
        m_out.append({person, m_names.value(person.toLongLong()) + QLatin1String(": ") + text, details});
    }

    // IdAsigurat of the persons that have a row in `table`.
    QSet<qint64> having(const QString& table, const QString& condition = QString())
    {
        QSet<qint64> s;
        // table and condition become part of the SQL text and come from literals in this class;
        // the firm and the declaration are bound. A person with several matching rows appears
        // once.
        const auto rs = select(QStringLiteral("select distinct IdAsigurat from %1 where IdFG = :fg and IdDeclaratie = :d%2")
                                   .arg(table, condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition));
        for (const auto& r : rs.rows)
            s.insert(r[0].toLongLong());
        return s;
    }

    // Without a valid month each date passes, so a wrong header does not add a message for each
    // person.
    bool inMonth(const QDate& d) const { return !m_first.isValid() || (d >= m_first && d <= m_last); }

    // Goes over the persons twice: first to record names and numbers, then to check. In between,
    // the section tables are read as sets of IdAsigurat, one query per set, so that the second
    // loop runs no query of its own. Certificates, co-insured persons and the rows of E3 follow,
    // row by row.
    void persons()
    {
        const auto rs = select(QStringLiteral("select IdAsigurat, IdAsig, cnpAsig, numeAsig, prenAsig, dataAng, dataSf, "
                                              "eSecAB, eSecD, eSecE from sv_socAsigurat "
                                              "where IdFG = :fg and IdDeclaratie = :d order by IdAsig, IdAsigurat"));
        for (const auto& r : rs.rows) {
            // The person by his number, his name and his CNP: the clerk
            // finds him by either.
            const QString name = QStringLiteral("%1 %2").arg(r[3].toString(), r[4].toString()).trimmed();
            const QString cnp = codeText(r[2]);
            m_names.insert(r[0].toLongLong(), QStringLiteral("Asigurat [IdAsig = %1] %2%3")
                                                  .arg(r[1].toString(), name,
                                                       cnp.isEmpty() ? QString() : QStringLiteral(" (CNP %1)").arg(cnp))
                                                  .trimmed());
            // Lets personAtLine() go from the idAsig written in the file back to the person. When
            // a number repeats, insert() replaces the entry, so the last person in the query's
            // order holds it.
            m_byIdAsig.insert(r[1].toString(), r[0].toLongLong());
        }
        const QSet<qint64> withA = having(QStringLiteral("sv_AsigA"));
        const QSet<qint64> withB1 = having(QStringLiteral("sv_AsigB1"));
        const QSet<qint64> withC = having(QStringLiteral("sv_AsigC"));
        const QSet<qint64> withD = having(QStringLiteral("sv_AsigD"));
        const QSet<qint64> withE3 = having(QStringLiteral("sv_AsigE3"));
        // These sets hold a person as soon as one of his rows lacks the value, so he gets one
        // message however many rows are incomplete.
        const QSet<qint64> noTypeA = having(QStringLiteral("sv_AsigA"), QStringLiteral("A_1 is null"));
        const QSet<qint64> noTypeB = having(QStringLiteral("sv_AsigB1"), QStringLiteral("B1_1 is null"));
        const QSet<qint64> noTypeC = having(QStringLiteral("sv_AsigC"), QStringLiteral("C_1 is null"));
        const QSet<qint64> noNormA = having(QStringLiteral("sv_AsigA"), QStringLiteral("(A_3 is null or A_3 = '')"));
        const QSet<qint64> noNormB = having(QStringLiteral("sv_AsigB1"), QStringLiteral("(B1_3 is null or B1_3 = '')"));
        // Insured types with the facilities of construction (25) and of
        // agriculture (48) need an employer that meets their conditions.
        const QSet<qint64> type25 = having(QStringLiteral("sv_AsigA"), QStringLiteral("A_1 = 25"))
                                    + having(QStringLiteral("sv_AsigB1"), QStringLiteral("B1_1 = 25"));
        const QSet<qint64> type48 = having(QStringLiteral("sv_AsigA"), QStringLiteral("A_1 = 48"))
                                    + having(QStringLiteral("sv_AsigB1"), QStringLiteral("B1_1 = 48"));
        // Maps a valid code to the first person that has it, so a later duplicate names that first
        // person in its details.
        QHash<QString, qint64> byCnp;
        QSet<QString> seenIdAsig;

        for (const auto& r : rs.rows) {
            const QVariant id = r[0];
            const qint64 p = id.toLongLong();
            // The null test comes first: a missing number enters seenIdAsig as an empty string,
            // and in the other order the second one would be reported as repeated.
            if (r[1].isNull())
                about(id, QStringLiteral("numarul asiguratului in declaratie (IdAsig) lipseste."));
            else if (seenIdAsig.contains(r[1].toString()))
                about(id, QStringLiteral("numarul asiguratului in declaratie (IdAsig) se repeta."));
            seenIdAsig.insert(r[1].toString());
            const QString cnp = codeText(r[2]);
            // Either kind of code is accepted. An invalid one does not enter byCnp, so two persons
            // with the same wrong code get two messages about its validity and none about a
            // duplicate.
            if (!fmt::IsValidCnp(cnp) && !fmt::IsValidCif(cnp))
                about(id, QStringLiteral("CNP/CIF asigurat (cnpAsig) nu este valid."), QStringLiteral("cnpAsig = %1").arg(cnp));
            else if (byCnp.contains(cnp))
                about(id, QStringLiteral("CNP/CIF asigurat (cnpAsig) apare la mai multi asigurati."),
                      m_names.value(byCnp.value(cnp)));
            else
                byCnp.insert(cnp, p);
            if (blank(r[3]) || blank(r[4]))
                about(id, QStringLiteral("numele (numeAsig) si prenumele (prenAsig) sunt obligatorii."));
            const QDate start = date(r[5]), end = date(r[6]);
            // A start before the month is normal for a person insured earlier; a start after its
            // last day is reported.
            if (start.isValid() && m_last.isValid() && start > m_last)
                about(id, QStringLiteral("data intrarii in categoria de asigurat (dataAng) este dupa luna declaratiei."),
                      QStringLiteral("dataAng = %1").arg(start.toString(QStringLiteral("dd/MM/yyyy"))));
            // The end is held to both limits: for March 2024, 31/03 passes while 29/02 and 01/04
            // are reported.
            if (end.isValid() && !inMonth(end))
                about(id, QStringLiteral("data iesirii din categoria de asigurat (dataSf) nu este in luna declaratiei."),
                      QStringLiteral("dataSf = %1").arg(end.toString(QStringLiteral("dd/MM/yyyy"))));
            // Equal dates pass, since a person may enter and leave on the same day.
            if (start.isValid() && end.isValid() && end < start)
                about(id, QStringLiteral("data iesirii (dataSf) este inaintea datei intrarii (dataAng)."));

            // Null becomes -1 because toInt() would give 0, which stands for section A.
            const int sec = r[7].isNull() ? -1 : r[7].toInt();
            // 0 is A, 1 is B, 2 is C and 3 is A with C; the forms without section C accept 0 and
            // 1.
            if (m_rules.sectionC && (sec < 0 || sec > 3))
                about(id, QStringLiteral("sectiunea asiguratului (A, B, C sau A si C) nu este aleasa."));
            if (!m_rules.sectionC && (sec < 0 || sec > 1))
                about(id, QStringLiteral("sectiunea asiguratului (A sau B) nu este aleasa."));
            // The chosen section must have rows in its table: 0 and 3 need sv_AsigA, 1 needs
            // sv_AsigB1, 2 and 3 need sv_AsigC. The reverse, rows in a section that was not
            // chosen, is not reported.
            if ((sec == 0 || sec == 3) && !withA.contains(p))
                about(id, QStringLiteral("asiguratul din sectiunea A nu are date in sectiunea A."));
            if (sec == 1 && !withB1.contains(p))
                about(id, QStringLiteral("asiguratul din sectiunea B nu are niciun contract in sectiunea B1."));
            if (m_rules.sectionC && (sec == 2 || sec == 3) && !withC.contains(p))
                about(id, QStringLiteral("asiguratul din sectiunea C nu are date in sectiunea C."));
            // The tests for missing types and norms go by the rows that exist, not by the section
            // chosen, so an incomplete row of another section is reported too.
            if (noTypeA.contains(p))
                about(id, QStringLiteral("sectiunea A: tipul asiguratului (A_1) este obligatoriu."));
            if (noTypeB.contains(p))
                about(id, QStringLiteral("sectiunea B1: tipul asiguratului (B1_1) este obligatoriu."));
            if (noNormA.contains(p))
                about(id, QStringLiteral("sectiunea A: tipul contractului (A_3) este obligatoriu."));
            if (noNormB.contains(p))
                about(id, QStringLiteral("sectiunea B1: norma zilnica (B1_3) este obligatorie."));
            // Type 25 is not questioned before January 2019, nor type 48 before June 2022, because
            // the rules start with those months.
            if (m_rules.constructionType && type25.contains(p) && !m_constructionFacilities)
                about(id, QStringLiteral("tipul de asigurat 25 cere un angajator care indeplineste conditiile "
                                         "pentru facilitatile din constructii (bifa_CAM = 1)."));
            if (m_rules.agricultureType && type48.contains(p) && !m_agricultureFacilities)
                about(id, QStringLiteral("tipul de asigurat 48 cere un angajator din agricultura (bifa_AgCon = 2)."));
            if (noTypeC.contains(p))
                about(id, QStringLiteral("sectiunea C: tipul asiguratului (C_1) este obligatoriu."));
            // Works in one direction: a mark without rows is reported, rows without the mark are
            // not. Null reads as 0.
            if (r[8].toInt() == 1 && !withD.contains(p))
                about(id, QStringLiteral("asiguratul are concedii medicale (eSecD = 1) dar niciun certificat in sectiunea D."));
            if (r[9].toInt() == 1 && !withE3.contains(p))
                about(id, QStringLiteral("asiguratul are sectiunea E (eSecE = 1) dar niciun rand in sectiunea E3."));
        }

        // Medical leave certificates.
        for (const auto& r : select(QStringLiteral("select IdAsigurat, D_1, D_2, D_6, D_7, D_8 from sv_AsigD "
                                                   "where IdFG = :fg and IdDeclaratie = :d order by IdAsigurat, IdAsigD"))
                                 .rows) {
            // Identifies the certificate in the messages below; trimmed() drops the space left
            // when D_1 or D_2 is empty.
            const QString cert = QString(r[1].toString() + QLatin1Char(' ') + r[2].toString()).trimmed();
            if (blank(r[2]))
                about(r[0], QStringLiteral("sectiunea D: numarul certificatului medical (D_2) este obligatoriu."));
            const QDate from = date(r[3]), to = date(r[4]);
            // A certificate gets at most one message about its period, since order and month can
            // be judged only when both dates exist. It has to touch the month, not lie inside it:
            // 25/02 to 03/03 is accepted for March, 01/02 to 20/02 is not.
            if (!from.isValid() || !to.isValid())
                about(r[0], QStringLiteral("sectiunea D: certificatul %1 nu are perioada de valabilitate (D_6, D_7).").arg(cert));
            else if (to < from)
                about(r[0], QStringLiteral("sectiunea D: certificatul %1 se termina (D_7) inainte de inceput (D_6).").arg(cert));
            else if (m_first.isValid() && (to < m_first || from > m_last))
                about(r[0], QStringLiteral("sectiunea D: certificatul %1 nu acopera nicio zi din luna declaratiei.").arg(cert));
            // Optional, but once filled it must be a CNP; a CIF does not pass here as it does for
            // the insured person.
            if (!r[5].isNull() && !fmt::IsValidCnp(codeText(r[5])))
                about(r[0], QStringLiteral("sectiunea D: CNP-ul copilului (D_8) nu este valid."),
                      QStringLiteral("D_8 = %1").arg(codeText(r[5])));
        }

        // Co-insured persons: at most three, each with a valid code.
        QHash<qint64, int> count;
        for (const auto& r : select(QStringLiteral("select IdAsigurat, cnp, nume, prenume from sv_AsigCoasigurati "
                                                   "where IdFG = :fg and IdDeclaratie = :d order by IdAsigurat, IdAsigCoasigurati"))
                                 .rows) {
            // A new person starts at 0. Testing for exactly 4 gives one message per person: with
            // five co-insured the fourth row raises it and the fifth does not.
            if (++count[r[0].toLongLong()] == 4)
                about(r[0], QStringLiteral("sunt acceptati maxim 3 coasigurati."));
            // Checked for the rows past the third as well.
            if (!fmt::IsValidCnp(codeText(r[1])))
                about(r[0], QStringLiteral("CNP-ul coasiguratului %1 %2 nu este valid.").arg(r[2].toString(), r[3].toString()),
                      QStringLiteral("cnp = %1").arg(codeText(r[1])));
        }

        // The value C is accepted in the forms that have section C; null fails in both variants.
        // The queries have no distinct, so each wrong row gives its own message.
        if (m_rules.sectionC) {
            for (const auto& r : select(QStringLiteral("select IdAsigurat from sv_AsigE3 where IdFG = :fg and "
                                                       "IdDeclaratie = :d and (E3_1 is null or E3_1 not in ('A', 'B', 'C'))"))
                                     .rows)
                about(r[0], QStringLiteral("sectiunea E3: sectiunea venitului (E3_1) trebuie sa fie A, B sau C."));
        } else {
            for (const auto& r : select(QStringLiteral("select IdAsigurat from sv_AsigE3 where IdFG = :fg and "
                                                       "IdDeclaratie = :d and (E3_1 is null or E3_1 not in ('A', 'B'))"))
                                     .rows)
                about(r[0], QStringLiteral("sectiunea E3: sectiunea venitului (E3_1) trebuie sa fie A sau B."));
        }
    }

    // Runs a query that returns one number. SQL gives null for a sum over no rows, and money()
    // makes that zero. Counts go through here too, so that compare() can take them.
    pv::Money sum(const QString& sql)
    {
        const auto rs = select(sql);
        return rs.isEmpty() ? pv::Money() : money(rs.rows[0][0]);
    }

    // Compares exactly, with no tolerance. how tells the user which columns or persons the
    // computed value comes from.
    void compare(const QString& what, pv::Money declared, pv::Money computed, const QString& how)
    {
        if (declared != computed)
            employer(what, QStringLiteral("declarat %1, calculat %2 (%3)")
                               .arg(declared.toString(0), computed.toString(0), how));
    }

    // Works from the inside out: each row of section A, the header total, the obligations that can
    // be added up from the persons, and last the statistics of section B. owed and where are
    // handed to the helpers so that they work on the same declaration and amounts.
    void totals(pv::Money totalPlata)
    {
        // Appended to selects that stop before their where clause; further conditions follow it
        // with " and".
        const QString where = QStringLiteral(" where IdFG = :fg and IdDeclaratie = :d");
        // Section A, row by row, then each obligation against the persons.
        QHash<int, pv::Money> owed;
        pv::Money payable;
        for (const auto& r : select(QStringLiteral("select A_codOblig, A_datorat, A_deductibil, A_scutit, A_plata "
                                                   "from sv_socCreante") + where + QStringLiteral(" order by IdSocCreanta"))
                                 .rows) {
            // 1000 owed, 100 deductible and 50 exempt must leave 850 to pay.
            const pv::Money expected = money(r[1]) - money(r[2]) - money(r[3]);
            if (money(r[4]) != expected)
                employer(QStringLiteral("Sectiunea A: suma de plata (A_plata) a obligatiei %1 nu este datorat - deductibil - scutit.")
                             .arg(r[0].toString()),
                         QStringLiteral("declarat %1, calculat %2").arg(money(r[4]).toString(0), expected.toString(0)));
            // Added up by code, so an obligation that stands on several rows is compared as a
            // whole.
            owed[r[0].toInt()] += money(r[1]);
            // Takes the declared A_plata, not expected, so a wrong row does not also make a
            // matching header total fail.
            payable += money(r[4]);
        }
        compare(QStringLiteral("Antet: totalul de plata (totalPlata_A) difera de suma platilor din sectiunea A."),
                totalPlata, payable, QStringLiteral("suma A_plata"));

        if (m_rules.contributionsOfPersons)
            personContributions(owed, where);
        // owed.value() gives zero for a code without a row, so tax withheld from the persons with
        // no obligation 602 shows up as a difference.
        compare(QStringLiteral("Sectiunea A: impozitul datorat (obligatia 602) difera de impozitul retinut asiguratilor."),
                owed.value(602), sum(QStringLiteral("select sum(E3_15) from sv_AsigE3") + where),
                QStringLiteral("E3_15"));
        if (m_rules.workInsurance)
            workInsurance(owed, where);
        statistics(where);
    }

    void personContributions(const QHash<int, pv::Money>& owed, const QString& where)
    {
        // Each section keeps its CAS in a column of its own, and a declaration may use several.
        // Section C is added whatever the month; its sum is zero when the table has no rows for
        // the declaration.
        const pv::Money cas = sum(QStringLiteral("select sum(A_14) from sv_AsigA") + where)
                              + sum(QStringLiteral("select sum(B4_8) from sv_AsigB234") + where)
                              + sum(QStringLiteral("select sum(C_11) from sv_AsigC") + where);
        // The same three sections, with their CASS columns.
        const pv::Money cass = sum(QStringLiteral("select sum(A_12) from sv_AsigA") + where)
                               + sum(QStringLiteral("select sum(B4_6) from sv_AsigB234") + where)
                               + sum(QStringLiteral("select sum(C_9) from sv_AsigC") + where);
        compare(QStringLiteral("Sectiunea A: CAS datorat (obligatia 412) difera de CAS din sectiunile asiguratilor."),
                owed.value(412), cas, QStringLiteral("A_14 + B4_8 + C_11"));
        compare(QStringLiteral("Sectiunea A: CASS datorat (obligatia 432) difera de CASS din sectiunile asiguratilor."),
                owed.value(432), cass, QStringLiteral("A_12 + B4_6 + C_9"));
    }

    void workInsurance(const QHash<int, pv::Money>& owed, const QString& where)
    {
        // Without a row in sv_socSecC the work insurance is not compared at all.
        const auto c = select(QStringLiteral("select C4_baza, C4_ct from sv_socSecC") + where);
        const pv::Money camBase = sum(QStringLiteral("select sum(A_5) from sv_AsigA") + where)
                                  + sum(QStringLiteral("select sum(B1_5) from sv_AsigB1") + where);
        if (!c.isEmpty()) {
            // The amounts form a chain: the persons' bases against C4_baza, C4_ct against
            // obligation 480 and, below, C4_baza times the rate against C4_ct. Each link has its
            // own message, which shows where the chain breaks.
            compare(QStringLiteral("Sectiunea C: baza contributiei asiguratorii pentru munca (C4_baza) difera de bazele asiguratilor."),
                    money(c.rows[0][0]), camBase, QStringLiteral("A_5 + B1_5"));
            compare(QStringLiteral("Sectiunea A: CAM datorat (obligatia 480) difera de contributia din sectiunea C (C4_ct)."),
                    owed.value(480), money(c.rows[0][1]), QStringLiteral("C4_ct"));
            // The contribution is the base times the rate, rounded once (the
            // construction facilities' own rate aside).
            if (!m_constructionFacilities && m_last.isValid()) {
                // camRate() picks the rate valid on m_last, hence the test above. A base of 10000
                // at a rate of 2.25 gives 10000 * 2.25 / 100 = 225. The declared base is used, so
                // a base that differs from the persons' does not by itself cause a second message
                // here.
                const pv::Money rate = camRate();
                compare(QStringLiteral("Sectiunea C: contributia asiguratorie pentru munca (C4_ct) nu este baza (C4_baza) "
                                       "inmultita cu cota, rotunjita o data."),
                        money(c.rows[0][1]), (money(c.rows[0][0]) * rate / pv::Money::fromInt(100)).wholeLei(),
                        QStringLiteral("C4_baza x %1 %").arg(rate.toPlainString()));
            }
        }
    }

    // The file of the declaration against the schema of its form.
    void schema(int an, int luna)
    {
        // When no source is installed the check is left out without a message, as it is for a
        // month whose layout names no schema.
        const auto& source = pv::d112::declarationLayoutSource();
        if (!source)
            return;
        QStringList lines;
        pv::d112::DeclarationLayout layout;
        // A database error while the file is built becomes a finding, so what the earlier checks
        // found still reaches write(). Other exceptions pass through.
        try {
            layout = source(an, luna);
            if (layout.schema.isEmpty())
                return;
            lines = pv::d112::buildDeclarationText(m_con, layout, int(m_fg), int(m_decl), QStringLiteral("DUK"));
        } catch (const pv::db::DbError& e) {
            employer(QStringLiteral("Fisierul declaratiei nu poate fi generat."), e.message());
            return;
        }
        // Labels are keyed by the element that carries the attribute in the file; an attribute
        // that names no element of its own belongs to the element of the layout.
        for (const pv::d112::XmlElementLayout& el : layout.elements)
            for (const pv::d112::XmlAttributeSource& a : el.attributes)
                m_labels.insert(labelKey(a.element.isEmpty() ? el.element : a.element, a.attribute), label(a));
        const pv::xml::SchemaValidator validator(layout.schema);
        // Reported rather than passed over, so that an unread schema does not look like a file
        // without errors.
        if (!validator.isLoaded()) {
            employer(QStringLiteral("Schema declaratiei nu poate fi citita."), validator.loadError());
            return;
        }
        // One fault, one message: the schema may report a value twice (its
        // facet, then its type).
        QSet<QString> seen;
        // With the entries joined by single newlines, line n of the text is lines[n - 1];
        // personAtLine() relies on this to use the validator's line numbers.
        for (const pv::xml::SchemaError& e : validator.validate(lines.join(QLatin1Char('\n')).toUtf8())) {
            if (!e.attribute.isEmpty() || !e.element.isEmpty()) {
                // The line is part of the key, so the same fault on two lines stays two messages.
                // Errors that name neither element nor attribute are not merged.
                const QString key = QStringLiteral("%1|%2|%3").arg(e.line).arg(e.element, e.attribute);
                if (seen.contains(key))
                    continue;
                seen.insert(key);
            }
            const QString where = e.element.isEmpty() ? QString() : QStringLiteral(" element %1").arg(e.element);
            const QString field = e.attribute.isEmpty() ? QString() : QStringLiteral(", camp %1").arg(labelled(e.element, e.attribute));
            const QString text = QStringLiteral("fisierul nu respecta schema ANAF (%1):%2%3.")
                                     .arg(schemaReason(e), where, field);
            const QString details = QStringLiteral("linia %1: %2").arg(e.line).arg(schemaDetail(e));
            // 0 means that no known person was found for the line.
            const qint64 person = personAtLine(lines, e.line);
            if (person)
                about(person, text, details);
            else
                employer(QStringLiteral("Angajator: ") + text, details);
        }
    }

    static QString labelKey(const QString& element, const QString& attribute)
    {
        // The bar cannot occur in an XML name, so two different pairs cannot give the same key.
        return element + QLatin1Char('|') + attribute;
    }

    // The Romanian label of an attribute from its catalogue caption, without
    // the form's row number ("8. ") and the code it may repeat ("(E3_8)").
    static QString label(const pv::d112::XmlAttributeSource& a)
    {
        static const QRegularExpression rowNumber(QStringLiteral("^[0-9]+(\\.[0-9]+)*\\.?\\s+"));
        // For the attribute E3_8 a caption "8. Venit|brut (E3_8)" becomes "8. Venit brut (E3_8)",
        // then loses the code and the row number and ends as "Venit brut". The bar goes first, so
        // that a code or number next to it is followed by a plain space.
        QString text = a.caption;
        text.replace(QLatin1Char('|'), QLatin1Char(' '));
        text.remove(QStringLiteral("(%1)").arg(a.attribute));
        text.remove(rowNumber);
        text = text.simplified();
        // A caption that merely repeats the code gives no label, or labelled() would print "E3_8
        // (E3_8)".
        return text.compare(a.attribute, Qt::CaseInsensitive) == 0 ? QString() : text;
    }

    // "E3_8 (Venit brut)": the code and, when the catalogue has one, the label.
    QString labelled(const QString& element, const QString& attribute) const
    {
        // An unknown pair gives an empty string, and the bare code is shown.
        const QString text = m_labels.value(labelKey(element, attribute));
        return text.isEmpty() ? attribute : QStringLiteral("%1 (%2)").arg(attribute, text);
    }

    // The reason of a schema error, in the user's words.
    static QString schemaReason(const pv::xml::SchemaError& e)
    {
        // Goes by the validator's English wording, so a message worded otherwise ends in one of
        // the two general answers at the bottom. The four structural phrases are tested first
        // because such an error may also carry an attribute; what is left with an attribute is
        // taken as a wrong value.
        const QString& m = e.message;
        if (m.contains(QLatin1String("is required but missing")))
            return QStringLiteral("atribut obligatoriu lipsa");
        if (m.contains(QLatin1String("is not allowed")))
            return QStringLiteral("atribut nepermis");
        if (m.contains(QLatin1String("Missing child element")))
            return QStringLiteral("lipseste un element obligatoriu");
        if (m.contains(QLatin1String("This element is not expected")))
            return QStringLiteral("element in afara locului sau nepermis");
        if (!e.attribute.isEmpty())
            return QStringLiteral("valoare neacceptata");
        return QStringLiteral("structura gresita");
    }

    // What is wrong, in the user's words, instead of the validator's text:
    // the value it quotes and what the schema asks of it.
    static QString schemaDetail(const pv::xml::SchemaError& e)
    {
        // Tests the four structural phrases in the same order as schemaReason(), so that both
        // texts of a message speak of the same fault, then goes on to the limits a schema can set
        // on a value. A phrase added or changed in one method belongs in the other too.
        const QString& m = e.message;
        // Takes the quoted text after "The value" or after a colon; a message that quotes no value
        // this way leaves the bare word "valoarea".
        static const QRegularExpression quotedValue(QStringLiteral("(?:The value '|: ')([^']*)'"));
        static const QRegularExpression number(QStringLiteral("'(\\d+)'"));
        const auto v = quotedValue.match(m);
        const QString value = v.hasMatch() ? QStringLiteral("valoarea \"%1\"").arg(v.captured(1)) : QStringLiteral("valoarea");
        const QString of = e.attribute.isEmpty() ? QString() : QStringLiteral(" a campului %1").arg(e.attribute);
        // The limit is read from the last quoted whole number, because the value or its length may
        // be quoted earlier: a message with '80' and then '75' gives 75. Without such a number the
        // result is empty.
        auto lastNumber = [&] {
            QString n;
            for (auto it = number.globalMatch(m); it.hasNext();)
                n = it.next().captured(1);
            return n;
        };
        if (m.contains(QLatin1String("is required but missing")))
            return QStringLiteral("campul %1 este obligatoriu si lipseste").arg(e.attribute);
        if (m.contains(QLatin1String("is not allowed")))
            return QStringLiteral("campul %1 nu are loc in acest element").arg(e.attribute);
        if (m.contains(QLatin1String("Missing child element")))
            return QStringLiteral("elementului %1 ii lipseste o sectiune obligatorie").arg(e.element);
        if (m.contains(QLatin1String("This element is not expected")))
            return QStringLiteral("sectiunea %1 nu are loc aici").arg(e.element);
        if (m.contains(QLatin1String("maximum length")))
            return QStringLiteral("%1%2 este prea lunga (cel mult %3 caractere)").arg(value, of, lastNumber());
        if (m.contains(QLatin1String("minimum length")))
            return QStringLiteral("%1%2 este prea scurta (cel putin %3 caractere)").arg(value, of, lastNumber());
        if (m.contains(QLatin1String("enumeration")))
            return QStringLiteral("%1%2 nu este in lista valorilor permise").arg(value, of);
        if (m.contains(QLatin1String("maxInclusive")) || m.contains(QLatin1String("maxExclusive")))
            return QStringLiteral("%1%2 depaseste maximul permis (%3)").arg(value, of, lastNumber());
        if (m.contains(QLatin1String("minInclusive")) || m.contains(QLatin1String("minExclusive")))
            return QStringLiteral("%1%2 este sub minimul permis (%3)").arg(value, of, lastNumber());
        if (m.contains(QLatin1String("pattern")))
            return QStringLiteral("%1%2 nu are forma ceruta").arg(value, of);
        // None of the limits above is named, which leaves the type or the form of the value.
        if (!e.attribute.isEmpty())
            return QStringLiteral("%1%2 nu este acceptata (tip sau forma gresita)").arg(value, of);
        return QStringLiteral("structura elementului %1 nu este cea ceruta").arg(e.element);
    }

    // The person whose element holds a line of the file (0: the employer's
    // part): the nearest person element opened above it and not closed.
    qint64 personAtLine(const QStringList& lines, int line) const
    {
        // Expects the tag at the start of its line and idAsig as its first attribute; a change in
        // how the file is laid out has to be followed here.
        static const QRegularExpression id(QStringLiteral("^<asigurat idAsig=\"([^\"]*)\""));
        for (int i = std::min<int>(line, int(lines.size())) - 1; i >= 0; --i) {
            const QString& l = lines[i];
            // Whichever tag is met first on the way up decides; the end of a person or the opening
            // of the employer's part stops the search.
            if (l.startsWith(QLatin1String("</asigurat>")) || l.startsWith(QLatin1String("<angajator")))
                return 0;
            const auto m = id.match(l);
            // A number that persons() did not record gives 0, and the error then goes to the
            // employer.
            if (m.hasMatch())
                return m_byIdAsig.value(m.captured(1), 0);
        }
        return 0;
    }

    // The work insurance contribution's rate of the month: the payroll's
    // parameter (the firm's own value first), else that of the fiscal code
    // (art. 220^3: 2.25 %).
    pv::Money camRate()
    {
        pv::db::Params p = m_key;
        // The last day of the month decides: a value counts when it starts by 23:59:59 of that day
        // and has no end, or ends at 00:00 of that day or later. A rate that changes within the
        // month is thus taken as it stands at the end.
        p.set(QStringLiteral("d1"), QDateTime(m_last, QTime(23, 59, 59)));
        p.set(QStringLiteral("d0"), QDateTime(m_last, QTime(0, 0)));
        // General values sort first (1 before 0 in descending order) and each group sorts by start
        // date, so the last row is the firm's newest value, or the newest general one when the
        // firm has none.
        const auto rs = m_con.select(
            QStringLiteral("select V.Valoare, case when P.IdFG is null then 1 else 0 end as General "
                           "from _HR_Parametru P join _HR_ParametruValoare V on V.IdParametru = P.IdParametru "
                           "where upper(P.Cod) = 'CAM' and (P.IdFG is null or P.IdFG = :fg) and V.DeLa <= :d1 "
                           "and (V.PanaLa is null or V.PanaLa >= :d0) order by General desc, V.DeLa"),
            p);
        // 225 divided by 100 as Money gives 2.25. The result is a percentage, which the caller
        // divides by 100.
        return rs.isEmpty() ? pv::Money::fromInt(225) / pv::Money::fromInt(100) : money(rs.rows.last()[0]);
    }

    void statistics(const QString& where)
    {
        const auto b = select(QStringLiteral("select B_brutSalarii, B_sal, B_cnp, B_sanatate, B_pensie from sv_socSecB") +
                              where);
        // Without the row there is nothing to compare, so one message stands for all the
        // indicators.
        if (b.isEmpty()) {
            employer(QStringLiteral("Sectiunea B: indicatorii statistici lipsesc."));
            return;
        }
        // Rows of E3 marked C are left out of the sum.
        compare(QStringLiteral("Sectiunea B: fondul de salarii brute (B_brutSalarii) difera de veniturile brute ale asiguratilor."),
                money(b.rows[0][0]),
                sum(QStringLiteral("select sum(E3_8) from sv_AsigE3") + where + QStringLiteral(" and E3_1 in ('A', 'B')")),
                QStringLiteral("E3_8 din sectiunile A si B"));
        // Leaves out the persons with section C alone (2) and those with no section chosen, as
        // null does not match the list.
        const pv::Money employees =
            sum(QStringLiteral("select count(*) from sv_socAsigurat") + where + QStringLiteral(" and eSecAB in (0, 1, 3)"));
        compare(QStringLiteral("Sectiunea B: numarul de salariati (B_sal) difera de numarul asiguratilor din sectiunile A si B."),
                money(b.rows[0][1]), employees, QStringLiteral("asigurati cu sectiunea A sau B"));
        compare(QStringLiteral("Sectiunea B: numarul asiguratilor pentru somaj (B_cnp) difera de asiguratii cu asigSO = 1."),
                money(b.rows[0][2]), sum(QStringLiteral("select count(*) from sv_socAsigurat") + where +
                                         QStringLiteral(" and asigSO = 1")),
                QStringLiteral("asigurati cu asigSO = 1"));
        compare(QStringLiteral("Sectiunea B: numarul asiguratilor pentru concedii si indemnizatii (B_sanatate) difera de "
                               "asiguratii cu asigCI = 1."),
                money(b.rows[0][3]), sum(QStringLiteral("select count(*) from sv_socAsigurat") + where +
                                         QStringLiteral(" and asigCI = 1")),
                QStringLiteral("asigurati cu asigCI = 1"));
        // The subqueries need the alias S to refer to the person. The columns in where have no
        // prefix and resolve to S, since X exists inside the subqueries alone. exists joined with
        // or counts a person once, even with CAS in several sections or rows.
        compare(QStringLiteral("Sectiunea B: numarul asiguratilor pentru care se datoreaza CAS (B_pensie) difera de "
                               "asiguratii cu CAS."),
                money(b.rows[0][4]),
                sum(QStringLiteral("select count(*) from sv_socAsigurat S") + where +
                    QStringLiteral(" and (exists (select 1 from sv_AsigA X where X.IdFG = S.IdFG and X.IdDeclaratie = "
                                   "S.IdDeclaratie and X.IdAsigurat = S.IdAsigurat and X.A_14 > 0) or exists (select 1 "
                                   "from sv_AsigB234 X where X.IdFG = S.IdFG and X.IdDeclaratie = S.IdDeclaratie and "
                                   "X.IdAsigurat = S.IdAsigurat and X.B4_8 > 0) or exists (select 1 from sv_AsigC X "
                                   "where X.IdFG = S.IdFG and X.IdDeclaratie = S.IdDeclaratie and X.IdAsigurat = "
                                   "S.IdAsigurat and X.C_11 > 0))")),
                QStringLiteral("asigurati cu A_14, B4_8 sau C_11"));
    }

    void write()
    {
        // Runs before the test for an empty list, so a declaration without findings also loses the
        // messages of its previous check.
        m_con.execute(QStringLiteral("delete from sv_Verificari where IdFG = :fg and IdDeclaratie = :d"), m_key);
        if (m_out.isEmpty())
            return;
        // One id from the counter, then a block of ids for the rest.
        pv::db::Params next;
        // _GetNextId passes the new id back through @NextId, which is read from next after the
        // call.
        next.set(QStringLiteral("@Nume"), QStringLiteral("IdVerificare"));
        next.set(QStringLiteral("@NextId"), 0);
        m_con.callProcedure(QStringLiteral("_GetNextId"), next);
        QList<qint64> ids{next.value(QStringLiteral("@NextId")).toLongLong()};
        const qint64 more = m_out.size() - 1;
        if (more > 0) {
            // Moves the counter by the whole remainder in one statement. With 5 messages, a first
            // id of 100 and the counter at 100, more is 4, the statement returns 104 and the ids
            // are 101 to 104. Counting back from the returned value keeps the block right even if
            // the counter moved in between.
            const auto end = m_con.select(QStringLiteral("update _Counter set Valoare = Valoare + :n "
                                                         "where lower(Nume) = lower('IdVerificare') returning Valoare"),
                                          params({{QStringLiteral("n"), more}}));
            const qint64 last = end.rows[0][0].toLongLong();
            for (qint64 i = last - more + 1; i <= last; ++i)
                ids << i;
        }
        int i = 0;
        for (const Message& m : m_out) {
            pv::db::Params p = m_key;
            // ids has as many entries as m_out, one plus more, so the index stays in range.
            p.set(QStringLiteral("id"), ids[i++]);
            // The column IdAngajat receives the IdAsigurat, or null for a finding about the
            // employer.
            p.set(QStringLiteral("a"), m.person);
            // Both texts are cut to 800 characters; empty details are stored as null.
            p.set(QStringLiteral("m1"), m.text.left(800));
            p.set(QStringLiteral("m2"), m.details.isEmpty() ? QVariant() : QVariant(m.details.left(800)));
            m_con.execute(QStringLiteral("insert into sv_Verificari (Id, IdFG, IdDeclaratie, IdAngajat, Mesaj1, Mesaj2) "
                                         "values (:id, :fg, :d, :a, :m1, :m2)"),
                          p);
        }
    }

    pv::db::Connection& m_con;
    pv::db::Params m_key;
    qint64 m_fg;
    qint64 m_decl;
    // First and last day of the declaration's month; both stay invalid when the header has no
    // usable month.
    QDate m_first, m_last;
    // Replaced in run() as soon as the month is read.
    MonthRules m_rules{0};
    bool m_constructionFacilities = false;
    bool m_agricultureFacilities = false;
    // IdAsigurat -> the text that opens the messages about the person.
    QHash<qint64, QString> m_names;
    QHash<QString, QString> m_labels; // element|attribute -> the label of the catalogue
    // IdAsig as the file writes it -> IdAsigurat.
    QHash<QString, qint64> m_byIdAsig;
    // In the order found, which is also the order in which write() gives out the ids.
    QList<Message> m_out;
};

void verificareDate(ProcCall& call)
{
    // The checker lives for one call, so no state passes from one declaration to the next.
    Checker(call.connection(), call.inInt(QStringLiteral("@IdFG")), call.inInt(QStringLiteral("@IdDeclaratie"))).run();
}

} // namespace

void registerCheckProcedures()
{
    // The parameter names must match those that verificareDate() reads from the call.
    ProcedureRegistry::instance().add(
        def("sv_VerificareDate", {in("@IdFG", FieldType::Integer), in("@IdDeclaratie", FieldType::Integer)},
            verificareDate));
}

} // namespace pv::database::d112
