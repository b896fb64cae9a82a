/*
 * Lets the user pick a working location in a modal dialog whose controls edit the dictionary's
 * Fake buffer directly. The constructor binds the controls to Fake and opens the lookup lists,
 * Choose runs the dialog, and the caller learns only whether OK was pressed; the values stay in
 * Fake. ChosenLocation reads the buffer rather than the combo, and done uses it to decide whether
 * the dialog may close. Fake has to be ready before the form is built, since only the lists are
 * opened here.
 */
#include "shell/FFChangeLocatie.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/FBODictionary.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"
#include "shell/MainForm.h"

namespace pv {

TFFChangeLocatie::TFFChangeLocatie(TFBODictionary& dictionary, QObject* owner)
    : TFFBaseForm(owner), m_dictionary(dictionary)
{
    setObjectName(QStringLiteral("FFChangeLocatie"));
    setWindowTitle(QStringLiteral("Alegere locatie "));
    // CustomizeWindowHint drops the default title bar buttons and only the title is put back,
    // which leaves OK and Cancel as the visible ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(322, 123);
    SaveLayout = false;

    dsFake = new wdg::DataSource(dictionary.Fake(), this);
    dsFake->setObjectName(QStringLiteral("dsFake"));
    dsLocatii = new wdg::DataSource(dictionary.Locatii(), this);
    dsLocatii->setObjectName(QStringLiteral("dsLocatii"));
    auto* dsExercitiu = new wdg::DataSource(dictionary.ExercitiuFinanciar(), this);
    auto* dsLuna = new wdg::DataSource(dictionary.AlegeLuna(), this);
    // Lists that are already open are left alone, so data that other users of the dictionary have
    // loaded is not read again.
    for (ds::DataSet* list : {dictionary.Locatii(), dictionary.ExercitiuFinanciar(), dictionary.AlegeLuna()})
        if (!list->isActive())
            list->open();

    // Each combo writes the key of the chosen list row into a field of Fake and shows the text
    // field. For the location, the list's IdSpatiu goes to Fake's IdSpatiu while Nume is
    // displayed.
    auto combo = [this](const char* name, wdg::DataSource* list, const char* field, const char* key,
                        const char* text) {
        auto* c = new wdg::DBLookupCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setDataSource(dsFake);
        c->setDataField(QString::fromLatin1(field));
        c->setListSource(list);
        c->setKeyField(QString::fromLatin1(key));
        c->setListField(QString::fromLatin1(text));
        return c;
    };
    cbLocatie = combo("cbLocatie", dsLocatii, "IdSpatiu", "IdSpatiu", "Nume");
    cbExercitiu = combo("cbExercitiu", dsExercitiu, "IdPeriod", "IdPeriod", "Name");
    cbLuna = combo("cbLuna", dsLuna, "Luna", "Luna", "LNume");
    // The financial year and the month come from the personal parameters.
    cbExercitiu->setVisible(false);
    cbLuna->setVisible(false);
    auto check = [this](const char* name, const char* caption, const char* field) {
        auto* c = new wdg::DBCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(QString::fromLatin1(caption));
        c->setDataSource(dsFake);
        c->setDataField(QString::fromLatin1(field));
        // The field holds the text "1" when ticked and "0" when not, so code that reads Fake must
        // expect these values.
        c->setValueChecked(QStringLiteral("1"));
        c->setValueUnchecked(QStringLiteral("0"));
        return c;
    };
    chkSaveInformation = check("chkSaveInformation", "Salveaza alegerea", "SaveInformation");
    chkPromptLogin = check("chkPromptLogin", "Alegere la login", "PromptLogin");

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Renunta"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Locatie"), cbLocatie);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkSaveInformation);
    checks->addWidget(chkPromptLogin);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(checks);
    main->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    cbLocatie->setFocus();
}

// A missing field, a null and a stored 0 all give 0, so 0 cannot serve as the id of a real
// location.
int TFFChangeLocatie::ChosenLocation() const
{
    ds::Field* f = m_dictionary.Fake()->findField(QStringLiteral("IdSpatiu"));
    return f && !f->isNull() ? f->asInteger() : 0;
}

void TFFChangeLocatie::done(int result)
{
    // QDialog's accept and reject both end in done, so this one test covers OK, Cancel and the
    // Escape key. Returning without the base call keeps the dialog open and its modal loop
    // running.
    if (ChosenLocation() == 0) {
        TranslatedMessageDlg(QStringLiteral("Locatie necompletata !"), MessageKind::Error);
        return;
    }
    TFFBaseForm::done(result);
    btnOK->setFocus();
}

bool TFFChangeLocatie::Choose(TFBODictionary& dictionary)
{
    // The form keeps a reference to the dictionary, which must outlive this call. Construct comes
    // before RunModal, and the holder releases the form after the result has been read.
    FormPtr<TFFChangeLocatie> f(new TFFChangeLocatie(dictionary));
    f->Construct();
    return RunModal(f.get()) == QDialog::Accepted;
}

} // namespace pv

#include "moc_FFChangeLocatie.cpp"
