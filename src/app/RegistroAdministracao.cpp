#include "app/RegistroAdministracao.h"

#include "app/RegistroFormularios.h"
#include "app/UnitConfig.h"
#include "app/UnitConfigBalanca.h"
#include "app/UnitConfigGeral.h"
#include "app/UnitExecutar.h"
#include "app/UnitSQL.h"
#include "app/UnitSobre.h"

#include <memory>

namespace {

template <class Formulario>
void registra(const char *nome)
{
    TRegistroFormularios::registra(QString::fromLatin1(nome), [](QWidget *dono, const QVariantMap &) {
        auto f = std::make_unique<Formulario>(dono);
        f->setDono(dono);
        f->exec();
    });
}

} // namespace

void RegistraFormulariosAdministracao()
{
    registra<TFormConfig>("TFormConfig");
    registra<TFormConfigGeral>("TFormConfigGeral");
    registra<TFormSQL>("TFormSQL");
    registra<TFormExecutar>("TFormExecutar");
    registra<TFormConfigBalanca>("TFormConfigBalanca");
    registra<TFormSobre>("TFormSobre");
}
