/*
 * Decides what the declaration screen shows and runs, working on plain values so that no widget or
 * dataset is touched. The page names, the visibility array and the error targets all rest on the
 * numeric order of D112Page, so a change to that order has to be made in the names as well.
 * Visibility is worked out from a mode and two section values, and a check message is turned into
 * a page by looking for section names in its texts. The functions keep no state between calls
 * apart from constant tables and a compiled pattern.
 */
#include "d112/forms/D112ScreenRules.h"

#include <QRegularExpression>
#include <QStringList>

// The descriptions are compiled in with the catalogue (d112/CMakeLists.txt).
// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initD112PageDescriptions() { Q_INIT_RESOURCE(d112_catalogue); }

namespace pv::d112 {

namespace {
const QString D112PagesFolder = QStringLiteral(":/d112/forms");
}

PageDescription LoadD112Pages(const QString& name)
{
    // The resources have to be registered before the first read. Registering them again on later
    // calls does no harm.
    initD112PageDescriptions();
    return LoadPageDescription(D112PagesFolder, name);
}

QString D112PagesPath(const QString& name) { return PageDescriptionPath(D112PagesFolder, name); }

const std::array<const char*, D112PageCount>& D112PageNames()
{
    // Position is meaning here: entry i names the page whose D112Page value is i.
    static const std::array<const char*, D112PageCount> names = {"tsDeclaratie", "tsSocSecBC", "tsSocSecDE",
        "tsSocSecF", "tsAsigurati", "tsAsigurat", "tsErori", "tsAsiguratiSectiuneA", "tsAsiguratiSectiuneB",
        "tsAsiguratiSectiuneC", "tsAsiguratiSectiuneD", "tsAsiguratiSectiuneE"};
    return names;
}

int D112PageIndex(const QString& name)
{
    const auto& names = D112PageNames();
    for (int i = 0; i < D112PageCount; ++i)
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {
// Null and values that do not convert to a number both give 0, which the visibility rules read as
// section A or as no medical leave.
int smallValue(const QVariant& v)
{
    bool ok = false;
    const int n = v.isNull() ? 0 : v.toInt(&ok);
    return ok ? n : 0;
}
void show(PageVisibility& v, D112Page p, bool on = true) { v.visible[static_cast<int>(p)] = on; }
} // namespace

PageVisibility InsuredPageVisibility(int mode, const QVariant& eSecAB, const QVariant& eSecD, bool sectionC)
{
    PageVisibility v;
    // This view names no active page, so active stays -1 and the caller keeps the page it is on.
    if (mode == 1) {
        for (D112Page p : {D112Page::Declaratie, D112Page::SocSecBC, D112Page::SocSecDE, D112Page::SocSecF,
                 D112Page::Asigurati, D112Page::Erori})
            show(v, p);
        return v;
    }
    const int ab = smallValue(eSecAB);
    const int d = smallValue(eSecD);
    show(v, D112Page::Asigurati);
    show(v, D112Page::Asigurat);
    // In page order, so that the last page that applies ends active.
    if (!sectionC) {
        if (ab == 0) {
            show(v, D112Page::AsiguratiSectiuneA);
            v.active = static_cast<int>(D112Page::AsiguratiSectiuneA);
        }
        if (ab == 1) {
            show(v, D112Page::AsiguratiSectiuneB);
            v.active = static_cast<int>(D112Page::AsiguratiSectiuneB);
        }
        // Sections D and E are shown without being made active, so the screen opens on A or B.
        // With any other eSecAB active stays -1.
        show(v, D112Page::AsiguratiSectiuneD, d == 1);
        show(v, D112Page::AsiguratiSectiuneE);
        return v;
    }
    // With eSecAB 3 both tests that accept it run: A is shown and made active (7), then C is shown
    // and takes over as active (9). D still needs the medical leave flag in that case.
    if (ab == 0 || ab == 3) {
        show(v, D112Page::AsiguratiSectiuneA);
        v.active = static_cast<int>(D112Page::AsiguratiSectiuneA);
    }
    if (ab == 1) {
        show(v, D112Page::AsiguratiSectiuneB);
        v.active = static_cast<int>(D112Page::AsiguratiSectiuneB);
    }
    if (ab == 2 || ab == 3) {
        show(v, D112Page::AsiguratiSectiuneC);
        v.active = static_cast<int>(D112Page::AsiguratiSectiuneC);
    }
    // With eSecAB 2 section D is shown even when the flag is 0.
    show(v, D112Page::AsiguratiSectiuneD, d == 1 || ab == 2);
    show(v, D112Page::AsiguratiSectiuneE);
    return v;
}

namespace {
// The letter of the section a message of the program's own check names
// ("Sectiunea B:", "in sectiunea B1"), lower case; empty when none.
QString namedSection(const QString& text)
{
    // Digits after the letter are allowed and dropped, so "sectiunea B1" gives b. The closing word
    // boundary keeps a longer word from counting: "sectiunea asigurat" gives no letter.
    static const QRegularExpression re(
        QStringLiteral("\\bsectiunea\\s+([a-g])\\d*\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}
} // namespace

ErrorTarget ErrorRowTarget(bool insured, const QString& mesaj1, const QString& mesaj2)
{
    auto has = [](const QString& text, const char* what) {
        return text.contains(QLatin1String(what), Qt::CaseInsensitive);
    };
    ErrorTarget t;
    t.insured = insured;
    if (!insured) {
        // The element names are tried before the words, so a text holding both is led by its
        // element name.
        if (has(mesaj1, "angajatorA"))
            t.page = D112Page::Declaratie;
        else if (has(mesaj1, "angajatorB") || has(mesaj1, "angajatorC"))
            t.page = D112Page::SocSecBC;
        else if (has(mesaj1, "angajatorD") || has(mesaj1, "angajatorE"))
            t.page = D112Page::SocSecDE;
        else if (has(mesaj1, "angajatorF"))
            t.page = D112Page::SocSecF;
        else {
            // The internal check names the section in words.
            const QString s = namedSection(mesaj1);
            // Section a, or no section at all, ends on the first page.
            if (s == QLatin1String("b") || s == QLatin1String("c"))
                t.page = D112Page::SocSecBC;
            else if (s == QLatin1String("d") || s == QLatin1String("e"))
                t.page = D112Page::SocSecDE;
            else if (s == QLatin1String("f") || s == QLatin1String("g"))
                t.page = D112Page::SocSecF;
            else
                t.page = D112Page::Declaratie;
        }
        return t;
    }
    // The insured list is the fallback. The tests run from the most exact name to the least, and
    // the letter becomes a page by its distance from a: for "Sectiunea C" that is 7 + 2 = 9, the
    // page of section C. Letters f and g have no person page and go on to the "idasig =" test. The
    // last branch withdraws showInsuredSections, so the caller stops at the list.
    t.page = D112Page::Asigurati;
    t.showInsuredSections = true;
    if (has(mesaj1, "asiguratA"))
        t.page = D112Page::AsiguratiSectiuneA;
    else if (has(mesaj1, "asiguratB"))
        t.page = D112Page::AsiguratiSectiuneB;
    else if (has(mesaj1, "asiguratD"))
        t.page = D112Page::AsiguratiSectiuneD;
    else if (has(mesaj1, "asiguratE") || has(mesaj2, "Sectiunea E"))
        t.page = D112Page::AsiguratiSectiuneE;
    else if (const QString s = namedSection(mesaj1); !s.isEmpty() && s <= QLatin1String("e"))
        // The internal check names the person's section in words.
        t.page = static_cast<D112Page>(static_cast<int>(D112Page::AsiguratiSectiuneA) + (s.at(0).unicode() - 'a'));
    else if (has(mesaj1, "idasig ="))
        t.page = D112Page::Asigurat;
    else
        t.showInsuredSections = false;
    return t;
}

bool SigningControlsShown(GenerationKind kind) { return kind == GenerationKind::Duk; }

QStringList SmartCardTypes()
{
    return {QStringLiteral("aladdin"), QStringLiteral("athena"), QStringLiteral("gemalto"), QStringLiteral("safeNet"),
        QString()};
}

GenerationRequest MakeGenerationRequest(
    GenerationKind kind, bool signedChecked, const QString& pin, const QString& cardType)
{
    GenerationRequest r;
    r.kind = kind;
    // A ticked "Semnat" box counts only for the validator's kind. In other cases the PIN and card
    // type stay empty in the request, whatever the controls hold.
    if (kind == GenerationKind::Duk && signedChecked) {
        r.signedRun = true;
        r.pin = pin;
        r.cardType = cardType;
    }
    return r;
}

} // namespace pv::d112
