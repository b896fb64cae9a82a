/*
 * Decides which commands and menus of the main window the current user sees, and keeps his list of
 * recently used commands. Each decision starts from a query or a setting read for m_dict.UserId
 * and the current location, and reaches the window as a call or a predicate handed to the host, so
 * the user must be known before these methods run. The steps that hide things only add to each
 * other. BuildRecentMenus restores the stored list, adds the custom document commands and then
 * starts recording further use.
 */
#include "framework/data/DictionaryRights.h"

#include <QAction>
#include <QStringList>

#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

// Captions mark their keyboard shortcut with '&', so "&Vanzari" must become "Vanzari" before it is
// compared with a plain name.
QString withoutAmpersands(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Commands that are not remembered among the recent ones.
const QStringList ActionsWithoutRecent{
    QStringLiteral("acLogin"), QStringLiteral("FileExit1"), QStringLiteral("WindowCascade1"),
    QStringLiteral("WindowTileHorizontal1"), QStringLiteral("WindowTileVertical1"),
    QStringLiteral("WindowMinimizeAll1"), QStringLiteral("WindowArrangeAll1"), QStringLiteral("HelpAbout1"),
    QStringLiteral("acShowCN"), QStringLiteral("acQuick"), QStringLiteral("acNavigate"),
    QStringLiteral("acAtasamente"), QStringLiteral("acImportCSV")};

} // namespace

// A user can be in several groups at the location, and the highest rank among them wins: ranks
// -100 and 1 give 1. With no matching row max() is null and the result is -1, which
// ApplyActionRights treats as hidden.
int DictionaryRights::GetUserActionRight(int Tag)
{
    const QVariant r = scalar(
        QStringLiteral("select max(D.Rang) as RangMaxim from _Drept D "
                       "inner join _GrupXActiuneXDrept GAD on GAD.IdDrept = D.IdDrept "
                       "inner join _Actiune A on GAD.IdActiune = A.IdActiune "
                       "where A.DelphiTag = :DelphiTAG and GAD.IdGrup in (select GU.IdGrup from _GrupXUtilizator GU "
                       "where GU.IdPersoana = :IdPersoana and GU.IdSpatiu = :IdSpatiu)"),
        {{QStringLiteral("DelphiTAG"), Tag}, {QStringLiteral("IdPersoana"), m_dict.UserId},
         {QStringLiteral("IdSpatiu"), m_dict.GetHostLocation()}});
    return r.isNull() ? -1 : r.toInt();
}

void DictionaryRights::ApplyActionRights()
{
    // Person 1 is the administrator here; the three SQL and data tools are tied to that id and not
    // to a right in the tables.
    const bool admin = m_dict.UserId == 1;
    for (const char* name : {"SQLMonitor1", "SQLRun", "DSToolBar1"})
        host()->setMenuItemVisible(QString::fromLatin1(name), admin);
    // Levels 0 to 2 show the command, -1 and -100 (and no right) hide it,
    // any other level keeps its design visibility.
    host()->applyCommandRights([this](int tag) -> std::optional<bool> {
        const int level = GetUserActionRight(tag);
        if (level == 0 || level == 1 || level == 2)
            return true;
        if (level == -1 || level == -100)
            return false;
        // No value tells the host to leave the command as designed, which differs from both true
        // and false; a level of 3 ends here.
        return std::nullopt;
    });
}

void DictionaryRights::HideEmptyMenus()
{
    host()->hideEmptyMenus();
}

void DictionaryRights::ApplySiteMenus()
{
    if (m_dict.IsHeadOffice()) {
        // The head office works on no site's documents.
        host()->hideMenuItems([](const QString& caption, int) {
            static const char* const siteMenus[] = {"Achizitii", "Financiar", "Gestiune stoc", "Transferuri interne",
                                                    "Vanzari", "Dictionare locale"};
            // Compared without ampersands and without case, so "&Financiar" and "FINANCIAR" both
            // match the list.
            const QString plain = withoutAmpersands(caption);
            for (const char* name : siteMenus)
                if (plain.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        });
    } else if (!m_dict.IsMainWarehouse()) {
        host()->hideMenuItems(
            [](const QString& caption, int) { return caption == QLatin1String("Aprobare forecast"); });
    }
    // Payments are allocated either to notes or to payments; a command the
    // rights hid stays hidden.
    const QString allocation = m_dict.GetInitDef(QStringLiteral("AlocarePlataNota"), QStringLiteral("0"));
    // The value "0", also the default, hides acAlocareNote and keeps acAlocarePlati; "1" does the
    // reverse. Any other value, such as "2", hides both. Only false is passed, so that a command
    // hidden by the rights is not shown again.
    if (allocation != QLatin1String("1"))
        host()->setCommandVisible(QStringLiteral("acAlocareNote"), false);
    if (allocation != QLatin1String("0"))
        host()->setCommandVisible(QStringLiteral("acAlocarePlati"), false);
}

void DictionaryRights::LookUpMenuTranslations()
{
    for (const QString& caption : host()->commandCaptions())
        Translate(caption); // fills the translation cache
}

void DictionaryRights::HideDisabledModules()
{
    // Without disabled modules the menus are not walked at all.
    const auto rows = con().select(QStringLiteral("select Name from CONF_Modules where IsDisabled = 1"));
    if (rows.isEmpty())
        return;
    QStringList names;
    for (const auto& r : rows.rows)
        names << r[0].toString();
    // A module's menu carries the tag 10 and the module's name as caption.
    host()->hideMenuItems([names](const QString& caption, int tag) {
        // The tag is tested too, so that an ordinary item whose caption happens to equal a
        // module's name stays visible.
        return tag == 10 && names.contains(withoutAmpersands(caption));
    });
}

QAction* DictionaryRights::FindAction(const QString& Name) const
{
    return host()->findCommand(Name);
}

QObject* DictionaryRights::FindMenuItem(const QString& Name) const
{
    return host()->findMenuItem(Name);
}

void DictionaryRights::BuildRecentMenus()
{
    // The inner query picks the ten newest entries and the outer one turns them round, so the host
    // receives the names oldest first, in the order in which they were used.
    const auto rows = con().select(
        QStringLiteral("select Meniu, Caption from (select Meniu, Caption, Data from _LatestMenus "
                       "where IdPersoana = :IdPersoana order by Data desc limit 10) T order by Data"),
        db::params({{QStringLiteral("IdPersoana"), m_dict.UserId}}));
    QStringList names;
    for (const auto& r : rows.rows)
        names << r[0].toString();
    host()->addRecentCommands(names);
    BuildCustomDocumentMenus();
    // Every command of the main window records itself as recently used.
    host()->watchCommandUse(&m_dict, ActionsWithoutRecent, [this](QAction* a) {
        try {
            AddRecentMenu(a);
        } catch (const std::exception&) {
            // The command runs all the same.
        }
    });
}

void DictionaryRights::BuildCustomDocumentMenus()
{
    // Made after the rights were applied: rights do not govern them.
    if (!host()->window())
        return;
    // Closed and opened again so that the kinds are read afresh even if another user of the shared
    // dataset left it open.
    ds::DataSet* kinds = requiredChild("qTipDocumentCustom");
    kinds->close();
    kinds->open();
    for (kinds->first(); !kinds->eof(); kinds->next())
        host()->addCustomDocumentCommand(kinds->fieldByName(QStringLiteral("IdTipDocumentCustom"))->asInteger(),
                                         kinds->fieldByName(QStringLiteral("Nume"))->asString());
}

// A command has one row per user: using it again only moves its date, and the caption stays as
// first stored. The host's menu is updated after the statement, so a failed insert leaves the menu
// unchanged; the handler in BuildRecentMenus swallows that exception.
void DictionaryRights::AddRecentMenu(QAction* Action)
{
    con().execute(QStringLiteral("insert into _LatestMenus (IdPersoana, Meniu, Data, Caption) "
                                 "values (:IdPersoana, :Meniu, getdate(), :Caption) "
                                 "on conflict (IdPersoana, Meniu) do update set Data = excluded.Data"),
                  db::params({{QStringLiteral("IdPersoana"), m_dict.UserId},
                              {QStringLiteral("Meniu"), Action->objectName()},
                              {QStringLiteral("Caption"), Action->text()}}));
    host()->addRecentCommand(Action);
}

} // namespace pv
