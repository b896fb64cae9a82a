#pragma once
// Documents of a user-defined type (TFBODocCustom): a document keeps the
// version it was made with; opening it reads that version's fields and
// builds the statements of its header and lines from them; a new document
// takes the type's current version. A confirmed document is posted by its
// version's posting procedure inside the save (_C_Contare_DocumentC, which
// also takes the notes back off a document no longer confirmed).
//
// Field codes become column names only after they are checked again
// (ledger::CustomFieldColumn); a lookup's list is read through the
// ledger's catalogue-checked lookup reader, its condition never being run
// as a statement text.

#include <QHash>
#include <QList>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TQivClientDataSet;

struct CustomField {
    int idField = 0;
    QString nume, cod, tip;
    int lungime = 0;
    int lookupId = 0;
    bool multiplu = false, mandatory = false;
};

class TFBODocCustom : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* Document() const;
    TQivClientDataSet* Linii() const;

    int TipDocumentCustom() const { return m_tip; }
    int Version() const { return m_version; }
    QString ProceduraContare() const { return m_procedura; }
    const QList<CustomField>& Fields() const { return m_fields; }
    // The statements built for the version (insert, update, delete of the
    // document and of its lines), for what the version's fields give.
    QString DocumentInsertSQL() const { return m_docInsert; }
    QString LineInsertSQL() const { return m_lineInsert; }

    void SetTipDocumentCustom(int IdTipDocumentCustom);
    void LoadVersion(int Version);
    void LoadCurrentVersion();
    void BuildDocumentSQL(const QString& Version);
    void OpenMaster();
    void OpenDetail();
    void PrepareMasterFields();
    void PrepareDetailFields();
    // The mask date and date-time columns are typed through (the fields'
    // "EditMask", the framework's form).
    static inline const QString DateEditMask = QStringLiteral("!99/99/0000;1;_");
    static void SetDateMasks(ds::DataSet* d);
    // The lookup list of a field: key and shown text, in order.
    QList<QPair<QVariant, QVariant>> LookupRows(int LookupId);
    // The lines take changes while the document is neither cancelled nor
    // confirmed.
    bool LinesEditable();
    // Deletes the list's current document with its header, lines, values
    // and notes, in one transaction.
    void DeleteDocument();

    void BeforeGoToDetail() override;
    void AddMaster() override;
    bool CanInsertDetail() override;
    bool CanModifyDetail() override;
    bool CanDeleteDetail() override;
    void AddDetail() override;
    void DeleteDetail() override;
    void DeleteMaster() override;
    void BeforeUpdates() override;
    void AfterUpdatesTran() override;
    void AfterUpdates() override;

    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void DocumentsRefreshData();
    Q_INVOKABLE void DocumentBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void LiniiAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void LiniiBeforePost(pv::ds::DataSet* DataSet);

private:
    int m_tip = 0;
    int m_version = 0;
    int m_idDocumentC = 0;
    int m_idTipDocument = 0;
    QString m_procedura;
    QList<CustomField> m_fields;
    QString m_docSelect, m_docInsert, m_docUpdate, m_lineSelect, m_lineInsert, m_lineUpdate, m_lineDelete;
    QHash<int, QList<QPair<QVariant, QVariant>>> m_lookups;
    void checkRequired(ds::DataSet* d, bool multiplu);
    void reopen(TQivClientDataSet* d, const QString& sql, const QString& insert, const QString& update,
                const QString& remove, int id);
};

} // namespace pv
