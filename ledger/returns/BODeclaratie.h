#pragma once
// The header every tax return shares (_C_Declaratie): a new return takes
// its id from the counter "DeclaratieFiscala" and the identification of the
// latest return of its type (never its dates), the period's dates follow
// the period kind, year and month, and the header is checked before it is
// saved. The return's type and what it copies are properties its resource
// sets (ReturnType "394", "300", "390", "100").
//
// Return files: the procedure's rows are the file's lines; the user names
// the file through ReturnFileQuestion (replaceable by tests), and a name
// without the expected extension gets it (the test is case-sensitive, so
// "DECL.XML" becomes "DECL.XML.xml").

#include <QDate>
#include <QStringList>
#include <functional>

#include "framework/data/BOMasterDetail.h"
#include "platform/db/ResultSet.h"

namespace pv {

// Asks for the name of a file to write: caption, filter ("xml file|*.xml"),
// proposed name; empty when the user cancels.
using ReturnFileQuestion = std::function<QString(const QString& filter, const QString& proposed)>;
QString AskReturnFileName(const QString& filter, const QString& proposed);
ReturnFileQuestion SetReturnFileQuestion(ReturnFileQuestion question);

// The period of a return ending with month `month` of `year`: "L" that
// month, "T" the quarter, "S" the half-year, "A" the year ending with it.
// An unknown kind gives an invalid start.
QPair<QDate, QDate> ReturnPeriod(const QString& kind, int year, int month);

// The name a file is written under: `name` + `extension` unless `name`
// already contains the extension (case-sensitive, anywhere).
QString NameWithExtension(const QString& name, const QString& extension);

// The COLUMN1 values of a procedure's rows, first to last: the file's lines.
QStringList ReturnFileLines(const pv::db::ResultSet& rows);
// Writes lines as UTF-8 text, each ended by CR LF; raises on failure.
void WriteReturnFile(const QString& fileName, const QStringList& lines);

class TFBODeclaratie : public TFBOMasterDetail {
    Q_OBJECT
    Q_PROPERTY(QString ReturnType MEMBER ReturnType)

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    QString ReturnType;

    // The columns a new return copies from the latest one of its type.
    virtual QStringList CopiedColumns() const;
    // Sets the type's defaults after the copy.
    virtual void NewReturnDefaults();
    // The lines of a return are the user's to correct at any time, while
    // the header is there and the rights allow changes.
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override;
    void AddDetail() override;
    // StartDate and EndDate from Perioada, Anul and Luna (when all three
    // are set).
    void ComputePeriodDates();
    // Runs a return procedure with @IdDeclaratie of the current header and
    // the given parameters; its rows (and its return value).
    pv::db::ResultSet RunReturnProcedure(const QString& procedure, const QList<QPair<QString, QVariant>>& extra,
                                         int* returnValue = nullptr);

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE virtual void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void MasterPeriodChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterEndDateChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterMonthChange(pv::ds::Field* Sender);
    Q_INVOKABLE void BOManagerInitializeDictionary();

protected:
    void requireText(const char* field, const QString& message);
    bool m_settingDates = false;
};

} // namespace pv
