#pragma once
// The declaration screen's decisions that need no widget and no business
// object: which pages show in the declaration and the insured view, where a
// check message leads, and what the generation panel shows and runs. The
// screen (FD1122501Velmora) only carries them out, so the version screens
// of later years share them as they stand.

#include <QString>
#include <QVariant>
#include <array>

#include "framework/forms/PageDescription.h"

namespace pv::d112 {

// The page description of a declaration screen by its name
// ("D1122501Pages"), from the subsystem's resources (":/d112/forms/<name>.xml",
// beside the field catalogue), its bases included; and that path.
PageDescription LoadD112Pages(const QString& name);
QString D112PagesPath(const QString& name);

// The pages of the declaration screen, in their order on the page control.
enum class D112Page {
    Declaratie = 0, // header, section A, representative, section B
    SocSecBC = 1, // section C
    SocSecDE = 2, // sections D and E
    SocSecF = 3, // sections F1, G, F2
    Asigurati = 4, // the insured list
    Asigurat = 5, // one insured person
    Erori = 6, // checks, generation and every message
    AsiguratiSectiuneA = 7,
    AsiguratiSectiuneB = 8,
    AsiguratiSectiuneC = 9,
    AsiguratiSectiuneD = 10,
    AsiguratiSectiuneE = 11,
};
constexpr int D112PageCount = 12;

// The object names of the pages, by index (tsDeclaratie, tsSocSecBC, ...).
const std::array<const char*, D112PageCount>& D112PageNames();
// The index of a page name; -1 when it is none of them.
int D112PageIndex(const QString& name);

// The tabs shown by a page-visibility update and the page it makes active
// (-1: the active page stays as it is).
struct PageVisibility {
    std::array<bool, D112PageCount> visible{};
    int active = -1;
    bool isVisible(D112Page p) const { return visible[static_cast<int>(p)]; }
};

// Mode 1 shows the declaration's pages (0 to 4 and 6); any other mode shows
// the insured view of the person whose main section is eSecAB (0 A, 1 B,
// 2 C, 3 A and C; null counts as 0) and whose medical leave flag is eSecD:
// "Asigurati", the person's own page, the section pages that apply and
// "Sectiune E"; the last section page that applies is made active.
// `sectionC` false: the forms without an insured section C (2019-01..06),
// where only eSecAB 0 (or null) shows A, 1 shows B and only eSecD shows D.
PageVisibility InsuredPageVisibility(int mode, const QVariant& eSecAB, const QVariant& eSecD, bool sectionC = true);

// Where a double click on a check message leads.
struct ErrorTarget {
    // The message names an insured person: the insured list is positioned
    // on him and "Asigurati" shown first.
    bool insured = false;
    // The insured view is opened (as "Vezi sectiuni asigurat") before the
    // page is made active.
    bool showInsuredSections = false;
    D112Page page = D112Page::Declaratie;
};

// A message of the employer (insured false) leads to the page of the
// section its first text names (angajatorA..F); one of an insured person to
// the section page its texts name (asiguratA, B, D, E; "Sectiunea E" in the
// second text), else to his own page when the first text names "IdAsig =",
// else to the insured list. Names are matched ignoring case. After the
// validator's element names, the words of the program's own check count
// too ("Sectiunea B: ...", "... in sectiunea B1"), so that its messages
// lead to their section as well.
ErrorTarget ErrorRowTarget(bool insured, const QString& mesaj1, const QString& mesaj2);

// The kind chosen on the generation panel.
enum class GenerationKind { None, Pdf, Duk };

// "Semnat" and the smart-card group are shown and enabled only for the
// validator's kind.
bool SigningControlsShown(GenerationKind kind);

// The smart-card types offered, the empty entry last.
QStringList SmartCardTypes();

// What "Genereaza declaratie" runs for the panel's state. The PIN is taken
// only for a signed run of the validator's kind; nothing keeps it after the
// call it is built for.
struct GenerationRequest {
    GenerationKind kind = GenerationKind::None;
    bool signedRun = false;
    QString pin;
    QString cardType;
};
GenerationRequest MakeGenerationRequest(
    GenerationKind kind, bool signedChecked, const QString& pin, const QString& cardType);

} // namespace pv::d112
