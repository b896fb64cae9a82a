#pragma once
// The global data module: the program's one connection, its transactions,
// counters, document numbers and series, dictionary ids and the server's
// clock. Created once at start-up, after the main window.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "framework/data/Translation.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv::report {
struct ReportLayout;
}

namespace pv {

class TFBO;
class TQivClientDataSet;

class TFBCommon : public QObject, public TranslationSource {
    Q_OBJECT
public:
    explicit TFBCommon(QObject* parent = nullptr);
    ~TFBCommon() override;

    // The creation sequence: month and day names, Connect, the session
    // query, the program's formats. Returns false when the user cancelled
    // the choice of database (the program then ends with exit code 0).
    // Errors propagate to the caller (the start-up hands them to the
    // exception hook).
    bool DataModuleCreate();

    // Chooses and opens the database; false only when the chooser is
    // cancelled.
    bool Connect();

    pv::db::Connection* Con() const { return m_con.get(); }

    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    int GetNextId(const QString& Name);
    int GetNextDocNumber(const QString& Name);
    void GetNextDocNumberMax(const QString& Tip, int IdTipDocument, const QDateTime& DataDoc,
                             int IdSerieDocument, QString& Numar);
    void GetDocumentSeries(int IdTipDoc, QString& FormatNr, const QDateTime& DataDoc, int IdSerieDocument,
                           QString& Seria);
    int GetDictionaryId(const QString& Nume);

    // Parts of the open connection's string. For an SQLite file the data
    // source is the file and the catalog its base name.
    QString GetDataSource() const;
    QString GetConnectionUserId() const;
    QString GetConnectionPassword() const;
    QString GetCatalogCaption() const;

    // The server's clock.
    QDateTime ServerTime();
    QDate ServerDate();

    // The session of the connection: its full identity, the short number
    // shown to the user, and the id of its row among the connected users
    // (0 before the login registers it).
    QString SessionId() const;
    qint64 SPID() const { return m_spid; }
    int IdConnection() const { return m_idConnection; }
    void RefreshSessionInfo();

    // Where Databases.xml and Config.xml are looked for (the program's
    // folder unless set) and the command-line arguments (without the program).
    void setProgramDir(const QString& dir) { m_programDir = dir; }
    QString programDir() const;
    void setArguments(const QStringList& args) { m_arguments = args; }

    // The chooser of Databases.xml: gets the names in file order, returns
    // the chosen position or -1 for cancel. Defaults to the chooser window.
    using Chooser = std::function<int(const QStringList& names)>;
    void setChooser(Chooser c) { m_chooser = std::move(c); }

    // Translations (cache of LNG_Translation read once, then _Translate)
    // and the event log (_LOG_Event), for the message routines.
    std::optional<QString> cachedTranslation(const QString& text) override;
    QString serverTranslation(const QString& text) override;
    int logEvent(const QString& message) override;

    // --- reports
    // The folder of the report files: "Rapoarte" in the program's folder.
    QString ReportFolder() const;
    // Prints (DirectPrint: on the printer named PrinterName, empty for the
    // default one) or previews the report file ReportFile of the report
    // folder. ParamNames[i] takes ParamValues[i]; values past the last name
    // are ignored. A text-printer twin (the name with its first ".rpt" made
    // ".xml") in the same folder takes precedence: it is printed with the
    // first two values as location and document id. A missing file raises
    // "Nu exista fisierul raport: <path>"; a connection that does not answer
    // shows "Probleme de conectare la server!" and prints nothing.
    void PrintReport(const QString& ReportFile, const QStringList& ParamNames, const QStringList& ParamValues,
                     bool DirectPrint = false, const QString& PrinterName = QString());
    // The same report written as a PDF file at Folder + FileName (joined as
    // they stand). A text-printer twin is printed instead and no file is
    // written.
    void ExportReportToPdf(const QString& ReportFile, const QStringList& ParamNames,
                           const QStringList& ParamValues, const QString& FileName, const QString& Folder);
    // Hands a text-printer report to the registered class TFPGeneral (its
    // PrintXmlReport(QString, int, int)); the object is freed afterwards,
    // also on an error.
    void PrintTextReport(const QString& XmlFile, int IdSpatiu, int IdDocument);

    // Shows a report preview; by default a modal preview window titled
    // `title`. Tests and headless runs install their own.
    using ReportPreviewer = std::function<void(const report::ReportLayout& layout, const QString& title)>;
    static ReportPreviewer setReportPreviewer(ReportPreviewer previewer);

    // --- shortcut keys of the business forms (0 = none), from ShortCut
    void LoadShortcuts();
    int VK_btnStergeDetaliu = 0;
    int VK_btnVeziDetaliu = 0;
    int VK_btnFiltreaza = 0;
    int VK_btnSalveaza = 0;
    int VK_btnInsert = 0;
    int VK_btnAnuleaza = 0;
    int VK_btnInchide = 0;
    // The key code of one of the seven names above; 0 for another name.
    int ShortcutKey(const QString& name) const;

    // --- the user's custom menu (_CustomMenu): opened for one user; new
    // rows belong to that user. Saving raises any error of the apply.
    TQivClientDataSet* ToolBar() const { return m_toolBar; }
    void OpenCustomMenu(int IdPersoana);
    void SaveCustomMenu();

    // --- business objects shared by several forms; owned here, they live
    // until the program ends.
    QList<TFBO*> SharedBusinessObjects() const;
    // The shared object of the class named `className` (without regard to
    // case), nullptr when none was made yet.
    TFBO* FindSharedBusinessObject(const QString& className) const;
    // Makes `bo` shared: this module becomes its owner.
    void AddSharedBusinessObject(TFBO* bo);

    // The connection string Connect arrived at (holds the password: for the
    // program's own use only).
    QString chosenConnectionString() const { return m_connectionString; }

private:
    QString readConnectionFile(const QString& file) const;
    void applyConfigXml();
    void createCustomMenu();

    std::unique_ptr<pv::db::Connection> m_con;
    std::unique_ptr<pv::db::StoredProc> m_spGetId, m_spNextNrDoc, m_spGetNextMaxDoc, m_spGetSerieDocument;
    std::unique_ptr<pv::db::Query> m_dictionar, m_serverTime, m_translationCache;
    std::unique_ptr<pv::db::StoredProc> m_spTranslate, m_spLogEvent;
    bool m_translationsLoaded = false;
    QHash<QString, QString> m_translations; // lower-cased Original -> EN
    QString m_programDir;
    QStringList m_arguments;
    Chooser m_chooser;
    QString m_connectionString;
    qint64 m_spid = 0;
    int m_idConnection = 0;
    TQivClientDataSet* m_toolBar = nullptr;
};

// The one instance (nullptr before start-up creates it).
TFBCommon* FBCommon();
void setFBCommon(TFBCommon* instance);

// Decodes the text of a connection file: Base64 with '*' as the pad
// character; line breaks and spaces are ignored. Throws EQivException naming
// the file when the text is not Base64.
QString decodeConnectionFileText(const QByteArray& text, const QString& fileName);

// The entries of Databases.xml in file order: (name, connection file).
// Throws EQivException naming the file for XML that is not well formed or
// has no "databases" element.
QList<QPair<QString, QString>> readDatabasesXml(const QString& path);

} // namespace pv
