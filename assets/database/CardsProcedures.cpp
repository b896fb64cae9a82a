#include "assets/database/AssetsProcedureGroups.h"

#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace {

QVariant nextCardsId(pv::db::Connection& con, const QString& counter)
{
    pv::db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId"));
}

} // namespace

void RegisterCardsProcedures() {}

// The group types, the three groups of the legal catalogue of fixed assets
// and a few of its classes, with their bounds of the service life in months.
void LoadCardsDemo(pv::db::Connection& con)
{
    const QVariant dictionary =
        con.scalar(QStringLiteral("select IdDic from _Dictionar where Nume = 'TIPGRUPAMIJFIX'"));
    QVariant tangible;
    for (const char* name : {"Corporale", "Necorporale"}) {
        const QVariant id = nextCardsId(con, QStringLiteral("ElemDic"));
        if (!tangible.isValid())
            tangible = id;
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values (:Id, :Nume, :Dic, 1)"),
                    pv::db::params({{QStringLiteral("Id"), id}, {QStringLiteral("Nume"), QString::fromLatin1(name)},
                                    {QStringLiteral("Dic"), dictionary}}));
    }
    struct Group { const char* code; const char* name; };
    const Group groups[] = {
        {"1", "Constructii"},
        {"2", "Instalatii tehnice, mijloace de transport, animale si plantatii"},
        {"3", "Mobilier, aparatura birotica, echipamente de protectie a valorilor umane si materiale si alte active corporale"},
    };
    QList<QVariant> groupIds;
    for (const Group& g : groups) {
        groupIds << nextCardsId(con, QStringLiteral("GrupaMF"));
        con.execute(QStringLiteral("insert into _MF_Grupa (IdGrupaMF, IdTipGrupa, Nume, Cod, IsActiv) values (:Id, :Tip, :Nume, :Cod, 1)"),
                    pv::db::params({{QStringLiteral("Id"), groupIds.last()}, {QStringLiteral("Tip"), tangible},
                                    {QStringLiteral("Nume"), QString::fromLatin1(g.name)},
                                    {QStringLiteral("Cod"), QString::fromLatin1(g.code)}}));
    }
    struct Class { int group; const char* parent; const char* code; const char* name; int min; int max;
                   const char* account; const char* depreciation; };
    const Class classes[] = {
        {1, nullptr, "1.6", "Constructii administrative si sociale", 480, 720, "212", "2812"},
        {1, "1.6", "1.6.4", "Cladiri si constructii administrative", 480, 720, "212", "2812"},
        {2, nullptr, "2.2", "Masini, utilaje si instalatii de lucru", 24, 240, "2131", "2813"},
        {2, "2.2", "2.2.9", "Calculatoare electronice si echipamente periferice", 24, 48, "2131", "2813"},
        {2, nullptr, "2.3", "Mijloace de transport", 48, 144, "2133", "2813"},
        {2, "2.3", "2.3.2.1.1", "Autoturisme", 48, 72, "2133", "2813"},
        {3, nullptr, "3.1", "Mobilier, aparatura birotica", 36, 180, "214", "2814"},
        {3, "3.1", "3.1.1", "Mobilier", 108, 180, "214", "2814"},
    };
    QHash<QString, QVariant> classIds;
    for (const Class& c : classes) {
        const QVariant id = nextCardsId(con, QStringLiteral("ClasaMF"));
        classIds.insert(QString::fromLatin1(c.code), id);
        con.execute(QStringLiteral("insert into _MF_Clasa (IdClasaMF, IdParinte, Nume, IdGrupaMF, Cod, DurMinFunc, "
                                   "DurMaxFunc, IsActiv, ContMF, ContAmort, ContChelt) "
                                   "values (:Id, :Parinte, :Nume, :Grupa, :Cod, :Min, :Max, 1, :Cont, :Amort, '6811')"),
                    pv::db::params({{QStringLiteral("Id"), id},
                                    {QStringLiteral("Parinte"), c.parent ? classIds.value(QString::fromLatin1(c.parent)) : QVariant(0)},
                                    {QStringLiteral("Nume"), QString::fromLatin1(c.name)},
                                    {QStringLiteral("Grupa"), groupIds.at(c.group - 1)},
                                    {QStringLiteral("Cod"), QString::fromLatin1(c.code)},
                                    {QStringLiteral("Min"), c.min}, {QStringLiteral("Max"), c.max},
                                    {QStringLiteral("Cont"), QString::fromLatin1(c.account)},
                                    {QStringLiteral("Amort"), QString::fromLatin1(c.depreciation)}}));
    }
}

} // namespace pv::assets
