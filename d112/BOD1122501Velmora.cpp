/*
 * Holds a D112 declaration: a header, the employer's sections and the insured persons with their
 * own sections, laid out from a catalogue for the chosen form version. The constructor and
 * DataModuleCreate load the resources; after that, moves in the header and in the person list
 * reload the dependent datasets. LockDocument guards editing and compares the modification stamp,
 * which MarkModified renews. Field handlers compute amounts, and new-row handlers take keys from
 * the parent row and from counters. Co-insured persons are read by a timer once the user stops
 * moving.
 */
#include "d112/BOD1122501Velmora.h"

#include <QRegularExpression>

#include "d112/D112Catalogue.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Query.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

const QString kMaster = QStringLiteral("Master");

bool isBlankOrZero(const ds::Field* f) { return f->isNull() || f->asMoney() == Money(); }

Money moneyOrZero(const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); }

// The user's name for the lock: the holder's name is what a second user
// sees when he is refused.
QString currentUserName()
{
    const int id = DictionaryUserId();
    if (id == 0)
        return QString();
    // The name only informs other users, so a failed query gives an empty name instead of
    // preventing the lock.
    try {
        const auto rows = RequireProgramConnection().select(
            QStringLiteral("select NumeUtilizator from _Utilizator where IdPersoana = :id"),
            db::params({{QStringLiteral("id"), id}}));
        return rows.isEmpty() ? QString() : rows.rows[0][0].toString();
    } catch (...) {
        return QString();
    }
}

} // namespace

// Without an explicit version the current one is used; the other constructor takes the version
// from its caller.
TFBOD1122501Velmora::TFBOD1122501Velmora(QObject* owner) : TFBOD1122501Velmora(owner, d112::D112CurrentVersion()) {}

TFBOD1122501Velmora::TFBOD1122501Velmora(QObject* owner, const d112::D112Version& version)
    : TFBOMasterDetail(owner), m_form(version), m_version(version.catalogue)
{
    // The bases' components first, then the datasets of the catalogue, so
    // that the class resource (and those of derived versions) finds them
    // to bind lookups and rules to.
    LoadClassResource(this, &TFBO::staticMetaObject);
    LoadClassResource(this, &TFBOMasterDetail::staticMetaObject);
    LoadResourceText(this,
                     d112::D112Catalogue::instance().resourceText(m_version, QStringLiteral("TFBOMasterDetail"),
                                                                  version.firstMonth, version.lastMonth),
                     QStringLiteral("D112Catalogue.xml (%1)").arg(m_version));

    m_tmrReadCoasigurati = new QTimer(this);
    m_tmrReadCoasigurati->setObjectName(QStringLiteral("tmrReadCoasigurati"));
    m_tmrReadCoasigurati->setInterval(1000);
    connect(m_tmrReadCoasigurati, &QTimer::timeout, this, &TFBOD1122501Velmora::tmrReadCoasiguratiTimer);
    // MonotonicMs reads this clock, so it has to run before the first move in the person list.
    m_clock.start();
    // Copied while the --filtru-- mark is still in the text. GetMasterSQL works on this copy, so
    // later changes to the SQL of qMaster do not reach it.
    m_listSql = qMaster()->SQL().join(QLatin1Char('\n'));
}

QString TFBOD1122501Velmora::GetMasterSQL()
{
    // The version's list kept to the one declaration (employer, number):
    // the place the list filter takes holds the two keys.
    QString sql = m_listSql;
    // Percent signs are doubled before the %d places are put in: like '%x%' becomes like '%%x%%',
    // which formatting turns back. Doubling afterwards would spoil the two %d as well.
    sql.replace(QLatin1Char('%'), QLatin1String("%%"));
    sql.replace(QLatin1String("--filtru--"), QLatin1String("and DS.IdFG = %d and DS.IdDeclaratie = %d"));
    return sql;
}

void TFBOD1122501Velmora::DataModuleCreate()
{
    // What only some versions have, once the class resource has made the
    // lookup lists the parts refer to.
    LoadResourceText(this, d112::VersionPartsResource(m_version, QStringLiteral("TFBOMasterDetail")),
                     QStringLiteral("D112VersionParts.xml (%1)").arg(m_version));
    // The obligations of section A are those of the form's months.
    if (ds::DataSet* obligations = DataSet(QStringLiteral("qCreante"))) {
        obligations->params().set(QStringLiteral("DeLa"), m_form.firstMonth);
        // A last month of 0 means that the form has no end, so an upper bound beyond real months
        // is passed.
        obligations->params().set(QStringLiteral("PanaLa"), m_form.lastMonth == 0 ? 999912 : m_form.lastMonth);
    }
    // A form without the declaration copy has no procedure for it.
    if (!m_form.copyDeclaration)
        delete Component<db::StoredProc>(QStringLiteral("spCopiazaDeclaratie"));
    TFBOMasterDetail::DataModuleCreate();
    // Amounts of the form are whole lei (numeric(15,0)): a typed fraction is
    // rounded at once, so both engines store, and the rules compute with,
    // the amount the declaration will hold.
    for (const d112::CatalogueDataSet& c : d112::D112Catalogue::instance().dataSets(m_version)) {
        ds::DataSet* d = DataSet(c.name);
        if (!d)
            continue;
        for (const d112::CatalogueField& cf : c.fields) {
            if (cf.type != QLatin1String("Money"))
                continue;
            ds::Field* field = d->findField(cf.name);
            if (!field)
                continue;
            // The rule already on the field is kept and called from the wrapper. For a typed 12.60
            // the setter stores 13 and comes back here, where the rule runs; the outer call then
            // returns, so the rule runs once and sees only 13. A handler assigned to the field
            // later would replace the wrapper and lose the rounding.
            auto rule = field->onChange;
            field->onChange = [rule](ds::Field& f) {
                if (!f.isNull() && f.asMoney() != f.asMoney().rounded(0)) {
                    f.setAsMoney(f.asMoney().rounded(0)); // comes back here whole
                    return;
                }
                if (rule)
                    rule(f);
            };
        }
    }
    // Names that the version lacks are passed over, and lists that are already open are not read
    // again.
    for (const char* name : {"qCAS", "qDaNu", "qAsigurat", "qExceptat", "qTipAsigurat", "qNorma",
                             "qIndicativCondSpeciale", "qSectiuni", "qFunctieBaza", "qPerioadaVenit",
                             "qJustificareVenit", "qTipCoasigurat", "qDetasat", "qState", "qMotivExc",
                             "qScutireImpozit"})
        if (ds::DataSet* d = DataSet(QString::fromLatin1(name)); d && !d->isActive())
            d->open();
}

qint64 TFBOD1122501Velmora::MonotonicMs() const { return m_clock.elapsed(); }

ds::DataSet* TFBOD1122501Velmora::DataSet(const QString& name) const { return Component<ds::DataSet>(name); }

// Throws instead of returning null, so callers use the result without testing it.
db::StoredProc* TFBOD1122501Velmora::Proc(const QString& name) const
{
    auto* p = Component<db::StoredProc>(name);
    if (!p)
        throw std::logic_error(QStringLiteral("the D112 object has no procedure %1").arg(name).toStdString());
    return p;
}

int TFBOD1122501Velmora::HeaderInt(const QString& field) const
{
    return Master()->fieldByName(field)->asInteger();
}

// Passes the current record of the parent to the dataset's parameters. A section the version lacks
// is skipped, as is the whole call while the parent is closed, so callers can go through the full
// lists of section names.
void TFBOD1122501Velmora::Reload(const QString& name, ds::DataSet* from)
{
    ds::DataSet* d = DataSet(name);
    if (!d || !from->isActive())
        return;
    SyncParamsFromMaster(RecordRef(from), DataSetRef(d), true);
}

QStringList TFBOD1122501Velmora::EmployerSectionNames()
{
    return {QStringLiteral("SocSecACreante"), QStringLiteral("SocSecB"), QStringLiteral("SocSecC"),
            QStringLiteral("SocSecD"), QStringLiteral("SocSecE"), QStringLiteral("SocSecF1"),
            QStringLiteral("SocSecF2"), QStringLiteral("SocSecG")};
}

// Asig is not in this list because it is the parent from which these datasets are reloaded.
QStringList TFBOD1122501Velmora::InsuredSectionNames()
{
    return {QStringLiteral("AsigA"), QStringLiteral("AsigCoasigurat"), QStringLiteral("AsigB1"),
            QStringLiteral("AsigB234"), QStringLiteral("AsigD"), QStringLiteral("AsigC"),
            QStringLiteral("AsigE12"), QStringLiteral("AsigE3"), QStringLiteral("AsigE4"),
            QStringLiteral("EAsigurat")};
}

// The order matters, unlike in the lists used for reloading. Asig comes first because the section
// rows carry its IdAsigurat, so a new person has to precede them in what SaveDataSets receives.
QStringList TFBOD1122501Velmora::InsuredSaveOrder()
{
    return {QStringLiteral("Asig"), QStringLiteral("AsigB1"), QStringLiteral("AsigB234"),
            QStringLiteral("AsigE12"), QStringLiteral("AsigE3"), QStringLiteral("AsigE4"),
            QStringLiteral("AsigD"), QStringLiteral("AsigA"), QStringLiteral("AsigCoasigurat"),
            QStringLiteral("AsigC")};
}

// ------------------------------------------------------------------ loading

void TFBOD1122501Velmora::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"qCAS", "qCreante", "qCoduriCAEN"}) {
        ds::DataSet* d = DataSet(QString::fromLatin1(name));
        // Closing first forces a fresh read of a list that is already open.
        d->close();
        d->open();
    }
}

void TFBOD1122501Velmora::BOManager_MD_OnGoToDetail()
{
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    Reload(QStringLiteral("Erori"), Master());
}

// The employer's sections and the person list follow the header row once the inherited sync is
// done. The persons' own sections depend on the Asig row instead and are left to
// ReopenInsuredSections.
void TFBOD1122501Velmora::BOManager_MD_OnSyncMasterDetail()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    for (const QString& name : EmployerSectionNames())
        Reload(name, Master());
    Reload(QStringLiteral("Asig"), Master());
}

// Only mode 2 reloads the sections, by the current Asig row; other values leave them as they are.
void TFBOD1122501Velmora::ReopenInsuredSections(int Mode)
{
    if (Mode != 2)
        return;
    for (const QString& name : InsuredSectionNames())
        Reload(name, Asig());
}

// ------------------------------------------------------------------ lock and stamp

void TFBOD1122501Velmora::LockDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const int idFG = HeaderInt(QStringLiteral("IdFG"));
    const int idDecl = HeaderInt(QStringLiteral("idDeclaratie"));
    // The lock is taken before the stamp is read. In the opposite order another user could save
    // between the check and the lock, and this user would then edit old data.
    LockDocumentOnServer(idFG, idDecl, -1, currentUserName());

    db::StoredProc* sp = Proc(QStringLiteral("spModificat"));
    try {
        sp->close();
        sp->paramByName(QStringLiteral("@IdFG")).value = idFG;
        sp->paramByName(QStringLiteral("@IdDeclaratie")).value = idDecl;
        // Here 0 is passed and the returned stamp is only compared; MarkModified passes 1 and
        // takes the returned stamp over.
        sp->paramByName(QStringLiteral("@Modifica")).value = 0;
        sp->openProc();
        // If the procedure returns no row the date is invalid, which differs from a header that
        // has a stamp, so entry is refused then too.
        const QDateTime server =
            sp->eof() ? QDateTime()
                      : db::convertValue(sp->value(QStringLiteral("DataModificare")), db::FieldType::DateTime).toDateTime();
        sp->close();
        const QDateTime header = m->fieldByName(QStringLiteral("DataModificare"))->asDateTime();
        if (server != header)
            RaiseError(QStringLiteral("Document modificat, recititi datele"));
    } catch (...) {
        // The declaration is not entered: nobody must be kept out of it.
        UnlockDocumentOnServer(idFG, idDecl, -1);
        throw;
    }
    // Remembered only once the stamp check has passed. UnlockDocument uses these ids and not the
    // master row, which may have moved in the meantime.
    m_lockedFG = idFG;
    m_lockedDecl = idDecl;
}

void TFBOD1122501Velmora::UnlockDocument()
{
    // A negative id means that no lock is held, so the call can be repeated without effect.
    if (m_lockedFG < 0)
        return;
    const int idFG = m_lockedFG;
    const int idDecl = m_lockedDecl;
    // Reset before the server call, with the copies above serving as parameters, so a second call
    // finds nothing to release. The type -1 sent below is the one LockDocument used.
    m_lockedFG = m_lockedDecl = -1;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), idFG);
    p.set(QStringLiteral("@IdDocument"), idDecl);
    p.set(QStringLiteral("@IsLock"), 0);
    p.set(QStringLiteral("@IdTipDocument"), -1);
    RequireProgramConnection().callProcedure(QStringLiteral("_LockDocument"), p);
}

// Obtains a new stamp from the server and copies it into the header. Without the copy, the next
// LockDocument would find the two stamps different and take the user's own change for someone
// else's.
void TFBOD1122501Velmora::MarkModified()
{
    ds::DataSet* m = Master();
    db::StoredProc* sp = Proc(QStringLiteral("spModificat"));
    sp->close();
    sp->paramByName(QStringLiteral("@IdFG")).value = HeaderInt(QStringLiteral("IdFG"));
    sp->paramByName(QStringLiteral("@IdDeclaratie")).value = HeaderInt(QStringLiteral("idDeclaratie"));
    sp->paramByName(QStringLiteral("@Modifica")).value = 1;
    sp->openProc();
    const QVariant stamp = sp->eof() ? QVariant()
                                     : db::convertValue(sp->value(QStringLiteral("DataModificare")), db::FieldType::DateTime);
    sp->close();
    // The header is left in edit, since nothing in this method posts it.
    EditIfBrowse(*m);
    // The stamp is never written by the header's statements, so the field
    // is read-only to the user; the object itself copies the new one in.
    ds::Field* f = m->fieldByName(QStringLiteral("DataModificare"));
    // Both flags are saved and put back as they were found, so the method does not depend on how
    // the resource set them.
    const bool readOnly = f->readOnly();
    const bool dataReadOnly = f->dataReadOnly();
    f->setReadOnly(false);
    f->setDataReadOnly(false);
    f->setValue(stamp);
    f->setReadOnly(readOnly);
    f->setDataReadOnly(dataReadOnly);
}

// ------------------------------------------------------------------ saving one person

void TFBOD1122501Velmora::SaveInsuredPerson()
{
    const QStringList names = InsuredSaveOrder();
    // This has to be looked at before the loop below posts: a post ends the edit state, and an
    // edit under way could then no longer be recognised.
    bool modified = false;
    for (const QString& n : names) {
        ds::DataSet* d = DataSet(n);
        if (d && d->isActive() && (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert)
            && d->modified())
            modified = true;
    }
    TDeltaCDS sets;
    bool pending = false;
    for (const QString& n : names) {
        ds::DataSet* d = DataSet(n);
        if (!d || !d->isActive())
            continue;
        // Open edits are posted first so that changeCount includes them. Rows posted earlier but
        // not yet saved count as well, even if nothing is being typed now.
        if (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert)
            d->post();
        if (d->changeCount() > 0)
            pending = true;
        // Active datasets are passed on even without changes of their own, in the order of
        // InsuredSaveOrder.
        sets << d;
    }
    if (!modified && !pending)
        return;
    ds::DataSet* a = Asig();
    const QString who = a->fieldByName(QStringLiteral("numeAsig"))->asString() + QLatin1Char(' ')
                        + a->fieldByName(QStringLiteral("prenAsig"))->asString();
    if (TranslatedMessageDlg(QStringLiteral("Salvati datele pentru ") + who + QStringLiteral(" ?"),
                             MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        Abort();
    // Reached only after a Yes. On No, Abort ends the method, so the caller does not carry on as
    // if the person had been saved; the edits have by then been posted to the datasets but not
    // handed to SaveDataSets.
    SaveDataSets(sets);
}

// ------------------------------------------------------------------ declaration operations

void TFBOD1122501Velmora::CopyDeclaration()
{
    db::StoredProc* sp = Proc(QStringLiteral("spCopiazaDeclaratie"));
    sp->paramByName(QStringLiteral("@IdDeclaratie")).value = HeaderInt(QStringLiteral("idDeclaratie"));
    sp->execProc();
    // The copy is made on the server, so the data has to be read again before it can appear here.
    RefreshData();
}

void TFBOD1122501Velmora::DeleteDeclaration()
{
    db::StoredProc* sp = Proc(QStringLiteral("spStergeDeclaratie"));
    sp->paramByName(QStringLiteral("@IdFG")).value = HeaderInt(QStringLiteral("IdFG"));
    sp->paramByName(QStringLiteral("@IdDeclaratie")).value = HeaderInt(QStringLiteral("idDeclaratie"));
    sp->execProc();
    // The row is removed by the procedure and not through the dataset, which would go on showing
    // it without this refresh.
    RefreshData();
}

void TFBOD1122501Velmora::RunInternalChecks()
{
    db::StoredProc* sp = Proc(QStringLiteral("spVerifica"));
    sp->paramByName(QStringLiteral("@IdFG")).value = HeaderInt(QStringLiteral("IdFG"));
    sp->paramByName(QStringLiteral("@IdDeclaratie")).value = HeaderInt(QStringLiteral("idDeclaratie"));
    sp->execProc();
    // The messages are read again only after the procedure has finished. The keys are set before
    // the open because MessagesBeforeOpen takes them from these parameters.
    ds::DataSet* e = Erori();
    e->close();
    e->paramByName(QStringLiteral("IdFG")).value = HeaderInt(QStringLiteral("IdFG"));
    e->paramByName(QStringLiteral("IdDeclaratie")).value = HeaderInt(QStringLiteral("idDeclaratie"));
    e->open();
}

// The form version names the report. The values are given as text in the same order as the
// parameter names, so the two lists must be changed together.
void TFBOD1122501Velmora::PrintAnnex11()
{
    DataModulePrintReport(m_form.annexReport,
                          {QStringLiteral("@IdFG"), QStringLiteral("@IdDeclaratie")},
                          {Master()->fieldByName(QStringLiteral("IdFG"))->asString(),
                           Master()->fieldByName(QStringLiteral("idDeclaratie"))->asString()},
                          false, QString());
}

// Ties check messages to persons through the IdAsig number written in their text. It returns early
// if no message mentions one; otherwise it maps the numbers to IdAsigurat and updates the messages
// one by one.
void TFBOD1122501Velmora::AttachMessagesToPersons(int IdFG, int IdDeclaratie)
{
    db::Connection& con = RequireProgramConnection();
    const db::Params key = db::params({{QStringLiteral("fg"), IdFG}, {QStringLiteral("d"), IdDeclaratie}});
    const auto msgs = con.select(QStringLiteral("select Id, Mesaj1 from sv_Verificari where IdFG = :fg "
                                                "and IdDeclaratie = :d and Mesaj1 like '%IdAsig = %'"),
                                 key);
    if (msgs.isEmpty())
        return;
    // A number two persons share names neither of them: such a message
    // keeps the person it had.
    QHash<QString, QVariant> byIdAsig;
    QSet<QString> shared;
    const auto persons = con.select(QStringLiteral("select IdAsig, IdAsigurat from sv_socAsigurat "
                                                   "where IdFG = :fg and IdDeclaratie = :d and IdAsig is not null"),
                                    key);
    for (const auto& r : persons.rows) {
        // Tested before the insert below: a number already in the map was met on an earlier row.
        // After the insert, each number would look shared.
        if (byIdAsig.contains(r[0].toString()))
            shared.insert(r[0].toString());
        byIdAsig.insert(r[0].toString(), r[1]);
    }
    // Captures what stands between "IdAsig = " and the next closing bracket: "[IdAsig = 17]" gives
    // 17. A text without that bracket passes the query's like but not this pattern, and its
    // message is left alone.
    static const QRegularExpression re(QStringLiteral("IdAsig = ([^\\]]*)\\]"));
    for (const auto& r : msgs.rows) {
        const auto m = re.match(r[1].toString());
        if (!m.hasMatch())
            continue;
        const QString n = m.captured(1).trimmed();
        if (shared.contains(n))
            continue;
        const QVariant person = byIdAsig.value(n);
        db::Params p = key;
        p.set(QStringLiteral("id"), r[0]);
        // A number that belongs to no person sets IdAngajat to null, whereas the message of a
        // shared number is not updated at all.
        p.set(QStringLiteral("a"), person.isValid() ? person : QVariant());
        con.execute(QStringLiteral("update sv_Verificari set IdAngajat = :a where Id = :id"), p);
    }
}

// ------------------------------------------------------------------ new rows

void TFBOD1122501Velmora::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The key is drawn from a counter when the row is created, so section rows can copy it before
    // the header has been saved.
    m->fieldByName(QStringLiteral("idDeclaratie"))->setValue(GetNextId(QStringLiteral("IdSalvenorika")));
    m->fieldByName(QStringLiteral("d_rec"))->setValue(0);
    m->fieldByName(QStringLiteral("rec"))->setValue(1);
}

// The name of the row's own key and its counter come from the catalogue by the dataset's object
// name, so one handler serves sections with different keys. An EAsigurat row is tied to the
// current person as well. The parameter hides the DataSet method inside this body.
void TFBOD1122501Velmora::SectionNewRecord(ds::DataSet* DataSet)
{
    const d112::CatalogueDataSet c = d112::D112Catalogue::instance().dataSet(m_version, DataSet->objectName());
    ds::DataSet* m = Master();
    DataSet->fieldByName(QStringLiteral("IdFG"))->setValue(m->fieldByName(QStringLiteral("IdFG"))->value());
    DataSet->fieldByName(QStringLiteral("IdDeclaratie"))->setValue(m->fieldByName(QStringLiteral("idDeclaratie"))->value());
    DataSet->fieldByName(c.key)->setValue(GetNextId(c.counter));
    if (DataSet->objectName().compare(QStringLiteral("EAsigurat"), Qt::CaseInsensitive) == 0)
        DataSet->fieldByName(QStringLiteral("IdAngajat"))->setValue(Asig()->fieldByName(QStringLiteral("IdAsigurat"))->value());
}

void TFBOD1122501Velmora::AsigNewRecord(ds::DataSet* DataSet)
{
    ds::DataSet* m = Master();
    DataSet->fieldByName(QStringLiteral("IdFG"))->setValue(m->fieldByName(QStringLiteral("IdFG"))->value());
    DataSet->fieldByName(QStringLiteral("IdDeclaratie"))->setValue(m->fieldByName(QStringLiteral("idDeclaratie"))->value());
    DataSet->fieldByName(QStringLiteral("IdAsigurat"))->setValue(GetNextId(QStringLiteral("IdAsiguratSV")));
    // The forms of 2019-01..06 give a new person its keys only: no section
    // yet, and the row stays in insert until the user posts it.
    if (m_form.olderInsuredRules)
        return;
    DataSet->fieldByName(QStringLiteral("numeAsig"))->setValue(QString());
    // A with eSecAB 0 is the same pair that PersonSectionNewRecord sets for an AsigA row, so a new
    // person starts out in that section.
    DataSet->fieldByName(QStringLiteral("Sectiuni"))->setValue(QStringLiteral("A"));
    DataSet->fieldByName(QStringLiteral("eSecAB"))->setValue(0);
    // Posted at once, so that the person's row is in the dataset before sections are added to it.
    DataSet->post();
}

// The keys come from the person's row and not from the header, so Asig has to stand on the right
// person when a section row is added. The older forms get these keys too and leave before the
// person's row is touched.
void TFBOD1122501Velmora::PersonSectionNewRecord(ds::DataSet* DataSet)
{
    const QString name = DataSet->objectName();
    const d112::CatalogueDataSet c = d112::D112Catalogue::instance().dataSet(m_version, name);
    ds::DataSet* a = Asig();
    for (const char* k : {"IdFG", "IdDeclaratie", "IdAsigurat"})
        DataSet->fieldByName(QString::fromLatin1(k))->setValue(a->fieldByName(QString::fromLatin1(k))->value());
    DataSet->fieldByName(c.key)->setValue(GetNextId(c.counter));
    // A section of the contract kind decides the person's main section.
    struct Main {
        const char* dataSet;
        const char* summary;
        int eSecAB;
    };
    // Adding an AsigB1 row sets Sectiuni to B and eSecAB to 1; adding an AsigA row later sets A
    // and 0, so the last one added decides. A section that is not in the table, such as AsigD,
    // leaves the person's row alone.
    static const Main mains[] = {{"AsigA", "A", 0}, {"AsigB1", "B", 1}, {"AsigC", "C", 2}};
    // Not in the forms of 2019-01..06: the person's row is left as it is.
    if (m_form.olderInsuredRules)
        return;
    for (const Main& x : mains)
        if (name.compare(QLatin1String(x.dataSet), Qt::CaseInsensitive) == 0) {
            // The person's row is usually only being browsed while a section is added, and its
            // fields can be set only in an editing state.
            EditIfBrowse(*a);
            a->fieldByName(QStringLiteral("Sectiuni"))->setValue(QString::fromLatin1(x.summary));
            a->fieldByName(QStringLiteral("eSecAB"))->setValue(x.eSecAB);
        }
}

void TFBOD1122501Velmora::AsigDNewRecord(ds::DataSet* DataSet)
{
    PersonSectionNewRecord(DataSet);
    DataSet->fieldByName(QStringLiteral("D_1"))->setValue(QString());
}

// The count is taken before the new row exists: with 2 rows a third is let in, with 3 the insert
// is refused.
void TFBOD1122501Velmora::AsigCoasiguratBeforeInsert(ds::DataSet* DataSet)
{
    if (DataSet->recordCount() >= 3)
        RaiseError(QStringLiteral("Sunt acceptati maxim 3 coasigurati."));
}

// ------------------------------------------------------------------ computed fields

void TFBOD1122501Velmora::MasterTurnoverChange(ds::Field*)
{
    ds::DataSet* m = Master();
    ds::Field* total = m->fieldByName(QStringLiteral("cifAf1"));
    ds::Field* construction = m->fieldByName(QStringLiteral("cifAf2"));
    // The total is the divisor below, so a blank or zero one ends the method and pond1 keeps its
    // value.
    if (isBlankOrZero(total) || construction->isNull())
        return;
    // The share of cifAf2 in cifAf1 as a percentage: 250 of 1000 gives 25.00, and 1 of 3 gives
    // 33.33.
    m->fieldByName(QStringLiteral("pond1"))
        ->setAsMoney((construction->asMoney() * Money::fromInt(100) / total->asMoney()).rounded(2));
}

// The same calculation as MasterTurnoverChange on the fields ending in _a; a change to the formula
// has to be made in both.
void TFBOD1122501Velmora::MasterPreviousTurnoverChange(ds::Field*)
{
    ds::DataSet* m = Master();
    ds::Field* total = m->fieldByName(QStringLiteral("cifAf1_a"));
    ds::Field* construction = m->fieldByName(QStringLiteral("cifAf2_a"));
    if (isBlankOrZero(total) || construction->isNull())
        return;
    m->fieldByName(QStringLiteral("pond1_a"))
        ->setAsMoney((construction->asMoney() * Money::fromInt(100) / total->asMoney()).rounded(2));
}

// One share at or above 80 is enough. Shares of 80.00 and 20.00 give 1, while 79.99 and a blank
// give 0, because a blank counts as zero.
void TFBOD1122501Velmora::MasterShareChange(ds::Field*)
{
    ds::DataSet* m = Master();
    const Money threshold = Money::fromInt(80);
    const bool meets = moneyOrZero(m->fieldByName(QStringLiteral("pond1"))) >= threshold
                       || moneyOrZero(m->fieldByName(QStringLiteral("pond1_a"))) >= threshold;
    m->fieldByName(QStringLiteral("bifa_CAM"))->setValue(meets ? 1 : 0);
}

// The payable amount is what is owed less the deductible and the exempt part: 1000, 200 and 50
// give 750. Blanks count as zero, so the result is kept up to date while the row is only partly
// filled in.
void TFBOD1122501Velmora::CreantaAmountChange(ds::Field* Sender)
{
    ds::DataSet* d = Sender->dataSet();
    d->fieldByName(QStringLiteral("A_plata"))
        ->setAsMoney(moneyOrZero(d->fieldByName(QStringLiteral("A_datorat")))
                     - moneyOrZero(d->fieldByName(QStringLiteral("A_deductibil")))
                     - moneyOrZero(d->fieldByName(QStringLiteral("A_scutit"))));
}

void TFBOD1122501Velmora::CreantaCodeChange(ds::Field* Sender)
{
    // An obligation code the list does not know leaves the budget code as
    // it was.
    ds::DataSet* list = DataSet(QStringLiteral("qCreante"));
    if (!list || !list->isActive() || Sender->isNull())
        return;
    const QString code = Sender->asString().trimmed();
    ds::Field* codXml = list->fieldByName(QStringLiteral("CodXML"));
    ds::Field* budget = list->fieldByName(QStringLiteral("Cod_Bugetar"));
    // The search moves the list's own cursor, since values are read through its fields. The
    // position is noted here and restored afterwards, so other users of the list do not see it
    // jump to another row.
    const int keep = list->recNo();
    for (list->first(); !list->eof(); list->next())
        if (codXml->asString().trimmed().compare(code, Qt::CaseInsensitive) == 0) {
            Sender->dataSet()->fieldByName(QStringLiteral("A_codBugetar"))->setValue(budget->value());
            break;
        }
    if (keep > 0)
        list->setRecNo(keep);
}

// Finds its row through the dataset's name and needs no sender, so it can be called outside a
// field event. 500 less 100 and a blank gives 400.
void TFBOD1122501Velmora::UpdateF2Payable()
{
    ds::DataSet* d = DataSet(QStringLiteral("SocSecF2"));
    d->fieldByName(QStringLiteral("F2_deplata"))
        ->setAsMoney(moneyOrZero(d->fieldByName(QStringLiteral("F2_suma")))
                     - moneyOrZero(d->fieldByName(QStringLiteral("F2_suma_ded")))
                     - moneyOrZero(d->fieldByName(QStringLiteral("F2_suma_scut"))));
}

void TFBOD1122501Velmora::F2AmountChange(ds::Field*) { UpdateF2Payable(); }

// D_19 becomes D_17 divided by D_18, to two decimals: 3000 over 21 gives 142.86. A blank or zero
// D_18 cannot be a divisor, so D_19 is then left as it is.
void TFBOD1122501Velmora::D18Change(ds::Field* Sender)
{
    ds::DataSet* d = Sender->dataSet();
    if (Sender->isNull() || Sender->asInteger() == 0)
        return;
    const Money income = moneyOrZero(d->fieldByName(QStringLiteral("D_17")));
    d->fieldByName(QStringLiteral("D_19"))->setAsMoney((income / Money::fromInt(Sender->asInteger())).rounded(2));
}

// The test is on the length: 12 or 14 characters raise an error that quotes both the text and the
// label.
void TFBOD1122501Velmora::CheckCnp(const QString& Text, const QString& Label)
{
    if (Text.size() != 13)
        RaiseError(QStringLiteral("Introduceti un CNP de 13 caractere (") + Text + QLatin1Char('=') + Label
                   + QLatin1Char(')'));
}

// The field holds the number as an amount, so it is written with no decimals; these would make a
// 13-digit number too long for the check. A blank becomes an empty text and is refused.
void TFBOD1122501Velmora::CnpDecedatValidate(ds::Field* Sender)
{
    // The number as written without grouping or decimals.
    const QString text = Sender->isNull() ? QString() : Sender->asMoney().toString(0);
    CheckCnp(text, QStringLiteral(" CNP Decedat"));
}

// ------------------------------------------------------------------ insured types

void TFBOD1122501Velmora::FilterInsuredTypes(const QString& Section)
{
    ds::DataSet* list = DataSet(QStringLiteral("qTipAsigurat"));
    // The dictionary is shared by the sections, so the filter in force is the one set last. It is
    // taken off before its text changes, and for the older forms it stays off.
    list->setFiltered(false);
    // The forms of 2019-01..06 offer every type of their one dictionary.
    if (m_form.olderInsuredRules)
        return;
    // Only C has a filter of its own; other values, including those that come from E3_1, get the
    // second one.
    list->setFilter(Section == QLatin1String("C") ? QStringLiteral(" Sectiune = 'C'")
                                                  : QStringLiteral(" Sectiune = ''"));
    list->setFiltered(true);
}

void TFBOD1122501Velmora::ContractSectionBeforeOpen(ds::DataSet*) { FilterInsuredTypes(QString()); }
void TFBOD1122501Velmora::AsigCBeforeOpen(ds::DataSet*) { FilterInsuredTypes(QStringLiteral("C")); }

// E3_1 can be read only from an active dataset. When it is not active the filter starts without a
// section, and AsigE3SectionChange sets it once the field changes.
void TFBOD1122501Velmora::AsigE3BeforeOpen(ds::DataSet* DataSet)
{
    FilterInsuredTypes(DataSet->isActive() ? DataSet->fieldByName(QStringLiteral("E3_1"))->asString() : QString());
}

void TFBOD1122501Velmora::AsigE3SectionChange(ds::Field* Sender) { FilterInsuredTypes(Sender->asString()); }

// The messages are tied to persons before they are read, so the rows that are opened already carry
// the result. Without both keys there is no declaration to work on.
void TFBOD1122501Velmora::MessagesBeforeOpen(ds::DataSet* DataSet)
{
    const QVariant fg = DataSet->paramByName(QStringLiteral("IdFG")).value;
    const QVariant decl = DataSet->paramByName(QStringLiteral("IdDeclaratie")).value;
    if (fg.isNull() || decl.isNull())
        return;
    AttachMessagesToPersons(fg.toInt(), decl.toInt());
}

// ------------------------------------------------------------------ co-insured while moving

void TFBOD1122501Velmora::AsigBeforeScroll(ds::DataSet*)
{
    // The co-insured rows belong to the person being left, so they are saved or dropped while that
    // person is still current.
    ds::DataSet* co = DataSet(QStringLiteral("AsigCoasigurat"));
    if (!co->isActive())
        return;
    // Posted before the count, or the row still being typed would be missing from changeCount.
    if (co->state() == ds::DataSetState::Edit || co->state() == ds::DataSetState::Insert)
        co->post();
    if (co->changeCount() > 0) {
        if (TranslatedMessageDlg(QStringLiteral("Salvati modificarile referitoare la coasigurati?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes) {
            // On No the dataset is closed without its changes being written, and Abort ends the
            // handler before applyUpdates.
            co->close();
            Abort();
        }
        co->applyUpdates(0);
    }
    co->close();
}

// Closing the dataset keeps the previous person's rows from showing during the wait. Starting a
// running timer begins its 1000 ms again, so quick moves keep pushing the read back.
void TFBOD1122501Velmora::AsigAfterScroll(ds::DataSet*)
{
    m_lastMoveMs = MonotonicMs();
    DataSet(QStringLiteral("AsigCoasigurat"))->close();
    m_tmrReadCoasigurati->start();
}

void TFBOD1122501Velmora::tmrReadCoasiguratiTimer()
{
    // 0.864 s after the last move: moving quickly through the list reads
    // the co-insured persons once, after the user stops.
    if (MonotonicMs() - m_lastMoveMs <= 864)
        return;
    // Stopped before the reload, so a pause leads to a single read; the next move starts the timer
    // again. If there is no current person, nothing is read.
    m_tmrReadCoasigurati->stop();
    if (Asig()->isActive() && !Asig()->isEmpty())
        Reload(QStringLiteral("AsigCoasigurat"), Asig());
}

} // namespace pv

#include "moc_BOD1122501Velmora.cpp"
