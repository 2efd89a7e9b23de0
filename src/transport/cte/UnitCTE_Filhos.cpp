#include "transport/cte/UnitCTE_Filhos.h"

#include "app/libConfig.h"
#include "masterdata/UnitClientes.h"

int EscolheClienteCTE(QWidget *dono)
{
    TFormClientes f(dono);
    f.setDono(dono);
    f.setBusca(true);
    f.exec();
    return f.ID_Cliente();
}

QString TituloCTE(const char *sufixo)
{
    return (Config ? Config->FantasiaEmissor() : QString()) + QString::fromUtf8(sufixo);
}
