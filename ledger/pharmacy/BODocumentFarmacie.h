#pragma once
// "Incasari Farmacii": a pharmacy collection document gathers, for a
// period, the sales acts of the company's pharmacies (its work points), one
// line per act with the gross sales per VAT rate and what was collected by
// card. "Genereaza NC" writes the accounting notes of its lines through
// the database and finalises the document; a line's note can be viewed or
// deleted (which brings the document back to "In Lucru"); only a cancelled
// document can be deleted.

#include <QPointer>

#include "framework/data/BOMasterDetail.h"

class QDialog;

namespace pv {

class TFBODocumentFarmacie : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The state texts of IsFinalizat: 0 "In Lucru", 1 "Finalizat", -1
    // "Anulat".
    static QString StateText(const QVariant& value);

    void GenerateNotes();
    void ShowLineNote();
    void DeleteLineNote();
    void RefreshLines();
    void DeleteDocument();
    // The note viewer (made on first use and kept).
    QDialog* NoteViewer();

    bool IsFinalised();
    bool CanInsertDetail() override;
    bool CanModifyDetail() override;
    bool CanDeleteDetail() override;
    void AddDetail() override;
    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void MasterBeforePostFarmacie(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforePostFarmacie(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailCalcFieldsFarmacie(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIsFinalizatGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void MasterIsFinalizatSetText(pv::ds::Field* Sender, const QString& Text);

private:
    // 1 when the current line has no note (IsNull(IdAccountingNote, 1)).
    QVariant currentLineNote();
    bool linesEditable(bool needsLines);
    bool m_noRecalc = false;
    QPointer<QDialog> m_noteViewer;
};

} // namespace pv
