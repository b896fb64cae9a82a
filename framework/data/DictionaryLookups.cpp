/*
 * Builds the shared lookup datasets, data sources and commands under one owner and finds them
 * again by name. CreateDictionaryLookups loads the datasets from a resource into a temporary
 * parent, moves over those the owner lacks, then adds hooks, data sources and commands from the
 * tables below and checks that each listed name exists. That owner becomes the one
 * FindSharedLookup searches, unless another is already set. Lists tied to a named dictionary get
 * its id in a beforeOpen hook, so that query runs at opening time, not at creation.
 */
#include "framework/data/DictionaryLookups.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <stdexcept>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSource.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initDictionaryLookupResources() { Q_INIT_RESOURCE(framework_data_lookups); }

namespace pv {

namespace {

const char* const LookupResource = ":/lookups/framework/data/DictionaryLookups.xml";

// Every shared lookup, in the order its users know them. The datasets come
// from the resource; the data sources and commands are made here.
const char* const Names[] = {
    // people and users
    "Persoana", "PersoanaText", "Salariat", "Utilizator", "UtilizatorG", "AgentLivrare", "AgentVanzari",
    "OperatorVanzari", "PersoanaProtocol", "AgentChitante", "Grup", "Actiune", "Drept",
    // firms and partners
    "FirmaText", "Partener", "PartenerAviz", "Furnizor", "FurnizorExtern", "FurnizorExternDVI", "Producator",
    "tipdtipdo", "Client", "InfoPartener", "TipClient", "qGetPartener", "qGetPartenerByNume", "TipFurnizorExtern",
    // products
    "InfoProdus", "ProdusIntrare", "ProdusIntrareAll", "ProdusMF_OB", "ProdusCache", "Medex", "qGetProdus",
    "Categorie", "Ierarhie", "TipProdus", "DCI", "UV", "TipAutorizatii",
    // locations, territory and logistics
    "Locatii", "dsLocatii", "PunctLucruPropriu", "PunctLucruText", "TipPunctLucru", "Gestiune", "CentruCost",
    "Celula", "Sectie", "Zona", "ZonaComerciala", "RutaLivrare", "PunctPrintare", "Vehicul", "ModLivrare", "Oras",
    "Judet", "Tara",
    // money
    "Valuta", "dsValuta", "TVA", "TVAEx", "qTipTVAIncasare", "Banca", "ContBancaProprie", "dsContBancaProprie",
    "qCasa", "TipDocBanca", "dsTipDocBanca", "TipDocFinanciar", "dsTipDocFinanciar",
    // accounting and periods
    "Cont", "ContIFRS", "Jurnal", "ClasificareCont", "TipDocumentContabil", "dsTipDocumentContabil", "TipDocumente",
    "TipTran", "qExplicatie", "TipCheltuiala", "qTipDeductibilitate", "dsTipDeductibilitate", "qTipAchizitie",
    "qTipArticolAchizitie", "qTipLivrare", "qTipArticolLivrare", "TipGrupaMF", "qTipCentruCostInit",
    "MachetaCentruCost", "ElemMachetaCentruCost", "ExercitiuFinanciar", "AlegeLuna", "Perioade",
    "qPrimaLunaDeLucru", "GetNotaFromDocument",
    // commands and other shared objects
    "Boolean", "dsBoolean", "LookupField", "SysTypes", "CererePrintare", "DocumentTiparire", "UpdateLog",
    "qTipDocumentCustom", "Fake", "User",
};

// Pairs a data source to make with the dataset behind it. The dataset must already be a direct
// child of the owner when the source is made, otherwise require throws.
struct SourceDef {
    const char* name;
    const char* dataSet;
};

const SourceDef Sources[] = {
    {"tipdtipdo", "Producator"},
    {"dsLocatii", "Locatii"},
    {"dsValuta", "Valuta"},
    {"dsContBancaProprie", "ContBancaProprie"},
    {"dsTipDocBanca", "TipDocBanca"},
    {"dsTipDocFinanciar", "TipDocFinanciar"},
    {"dsTipDocumentContabil", "TipDocumentContabil"},
    {"dsTipDeductibilitate", "qTipDeductibilitate"},
    {"dsBoolean", "Boolean"},
};

struct CommandDef {
    const char* name;
    const char* sql;
};

const CommandDef Commands[] = {
    {"CererePrintare",
     "insert into _CererePrintare (IdSpatiu, IdDocument, IdTipTran, Utilizator, Data)\n"
     "values (:IdSpatiu, :IdDocument, :IdTipTran, :Utilizator, :Data)"},
    // The procedure refuses a second picking that is not annulled for the
    // same document.
    {"DocumentTiparire", "exec _DocumentTiparireAdd :IdSpatiu, :IdDocument, :IdTipTran, :IdPersoanaEmitere, :Data"},
    {"UpdateLog", "update LOG_LOG set Flag = 1 where Id = :Id"},
};

// Dictionary-element lists whose dictionary is known by name: the
// parameter is looked up before the list opens, on every opening or only
// while it has no value yet (a user may have set it).
struct ByNameDef {
    const char* dataSet;
    const char* dictionary;
    bool everyOpening;
};

const ByNameDef ByName[] = {
    {"TipTran", "TipTran", true},
    {"ModLivrare", "ModLivrare", true},
    {"TipDocBanca", "ModPlata", false},
    {"TipFurnizorExtern", "TipFurnizorExtern", false},
    {"TipGrupaMF", "TIPGRUPAMIJFIX", false},
    {"TipProdus", "TIPPRODUS", false},
    {"UV", "Impachetare", false},
    {"DCI", "DCI", false},
    {"ClasificareCont", "Tip cont", false},
};

// Components that only serve one lookup: they go with it.
struct HelperDef {
    const char* helper;
    const char* user;
};

const HelperDef Helpers[] = {
    {"qClient", "Client"}, {"dspClient", "Client"},       {"qCont", "Cont"},  {"dspCont", "Cont"},
    {"qContIFRS", "ContIFRS"}, {"dspContIFRS", "ContIFRS"}, {"qFAke", "Fake"}, {"dspFake", "Fake"},
};

const char* const FlagFields[] = {"IsServici", "IsMijlocFix", "IsMaterialConsumabil"};

// Picks the connection the dataset itself reads through, so the dictionary id comes from the same
// database as the list. A query dataset answers with its own connection even if that is null; the
// program connection is tried only when there is no query at all. The caller must therefore handle
// null.
db::Connection* connectionOf(const ds::DataSet& dataSet)
{
    if (auto* q = qobject_cast<const TQivQuery*>(&dataSet))
        return q->Query()->connection();
    if (auto* p = dataSet.provider(); p && p->query())
        return p->query()->connection();
    return ProgramConnection();
}

// Searches direct children only and by type as well as name, so an object with the right name but
// another class also ends in the exception.
template <class T>
T* require(QObject* owner, const QString& name)
{
    T* c = owner->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    if (!c)
        throw std::logic_error(QStringLiteral("The shared lookup %1 was not created").arg(name).toStdString());
    return c;
}

} // namespace

// Reads the id of a dictionary from its name. An unknown name is raised as an error, and if
// several rows carry the name the first one returned is used.
int GetLookupDictionaryId(db::Connection& Con, const QString& DictionaryName)
{
    db::Query q(&Con);
    q.setSql(QStringLiteral("select IdDic from _Dictionar where Nume = :Dictionar"));
    q.params().set(QStringLiteral("Dictionar"), DictionaryName);
    q.open();
    if (q.eof())
        RaiseError(QStringLiteral("Nu exista dictionarul ") + DictionaryName);
    return q.value(0).toInt();
}

void SetDictionaryParamBeforeOpen(ds::DataSet& DataSet, const QString& DictionaryName, bool EveryOpening)
{
    // The name and the flag are captured by value because the hook outlives this call. Assigning
    // it replaces a beforeOpen handler the dataset already had.
    DataSet.beforeOpen = [DictionaryName, EveryOpening](ds::DataSet& d) {
        db::Param* p = d.params().find(QStringLiteral("IdDictionar"));
        // A missing parameter is added as null, so the test below lets it through to the lookup in
        // both modes.
        if (!p)
            p = &d.params().set(QStringLiteral("IdDictionar"), QVariant());
        // Keeps a value that is already there. UV, for example, looks up Impachetare on its first
        // opening and reuses that id later, while TipTran queries again on each opening and
        // overwrites what it held.
        if (!EveryOpening && !p->isNull())
            return;
        db::Connection* con = connectionOf(d);
        if (!con)
            con = &RequireProgramConnection();
        p->value = GetLookupDictionaryId(*con, DictionaryName);
    };
}

namespace {

// The QPointer turns null when the owner is destroyed; searches then find nothing, and the next
// CreateDictionaryLookups can register its own owner.
QPointer<QObject>& sharedOwner()
{
    static QPointer<QObject> owner;
    return owner;
}

} // namespace

QObject* SharedLookupOwner() { return sharedOwner().data(); }

void SetSharedLookupOwner(QObject* owner) { sharedOwner() = owner; }

// Answers only for names in the table, ignoring case: "valuta" finds Valuta, but the helper
// qClient gives nullptr even though the owner has it. Without an owner the result is nullptr too.
QObject* FindSharedLookup(const QString& name)
{
    QObject* owner = SharedLookupOwner();
    if (!owner)
        return nullptr;
    for (const char* n : Names) {
        const QString known = QString::fromLatin1(n);
        if (known.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (QObject* c : owner->children())
            if (c->objectName().compare(known, Qt::CaseInsensitive) == 0)
                return c;
    }
    return nullptr;
}

QStringList DictionaryLookupNames()
{
    QStringList names;
    for (const char* n : Names)
        names << QString::fromLatin1(n);
    return names;
}

void CreateDictionaryLookups(QObject* owner)
{
    // Resources linked in from a static library are not registered by themselves, so this has to
    // run before the XML is loaded.
    initDictionaryLookupResources();
    // Made apart first: a lookup the owner already defines under the same
    // name (its own resource) stays as the owner made it, and ours is
    // dropped with the components that only serve it.
    QObject made;
    LoadResource(&made, QString::fromLatin1(LookupResource));
    auto taken = [owner](const QString& name) {
        return owner->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr;
    };
    // Settled before anything moves: once our lookups belong to the owner, taken would answer true
    // for them as well, and they could no longer be told from the owner's own.
    QSet<QString> dropped;
    for (QObject* c : made.children())
        if (taken(c->objectName()))
            dropped.insert(c->objectName());
    // An owner with its own Client, for example, also causes our qClient and dspClient to be
    // dropped, since nothing would use them.
    for (const HelperDef& h : Helpers)
        if (dropped.contains(QString::fromLatin1(h.user)))
            dropped.insert(QString::fromLatin1(h.helper));
    // Works on a copy because setParent removes the object from the list of made while the loop
    // runs. What is not moved is deleted with made on return.
    const QObjectList children = made.children();
    for (QObject* c : children)
        if (!dropped.contains(c->objectName()))
            c->setParent(owner);

    // The client list reads every client with its town: a slow server gets time.
    if (auto* q = owner->findChild<TQivQuery*>(QStringLiteral("qClient"), Qt::FindDirectChildrenOnly))
        q->Query()->setCommandTimeout(3000);

    // A lookup the owner brought itself is skipped, so its own beforeOpen handler and parameter
    // stay untouched.
    for (const ByNameDef& b : ByName)
        if (!dropped.contains(QString::fromLatin1(b.dataSet)))
            SetDictionaryParamBeforeOpen(*require<ds::DataSet>(owner, QString::fromLatin1(b.dataSet)),
                                         QString::fromLatin1(b.dictionary), b.everyOpening);

    if (!dropped.contains(QStringLiteral("ProdusIntrareAll"))) {
        auto* produse = require<ds::DataSet>(owner, QStringLiteral("ProdusIntrareAll"));
        // Shows the flags as text; a null flag stays blank instead of going through FlagToText.
        for (const char* f : FlagFields)
            produse->fieldByName(QString::fromLatin1(f))->onGetText = [](ds::Field& field, QString& text, bool) {
                text = field.isNull() ? QString() : FlagToText(field);
            };
    }

    // Runs after the move because require looks for the datasets under the owner. A source that is
    // already there under the same name is kept.
    for (const SourceDef& s : Sources) {
        if (taken(QString::fromLatin1(s.name)))
            continue;
        auto* source = new wdg::DataSource(require<ds::DataSet>(owner, QString::fromLatin1(s.dataSet)), owner);
        source->setObjectName(QString::fromLatin1(s.name));
    }

    for (const CommandDef& c : Commands) {
        if (taken(QString::fromLatin1(c.name)))
            continue;
        // The connection is taken once, at creation, unlike the beforeOpen hooks, which find
        // theirs when the list opens.
        auto* command = new db::Command(ProgramConnection(), owner);
        command->setObjectName(QString::fromLatin1(c.name));
        command->setSql(QString::fromLatin1(c.sql));
    }

    // Every name users rely on is there.
    for (const char* n : Names)
        require<QObject>(owner, QString::fromLatin1(n));
    // Reached only if the check above passed, so an owner with a missing lookup is not registered
    // here. An owner set earlier keeps its place.
    if (!SharedLookupOwner())
        SetSharedLookupOwner(owner);
}

} // namespace pv
