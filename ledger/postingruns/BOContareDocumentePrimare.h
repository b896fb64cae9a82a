#pragma once
// Posting runs ("contare"): the user defines a run, fills it with documents
// chosen from the unposted ones, and the database posts (and un-posts) the
// whole run; the screen shows the state, the lines' messages, the run log
// and the notes the run produced.
//
// TFBOContare holds what both kinds of run do; TFBOContareDocumentePrimare
// runs primary documents (_C_ContareDoc, lines by IdDocXDoc) and
// TFBOContareAutomata runs transferred documents (_C_Contare, lines by IdSpatiuS, IdDocumentS, IdTransfer). What
// differs between them is in their resources and in the few virtual steps
// below (the line key, the values a chosen candidate brings, the
// procedures, the refresh after posting).

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/BeforeOpenHook.h"

namespace pv {

class TFilterClientDataset;
class TFFAlegereDocPrimarContare;

class TFBOContare : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;
    ~TFBOContare() override;

    // 1 only while the posted or un-posted run is read again alone.
    int RefreshOnlyCurrent = 0;

    ds::DataSet* DocumenteNecontate() const;
    TFilterClientDataset* FilterNecontate() const;
    ds::DataSet* Log() const;
    ds::DataSet* NoteContabile() const;
    ds::DataSet* GetNota() const;
    ds::DataSet* DocumenteContate() const;

    // The run's state ("Definire", "Contat", ...).
    QString RunState() const;

    // "Adauga Documente": the candidates (through their filter) in the
    // chooser; the rows chosen there become lines.
    virtual void AddDocuments();
    // Appends the candidates' current row as a line unless the run has it
    // already; true when a line was added.
    bool AddCandidate(ds::DataSet* Candidates);
    // "Conteaza": saves the run and posts it.
    virtual void Conteaza();
    // "Deconteaza": un-posts the run; the procedure's return value.
    virtual int Deconteaza();
    void CheckRunNotEmpty();
    // Reads the current run again (alone, after posting or un-posting).
    virtual void RefreshRun();
    void ShowRunLog();
    void ShowRunNotes();
    void ShowPostedDocuments();
    void ShowUnpostedDocuments();
    void ShowLineNote();
    void OpenListedNote();
    // The note of the current line (the first in number, date order);
    // null when the line's document has none.
    QVariant LineNoteId();

    // The chooser, made on first use and kept.
    QWidget* Chooser();
    // The note viewer (TFFNotaContabilaModal), made on first use and kept.
    QDialog* NoteViewer();

    Q_INVOKABLE void MasterBeforeOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE void BOManagerInitializeDictionary();

protected:
    void DataModuleCreate() override;

    // The columns that name a line's document (in the line and in a
    // candidate row).
    virtual QStringList LineKeyFields() const { return {QStringLiteral("IdDocXDoc")}; }
    // The candidate columns a new line copies.
    virtual QStringList CandidateFields() const;
    virtual QString PostProcedure() const { return QStringLiteral("_C_ConteazaDocPrimar"); }
    virtual QString UnpostProcedure() const { return QStringLiteral("_C_DeConteazaPrimare"); }
    virtual QString ChooserClass() const { return QStringLiteral("TFFAlegereDocPrimarContare"); }
    // The parameters of the note of the current line.
    virtual void SetLineNoteParams(ds::DataSet* Nota);
    virtual bool LineNoteModal() const { return true; }
    // The condition of the candidates as structured values for the
    // procedure (primary runs); the transferred run's filter writes its
    // own SELECT.
    virtual void CandidatesBeforeOpen(ds::DataSet& Candidates);
    void ReopenForRun(ds::DataSet* DataSet);
    void ShowNote(const QVariant& IdSpatiu, const QVariant& IdAccountingNote, bool Modal);

private:
    BeforeOpenHook m_candidatesHook;
    QPointer<QWidget> m_chooser;
    QPointer<QDialog> m_noteViewer;
};

// The primary-document run: the base's steps as they stand.
class TFBOContareDocumentePrimare : public TFBOContare {
    Q_OBJECT

public:
    using TFBOContare::TFBOContare;
};

// The transferred-document run.
class TFBOContareAutomata : public TFBOContare {
    Q_OBJECT

public:
    using TFBOContare::TFBOContare;

    void RefreshRun() override;

protected:
    QStringList LineKeyFields() const override
    {
        return {QStringLiteral("IdTransfer"), QStringLiteral("IdSpatiuS"), QStringLiteral("IdDocumentS")};
    }
    QStringList CandidateFields() const override;
    QString PostProcedure() const override { return QStringLiteral("_C_Conteaza"); }
    QString UnpostProcedure() const override { return QStringLiteral("_C_DeConteaza"); }
    QString ChooserClass() const override { return QStringLiteral("TFFAlegereDocumenteContare"); }
    void SetLineNoteParams(ds::DataSet* Nota) override;
    bool LineNoteModal() const override { return false; }
    void CandidatesBeforeOpen(ds::DataSet&) override {}
};

} // namespace pv
