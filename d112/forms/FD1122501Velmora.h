#pragma once
// The screen of the D112 declaration of 2025 (version 2501): the list of
// declarations and, for the declaration entered, twelve pages built from
// the page description D1122501Pages (employer sections, the insured list,
// one insured person and his sections, the checks with the generation
// panel). The pages shown follow the view: the declaration's pages, or the
// insured view of the current person by his sections (D112ScreenRules.h).
//
// Every version's screen is this class made with its version row
// (D112Versions.h): the row names its page description, its form kind
// resource its caption and business object; the behaviour stays here.

#include "d112/D112Versions.h"
#include "d112/forms/D112ScreenRules.h"
#include "framework/forms/FMasterDetail.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace pv::ds {
class DataSet;
}

namespace pv {

class TFBOD1122501Velmora;

class TFFD1122501Velmora : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFD1122501Velmora(QObject* owner = nullptr);
    // The screen of one version of the form (its row of the version table):
    // the registry makes every version's screen class name this way.
    TFFD1122501Velmora(QObject* owner, const d112::D112Version& version);

    // The version of the form the screen was made for.
    const d112::D112Version& Version() const { return m_form; }

    TFBOD1122501Velmora* BOD112() const;

    // --- components
    QLabel* lbAsigurat() const { return m_lbAsigurat; }
    wdg::PageControl* pgcDetail() const { return m_pgcDetail; }
    QWidget* Page(d112::D112Page page) const;
    QRadioButton* rbPDF() const { return m_rbPdf; }
    QRadioButton* rbDUK() const { return m_rbDuk; }
    QCheckBox* cbSemnat() const { return m_cbSemnat; }
    QGroupBox* gbSmartCard() const { return m_gbSmartCard; }
    QComboBox* cbTipCard() const { return m_cbTipCard; }
    QLineEdit* edPIN() const { return m_edPin; }
    QAction* Action(const QString& name) const;

    // True while the insured pages were the last shown (the name label is
    // visible).
    bool InsuredView = false;

    // The page description the pages are built from.
    virtual QString PageDescriptionName() const;

    // --- the screen's steps
    // Shows the tabs of the declaration (Mode 1) or of the insured view of
    // the current person (Mode 2), reloading his sections in Mode 2.
    void VizControlSectiuniAsigurat(int Mode);
    // Makes a page active as the program does (not a page change of the user).
    void SetActivePage(d112::D112Page page);
    // What follows a page change of the user.
    void pgcDetailChange();
    // The double click on a message row of `Messages` (Erori or EAsigurat).
    void NavigateToError(ds::DataSet* Messages);

    // --- overrides
    bool CanAddMaster() override;
    void ActionList1Update() override;
    void FormCreate() override;

    // --- handlers
    Q_INVOKABLE void acMasterDetailExecute() override;
    Q_INVOKABLE void acSalveazaExecute() override;
    Q_INVOKABLE void acImportFisiereExecute();
    Q_INVOKABLE void acStergeDeclaratieExecute();
    Q_INVOKABLE void acCopiazaDeclaratieExecute();
    // The same duplicate under the name the form of 2019-04..06 gives its
    // action (actions find their handler by the action's name).
    Q_INVOKABLE void acFaDuplicatExecute();
    Q_INVOKABLE void acVerificareInternaExecute();
    Q_INVOKABLE void acVerificareDUKExecute();
    Q_INVOKABLE void acGenereazaDeclaratieExecute();
    Q_INVOKABLE void acTipGenerareExecute();
    Q_INVOKABLE void acDeschideDUKExecute();
    Q_INVOKABLE void acTiparesteAnexa11Execute();
    Q_INVOKABLE void acSectiuniAsiguratExecute();
    Q_INVOKABLE void acConcediiMedicaleExecute();

private:
    void buildPages();
    QWidget* buildGenerationPanel(QWidget* parent);
    wdg::DataSource* sourceOf(const QString& dataSet);
    void afterViewSwitch();
    d112::GenerationKind generationKind() const;
    bool onInsuredPage() const;

    d112::D112Version m_form;
    QLabel* m_lbAsigurat = nullptr;
    wdg::PageControl* m_pgcDetail = nullptr;
    QWidget* m_pnlGenerare = nullptr;
    QRadioButton* m_rbPdf = nullptr;
    QRadioButton* m_rbDuk = nullptr;
    QCheckBox* m_cbSemnat = nullptr;
    QGroupBox* m_gbSmartCard = nullptr;
    QComboBox* m_cbTipCard = nullptr;
    QLineEdit* m_edPin = nullptr;
    QHash<QString, wdg::DataSource*> m_sources;
    QHash<QString, QAction*> m_actions;
    bool m_settingPage = false;
    bool m_pagesBuilt = false;
};

} // namespace pv
