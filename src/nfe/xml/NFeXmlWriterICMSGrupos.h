#pragma once

// The pieces of the item ICMS writer shared by its two source files.

#include "nfe/xml/NFeXmlWriterICMSCampos.h"

namespace NFeICMS {

// What a generation fixes for every item.
struct Contexto {
    double versao = 0;
    bool forcar938 = false; // retained-ST fields written even when zero
    bool forcar906 = false; // effective-rate fields written even when zero (final consumer)
};

// True when the option asks for the forced tags in the note's environment.
bool ForcarTag(TForcarGeracaoTag opcao, TZIDeTipoAmbiente tpAmb);

// Blocks used by several groups.
void FCPST(Grupo &g, const TICMS &c, double versao, int occ);
void ST(Grupo &g, const TICMS &c, bool pMVASTDuasCasas);
// vBCSTRet .. vICMSSTRet, the FCP retained and the effective block (layout 2.00 and later).
void Retido(Grupo &g, const TICMS &c, const Contexto &ctx, const QString &idPST, const QString &idVBCFCPSTRet);

// Each adds its group element to the ICMS wrapper.
void RegimeNormal(TNFeXmlWriter &w, TZIDeXmlNode *icms, const TICMS &c, const Contexto &ctx);
void SimplesNacional(TNFeXmlWriter &w, TZIDeXmlNode *icms, const TICMS &c, const Contexto &ctx);
void Monofasico(TNFeXmlWriter &w, TZIDeXmlNode *icms, const TICMS &c);

} // namespace NFeICMS
