/*
 * Holds the program's database connection and the procedures and queries that run on it: ids,
 * document numbers, series, translations, server time and the event log. DataModuleCreate is the
 * start: it calls Connect, which chooses a connection string, opens it and applies Config.xml,
 * then reads the session numbers, formats and shortcuts. The constructor registers callbacks
 * through which the data layer and the forms reach this object, and the destructor withdraws them.
 * The procedures keep their parameter sets between calls, so each method sets its inputs afresh
 * before running one.
 */
#include "shell/FBCommon.h"

#include <QCoreApplication>
#include <QLabel>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "database/Schema.h"
#include "framework/forms/AboutBox.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/FormHostServices.h"
#include "platform/db/Procedures.h"
#include "platform/format/FormatSettings.h"
#include "shell/FAlegereSocietate.h"
#include "shell/MainWindowHost.h"

namespace pv {

using pv::db::Connection;
using pv::db::FieldType;
using pv::db::ParamDirection;

namespace {

// Returning the pointer by reference lets the getter and the setter share one slot. Nothing here
// owns the object; the destructor empties the slot if it still points to it.
TFBCommon*& instance()
{
    static TFBCommon* p = nullptr;
    return p;
}

// May stay null, as in a run without a main window; the code below tests it before each use.
MainWindowHost*& hostInstance()
{
    static MainWindowHost* h = nullptr;
    return h;
}

// "Key=value;" as the connection reports it: the text after the key up to
// the next ';'.
QString connectionPart(const Connection* con, const QString& key)
{
    if (!con)
        return QString();
    return con->connectionString().value(key);
}

// Databases.xml and Config.xml are a few lines: a larger or deeper file is
// refused before it is parsed (a document nested a hundred thousand levels
// deep would keep the start-up busy for minutes).
constexpr qint64 MaxStartupXmlBytes = 1024 * 1024;
// The root counts as level 1, so 32 nested elements pass and the 33rd is refused.
constexpr int MaxStartupXmlDepth = 32;

// Checks run from cheap to costly: reported size, bytes really read, nesting depth, and only then
// the DOM parse that builds the whole tree. Each failure leaves through RaiseError with a message
// naming the file.
QDomDocument loadXml(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(shown, f.errorString()));
    if (f.size() > MaxStartupXmlBytes)
        RaiseError(QStringLiteral("Fisierul %1 are %2 octeti; sunt acceptati cel mult %3")
                       .arg(shown)
                       .arg(f.size())
                       .arg(MaxStartupXmlBytes));
    // One byte more than the limit is asked for, because size() can be out of date or 0 for some
    // kinds of file. A file of exactly 1048576 bytes passes.
    const QByteArray bytes = f.read(MaxStartupXmlBytes + 1);
    if (bytes.size() > MaxStartupXmlBytes)
        RaiseError(QStringLiteral("Fisierul %1 are mai mult de %2 octeti").arg(shown).arg(MaxStartupXmlBytes));
    {
        // The stream reader builds no tree, so depth costs little here. A syntax error merely ends
        // the loop; setContent below reports it.
        QXmlStreamReader depthCheck(bytes);
        int depth = 0;
        while (!depthCheck.atEnd() && !depthCheck.hasError()) {
            const auto token = depthCheck.readNext();
            if (token == QXmlStreamReader::StartElement && ++depth > MaxStartupXmlDepth)
                RaiseError(QStringLiteral("Fisierul %1 are elemente imbricate pe mai mult de %2 niveluri (linia %3)")
                               .arg(shown)
                               .arg(MaxStartupXmlDepth)
                               .arg(depthCheck.lineNumber()));
            else if (token == QXmlStreamReader::EndElement)
                --depth;
        }
    }
    QDomDocument doc;
    const auto result = doc.setContent(bytes);
    if (!result) {
        QString msg;
        int line = 0, column = 0;
        // The text is parsed a second time, on failure only, to get the message, line and column.
        doc.setContent(bytes, &msg, &line, &column);
        RaiseError(QStringLiteral("Fisierul %1 nu este XML corect (linia %2, coloana %3): %4")
                       .arg(shown)
                       .arg(line)
                       .arg(column)
                       .arg(msg));
    }
    return doc;
}

} // namespace

TFBCommon* FBCommon()
{
    return instance();
}

void setFBCommon(TFBCommon* p)
{
    instance() = p;
}

MainWindowHost* mainWindowHost()
{
    return hostInstance();
}

void setMainWindowHost(MainWindowHost* host)
{
    hostInstance() = host;
}

// The file's text may be wrapped over lines and use '*' for the Base64 padding '=': "QUI*" is read
// as "QUI=", which decodes to "AB". An invalid or empty text raises an error.
QString decodeConnectionFileText(const QByteArray& text, const QString& fileName)
{
    QByteArray b;
    b.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        b.append(c == '*' ? '=' : c);
    }
    // Strict decoding would refuse the three bytes of a UTF-8 byte order mark.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    const auto decoded = QByteArray::fromBase64Encoding(b, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || b.isEmpty())
        RaiseError(QStringLiteral("Fisierul de conexiune %1 nu contine un text Base64 valid")
                       .arg(QDir::toNativeSeparators(fileName)));
    return QString::fromUtf8(*decoded).trimmed();
}

// The root's name is compared without regard to case, and its child elements are taken in file
// order whatever their tag. A missing attribute gives an empty string, not an error.
QList<QPair<QString, QString>> readDatabasesXml(const QString& path)
{
    const QDomDocument doc = loadXml(path);
    const QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName().compare(QLatin1String("databases"), Qt::CaseInsensitive) != 0)
        RaiseError(QStringLiteral("Fisierul %1 nu are elementul databases")
                       .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    QList<QPair<QString, QString>> out;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append({e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("con"))});
    return out;
}

// Builds the objects and registers the callbacks but does not open the connection, so methods that
// query the server need a successful Connect first.
TFBCommon::TFBCommon(QObject* parent) : QObject(parent), m_con(std::make_unique<Connection>())
{
    setObjectName(QStringLiteral("FBCommon"));
    m_con->setObjectName(QStringLiteral("Con"));
    m_con->setCommandTimeout(30000);
    // Each procedure is built on the raw pointer m_con.get(), so Connect closes and reopens this
    // one object; replacing it would leave them on a dead connection.
    auto proc = [this](const char* objName, const char* procName, int timeout) {
        auto sp = std::make_unique<pv::db::StoredProc>(m_con.get());
        sp->setObjectName(QString::fromLatin1(objName));
        sp->setCommandTimeout(timeout);
        sp->setProcedureName(QString::fromLatin1(procName));
        return sp;
    };
    m_spGetId = proc("spGetId", "_GetNextId", 30000);
    m_spNextNrDoc = proc("spNextNrDoc", "_GetNextNrDoc", 300);
    m_spGetNextMaxDoc = proc("spGetNextMaxDoc", "_GetNextNrDocMax", 300);
    m_spGetSerieDocument = proc("spGetSerieDocument", "_GetSerieDocument", 300);
    m_spTranslate = proc("spTranslate", "_Translate", 30000);
    m_spLogEvent = proc("spLogEvent", "_LOG_Event", 30000);
    m_translationCache = std::make_unique<pv::db::Query>(m_con.get());
    m_translationCache->setObjectName(QStringLiteral("TranslationCache"));
    // Rows without an English text are left out, so they count as not cached.
    m_translationCache->setSql(QStringLiteral("select Original, EN\nfrom LNG_Translation\nwhere EN is not null"));
    m_dictionar = std::make_unique<pv::db::Query>(m_con.get());
    m_dictionar->setObjectName(QStringLiteral("Dictionar"));
    m_dictionar->setSql(QStringLiteral("select IdDic, Nume from _Dictionar where Nume = :Dictionar"));
    m_serverTime = std::make_unique<pv::db::Query>(m_con.get());
    m_serverTime->setObjectName(QStringLiteral("ServerTime"));
    m_serverTime->setSql(QStringLiteral("select getdate() as  sysdate"));
    createCustomMenu();
    // The free counter routines of the data layer reach the counters here.
    RegisterCounterService(this, CounterService{
        [this](const QString& name) { return GetNextId(name); },
        [this](const QString& name) { return GetNextDocNumber(name); },
        [this](const QString& tip, int idTip, const QDateTime& data, int idSerie, QString& numar) {
            GetNextDocNumberMax(tip, idTip, data, idSerie, numar);
        },
        [this] { return m_con.get(); },
        [this](const QString& name, int count) {
            pv::db::Params p;
            p.set(QStringLiteral("@Nume"), name);
            p.set(QStringLiteral("@NextId"), 0);
            p.set(QStringLiteral("@Count"), count);
            m_con->callProcedure(QStringLiteral("_GetNextIds"), p);
            return p.byName(QStringLiteral("@NextId")).value.toInt();
        }});
    // Business objects and forms print reports and read the shortcut keys
    // through the data layer's service.
    DataModuleService service;
    service.printReport = [this](const QString& file, const QStringList& names, const QStringList& values,
                                 bool direct, const QString& printer) {
        PrintReport(file, names, values, direct, printer);
    };
    service.reportFolder = [this] { return ReportFolder(); };
    service.programFolder = [this] { return programDir(); };
    service.shortcutKey = [this](const QString& name) { return ShortcutKey(name); };
    RegisterDataModuleService(this, std::move(service));
    // The business objects that several forms share belong to this module.
    FormHostServices host;
    host.sharedOwner = this;
    RegisterFormHostServices(this, std::move(host));
}

TFBCommon::~TFBCommon()
{
    // The callbacks hold a raw this, so they are withdrawn before the members they use are
    // destroyed.
    UnregisterCounterService(this);
    UnregisterDataModuleService(this);
    UnregisterFormHostServices(this);
    if (instance() == this)
        instance() = nullptr;
    if (translationSource() == this)
        setTranslationSource(nullptr);
}

QString TFBCommon::programDir() const
{
    if (!m_programDir.isEmpty())
        return m_programDir;
    return QCoreApplication::applicationDirPath();
}

// Gives false when the user leaves the company chooser; other failures arrive as exceptions. The
// order matters: translations and session numbers are read through the open connection, so they
// follow Connect.
bool TFBCommon::DataModuleCreate()
{
    applyRomanianNames();
    if (!Connect())
        return false;
    // From now on texts are translated and events logged through this module.
    setTranslationSource(this);
    RefreshSessionInfo();
    // Connect has just set panel 1 to source and catalog, so "SRV(Firma)" becomes "SRV(Firma) -
    // 57" for session 57.
    if (MainWindowHost* host = mainWindowHost())
        host->setStatusPanel(1, host->statusPanel(1) + QStringLiteral(" - ") + QString::number(m_spid));
    if (AboutBox)
        AboutBox->lbSPID->setText(QString::number(m_spid));
    applyProgramFormats();
    LoadShortcuts();
    return true;
}

QString TFBCommon::readConnectionFile(const QString& file) const
{
    // Used as written: a relative name is taken from the current directory.
    // Messages name it with its folder.
    const QString path = QFileInfo(file).absoluteFilePath();
    QFile f(path);
    if (!f.exists())
        RaiseError(QStringLiteral("Fisierul de conexiune %1 nu exista").arg(QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Fisierul de conexiune %1 nu poate fi citit: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // One line of Base64: anything much longer is not a connection file.
    constexpr qint64 MaxConnectionFileBytes = 64 * 1024;
    // Reading one byte past 65536 tells an oversized file from one that just fits, without loading
    // the rest.
    const QByteArray text = f.read(MaxConnectionFileBytes + 1);
    if (text.size() > MaxConnectionFileBytes)
        RaiseError(QStringLiteral("Fisierul de conexiune %1 are mai mult de %2 octeti")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(MaxConnectionFileBytes));
    return decodeConnectionFileText(text, path);
}

// Sources in order: the first program argument, Databases.xml in the program folder, then
// Conn.udl. False means no company was chosen, and the connection then stays closed; a failure to
// read or open raises an error.
bool TFBCommon::Connect()
{
    const QString dir = programDir();
    // The cache belongs to the database being left, so it is dropped with the connection;
    // otherwise the next company would get the old one's texts.
    m_con->close();
    m_translationsLoaded = false;
    m_translations.clear();
    QString connectionString;
    const QString databasesXml = QDir(dir).filePath(QStringLiteral("Databases.xml"));
    if (!m_arguments.isEmpty()) {
        // A data-link file: a relative name from the current directory, an
        // absolute one as it is.
        const QString file = QFileInfo(m_arguments.first()).absoluteFilePath();
        // The path is quoted because ';' separates the parts of a connection string and may occur
        // in a file name.
        connectionString = QStringLiteral("FILE NAME=") + pv::db::ConnectionString::quoteValue(file);
    } else if (QFileInfo::exists(databasesXml)) {
        const auto entries = readDatabasesXml(databasesXml);
        if (entries.isEmpty())
            RaiseError(QStringLiteral("Fisierul %1 nu contine nicio baza de date").arg(QDir::toNativeSeparators(databasesXml)));
        int chosen = -1;
        if (entries.size() == 1) {
            chosen = 0;
        } else {
            QStringList names;
            for (const auto& e : entries)
                names << e.first;
            // m_chooser, if set, answers instead of the dialog. Both must give a position in
            // entries, not a row of the sorted list, because it is used as an index below.
            chosen = m_chooser ? m_chooser(names) : TFFAlegereSocietate::choose(names);
            if (chosen < 0 || chosen >= entries.size())
                return false;
        }
        connectionString = readConnectionFile(entries[chosen].second);
    } else {
        connectionString = QStringLiteral("FILE NAME=.\\Conn.udl");
    }
    try {
        m_con->open(connectionString);
        // A database made by a newer build would be read and written with
        // this build's idea of its tables.
        pv::database::refuseNewerSchema(*m_con);
    } catch (const pv::db::DbError& e) {
        // An open connection here means open() worked and the error came after it, so the message
        // names the database. This has to be asked before close().
        const QString what = m_con->isOpen() ? QStringLiteral("The database %1 cannot be used: ").arg(m_con->describe()) : QString();
        m_con->close();
        // Not through the translation: it reads its table through the
        // connection that has just failed (a second Connect has one set).
        throw EQivException(what + e.message());
    }
    m_connectionString = m_con->connectionString().text();

    MainWindowHost* host = mainWindowHost();
    if (host)
        host->setStatusPanel(1, GetDataSource() + GetCatalogCaption());
    applyConfigXml();
    return true;
}

// Puts a title and a caption on the main window. With no Config.xml a built-in name is used; with
// one, each element is optional and an absent one leaves its text as it was.
void TFBCommon::applyConfigXml()
{
    MainWindowHost* host = mainWindowHost();
    const QString configXml = QDir(programDir()).filePath(QStringLiteral("Config.xml"));
    if (!QFileInfo::exists(configXml)) {
        if (host) {
            host->setApplicationTitle(QStringLiteral("Porvento Salvenorika"));
            host->setCaption(QStringLiteral("Porvento Salvenorika ") + host->caption());
        }
        return;
    }
    // Loaded even without a host, so a malformed file raises an error in that case too.
    const QDomDocument doc = loadXml(configXml);
    QDomElement config = doc.documentElement();
    // A root with another name leaves config null, and the method ends without touching the
    // window.
    if (config.tagName().compare(QLatin1String("config"), Qt::CaseInsensitive) != 0)
        config = doc.firstChildElement(QStringLiteral("config"));
    if (config.isNull() || !host)
        return;
    const QDomElement title = config.firstChildElement(QStringLiteral("title"));
    if (!title.isNull())
        host->setApplicationTitle(title.attribute(QStringLiteral("name")));
    const QDomElement caption = config.firstChildElement(QStringLiteral("caption"));
    // The name goes before the present caption: "Firma" and "Contabilitate" give "Firma
    // Contabilitate".
    if (!caption.isNull())
        host->setCaption(caption.attribute(QStringLiteral("name")) + QLatin1Char(' ') + host->caption());
}

int TFBCommon::BeginTrans()
{
    return m_con->beginTrans();
}

void TFBCommon::CommitTrans()
{
    m_con->commitTrans();
}

void TFBCommon::RollbackTrans()
{
    m_con->rollbackTrans();
}

int TFBCommon::GetNextId(const QString& Name)
{
    auto& p = m_spGetId->params();
    p.set(QStringLiteral("@Nume"), Name);
    // Cleared before the call because the parameter set keeps the last id; a procedure that set
    // nothing would otherwise hand out the same id twice.
    p.set(QStringLiteral("@NextId"), 0);
    m_spGetId->execProc();
    const int id = p.value(QStringLiteral("@NextId")).toInt();
    if (id == 0)
        RaiseError(QString::asprintf("Cannot generate Id for %s", Name.toUtf8().constData()));
    return id;
}

int TFBCommon::GetNextDocNumber(const QString& Name)
{
    auto& p = m_spNextNrDoc->params();
    p.set(QStringLiteral("@Nume"), Name);
    m_spNextNrDoc->execProc();
    return p.value(QStringLiteral("@NextId")).toInt();
}

void TFBCommon::GetNextDocNumberMax(const QString& Tip, int IdTipDocument, const QDateTime& DataDoc,
                                    int IdSerieDocument, QString& Numar)
{
    // Stands as the answer when the procedure gives no row or a NULL number.
    Numar = QStringLiteral("1");
    m_spGetNextMaxDoc->close();
    auto& p = m_spGetNextMaxDoc->params();
    p.set(QStringLiteral("@Tip"), Tip);
    p.set(QStringLiteral("@IdTipDocument"), IdTipDocument);
    p.set(QStringLiteral("@IdSerieDocument"), IdSerieDocument);
    // A zero date (none given) goes to the server as NULL.
    const bool zero = !DataDoc.isValid() || DataDoc.date() == QDate(1899, 12, 30);
    p.set(QStringLiteral("@DataDoc"), zero ? QVariant() : QVariant(DataDoc));
    m_spGetNextMaxDoc->openProc();
    if (!m_spGetNextMaxDoc->eof()) {
        const QVariant v = m_spGetNextMaxDoc->value(QStringLiteral("Numar"));
        if (!v.isNull())
            Numar = v.toString();
    }
    m_spGetNextMaxDoc->close();
}

void TFBCommon::GetDocumentSeries(int IdTipDoc, QString& FormatNr, const QDateTime& DataDoc, int IdSerieDocument,
                                  QString& Seria)
{
    Seria.clear();
    m_spGetSerieDocument->close();
    auto& p = m_spGetSerieDocument->params();
    p.set(QStringLiteral("@DataDoc"), DataDoc.isValid() ? QVariant(DataDoc) : QVariant());
    p.set(QStringLiteral("@IdTipDoc"), IdTipDoc);
    p.set(QStringLiteral("@IdSerieDocument"), IdSerieDocument);
    m_spGetSerieDocument->openProc();
    // Set after openProc: if that call fails, FormatNr keeps the caller's value, while Seria is
    // already empty.
    FormatNr = QStringLiteral("%d");
    if (!m_spGetSerieDocument->eof()) {
        const QVariant f = m_spGetSerieDocument->value(QStringLiteral("FormatNr"));
        if (!f.isNull())
            FormatNr = f.toString();
        const QVariant s = m_spGetSerieDocument->value(QStringLiteral("Seria"));
        if (!s.isNull())
            Seria = s.toString();
    }
    m_spGetSerieDocument->close();
}

int TFBCommon::GetDictionaryId(const QString& Nume)
{
    m_dictionar->close();
    m_dictionar->params().set(QStringLiteral("Dictionar"), Nume);
    m_dictionar->open();
    if (m_dictionar->eof()) {
        // RaiseError leaves the method, so the query is closed first.
        m_dictionar->close();
        RaiseError(QStringLiteral("Nu exista dictionarul ") + Nume);
    }
    const int id = m_dictionar->value(QStringLiteral("IdDic")).toInt();
    m_dictionar->close();
    return id;
}

QString TFBCommon::GetDataSource() const
{
    return connectionPart(m_con.get(), QStringLiteral("Data Source"));
}

QString TFBCommon::GetConnectionUserId() const
{
    return connectionPart(m_con.get(), QStringLiteral("User ID"));
}

QString TFBCommon::GetConnectionPassword() const
{
    return connectionPart(m_con.get(), QStringLiteral("Password"));
}

QString TFBCommon::GetCatalogCaption() const
{
    QString catalog = connectionPart(m_con.get(), QStringLiteral("Initial Catalog"));
    // A SQLite database has no Initial Catalog, so the file name without its last extension stands
    // in: firma.2024.db gives "(firma.2024)". Without either, the result is "()".
    if (catalog.isEmpty() && m_con && m_con->engine() == pv::db::Engine::SQLite && m_con->isOpen())
        catalog = QFileInfo(GetDataSource()).completeBaseName();
    return QLatin1Char('(') + catalog + QLatin1Char(')');
}

QDateTime TFBCommon::ServerTime()
{
    m_serverTime->close();
    m_serverTime->open();
    const QDateTime t = pv::db::convertValue(m_serverTime->value(QStringLiteral("sysdate")),
                                             pv::db::FieldType::DateTime)
                            .toDateTime();
    m_serverTime->close();
    return t;
}

QDate TFBCommon::ServerDate()
{
    // Asks the server each time; code that needs both date and time should take them from one
    // ServerTime call, or the two may fall on either side of midnight.
    return ServerTime().date();
}

QString TFBCommon::SessionId() const
{
    return m_con->sessionId();
}

void TFBCommon::RefreshSessionInfo()
{
    m_spid = m_con->sessionNumber();
    // Stays 0 when the table is missing, has no row for this session or holds NULL.
    m_idConnection = 0;
    if (m_con->tableExists(QStringLiteral("_ConnectedUsers"))) {
        const QVariant id = m_con->scalar(
            QStringLiteral("select IdConnection from _ConnectedUsers where SessionId = :SessionId"),
            pv::db::params({{QStringLiteral("SessionId"), m_con->sessionId()}}));
        m_idConnection = id.isNull() ? 0 : id.toInt();
    }
}

std::optional<QString> TFBCommon::cachedTranslation(const QString& text)
{
    // A flag, not an empty map, records the load, so a table without rows is not read again each
    // time.
    if (!m_translationsLoaded) {
        // Read once; rows added later are seen after the next connect.
        m_translationCache->open();
        while (!m_translationCache->eof()) {
            const QString original = m_translationCache->value(0).toString().toLower();
            // Keys are lower-cased and the first row read wins: with "Cont" before "CONT", the
            // text of "Cont" serves both.
            if (!m_translations.contains(original))
                m_translations.insert(original, m_translationCache->value(1).toString());
            m_translationCache->next();
        }
        m_translationCache->close();
        // Reached after a complete read; an error on the way leaves it false, and the next call
        // starts again.
        m_translationsLoaded = true;
    }
    const auto it = m_translations.constFind(text.toLower());
    // nullopt says the text is not in the cache, which differs from a stored empty translation.
    if (it == m_translations.constEnd())
        return std::nullopt;
    return it.value();
}

QString TFBCommon::serverTranslation(const QString& text)
{
    m_spTranslate->close();
    m_spTranslate->params().set(QStringLiteral("@Mesaj"), text);
    m_spTranslate->openProc();
    const QString answer = m_spTranslate->eof() ? QString() : m_spTranslate->value(QStringLiteral("Translated")).toString();
    m_spTranslate->close();
    return answer;
}

int TFBCommon::logEvent(const QString& message)
{
    m_spLogEvent->params().set(QStringLiteral("@Message"), message);
    m_spLogEvent->execProc();
    // @id is an output of the procedure, read from the parameter set after the run.
    return m_spLogEvent->params().value(QStringLiteral("@id")).toInt();
}

} // namespace pv

#include "moc_FBCommon.cpp"
