/*
 * Installs the openers for the login, users, permissions and action report screens, then those of
 * the administration screens, and gives the general settings screen its check of the administrator
 * code.
 */
#include "app/RegistraFormulariosApp.h"

#include "app/libConfig.h"
#include "app/RegistroAdministracao.h"
#include "app/RegistroFormularios.h"
#include "app/UnitConfigGeral.h"
#include "app/UnitLogin.h"
#include "app/UnitPermissaoAcesso.h"
#include "app/UnitRelatorioAcoes.h"
#include "app/UnitUsuarios.h"

#include <memory>

void RegistraFormulariosApp()
{
    // Login needs an opener of its own: the result has to be read after exec() returns and before
    // the unique_ptr frees the screen.
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormLogin"), [](QWidget *dono, const QVariantMap &) {
        auto tela = std::make_unique<TFormLogin>(dono);
        tela->setDono(dono);
        tela->exec();
        return QVariantMap{{QStringLiteral("Logado"), tela->Logado()}};
    });
    TRegistroFormularios::registraModal<TFormUsuarios>(QStringLiteral("TFormUsuarios"));
    TRegistroFormularios::registraModal<TFormPermissoesAcesso>(QStringLiteral("TFormPermissoesAcesso"));
    TRegistroFormularios::registraModal<TFormRelatorioAcoes>(QStringLiteral("TFormRelatorioAcoes"));

    RegistraFormulariosAdministracao();
    // The general settings screen opens administrator mode with the same
    // access code as the main window.
    TFormConfigGeral::setVerificaCodigoADM([](const QString &codigo) {
        // While there is no settings object, a code is refused.
        return Config != nullptr && Config->ConfereSenhaADM(codigo);
    });
}

void ConectarApp() { RegistraFormulariosApp(); }
