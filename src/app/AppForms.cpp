#include "app/AppForms.h"

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "app/ShortInfoDialog.h"

using namespace Qt::StringLiterals;

namespace qk {

void RegisterAppForms(AppContext &app)
{
    app.forms.registerForm(u"frmMAIN_MDI"_s, [&app] { return std::make_unique<MainWindow>(app); });
    app.forms.registerForm(u"frmSHORT"_s, [] { return std::make_unique<ShortInfoDialog>(QString()); });
}

}  // namespace qk
