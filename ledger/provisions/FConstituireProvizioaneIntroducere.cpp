/*
 * Shows a dialog that turns typed boxes and button clicks into calls on the provision business
 * object. Both grids sit directly on that object's datasets, Facturi above and Detail below, so
 * the dialog keeps no list of its own. Typed numbers are parsed here before the call, while
 * adding, filtering and deleting are done by the business object. Clicks and the Enter key go
 * through RunShowingErrors, so the commands may throw to refuse an input.
 */
#include "ledger/provisions/FConstituireProvizioaneIntroducere.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/provisions/BOConstituireProvizioane.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// The dialog has no parent widget and keeps a plain pointer to the business object without owning
// it. The object must therefore outlive any use of the dialog, since the commands call it without
// a null test.
TFFConstituireProvizioaneIntroducere::TFFConstituireProvizioaneIntroducere(TFBOConstituireProvizioane* bo)
    : QDialog(nullptr), m_bo(bo)
{
    setObjectName(QStringLiteral("FFConstituireProvizioaneIntroducere"));
    setWindowTitle(QStringLiteral("Facturi"));
    auto* l = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    // Places a label at the given column and its edit box in the next one, so each box takes two
    // columns. The boxes at columns 0 and 3 leave column 2 free for the button of the first row.
    const auto box = [&](const QString& caption, const char* name, int row, int col) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        boxes->addWidget(new QLabel(caption, this), row, col);
        boxes->addWidget(e, row, col + 1);
        return e;
    };
    edFiltruZile = box(QStringLiteral("Filtru zile intarziere"), "edFiltruZile", 0, 0);
    boxes->addWidget(button(QStringLiteral("Filtreaza"), "btnFiltreaza", &TFFConstituireProvizioaneIntroducere::Filtreaza), 0, 2);
    edCautareNumar = box(QStringLiteral("Cautare numar"), "edCautareNumar", 0, 3);
    boxes->addWidget(button(QStringLiteral("Filtru"), "btnFiltru", &TFFConstituireProvizioaneIntroducere::Filtru), 0, 5);
    edValoareAlocata = box(QStringLiteral("Valoare alocata"), "edValoareAlocata", 1, 0);
    edProcent = box(QStringLiteral("Procent deductibilitate"), "edProcent", 1, 3);
    l->addLayout(boxes);
    auto* commands = new QHBoxLayout;
    commands->addWidget(button(QStringLiteral("Adauga factura"), "btnAdaugaFactura", &TFFConstituireProvizioaneIntroducere::AdaugaFactura));
    commands->addWidget(button(QStringLiteral("Adauga toate"), "btnAdaugaToate", &TFFConstituireProvizioaneIntroducere::AdaugaToate));
    commands->addWidget(
        button(QStringLiteral("Adauga val. factura"), "btnAdaugaValFactura", &TFFConstituireProvizioaneIntroducere::AdaugaValFactura));
    commands->addWidget(button(QStringLiteral("Vezi detaliu factura"), "btnVeziDetaliu", &TFFConstituireProvizioaneIntroducere::VeziDetaliu));
    commands->addStretch();
    l->addLayout(commands);

    m_dsFacturi = new wdg::DataSource(this);
    m_dsFacturi->setDataSet(bo->Facturi());
    grdFacturi = new wdg::DBGrid(this);
    grdFacturi->setObjectName(QStringLiteral("grdFacturi"));
    grdFacturi->setDataSource(m_dsFacturi);
    grdFacturi->setReadOnly(true);
    for (const auto& [field, title] : {std::pair{"Partener", "Partener"}, std::pair{"NumarDocument", "Document|Numar "},
                                       std::pair{"DataDocument", "Document|Data"}, std::pair{"ValDePlata", "Document|Valoare"},
                                       std::pair{"RestDePlata", "Rest de plata"}, std::pair{"DataScadenta", "Data Scadenta"},
                                       std::pair{"ZileIntarziere", "Zile intarziere"}})
        grdFacturi->columns().add(QLatin1String(field), QLatin1String(title), 100);
    l->addWidget(grdFacturi, 2);

    m_dsLinii = new wdg::DataSource(this);
    // This is the document's own Detail dataset, the one DeleteLine works on, so the current row
    // of the lower grid is what "Sterge" acts on.
    m_dsLinii->setDataSet(bo->Detail());
    grdLinii = new wdg::DBGrid(this);
    grdLinii->setObjectName(QStringLiteral("grdLinii"));
    grdLinii->setDataSource(m_dsLinii);
    grdLinii->setReadOnly(true);
    for (const auto& [field, title] : {std::pair{"NumarDocument", "Document|Numar "}, std::pair{"DataDocument", "Document|Data"},
                                       std::pair{"ValDocument", "Document|Valoare"}, std::pair{"DataScadenta", "Data Scadenta"},
                                       std::pair{"ZileIntarziere", "Zile intarziere"}})
        grdLinii->columns().add(QLatin1String(field), QLatin1String(title), 100);
    l->addWidget(grdLinii, 1);
    auto* below = new QHBoxLayout;
    below->addStretch();
    below->addWidget(button(QStringLiteral("Sterge"), "btnSterge", &TFFConstituireProvizioaneIntroducere::Sterge));
    l->addLayout(below);

    // textEdited fires for the user's typing only, so clearing the box from code in clearBoxes
    // does not start a search.
    connect(edCautareNumar, &QLineEdit::textEdited, this, &TFFConstituireProvizioaneIntroducere::Cauta);
    // Enter in a box adds the chosen invoice with its value.
    for (QLineEdit* e : {edFiltruZile, edValoareAlocata, edProcent})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            // All three boxes share this handler, so Enter in the days box adds an invoice and
            // does not filter; filtering needs its button. The focus then goes to the number
            // search, ready for the next invoice.
            RunShowingErrors([this] { AdaugaValFactura(); });
            edCautareNumar->setFocus();
        });
    TranslateForm(this);
}

// Makes a button whose click calls the given member function on this dialog. The call is wrapped
// in RunShowingErrors because an exception must not leave a Qt slot.
QPushButton* TFFConstituireProvizioaneIntroducere::button(const QString& caption, const char* name,
                                                          void (TFFConstituireProvizioaneIntroducere::*run)())
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit box would
    // then also press one of them beside the returnPressed handler.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, run] { RunShowingErrors([this, run] { (this->*run)(); }); });
    return b;
}

Money TFFConstituireProvizioaneIntroducere::Percent() const
{
    // A decimal percentage is read as it is typed (a comma as the point).
    QString text = edProcent->text().trimmed();
    // Typed "12,5" becomes "12.5" before parsing. Text that does not parse, an empty box included,
    // gives 0 and not an error, unlike the allocated value.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto p = Money::parse(text);
    return p ? *p : Money();
}

// Clears what belongs to a single invoice. The percentage and the day threshold stay, so they
// serve for the next one too.
void TFFConstituireProvizioaneIntroducere::clearBoxes()
{
    edValoareAlocata->clear();
    edCautareNumar->clear();
}

void TFFConstituireProvizioaneIntroducere::Filtreaza()
{
    bool ok = false;
    const int days = edFiltruZile->text().trimmed().toInt(&ok);
    // An empty or non-numeric box, such as "30 zile", reloads with a threshold of 0.
    m_bo->ReloadInvoices(ok ? days : 0, false);
}

void TFFConstituireProvizioaneIntroducere::Filtru() { m_bo->FilterInvoices(); }

void TFFConstituireProvizioaneIntroducere::AdaugaFactura()
{
    // The boxes are cleared after the call, so an exception from it leaves the typed values in
    // place to be corrected.
    m_bo->AddInvoice(Percent());
    clearBoxes();
}

void TFFConstituireProvizioaneIntroducere::AdaugaToate()
{
    m_bo->AddAllInvoices(Percent());
    clearBoxes();
}

// Adds the current invoice with the typed value in place of its whole rest. The value must parse
// and be above 0: "150,25" is passed on as 150.25, while "abc", "0" and "-5" are refused before
// the business object is called.
void TFFConstituireProvizioaneIntroducere::AdaugaValFactura()
{
    QString text = edValoareAlocata->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto value = Money::parse(text);
    if (!value)
        throw EQivException(Translate(QStringLiteral("Introduceti un numar corect!")));
    if (*value <= Money())
        throw EQivException(Translate(QStringLiteral("Introduceti o valoare mai mare decat 0!")));
    m_bo->AddInvoiceWithValue(Percent(), *value);
    clearBoxes();
}

void TFFConstituireProvizioaneIntroducere::VeziDetaliu() { m_bo->ShowInvoiceLines(); }

void TFFConstituireProvizioaneIntroducere::Sterge() { m_bo->DeleteLine(); }

// Moves the upper grid to the first invoice, in the current order, whose number starts with the
// typed text, ignoring case. Typing "12" stops at "12" or "1250" but not at "412". The scan starts
// from the top at each keystroke, so a shorter text can lead back to an earlier row.
void TFFConstituireProvizioaneIntroducere::Cauta(const QString& text)
{
    ds::DataSet* c = m_bo->Facturi();
    if (!c->isActive() || text.isEmpty())
        return;
    // Scanning moves the dataset's real cursor, and the commands act on the current row, so
    // without a match the earlier row is restored.
    const ds::Bookmark mark = c->bookmark();
    for (c->first(); !c->eof(); c->next())
        if (c->fieldByName(QStringLiteral("NumarDocument"))->asString().startsWith(text, Qt::CaseInsensitive))
            return;
    if (c->bookmarkValid(mark))
        c->gotoBookmark(mark);
}

} // namespace pv

#include "moc_FConstituireProvizioaneIntroducere.cpp"
