#include "app/RegistraFormulariosApp.h"

#include "app/RegistroFormularios.h"
#include "app/UnitLogin.h"
#include "app/UnitPermissaoAcesso.h"
#include "app/UnitUsuarios.h"

#include <memory>

namespace {

// The common opener: create, set the caller, show modally, free (also when
// something raised).
template <class Formulario>
void registraModal(const char *nome)
{
    TRegistroFormularios::registra(QLatin1String(nome), [](QWidget *dono, const QVariantMap &) {
        auto tela = std::make_unique<Formulario>(dono);
        tela->setDono(dono);
        tela->exec();
    });
}

} // namespace

void RegistraFormulariosApp()
{
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormLogin"), [](QWidget *dono, const QVariantMap &) {
        auto tela = std::make_unique<TFormLogin>(dono);
        tela->setDono(dono);
        tela->exec();
        return QVariantMap{{QStringLiteral("Logado"), tela->Logado()}};
    });
    registraModal<TFormUsuarios>("TFormUsuarios");
    registraModal<TFormPermissoesAcesso>("TFormPermissoesAcesso");
}
