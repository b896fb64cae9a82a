#include "framework/forms/FPunctLucruPropriu.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Translation.h"
#include "framework/forms/BOPunctLucruPropriu.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initFrameworkFormsResources() { Q_INIT_RESOURCE(framework_forms_bo); }

namespace pv {

TFFPunctLucruPropriu::TFFPunctLucruPropriu(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFPunctLucruPropriu"));
    setWindowTitle(QStringLiteral("Puncte de lucru proprii"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    BOControl()->SetBOClass(QStringLiteral("TFBOPunctLucruPropriu"));
    auto& cols = DBGrid1()->columns();
    cols.add(QStringLiteral("IdSpatiu"), QStringLiteral("Cod"), 60)->setReadOnly(true);
    cols.add(QStringLiteral("Nume"), QStringLiteral("Denumire"), 250);
    cols.add(QStringLiteral("NumeDB"), QStringLiteral("Baza de date"), 150);
    cols.add(QStringLiteral("IdPunctLucru"), QStringLiteral("Punct de lucru"), 90);
}

void TFFPunctLucruPropriu::FormCreate()
{
    TFFMaster::FormCreate();
    if (BO && dsMaster()->dataSet() && !dsMaster()->dataSet()->isActive())
        dsMaster()->dataSet()->open();
}

void RegisterFrameworkFormsClasses()
{
    RegisterFrameworkDataClasses();
    initFrameworkFormsResources();
    RescanResources();
    RegisterClass<TFBOPunctLucruPropriu>();
    RegisterClass<TFFPunctLucruPropriu>();
    // The data controls ask and report through the program's messages.
    wdg::DataAwareControl::setConfirmHandler([](QWidget*, const QString& question) {
        return TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
    });
    wdg::DataAwareControl::setErrorHandler(
        [](QWidget*, const QString& message) { ShowMessage(message, MessageKind::Error); });
}

} // namespace pv
