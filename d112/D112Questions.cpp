/*
 * Asks, through a yes/no box, whether a declaration file that still has errors should be written,
 * and turns the answer into a bool.
 */
#include "d112/D112Questions.h"

#include "framework/data/Translation.h"

namespace pv::d112 {

bool ConfirmFileDespiteErrors(int errors, const QString& first)
{
    // A count of zero or less opens no box.
    if (errors <= 0)
        return true;
    return TranslatedMessageDlg(QStringLiteral("Verificarea declaratiei D112 a gasit %1 erori, prima: %2\n"
                                               "Salvati totusi fisierul?")
                                    .arg(errors)
                                    .arg(first),
                                MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
}

} // namespace pv::d112
