#include "framework/forms/FrameworkFormsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Translation.h"
#include "framework/data/Resource.h"
#include "framework/forms/BOPunctLucruPropriu.h"
#include "framework/forms/DocumentHead.h"
#include "framework/forms/FMaster.h"
#include "framework/forms/FMasterDetail.h"
#include "platform/dataset/InputError.h"
#include "framework/forms/FPunctLucruPropriu.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DataAwareControl.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initFrameworkFormsResources() { Q_INIT_RESOURCE(framework_forms_bo); }

namespace pv {

void RegisterFrameworkFormsClasses()
{
    RegisterFrameworkDataClasses();
    initFrameworkFormsResources();
    RescanResources();
    RegisterClass<TFBOPunctLucruPropriu>();
    // The list and list-and-lines bases, for screens registered as kinds.
    RegisterClass<TFFMaster>();
    RegisterClass<TFFMasterDetail>();
    RegisterClass<TFFPunctLucruPropriu>();
    // A form resource's <DocumentHead>: head controls described in data.
    RegisterDocumentHeadElement();
    // The data controls ask and report through the program's messages.
    wdg::DataAwareControl::setConfirmHandler([](QWidget*, const QString& question) {
        return TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
    });
    // A failed write of a control or a grid line is reported from inside its
    // catch: the error itself, with its kind, goes to the program's exception
    // hook like any error of a form's command.
    // A typing slip (letters in an amount) is answered as such: what was
    // wrong and what to type, not an error to send to the administrator.
    wdg::DataAwareControl::setErrorHandler([](QWidget*, const QString& message) {
        if (std::exception_ptr error = std::current_exception()) {
            try {
                std::rethrow_exception(error);
            } catch (const ds::InputError& slip) {
                ShowMessage(slip.message(), MessageKind::Warning);
                return;
            } catch (...) {
            }
            FormHostHandleError(error);
        } else
            ShowMessage(message, MessageKind::Error);
    });
}

} // namespace pv
