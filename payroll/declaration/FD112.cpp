/*
 * Builds the page of a D112 declaration and keeps its correction controls in step with the current
 * row. The month, signer and period editors are bound to the master dataset, while the check box
 * and the radio group are handled by hand: clicks write the fields, and ShowCorrection reads them
 * back when the data changes. The two buttons go through Generate, which hands the work to the
 * business object. Handlers run inside RunShowingErrors, so what they throw ends there.
 */
#include "payroll/declaration/FD112.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/data/Resource.h"
#include "payroll/declaration/BOD112.h"
#include "payroll/month/FStageMonth.h"
#include "platform/widgets/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFD112::TFFD112(QObject* owner) : TFFMasterDetail(owner)
{
    QWidget* page = PagePanel(pnlDetaliuMaster());
    auto* form = new QFormLayout(page);
    auto* month = new wdg::DBLookupCombo(page);
    month->setObjectName(QStringLiteral("cbLunaSalariala"));
    month->setDataSource(dsMaster());
    month->setDataField(QStringLiteral("LunaSalariala"));
    form->addRow(QStringLiteral("Luna salariala"), month);
    auto* an = new wdg::DBEdit(page);
    an->setObjectName(QStringLiteral("edtAn"));
    an->setDataSource(dsMaster());
    an->setDataField(QStringLiteral("An"));
    auto* luna = new wdg::DBComboBox(page);
    luna->setObjectName(QStringLiteral("cbLuna"));
    luna->setDataSource(dsMaster());
    luna->setDataField(QStringLiteral("Luna"));
    QStringList months;
    for (int i = 1; i <= 12; ++i)
        months << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    // The items are "01" to "12", the same two-digit text that LunaGetText produces, so a stored 5
    // and the item "05" read alike.
    luna->setItems(months);
    auto* period = new QHBoxLayout;
    period->addWidget(an);
    period->addWidget(luna);
    form->addRow(QStringLiteral("An / Luna"), period);
    for (const auto& [field, caption] : {std::pair{"nume_declar", "Nume"}, std::pair{"prenume_declar", "Prenume"},
                                         std::pair{"functie_declar", "Functie"}}) {
        auto* e = new wdg::DBEdit(page);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
        e->setDataSource(dsMaster());
        e->setDataField(QString::fromLatin1(field));
        form->addRow(QString::fromLatin1(caption), e);
    }

    chkRectificativa = new QCheckBox(QStringLiteral("Rectificativa"), page);
    chkRectificativa->setObjectName(QStringLiteral("chkRectificativa"));
    form->addRow(QString(), chkRectificativa);
    rgRectificativa = new QGroupBox(QStringLiteral("Declaratie rectificativa "), page);
    rgRectificativa->setObjectName(QStringLiteral("rgRectificativa"));
    rgButtons = new QButtonGroup(this);
    auto* radios = new QVBoxLayout(rgRectificativa);
    const char* kinds[] = {"-", "urmare a unei H.J. def. si irev.", "urmare a unei inspectii fiscale"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(kinds[i]), rgRectificativa);
        r->setObjectName(QStringLiteral("rbRectificativa%1").arg(i + 1));
        // The button's id is the value stored in IdTipDeclaratieRectificativa: 1, 2 or 3. Zero is
        // left without a button and stands for a declaration that corrects nothing.
        rgButtons->addButton(r, i + 1);
        radios->addWidget(r);
    }
    form->addRow(rgRectificativa);

    btnRefresh = new QPushButton(QStringLiteral("Refresh date"), page);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnSalveazaXml = new QPushButton(QStringLiteral("Salveaza XML"), page);
    btnSalveazaXml->setObjectName(QStringLiteral("btnSalveazaXml"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRefresh);
    buttons->addWidget(btnSalveazaXml);
    buttons->addStretch(1);
    form->addRow(buttons);

    // The signal is clicked and not toggled, because ShowCorrection calls setChecked and that must
    // not write back into the dataset.
    connect(chkRectificativa, &QCheckBox::clicked, this, [this] { RunShowingErrors([this] { chkRectificativaClick(); }); });
    connect(rgButtons, &QButtonGroup::idClicked, this, [this](int id) {
        RunShowingErrors([&] {
            ds::DataSet* m = BO ? BOD112()->Master() : nullptr;
            if (!m || m_showing)
                return;
            // The radio buttons are not data-bound, so the row has to be put in edit here before
            // its field can be written.
            if (m->state() == ds::DataSetState::Browse)
                m->edit();
            m->fieldByName(QStringLiteral("IdTipDeclaratieRectificativa"))->setValue(id);
        });
    });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { btnRefreshClick(); }); });
    connect(btnSalveazaXml, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { btnSalveazaXmlClick(); }); });
    connect(dsMaster(), &wdg::DataSource::dataChanged, this, [this] { ShowCorrection(); });
    LoadClassResource(this, &staticMetaObject);
}

void TFFD112::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (DBGrid2())
        DBGrid2()->setReadOnly(true);
    // The lookup of the salary month needs its list open; a list that is already open keeps its
    // rows and position.
    if (BO)
        if (auto* months = BO->findChild<ds::DataSet*>(QStringLiteral("qLunaSalariu")); months && !months->isActive())
            months->open();
    ShowCorrection();
}

TFBOD112* TFFD112::BOD112() const { return qobject_cast<TFBOD112*>(BO); }

// Reads the two correction fields of the current row into the controls. Without a row the box is
// cleared and the group hidden. A kind of 0 matches no button, so the radio checked before stays
// checked, but the group is hidden when IdTipDeclaratie is not 1.
void TFFD112::ShowCorrection()
{
    ds::DataSet* m = BOD112() ? BOD112()->Master() : nullptr;
    const bool active = m && m->isActive() && !m->isEmpty();
    const bool correcting = active && m->fieldByName(QStringLiteral("IdTipDeclaratie"))->asInteger() == 1;
    // Set while the controls are filled, so the radio handler does not take the change for the
    // user's choice.
    m_showing = true;
    chkRectificativa->setChecked(correcting);
    rgRectificativa->setVisible(correcting);
    const int kind = active ? m->fieldByName(QStringLiteral("IdTipDeclaratieRectificativa"))->asInteger() : 0;
    if (QAbstractButton* b = rgButtons->button(kind))
        b->setChecked(true);
    m_showing = false;
}

void TFFD112::chkRectificativaClick()
{
    ds::DataSet* m = BOD112() ? BOD112()->Master() : nullptr;
    if (!m || !m->isActive() || m->isEmpty())
        return;
    const bool checked = chkRectificativa->isChecked();
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    m->fieldByName(QStringLiteral("IdTipDeclaratie"))->setValue(checked ? 1 : 0);
    // Ticking the box stores 1 in both fields, which selects the first radio button; clearing it
    // stores 0 in both.
    m->fieldByName(QStringLiteral("IdTipDeclaratieRectificativa"))->setValue(checked ? 1 : 0);
    ShowCorrection();
}

// Shows the wait cursor around the server call and the export. Override cursors are stacked, so
// each set needs its restore on the failing path too; the exception then goes on to
// RunShowingErrors.
void TFFD112::Generate(bool ExportXml)
{
    if (!BOD112())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        BOD112()->GenerateDeclaration(ExportXml);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The generation closed and reopened the master, so the correction controls are read again
    // from the row it found.
    ShowCorrection();
}

void TFFD112::btnRefreshClick() { Generate(false); }

void TFFD112::btnSalveazaXmlClick() { Generate(true); }

} // namespace pv

#include "moc_FD112.cpp"
