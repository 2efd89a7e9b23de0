/*
 * Finds report elements by name across several bands and hands out bands of one kind.
 */
#include "dfe/print/ZIDeBandasImpressao.h"

namespace ZIDeBandasImpressao {

relatorio::Elemento *Elemento(const std::vector<relatorio::Banda *> &bandas, const QString &nome)
{
    for (relatorio::Banda *b : bandas)
        if (relatorio::Elemento *e = b ? b->elemento(nome) : nullptr)
            return e;
    return nullptr;
}

relatorio::Texto *Rotulo(const std::vector<relatorio::Banda *> &bandas, const QString &nome)
{
    // A miss stays null through the cast. The first element of that name decides: if it is not a
    // text, later bands are not tried.
    return dynamic_cast<relatorio::Texto *>(Elemento(bandas, nome));
}

void Distribuir(relatorio::Relatorio &r, relatorio::TipoBanda tipo, std::initializer_list<relatorio::Banda **> bandas)
{
    bool primeira = true;
    // The report must already have one band of this kind, since front() needs it.
    for (relatorio::Banda **b : bandas) {
        *b = primeira ? r.bandas(tipo).front() : &r.adicionaBanda(tipo);
        primeira = false;
    }
}

} // namespace ZIDeBandasImpressao
