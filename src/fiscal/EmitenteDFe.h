#pragma once

// The issuer's group of a fiscal document from the company's settings: documents,
// names, phone and the whole address, the issuer's state included. The group types
// of the document families differ; their members carry the same names.

#include "app/libConfig.h"

namespace ConfiguracaoDFe {

template <class Emitente>
void PreencheEmitente(TConfig &cfg, Emitente &emit)
{
    emit.CNPJCPF = cfg.CNPJEmissor();
    emit.IE = cfg.IE_Emissor();
    emit.xNome = cfg.RazaoEmissor();
    emit.xFant = cfg.FantasiaEmissor();
    emit.enderEmit.fone = cfg.FoneEmissor();
    emit.enderEmit.CEP = cfg.CEP_Emissor();
    emit.enderEmit.xLgr = cfg.LogradouroEmissor();
    emit.enderEmit.nro = cfg.NumeroEmissor();
    emit.enderEmit.xCpl = cfg.ComplementoEmissor();
    emit.enderEmit.xBairro = cfg.BairroEmissor();
    emit.enderEmit.cMun = cfg.CodMunEmissor();
    emit.enderEmit.xMun = cfg.MunicipioEmissor();
    emit.enderEmit.UF = cfg.UFEmissor().trimmed().toUpper();
}

} // namespace ConfiguracaoDFe
