/*
 * Keeps one process-wide set of fiscal issuing callbacks, which instalar replaces whole and atuais
 * reads, plus the hint for disabled choices.
 */
#include "pos/ServicosFiscaisVenda.h"

namespace {
TServicosFiscaisVenda &servicos()
{
    static TServicosFiscaisVenda s;
    return s;
}
} // namespace

QString TServicosFiscaisVenda::SemEmissao()
{
    return QStringLiteral("A emissão de documentos fiscais ainda não está disponível.");
}

const TServicosFiscaisVenda &TServicosFiscaisVenda::atuais() { return servicos(); }

void TServicosFiscaisVenda::instalar(const TServicosFiscaisVenda &novos) { servicos() = novos; }
