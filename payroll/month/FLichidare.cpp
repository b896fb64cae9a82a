#include "payroll/month/FLichidare.h"

#include <QPushButton>

#include "d112/D112Versions.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "payroll/month/BOLichidare.h"

namespace pv {

TFFLichidare::TFFLichidare(QObject* owner) : TFFStageMonth(owner)
{
    BuildStageHeader(QStringLiteral("StareLichidare"), QStringLiteral("StareLichidareComment"),
                     QStringLiteral("Aducere / Readucere Lichidare "));
    // Saves, then rebuilds the current employee (the amounts typed stay).
    AddButton(QStringLiteral("Readucere lichidare persoana"), [this] { Lichidare()->SaveAndRefetchCurrent(); });
    // The month's results are reachable: contributions, D112, reports.
    AddButton(QStringLiteral("Calculeaza dari catre stat"), [this] { Lichidare()->CalcStateContributions(); });
    AddButton(QStringLiteral("Salveaza D112 (XML)"), [this] { Lichidare()->SaveDeclaratie112(); });
    AddButton(QStringLiteral("D112"), [this] { OpenDeclaration112(); });
    const std::pair<const char*, int> reports[] = {{"Stat Salarii", 4},
                                                   {"Centralizator Lichidare", 3},
                                                   {"Centralizator Concedii Medicale", 2},
                                                   {"Fluturasi", 5},
                                                   {"Centralizator Salarii", 1},
                                                   {"Fluturas", 7}};
    for (const auto& [caption, kind] : reports) {
        const int k = kind;
        AddButton(QString::fromLatin1(caption), [this, k] { Lichidare()->PrintPayrollReport(k); });
    }
    LoadClassResource(this, &staticMetaObject);
}

TFBOLichidare* TFFLichidare::Lichidare() const { return qobject_cast<TFBOLichidare*>(BO); }

void TFFLichidare::OpenDeclaration112()
{
    const auto [fg, decl] = Lichidare()->FillDeclaration112();
    if (decl == 0)
        return;
    DictionaryHost* host = dictionaryHost();
    if (!host)
        RaiseError(QStringLiteral("Fereastra principala nu este deschisa."));
    // The D112 screen of the form of the declaration's month opens the
    // declaration of the employer and number.
    host->openModalByClass(d112::D112VersionOfDeclaration(fg, decl).formClass, this, fg, decl);
}

} // namespace pv
