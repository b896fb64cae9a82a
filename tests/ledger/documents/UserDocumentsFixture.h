/*
 * Seeds the tables behind user-defined documents with one definition, its fields, and an
 * accounting model whose elements carry formulas. Seeding writes each formula through the same
 * helper that tests call afterwards to put their own in place, so the seed has to run first. Apart
 * from the accounts, rows are inserted under fixed ids without looking for existing ones, so the
 * seed is meant for a database that doesn't hold them yet.
 */
#pragma once
// The user-defined documents' fixture: definition 901 (fields under version
// 900: the header fields NrContract and Suma, the line fields Valoare and
// Tva) linked to model 1 of type 5, whose elements are 371 / 401 (sum of
// Valoare), 4426 / 401 (sum of Tva) and 401 / 5121 (no formula for this
// definition). The accounts are added where the chart lacks them.
#include <tuple>

#include "platform/db/Connection.h"

namespace pv::test {

// Deletes before inserting, so repeated calls leave one row per element: after the seed, passing
// 9011 and "max(Suma)" replaces "sum(Valoare)". The delete goes by element alone, whatever the
// definition, while the new row belongs to definition 901.
inline void setDefinitionFormula(pv::db::Connection& con, int elem, const QString& formula)
{
    con.execute(QStringLiteral("delete from _C_DocumentDefXElemModel where IdElemModelContare = :e"),
                pv::db::params({{QStringLiteral("e"), elem}}));
    con.execute(QStringLiteral("insert into _C_DocumentDefXElemModel (IdDocumentCont, IdElemModelContare, Formula) "
                               "values (901, :e, :f)"),
                pv::db::params({{QStringLiteral("e"), elem}, {QStringLiteral("f"), formula}}));
}

inline void seedUserDocumentDefinition(pv::db::Connection& con)
{
    int id = 1;
    for (const char* s : {"371", "401", "4426", "5121"}) {
        // The id advances even when the account exists, so each symbol has a fixed candidate: 371
        // gets 901 and 5121 gets 904. An account already in the chart keeps its own id.
        const auto p = pv::db::params({{QStringLiteral("id"), 900 + id++}, {QStringLiteral("s"), QString::fromLatin1(s)}});
        if (con.scalar(QStringLiteral("select count(*) from _C_Account where Symbol = :s"), p).toInt() == 0)
            con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) "
                                       "values (:id, 0, :s, :s)"),
                        p);
    }
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (905, 'NC', 'Diverse', 1)"));
    con.execute(QStringLiteral("insert into _C_DocumentDef (IdDocumentCont, Denumire, IsActiv, IdDocumentDefVersion) "
                               "values (901, 'Avize', 1, 900)"));
    // Restarted to number the fields 1 to 4, in list order: NrContract is 1, Tva is 4. The last
    // tuple value, IsMultiplu, is 0 for header fields and 1 for line fields.
    id = 0;
    for (const auto& [cod, tip, multiplu] : {std::tuple{"NrContract", "varchar", 0}, std::tuple{"Suma", "numeric", 0},
                                             std::tuple{"Valoare", "numeric", 1}, std::tuple{"Tva", "numeric", 1}})
        con.execute(QStringLiteral("insert into _C_DocumentDefField (IdField, IdDocumentDefVersion, Tip, Nume, Cod, "
                                   "IsMultiplu) values (:id, 900, :t, :c, :c, :m)"),
                    pv::db::params({{QStringLiteral("id"), ++id},
                                    {QStringLiteral("t"), QLatin1String(tip)},
                                    {QStringLiteral("c"), QLatin1String(cod)},
                                    {QStringLiteral("m"), multiplu}}));
    con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, "
                               "IdTipDocumentContabil) values (901, 'Receptie', 1, 905)"));
    // The short numbers are offsets from 9000, so 11 becomes element 9011.
    for (const auto& [elem, debit, credit, formula] :
         {std::tuple{11, "371", "401", "sum(Valoare)"}, std::tuple{12, "4426", "401", "sum(Tva)"},
          std::tuple{13, "401", "5121", ""}}) {
        con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, "
                                   "DebitAccountSymbol, CreditAccountSymbol) values (:e, 901, :d, :c)"),
                    pv::db::params({{QStringLiteral("e"), 9000 + elem},
                                    {QStringLiteral("d"), QLatin1String(debit)},
                                    {QStringLiteral("c"), QLatin1String(credit)}}));
        setDefinitionFormula(con, 9000 + elem, QLatin1String(formula));
    }
    con.execute(QStringLiteral("insert into _C_DocumentDefXModelContare (IdDocumentCont, IdModelContare) "
                               "values (901, 901)"));
}

} // namespace pv::test
