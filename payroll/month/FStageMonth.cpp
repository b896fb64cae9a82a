/*
 * Builds the month header that the stage screens share and keeps its controls in step with the
 * month's state. BuildStageHeader must run first, with the stage's own flag and comment fields;
 * AddButton can then append further buttons to the row it made. Clicks reach the TFBOStageMonth
 * object behind BO, and ActionList1Update sets the controls from that object's MonthClosed and
 * StageEditable together with RightsLevel.
 */
#include "payroll/month/FStageMonth.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/forms/FBaseForm.h"
#include "payroll/month/MonthStage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFStageMonth::TFFStageMonth(QObject* owner) : TFFMasterDetail(owner) {}

TFBOStageMonth* TFFStageMonth::Stage() const { return qobject_cast<TFBOStageMonth*>(BO); }

void TFFStageMonth::BuildStageHeader(const QString& FlagField, const QString& CommentField, const QString& FetchGroup)
{
    QWidget* page = PagePanel(pnlDetaliuMaster());
    auto* box = new QVBoxLayout(page);
    auto* head = new QFormLayout;
    box->addLayout(head);
    auto text = [this, page](const char* field) {
        auto* t = new wdg::DBText(page);
        t->setDataSource(dsMaster());
        t->setDataField(QString::fromLatin1(field));
        return t;
    };
    head->addRow(QStringLiteral("Firma"), text("Firma"));
    head->addRow(QStringLiteral("An"), text("An"));
    head->addRow(QStringLiteral("Luna"), text("Luna"));
    m_finalizat = new wdg::DBCheckBox(page);
    m_finalizat->setObjectName(QStringLiteral("chkFinalizat"));
    m_finalizat->setText(QStringLiteral("Finalizeaza"));
    m_finalizat->setDataSource(dsMaster());
    m_finalizat->setDataField(FlagField);
    // The box writes 1 or 0 into the flag field, the same field in which the object's
    // StageEditable takes 0 as not finalised.
    m_finalizat->setValueChecked(QStringLiteral("1"));
    m_finalizat->setValueUnchecked(QStringLiteral("0"));
    head->addRow(QString(), m_finalizat);
    m_comment = new wdg::DBEdit(page);
    m_comment->setObjectName(QStringLiteral("edtComentariu"));
    m_comment->setDataSource(dsMaster());
    m_comment->setDataField(CommentField);
    head->addRow(QStringLiteral("Comentariu"), m_comment);

    auto* group = new QGroupBox(FetchGroup, page);
    // Set before the first AddButton call, which finds the group box as this layout's parent
    // widget and puts the new button inside it.
    m_buttons = new QHBoxLayout(group);
    box->addWidget(group);
    // Stage() is asked at the click rather than here, so the header can be built before the form
    // has its object.
    m_fetchAll = AddButton(QStringLiteral("Toti angajatii"), [this] { Stage()->FetchAll(); });
    m_fetchMissing = AddButton(QStringLiteral("Angajatii lipsa"), [this] { Stage()->FetchMissing(); });
    m_fetchCurrent = AddButton(QStringLiteral("Angajat poz. curenta"), [this] { Stage()->FetchCurrent(); });
}

QPushButton* TFFStageMonth::AddButton(const QString& Caption, std::function<void()> Handler)
{
    auto* b = new QPushButton(Caption, m_buttons->parentWidget());
    m_buttons->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, this, [Handler] { RunShowingErrors(Handler); });
    return b;
}

void TFFStageMonth::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOStageMonth* s = Stage();
    // A stage whose month has a note offers "Nota contabila" over the list
    // and the month alike.
    if (s && !s->NoteKind().isEmpty() && acNotaMaster())
        acNotaMaster()->setVisible(true);
    // The header's controls are made together, so a null m_finalizat means that none of them
    // exists yet.
    if (!s || !m_finalizat)
        return;
    const bool closed = s->MonthClosed();
    const bool editable = s->StageEditable() && RightsLevel > 0;
    // The box follows MonthClosed and not StageEditable: under the base rule a ticked box makes
    // the stage not editable, and tied to that it could never be unticked again. With an open
    // month, flag 1 and RightsLevel 1, the box stays usable while the comment, grid and fetch
    // buttons are off.
    m_finalizat->setReadOnly(closed || RightsLevel <= 0);
    m_comment->setReadOnly(!editable);
    if (DBGrid2())
        DBGrid2()->setReadOnly(!editable);
    for (QPushButton* b : {m_fetchAll, m_fetchMissing, m_fetchCurrent})
        b->setEnabled(editable);
}

} // namespace pv

#include "moc_FStageMonth.cpp"
