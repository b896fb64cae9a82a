/*
 * Holds the links between the dictionary and the windows around it: the host pointer, the login
 * functions and the account source sit in function-local statics that stay empty until their
 * setters run, while rights tags and categories travel on each QAction as dynamic properties.
 */
#include "framework/data/DictionaryHost.h"

#include <QAction>

#include <pwd.h>
#include <unistd.h>

namespace pv {

int ActionTag(const QAction* action)
{
    // An action that was never tagged reads as 0, not as the -1 that exempts it from rights.
    const QVariant v = action->property("Tag");
    return v.isValid() ? v.toInt() : 0;
}

QString ActionCategory(const QAction* action)
{
    return action->property("Category").toString();
}

void SetActionTagAndCategory(QAction* action, int tag, const QString& category)
{
    action->setProperty("Tag", tag);
    action->setProperty("Category", category);
}

QString DictionaryHost::statusPanel(int index) const
{
    return index >= 0 && index < 8 ? m_panels[index] : QString();
}

void DictionaryHost::setStatusPanel(int index, const QString& text)
{
    if (index >= 0 && index < 8)
        m_panels[index] = text;
}

namespace {
DictionaryHost*& hostRef()
{
    static DictionaryHost* host = nullptr;
    return host;
}
LoginPrompt& promptRef()
{
    static LoginPrompt prompt;
    return prompt;
}
std::function<QString()>& accountSource()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

DictionaryHost* dictionaryHost() { return hostRef(); }
void setDictionaryHost(DictionaryHost* host) { hostRef() = host; }

void SetLoginPrompt(LoginPrompt prompt) { promptRef() = std::move(prompt); }
const LoginPrompt& loginPrompt() { return promptRef(); }

void SetOperatingSystemAccountSource(std::function<QString()> source) { accountSource() = std::move(source); }

QString OperatingSystemAccount()
{
    if (accountSource())
        return accountSource()();
    // Reached only without a registered source; the effective user id decides, and an id with no
    // passwd entry gives an empty text.
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString();
}

} // namespace pv
