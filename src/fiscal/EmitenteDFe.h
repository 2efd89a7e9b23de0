#pragma once

// The issuer's and the responsible technician's groups of a fiscal document from the
// company's settings: documents, names, phone and the whole address, the issuer's
// state included. The group types of the document families differ; their members
// carry the same names.

#include "app/libConfig.h"
#include "fiscal/ConfiguracaoDFe.h"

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

// The responsible technician's group from the settings (LeResponsavelTecnico): the
// supplier's data only; the code and its id go to the component's configuration,
// from which the writer computes the hash.
template <class RespTec>
void PreencheRespTec(TConfig &cfg, RespTec &resp)
{
    const ResponsavelTecnico r = LeResponsavelTecnico(cfg);
    resp.CNPJ = r.CNPJ;
    resp.xContato = r.xContato;
    resp.email = r.email;
    resp.fone = r.fone;
}

} // namespace ConfiguracaoDFe
